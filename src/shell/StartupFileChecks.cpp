#include "shell/StartupFileChecks.h"

#include "settings/LanguageTexts.h"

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
    // Each line is looked at in place: a language file has some thousand lines, read at every start.
    for (qsizetype begin = 0; begin <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', begin);
        if (end < 0) end = bytes.size();
        QByteArrayView line = QByteArrayView(bytes).sliced(begin, end - begin).trimmed();
        begin = end + 1;
        if (line.startsWith("\xEF\xBB\xBF")) line = line.sliced(3).trimmed(); // a UTF-8 byte-order mark
        const bool fits = line.isEmpty() || line.startsWith(';') || line.startsWith('#') ||
                          (line.startsWith('[') && line.contains(']')) || line.indexOf('=') > 0;
        if (!fits) return SettingsFileState::Damaged;
    }
    return SettingsFileState::Readable;
}

SettingsFileState InspectLanguageFile(const QString& path) {
    const SettingsFileState state = InspectSettingsFile(path);
    if (state != SettingsFileState::Readable) return state;
    // The holder that opened the file shares this copy of its texts: the file is not parsed again.
    return LanguageTexts::Read(path)->HoldsAnyKey() ? state : SettingsFileState::Damaged;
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
