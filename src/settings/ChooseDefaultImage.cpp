#include "settings/ChooseDefaultImage.h"

#include <QSettings>

namespace rudavi {

QString ChooseDefaultImage() {
    QString result = QStringLiteral("ini/default.e2p");
    // Only read: a missing store is not created.
    const QSettings registry(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Viduzuvu"),
                             QStringLiteral("Rudavi"));
    if (registry.status() != QSettings::NoError) return result;
    const QVariant argent = registry.value(QStringLiteral("Cfg/Argent"), false);
    // The registry held a boolean as a number or as "true"/"false"; anything else counts as false.
    bool on = false;
    if (argent.typeId() == QMetaType::Bool) {
        on = argent.toBool();
    } else {
        const QString text = argent.toString().trimmed();
        bool isNumber = false;
        const int number = text.toInt(&isNumber);
        on = isNumber ? number != 0 : text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    }
    if (on) result = QStringLiteral("ini/defarg.e2p");
    return result;
}

} // namespace rudavi
