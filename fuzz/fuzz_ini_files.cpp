// An arbitrary settings file and language file: the same bytes as "ini/rudavi.ini", "ini/lang.ini" and
// "ini/lang_por.ini" of a program folder (files copied from an old installation arrive in any encoding
// and any state). Every reader of the settings takes them; the editor of the file keeps every byte of a
// file it does not change; whatever the station's, the modem's and the network's settings load as, they
// save and load back the same; language texts, the language list and the splash text are read; and
// the start's checks of the two files say what the readers make of them.
// The file names "ini/lang.ini" gives each language are the installation's own: a name that leads out of
// "ini/" is not opened here, so that a name of a device cannot stall the run.
#include "FuzzSupport.h"
#include "settings/BillingFilterSettings.h"
#include "settings/IniDocument.h"
#include "settings/IniEncoding.h"
#include "settings/LangText.h"
#include "settings/LanguageTexts.h"
#include "settings/ModemSettings.h"
#include "settings/NetworkSettings.h"
#include "settings/ProgramFolder.h"
#include "settings/StationSettings.h"
#include "settings/TIniFile.h"
#include "settings/WindowLayoutSettings.h"
#include "shell/StartupFileChecks.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace rudavi;
using fuzz::Check;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(file.write(bytes) == bytes.size());
}

StationSettings LoadStation(const QString& path) {
    StationSettings settings;
    settings.Load(TIniFile(path));
    return settings;
}

bool SameModem(const ModemSettings& a, const ModemSettings& b) {
    return a.Ini == b.Ini && a.Tipo == b.Tipo && a.Trans == b.Trans && a.Nro == b.Nro && a.Recep == b.Recep &&
           a.Rings == b.Rings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString root = fuzz::FuzzFolder(QStringLiteral("fuzz_ini_files"));
    static const bool made = QDir(root).mkpath(QStringLiteral("ini"));
    Check(made);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ProgramFolder folder(root);
    const QString settingsPath = StationSettings::FileName(folder);
    for (const char* name : {"ini/rudavi.ini", "ini/lang.ini", "ini/lang_por.ini"})
        WriteFile(folder.FilePath(QString::fromLatin1(name)), bytes);

    // The start's checks of the settings file and the language files, held against the shipped copies
    // and without them: a file that is there is readable or damaged, never missing; a language file the
    // check passes is a settings file with texts; the text of a damaged one names the file.
    static const QString shippedList = QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/lang.ini");
    static const QString shippedLanguage = QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/lang_por.ini");
    const SettingsFileState settingsState = InspectSettingsFile(settingsPath);
    Check(settingsState == SettingsFileState::Readable || settingsState == SettingsFileState::Damaged);
    const QString languagePath = folder.FilePath(QStringLiteral("ini/lang_por.ini"));
    const std::shared_ptr<const LanguageTexts> languageTexts = LanguageTexts::Read(languagePath);
    for (const QString& shipped : {shippedLanguage, QString()}) {
        if (LanguageFileUsable(*languageTexts, shipped))
            Check(languageTexts->HoldsAnyKey() && settingsState == SettingsFileState::Readable);
        else
            Check(DamagedLanguageFileText(languagePath, shipped)
                      .contains(QDir::toNativeSeparators(languagePath)));
    }
    LanguageListUsable(folder, shippedList);
    LanguageListUsable(folder, QString());

    // The editor keeps a file it does not change byte for byte (once in UTF-8).
    const QByteArray utf8 = IniBytesToUtf8(bytes);
    Check(IsValidUtf8(utf8));
    Check(IniDocument::FromBytes(utf8).ToBytes() == utf8);

    // Every reader of the settings.
    const TIniFile settingsFile(settingsPath);
    const int language = StationSettings::StartupLanguage(settingsFile);
    StationSettings::StartupModelCode(settingsFile);
    for (const QString& section : settingsFile.ReadSections())
        for (const QString& key : settingsFile.ReadSection(section)) {
            // Read once; ReadInteger and ReadBool take the text through the same conversion.
            int value = 0;
            TIniFile::ParseInteger(settingsFile.ReadString(section, key, {}), &value);
        }
    const StationSettings station = LoadStation(settingsPath);
    const ModemSettings modem = ModemSettings::Load(settingsFile);
    ModemSettings::ReadRecep(settingsFile);
    const NetDatabaseLogin login = NetDatabaseLogin::Load(settingsFile);
    RemoteLinkSettings::Load(settingsFile, QStringLiteral("servidor"));
    BillingFilterSettings::Load(settingsFile);
    WindowLayoutSettings::ReadConsoleVariant(settingsFile);
    for (int view = 0; view < 8; ++view) {
        WindowLayoutSettings::ReadOpen(settingsFile, MonitoringView(view), view);
        WindowLayoutSettings::ReadGeometry(settingsFile, MonitoringView(view), view);
    }

    // The language texts of every section.
    const QStringList languages = LangText::LanguageNames(folder);
    for (int number : {language, 0, 1, int(languages.size()) - 1}) {
        const QString fileName = LangText::LanguageFileName(folder, number);
        LangText::LanguageFileLocale(folder, fileName);
        if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))) continue;
        LangText texts(folder, number);
        // A few sections, the first, the last and those beyond: each text looks the language list up
        // again, which would make every section's most of each input.
        for (int section : {-1, 0, 1, 20, 39, 40})
            for (int key : {0, 7, 53}) texts.GetLangText(key, section);
    }
    if (!LangText::LanguageFileName(folder, language).contains(QLatin1Char('/')) &&
        !LangText::LanguageFileName(folder, language).contains(QLatin1Char('\\')))
        ReadSplashText(folder);

    // Saved and loaded back: the same settings (a file of the temporary folder can always be written).
    try {
        TIniFile file(settingsPath);
        station.Store(file);
        // A station whose file names no model is saved with the model list's default, the model 130.
        StationSettings expected = station;
        expected.Pabx = StationSettings::ModelIndexOfCode(station.PabxCode());
        Check(LoadStation(settingsPath) == expected);
        modem.Store(file);
        Check(SameModem(ModemSettings::Load(TIniFile(settingsPath)), modem));
        login.Store(file);
        const NetDatabaseLogin again = NetDatabaseLogin::Load(TIniFile(settingsPath));
        Check(again.user == login.user && again.token == login.token && again.oldPwdScrambled.isEmpty());
        Check(LoadStation(settingsPath) == expected);
    } catch (const EIniFileException& error) {
        std::fprintf(stderr, "%s\n", error.what());
        abort();
    }
    return 0;
}
