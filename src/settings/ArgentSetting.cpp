#include "settings/ArgentSetting.h"

#include <QSettings>
#include <QVariant>

namespace rudavi {

bool ReadArgentSetting() {
    // Only read: a missing store is not created.
    const QSettings registry(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Viduzuvu"),
                             QStringLiteral("Rudavi"));
    if (registry.status() != QSettings::NoError) return false;
    const QVariant argent = registry.value(QStringLiteral("Cfg/Argent"), false);
    // The registry held a boolean as a number or as "true"/"false"; anything else counts as false.
    if (argent.typeId() == QMetaType::Bool) return argent.toBool();
    const QString text = argent.toString().trimmed();
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    return isNumber ? number != 0 : text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

} // namespace rudavi
