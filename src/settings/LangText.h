// LangText: the language-text holder. It reads the chosen language file when it opens it and keeps its
// texts in memory (LanguageTexts); every caption and message of the program is looked up through it by
// (number, section). The lookups read through to the file as it is now: one stat tells whether the file
// changed on disk since it was read, and a changed file is read again before the text is given. A window
// built at start looks up a hundred texts in one go, so the stat is taken once per turn of the event loop
// (at the first lookup after the turn), not once per lookup: an edit of the language file shows at the
// first lookup after the program went back to its event loop. Without an event loop to come back to (no
// application object, or another thread) every lookup takes its stat.
// "ini/lang.ini" names the file of each language number in its section [LangFile]; a number without an entry
// uses "lang_por.ini". Its section [LangLocale] gives the locale of each language file (such as pt_BR), which
// the texts that are not ours (Qt's own, the serial port's) follow.
// An installation keeps its own language file across versions, so a text added later is missing from it:
// a key the file does not give is the text of the shipped copy (data/ini beside the program: the file of
// the same name, else lang_por.ini), key by key, and each missing key is logged once in the run (whatever
// holder reads the file), when the file is read (at its opening and at every reading again). A key that
// neither gives is the empty text, never an error. The main window owns one holder; the settings dialog
// reopens it in place when the user picks another language. QtCore only; user-interface thread.
#pragma once

#include "settings/FileStamp.h"
#include "settings/LangSection.h"
#include "settings/LanguageTexts.h"
#include "settings/ProgramFolder.h"
#include "settings/TIniFile.h"

#include <QString>
#include <QStringList>
#include <memory>

class QObject;

namespace rudavi {

class LangText {
public:
    LangText(ProgramFolder folder, int number);
    // A holder made before the language is chosen: every text is empty until a file is opened.
    explicit LangText(ProgramFolder folder);
    ~LangText();
    LangText(const LangText&) = delete;
    LangText& operator=(const LangText&) = delete;

    // (Re)opens the language file of language `number` (any integer; -1 when none is chosen).
    void OpenLanguageFile(int number);
    // The same, in the folder as it is now (a damaged file it reads from its shipped copy from now on).
    void OpenLanguageFile(const ProgramFolder& folder, int number);
    // A language file was opened.
    bool IsOpen() const { return !fileName_.isEmpty(); }
    // The text of key `number` in `section`; empty when the key or the section is missing.
    QString GetLangText(int number, LangSection section) const;
    // The same by section index; an index outside 0..38 gives the empty text.
    QString GetLangText(int number, int section) const;

    // The question asked before an image of an older layout is converted (GMss 53), read when the
    // file is opened. The owner hands it to the configuration image.
    const QString& ConversionQuestion() const { return conversionQuestion_; }
    // The full name of the open language file.
    QString FileName() const { return fileName_; }
    // The texts of the file as it is now, shared with every other reader of the same file.
    const std::shared_ptr<const LanguageTexts>& Texts() const;
    // The locale of the open language file ("pt_BR"), read when the file is opened; empty when the
    // language has none (Qt's and the serial port's texts then stay untranslated).
    const QString& LocaleName() const { return localeName_; }

    // The file name (relative to "ini/") that "ini/lang.ini" gives for a language number.
    static QString LanguageFileName(const ProgramFolder& folder, int number);
    // The languages offered to the user: the values of [Langs] in "ini/lang.ini", in file order; the
    // position in this list is the language number.
    static QStringList LanguageNames(const ProgramFolder& folder);
    // The locale of a language file (a name relative to "ini/"): its entry in [LangLocale] of
    // "ini/lang.ini", keyed by the file's name so that every number that opens the file agrees.
    // Without an entry, "lang_por.ini" is Brazilian Portuguese ("pt_BR") and any other file has none.
    static QString LanguageFileLocale(const ProgramFolder& folder, const QString& fileName);
    // The full name of the shipped copy that stands behind a language file (a name relative to "ini/"):
    // the shipped file of the same name, else the shipped lang_por.ini; empty when neither is there.
    static QString ShippedLanguageFileName(const ProgramFolder& folder, const QString& fileName);

private:
    ProgramFolder folder_;
    // The texts are read again when the file changed since `stamp_` (lookups are const).
    void ReadTexts() const;
    // `stamp_` holds until the event loop turns: the next lookup after the turn looks at the file again.
    void TrustStampUntilNextTurn() const;
    // Logs the keys of the shipped copy that the file read now lacks, each once in the run.
    void LogMissingTexts() const;
    QString fileName_;
    QByteArray encodedFileName_; // the same, as each lookup's stat takes it
    mutable FileStamp stamp_;
    mutable bool stampTrusted_ = false;
    // The receiver of the call the event loop makes at its next turn; gone with the holder, and the call
    // with it.
    mutable std::unique_ptr<QObject> nextTurn_;
    mutable std::shared_ptr<const LanguageTexts> texts_;
    // The shipped copy whose texts stand behind the file's, read when the file is opened; empty (and
    // null) when the installation ships none.
    QString shippedFileName_;
    std::shared_ptr<const LanguageTexts> shipped_;
    QString conversionQuestion_;
    QString localeName_;
};

// The splash window's loading text (GMss 7 of the language chosen in "ini/rudavi.ini"), read before
// the main window and its holder exist.
QString ReadSplashText(const ProgramFolder& folder);

} // namespace rudavi
