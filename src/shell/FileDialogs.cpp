#include "shell/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace rudavi {

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) pattern = pattern.trimmed();
        patterns.removeAll(QString());
        if (patterns.isEmpty()) continue;
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

QString QtFileDialogs::OpenFileName(const QString& caption, const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileName(parent_, caption, folder, QtFileFilter(filter), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString QtFileDialogs::SaveFileName(const QString& caption, const QString& filter, const QString& folder,
                                    const QString& proposed, bool askOverwrite) {
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    if (!askOverwrite) options |= QFileDialog::DontConfirmOverwrite;
    const QString start = proposed.isEmpty() ? folder : QDir(folder).filePath(proposed);
    return QFileDialog::getSaveFileName(parent_, caption, start, QtFileFilter(filter), nullptr, options);
}

} // namespace rudavi
