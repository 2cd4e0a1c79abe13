#include "settings/LangText.h"

namespace rudavi {

namespace {
const QString kLangList = QStringLiteral("ini/lang.ini");
const QString kDefaultLanguageFile = QStringLiteral("lang_por.ini");
// The shipped texts of the default file are Brazilian Portuguese.
const QString kDefaultLanguageLocale = QStringLiteral("pt_BR");
} // namespace

LangText::LangText(ProgramFolder folder, int number) : folder_(std::move(folder)) {
    OpenLanguageFile(number);
}

LangText::~LangText() = default;

QString LangText::LanguageFileName(const ProgramFolder& folder, int number) {
    const TIniFile list(folder.FilePath(kLangList));
    QString name = list.ReadString(QStringLiteral("LangFile"), QString::number(number), kDefaultLanguageFile);
    return name.isEmpty() ? kDefaultLanguageFile : name;
}

QStringList LangText::LanguageNames(const ProgramFolder& folder) {
    const TIniFile list(folder.FilePath(kLangList));
    QStringList names;
    for (const QString& key : list.ReadSection(QStringLiteral("Langs")))
        names.append(list.ReadString(QStringLiteral("Langs"), key, QString()));
    return names;
}

QString LangText::LanguageFileLocale(const ProgramFolder& folder, const QString& fileName) {
    const TIniFile list(folder.FilePath(kLangList));
    const QString locale = list.ReadString(QStringLiteral("LangLocale"), fileName, QString()).trimmed();
    if (!locale.isEmpty()) return locale;
    return fileName.compare(kDefaultLanguageFile, Qt::CaseInsensitive) == 0 ? kDefaultLanguageLocale
                                                                            : QString();
}

void LangText::OpenLanguageFile(int number) {
    file_.reset();
    const QString name = LanguageFileName(folder_, number);
    file_ = std::make_unique<TIniFile>(folder_.FilePath(QStringLiteral("ini/") + name));
    conversionQuestion_ = GetLangText(53, LangSection::GMss);
    localeName_ = LanguageFileLocale(folder_, name);
}

QString LangText::GetLangText(int number, LangSection section) const {
    return GetLangText(number, static_cast<int>(section));
}

QString LangText::GetLangText(int number, int section) const {
    const QString name = LangSectionName(section);
    if (!file_ || name.isEmpty()) return {};
    return file_->ReadString(name, QString::number(number), QString());
}

QString LangText::FileName() const {
    return file_ ? file_->FileName() : QString();
}

QString ReadSplashText(const ProgramFolder& folder) {
    const int language = TIniFile(folder.FilePath(QStringLiteral("ini/rudavi.ini")))
                             .ReadInteger(QStringLiteral("CFG"), QStringLiteral("Language"), 0);
    const TIniFile texts(
        folder.FilePath(QStringLiteral("ini/") + LangText::LanguageFileName(folder, language)));
    // lang-texts: GMss 7
    return texts.ReadString(QStringLiteral("GMss"), QStringLiteral("7"), QString());
}

} // namespace rudavi
