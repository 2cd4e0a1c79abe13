#include "settings/LangText.h"

namespace rudavi {

namespace {
const QString kLangList = QStringLiteral("ini/lang.ini");
const QString kDefaultLanguageFile = QStringLiteral("lang_por.ini");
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

void LangText::OpenLanguageFile(int number) {
    file_.reset();
    file_ = std::make_unique<TIniFile>(
        folder_.FilePath(QStringLiteral("ini/") + LanguageFileName(folder_, number)));
    conversionQuestion_ = GetLangText(53, LangSection::GMss);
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
