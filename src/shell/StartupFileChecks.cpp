#include "shell/StartupFileChecks.h"

#include <QFile>
#include <QFileInfo>

namespace rudavi {

SettingsFileState InspectSettingsFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return SettingsFileState::Missing;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return SettingsFileState::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return SettingsFileState::Unreadable;
    if (bytes.contains('\0')) return SettingsFileState::Damaged;
    // The profile format read line by line as the reader takes it; the bytes are compared as ASCII, so
    // the file's text encoding does not matter here.
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.startsWith("\xEF\xBB\xBF")) line = line.mid(3).trimmed(); // a UTF-8 byte-order mark
        const bool fits = line.isEmpty() || line.startsWith(';') || line.startsWith('#') ||
                          (line.startsWith('[') && line.contains(']')) || line.indexOf('=') > 0;
        if (!fits) return SettingsFileState::Damaged;
    }
    return SettingsFileState::Readable;
}

} // namespace rudavi
