#include "shell/StartupFileChecks.h"

#include "settings/TIniFile.h"

#include <QDir>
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

SettingsFileState InspectLanguageFile(const QString& path) {
    const SettingsFileState state = InspectSettingsFile(path);
    if (state != SettingsFileState::Readable) return state;
    const TIniFile file(path);
    for (const QString& section : file.ReadSections())
        if (!file.ReadSection(section).isEmpty()) return state;
    return SettingsFileState::Damaged;
}

QString DamagedLanguageFileText(const QString& path) {
    const QString name = QDir::toNativeSeparators(path);
    return QStringLiteral("O arquivo de idioma %1 não existe, está vazio, danificado ou não pode ser lido: "
                          "sem ele as mensagens do programa ficariam em branco. Restaure-o de uma cópia de "
                          "segurança; o arquivo do português (lang_por.ini) pode também ser apagado, e é "
                          "copiado de novo da instalação na próxima abertura.\n\n"
                          "The language file %1 is missing, empty, damaged or cannot be read: without it "
                          "the program's messages would be blank. Restore it from a backup; the Portuguese "
                          "file (lang_por.ini) may also be deleted, and is copied again from the "
                          "installation at the next start.")
        .arg(name);
}

} // namespace rudavi
