#include "settings/LangText.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QThread>

namespace rudavi {

namespace {
const QString kLangList = QStringLiteral("ini/lang.ini");
const QString kDefaultLanguageFile = QStringLiteral("lang_por.ini");
// The shipped texts of the default file are Brazilian Portuguese.
const QString kDefaultLanguageLocale = QStringLiteral("pt_BR");

// The language list is read once for the name and the locale of one opening.
QString LanguageFileNameIn(const TIniFile& list, int number) {
    QString name = list.ReadString(QStringLiteral("LangFile"), QString::number(number), kDefaultLanguageFile);
    return name.isEmpty() ? kDefaultLanguageFile : name;
}

QString LanguageFileLocaleIn(const TIniFile& list, const QString& fileName) {
    const QString locale = list.ReadString(QStringLiteral("LangLocale"), fileName, QString()).trimmed();
    if (!locale.isEmpty()) return locale;
    return fileName.compare(kDefaultLanguageFile, Qt::CaseInsensitive) == 0 ? kDefaultLanguageLocale
                                                                            : QString();
}

} // namespace

LangText::LangText(ProgramFolder folder, int number) : folder_(std::move(folder)) {
    OpenLanguageFile(number);
}

LangText::~LangText() = default;

QString LangText::LanguageFileName(const ProgramFolder& folder, int number) {
    return LanguageFileNameIn(TIniFile(folder.FilePath(kLangList)), number);
}

QStringList LangText::LanguageNames(const ProgramFolder& folder) {
    const TIniFile list(folder.FilePath(kLangList));
    QStringList names;
    for (const QString& key : list.ReadSection(QStringLiteral("Langs")))
        names.append(list.ReadString(QStringLiteral("Langs"), key, QString()));
    return names;
}

QString LangText::LanguageFileLocale(const ProgramFolder& folder, const QString& fileName) {
    return LanguageFileLocaleIn(TIniFile(folder.FilePath(kLangList)), fileName);
}

void LangText::OpenLanguageFile(int number) {
    const TIniFile list(folder_.FilePath(kLangList));
    const QString name = LanguageFileNameIn(list, number);
    fileName_ = folder_.FilePath(QStringLiteral("ini/") + name);
    encodedFileName_ = QFile::encodeName(fileName_);
    ReadTexts();
    conversionQuestion_ = GetLangText(53, LangSection::GMss);
    localeName_ = LanguageFileLocaleIn(list, name);
}

QString LangText::GetLangText(int number, LangSection section) const {
    return GetLangText(number, static_cast<int>(section));
}

QString LangText::GetLangText(int number, int section) const {
    const std::shared_ptr<const LanguageTexts>& texts = Texts();
    return texts ? texts->Text(number, section) : QString();
}

const std::shared_ptr<const LanguageTexts>& LangText::Texts() const {
    if (fileName_.isEmpty() || stampTrusted_) return texts_;
    if (!(FileStamp::OfEncoded(encodedFileName_) == stamp_))
        ReadTexts();
    else
        TrustStampUntilNextTurn();
    return texts_;
}

void LangText::ReadTexts() const {
    // The stamp is taken before the bytes: a write between the two is seen at the next look.
    stamp_ = FileStamp::OfEncoded(encodedFileName_);
    bool readable = false;
    texts_ = LanguageTexts::Read(fileName_, &readable);
    // A file there but unreadable now is tried again at the next look.
    if (!readable && stamp_.exists) stamp_ = FileStamp{};
    TrustStampUntilNextTurn();
}

void LangText::TrustStampUntilNextTurn() const {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    if (stampTrusted_) return;
    if (!nextTurn_) nextTurn_ = std::make_unique<QObject>();
    stampTrusted_ = true;
    // A posted call runs when the event loop (or a modal dialog's) next handles its events.
    QMetaObject::invokeMethod(
        nextTurn_.get(), [this] { stampTrusted_ = false; }, Qt::QueuedConnection);
}

QString ReadSplashText(const ProgramFolder& folder) {
    const int language = TIniFile(folder.FilePath(QStringLiteral("ini/rudavi.ini")))
                             .ReadInteger(QStringLiteral("CFG"), QStringLiteral("Language"), 0);
    // Read into the copy that the main window's holder then shares.
    // lang-texts: GMss 7
    const auto texts = LanguageTexts::Read(
        folder.FilePath(QStringLiteral("ini/") + LangText::LanguageFileName(folder, language)));
    return texts->Text(7, int(LangSection::GMss));
}

} // namespace rudavi
