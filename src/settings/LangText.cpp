#include "settings/LangText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSet>
#include <QThread>

namespace rudavi {

Q_LOGGING_CATEGORY(lcLangText, "rudavi.language.texts")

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

// The missing texts the log has told of in this run, by file, section index and number (-1: the file
// holds no text), whatever holder read the file.
bool FirstTimeSaid(const QString& fileName, int section, int number) {
    static QMutex lock;
    static QSet<QString> said;
    const QMutexLocker locker(&lock);
    const QString key = fileName + u'\n' + QString::number(section) + u' ' + QString::number(number);
    if (said.contains(key)) return false;
    said.insert(key);
    return true;
}

} // namespace

LangText::LangText(ProgramFolder folder, int number) : folder_(std::move(folder)) {
    OpenLanguageFile(number);
}

LangText::LangText(ProgramFolder folder) : folder_(std::move(folder)) {}

void LangText::OpenLanguageFile(const ProgramFolder& folder, int number) {
    folder_ = folder;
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

QString LangText::ShippedLanguageFileName(const ProgramFolder& folder, const QString& fileName) {
    const QString shipped = folder.ShippedDir() + QStringLiteral("/ini/");
    for (const QString& name : {fileName, kDefaultLanguageFile})
        if (!name.isEmpty() && QFileInfo(shipped + name).isFile()) return QDir::cleanPath(shipped + name);
    return {};
}

void LangText::OpenLanguageFile(int number) {
    const TIniFile list(folder_.FilePath(kLangList));
    const QString name = LanguageFileNameIn(list, number);
    fileName_ = folder_.FilePath(QStringLiteral("ini/") + name);
    encodedFileName_ = QFile::encodeName(fileName_);
    shippedFileName_ = ShippedLanguageFileName(folder_, name);
    shipped_ = shippedFileName_.isEmpty() ? nullptr : LanguageTexts::Read(shippedFileName_);
    ReadTexts();
    conversionQuestion_ = GetLangText(53, LangSection::GMss);
    localeName_ = LanguageFileLocaleIn(list, name);
}

QString LangText::GetLangText(int number, LangSection section) const {
    return GetLangText(number, static_cast<int>(section));
}

QString LangText::GetLangText(int number, int section) const {
    const std::shared_ptr<const LanguageTexts>& texts = Texts();
    if (texts && (texts->Holds(number, section) || !shipped_)) return texts->Text(number, section);
    return shipped_ ? shipped_->Text(number, section) : QString();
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
    LogMissingTexts();
    TrustStampUntilNextTurn();
}

void LangText::LogMissingTexts() const {
    if (!shipped_ || !texts_ || texts_ == shipped_) return;
    // A file without a text at all (removed, emptied) is one line, not one per key.
    if (!texts_->HoldsAnyKey()) {
        if (FirstTimeSaid(fileName_, -1, 0))
            qCWarning(lcLangText).noquote()
                << "the language file" << fileName_ << "holds no text; the texts of" << shippedFileName_
                << "are used";
        return;
    }
    for (const LanguageTexts::TextKey& key : texts_->MissingTextsOf(*shipped_)) {
        if (!FirstTimeSaid(fileName_, key.section, key.number)) continue;
        qCWarning(lcLangText).noquote()
            << QStringLiteral("the language file %1 lacks [%2] %3; the text of %4 is used")
                   .arg(fileName_, QString::fromLatin1(LangSections[key.section]),
                        QString::number(key.number), shippedFileName_);
    }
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
    const QString name = LangText::LanguageFileName(folder, language);
    // Read into the copy that the main window's holder then shares; a file without the text has the
    // shipped one.
    // lang-texts: GMss 7
    const auto texts = LanguageTexts::Read(folder.FilePath(QStringLiteral("ini/") + name));
    if (texts->Holds(7, int(LangSection::GMss))) return texts->Text(7, int(LangSection::GMss));
    const QString shipped = LangText::ShippedLanguageFileName(folder, name);
    return shipped.isEmpty() ? QString() : LanguageTexts::Read(shipped)->Text(7, int(LangSection::GMss));
}

} // namespace rudavi
