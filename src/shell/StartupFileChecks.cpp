#include "shell/StartupFileChecks.h"

#include "settings/LanguageTexts.h"
#include "settings/TIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rudavi {

namespace {

const QString kLanguageList = QStringLiteral("ini/lang.ini");
const QString kDefaultLanguageFile = QStringLiteral("ini/lang_por.ini");

// The profile format read line by line as the reader takes it; the bytes are compared as ASCII, so
// the file's text encoding does not matter here.
bool LinesOfSettingsFile(const QByteArray& bytes) {
    if (bytes.contains('\0')) return false;
    // Each line is looked at in place: a language file has some thousand lines, read at every start.
    for (qsizetype begin = 0; begin <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', begin);
        if (end < 0) end = bytes.size();
        QByteArrayView line = QByteArrayView(bytes).sliced(begin, end - begin).trimmed();
        begin = end + 1;
        if (line.startsWith("\xEF\xBB\xBF")) line = line.sliced(3).trimmed(); // a UTF-8 byte-order mark
        const bool fits = line.isEmpty() || line.startsWith(';') || line.startsWith('#') ||
                          (line.startsWith('[') && line.contains(']')) || line.indexOf('=') > 0;
        if (!fits) return false;
    }
    return true;
}

// The file is its shipped copy byte for byte, as the installation seeded it. The copy is read only
// when it is as long.
bool SameAsShippedCopy(const QByteArray& bytes, const QString& shippedCopy) {
    if (bytes.isEmpty() || shippedCopy.isEmpty()) return false;
    QFile copy(shippedCopy);
    return copy.open(QIODevice::ReadOnly) && copy.size() == bytes.size() && copy.readAll() == bytes;
}

} // namespace

SettingsFileState InspectSettingsFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return SettingsFileState::Missing;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return SettingsFileState::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return SettingsFileState::Unreadable;
    return LinesOfSettingsFile(bytes) ? SettingsFileState::Readable : SettingsFileState::Damaged;
}

QString ShippedLanguageCopy(const ProgramFolder& folder, const QString& relative) {
    const QString shipped = folder.ShippedDir() + u'/';
    if (QFileInfo::exists(shipped + relative)) return QDir::cleanPath(shipped + relative);
    // A language the installation does not ship must hold the texts of the one it does.
    if (relative != kLanguageList && QFileInfo::exists(shipped + kDefaultLanguageFile))
        return QDir::cleanPath(shipped + kDefaultLanguageFile);
    return {};
}

bool LanguageListUsable(const ProgramFolder& folder, const QString& shippedCopy) {
    const QString path = folder.FilePath(kLanguageList);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    // The list as the installation seeded it: nothing to hold against itself.
    if (SameAsShippedCopy(bytes, shippedCopy)) return true;
    if (!LinesOfSettingsFile(bytes)) return false;
    // What the list's format asks, not every key of the shipped copy: [Langs] offers at least one
    // language (else the settings dialog could never be confirmed), and each language opens a file that
    // is there. A language without a [LangFile] entry uses lang_por.ini; [LangLocale] may be left out
    // (lang_por.ini then speaks pt_BR, another file English).
    const TIniFile list(path);
    const QString files = QStringLiteral("LangFile");
    const auto fileThere = [&folder](const QString& name) {
        return QFileInfo(folder.FilePath(QStringLiteral("ini/") + name)).isFile();
    };
    const QStringList languages = list.ReadSection(QStringLiteral("Langs"));
    if (languages.isEmpty()) return false;
    for (const QString& key : languages) {
        const QString name = list.ReadString(files, key, QString());
        if (!fileThere(name.isEmpty() ? kDefaultLanguageFile.section(u'/', -1) : name)) return false;
    }
    for (const QString& key : list.ReadSection(files)) {
        const QString name = list.ReadString(files, key, QString());
        if (!name.isEmpty() && !fileThere(name)) return false;
    }
    return true;
}

bool LanguageFileUsable(const LanguageTexts& texts, const QString& shippedCopy) {
    const QByteArray& bytes = texts.Bytes();
    if (!texts.HoldsAnyKey()) return false;
    if (shippedCopy.isEmpty()) return LinesOfSettingsFile(bytes);
    // The file as the installation seeded it is not parsed again.
    if (SameAsShippedCopy(bytes, shippedCopy)) return true;
    // A file of an older version lacks the texts added since, which its holder takes from the copy: it
    // is sound. One that shares no text with the copy is no language file.
    return LinesOfSettingsFile(bytes) && texts.HoldsAnyTextOf(*LanguageTexts::Read(shippedCopy));
}

QString DamagedLanguageFileText(const QString& path, const QString& shippedCopy) {
    const QString name = QDir::toNativeSeparators(path);
    if (!shippedCopy.isEmpty()) {
        return QStringLiteral(
                   "O arquivo de idioma %1 não existe, está vazio, danificado ou incompleto, cita um arquivo "
                   "que não existe, ou não pode ser lido. O programa continua com os textos da instalação "
                   "(%2); o arquivo não foi alterado. "
                   "Restaure-o de uma cópia de segurança, ou apague-o: ele é copiado de novo da instalação "
                   "na próxima abertura.\n\n"
                   "The language file %1 is missing, empty, damaged or incomplete, names a file that does "
                   "not exist, or cannot be read. The program goes on with the installation's texts (%2); "
                   "the file was not changed. Restore "
                   "it from a backup, or delete it: it is copied again from the installation at the next "
                   "start.")
            .arg(name, QDir::toNativeSeparators(shippedCopy));
    }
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
