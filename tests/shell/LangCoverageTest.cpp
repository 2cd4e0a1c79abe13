// Every text the program cites must be in the Portuguese language file, or a caption or message of
// the program would show empty. The sources are read for GetLangText(<number>, LangSection::<name>)
// calls and for comment lines that begin with "lang-texts:" (code that computes its numbers names them
// in such a note); each (section, number) found must have a non-empty text in data/ini/lang_por.ini.
#include "settings/LangSection.h"
#include "settings/TIniFile.h"
#include "shell/MenuCaptions.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace rudavi;

namespace {

const QString kSourceDir = QStringLiteral(RUDAVI_SOURCE_DIR);

// One cited text. The section is an index as LangSectionIndex gives it. The where field, as
// "relative/path:line", is carried into every message about the citation.
struct Citation {
    int section;
    int number;
    QString where;
};

// "Teclas 0..36, GMss 1, 2" -> (Teclas, 0) .. (Teclas, 36), (GMss, 1), (GMss, 2). False on a word that
// names no section.
bool ParseNote(const QString& note, const QString& where, QList<Citation>* out, QString* error) {
    int section = -1;
    // Each part is an optional section word, then a number, then an optional "..last". Spaces are
    // allowed around all of them. Capture 1 is the word, 2 the first number and 3 the last.
    static const QRegularExpression token(
        QStringLiteral(R"(^\s*(?:([A-Za-z]\w*)\s+)?(\d+)(?:\s*\.\.\s*(\d+))?\s*$)"));
    for (const QString& part : note.split(u',')) {
        const auto m = token.match(part);
        if (!m.hasMatch()) {
            *error = where + ": cannot read \"" + part.trimmed() + "\"";
            return false;
        }
        if (!m.captured(1).isEmpty()) {
            section = LangSectionIndex(m.captured(1));
            if (section < 0) {
                *error = where + ": no language section \"" + m.captured(1) + "\"";
                return false;
            }
        }
        if (section < 0) {
            *error = where + ": a number before any section name";
            return false;
        }
        const int first = m.captured(2).toInt();
        // A single number is a range of one. A range whose last number is below its first appends
        // nothing, because the loop below does not run.
        const int last = m.captured(3).isEmpty() ? first : m.captured(3).toInt();
        // Every number of the range becomes its own citation: "Teclas 0..36" appends 37.
        for (int n = first; n <= last; ++n) out->append({section, n, where});
    }
    return true;
}

// The test fails on any entry in problems. Citations are only checked against the language file
// later.
struct Scan {
    QList<Citation> citations;
    QStringList problems;
};

Scan ScanSources() {
    Scan scan;
    // The pattern allows an optional leading argument (an object such as texts, or an expression
    // with ".", "->" or "::") and then a literal number. After that comes either
    // LangSection::Name, with or without rudavi::, or a literal section number. Capture 1 is the
    // number, 2 the section name and 3 the numeric section.
    static const QRegularExpression call(QStringLiteral(
        R"(GetLangText\s*\(\s*(?:[A-Za-z_][\w.\->:]*\s*,\s*)?(\d+)\s*,\s*(?:(?:rudavi::)?LangSection::(\w+)|(\d+))\s*\))"));
    // This finds every call start, so that a call the full pattern cannot read is still seen and
    // reported instead of silently skipped.
    static const QRegularExpression anyCall(QStringLiteral(R"(GetLangText\s*\()"));
    // A note must be a whole line of its own, a // comment beginning with lang-texts:. A note at
    // the end of a code line is not read.
    static const QRegularExpression note(QStringLiteral(R"(^\s*//\s*lang-texts:\s*(.*)$)"));
    QDirIterator it(kSourceDir + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            scan.problems.append("cannot read " + path);
            continue;
        }
        const QString relative = path.mid(kSourceDir.size() + 1);
        // The line's number in messages is i + 1, counting from one as editors do.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // A note anywhere in the file excuses all of the file's unreadable calls, even calls above
        // the note.
        bool fileHasNotes = false;
        QStringList unread;
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            const QString where = relative + u':' + QString::number(i + 1);
            const auto n = note.match(line);
            if (n.hasMatch()) {
                fileHasNotes = true;
                QString error;
                if (!ParseNote(n.captured(1), where, &scan.citations, &error)) scan.problems.append(error);
                // A note line is never also searched for calls.
                continue;
            }
            const QString trimmed = line.trimmed();
            // Lines opening with / or * are taken as comment prose. A call written in a comment is
            // not a citation.
            if (trimmed.startsWith(u'/') || trimmed.startsWith(u'*')) continue; // prose in comments
            auto calls = anyCall.globalMatch(line);
            while (calls.hasNext()) {
                const auto c = calls.next();
                // Anchoring at this occurrence makes the full pattern start exactly at this
                // GetLangText. Without it, a readable call later on the line could be credited to
                // an unreadable one before it.
                const auto m = call.match(line, c.capturedStart(), QRegularExpression::NormalMatch,
                                          QRegularExpression::AnchorAtOffsetMatchOption);
                if (m.hasMatch()) {
                    // A numeric section is kept as written. A named one is looked up, and an
                    // unknown name gives -1.
                    const int section =
                        m.captured(2).isEmpty() ? m.captured(3).toInt() : LangSectionIndex(m.captured(2));
                    if (section < 0)
                        scan.problems.append(where + ": unknown section " + m.captured(2));
                    else
                        scan.citations.append({section, m.captured(1).toInt(), where});
                    continue;
                }
                // A declaration or definition of the lookup itself is no citation, nor is a lookup that
                // hands on its own caller's number and section: the caller cites them.
                const QString args = line.mid(c.capturedEnd());
                static const QRegularExpression handedOn(QStringLiteral(R"(^\s*number\s*,\s*section\s*\))"));
                // "int " opens a parameter list, and a "LangSection section" parameter marks a
                // declaration or definition. A bare "number, section)" hands the caller's
                // arguments on.
                if (args.startsWith(QStringLiteral("int ")) ||
                    args.contains(QStringLiteral("LangSection section")) || handedOn.match(args).hasMatch())
                    continue;
                // Unreadable calls are held back until the whole file is read, since a note may
                // come after them.
                unread.append(where);
            }
        }
        // A file that computes its numbers must name its texts in a note.
        if (!fileHasNotes) {
            // These are reported only for files without any note.
            for (const QString& where : unread)
                scan.problems.append(where + ": GetLangText with a computed number; name its texts in a "
                                             "\"// lang-texts: Section a..b, c\" note");
        }
    }
    return scan;
}

TEST(LangCoverageTest, EveryCitedTextIsInThePortugueseFile) {
    const Scan scan = ScanSources();
    EXPECT_TRUE(scan.problems.isEmpty()) << scan.problems.join(u'\n').toStdString();
    // A wrong source folder would find no files and pass vacuously. Demanding more than 100
    // citations catches that.
    ASSERT_GT(scan.citations.size(), 100) << "the scan found too few citations: is the source folder right?";
    const TIniFile por(kSourceDir + QStringLiteral("/data/ini/lang_por.ini"));
    ASSERT_TRUE(por.Exists());
    QStringList missing;
    for (const Citation& c : scan.citations) {
        // Section 15 has no name in the table, so its texts cannot be looked up in the file. A
        // citation of it is reported on its own.
        if (c.section == static_cast<int>(LangSection::Unused15)) {
            missing.append(c.where + ": section 15 is not used");
            continue;
        }
        // With an empty default, a missing key and a key with an empty value both count as
        // missing.
        if (por.ReadString(LangSectionName(c.section), QString::number(c.number), QString()).isEmpty())
            missing.append(QStringLiteral("%1 %2 (cited at %3)")
                               .arg(LangSectionName(c.section))
                               .arg(c.number)
                               .arg(c.where));
    }
    EXPECT_TRUE(missing.isEmpty()) << "texts missing from lang_por.ini:\n"
                                   << missing.join(u'\n').toStdString();
}

TEST(LangCoverageTest, TheCaptionTablesAreCovered) {
    const TIniFile por(kSourceDir + QStringLiteral("/data/ini/lang_por.ini"));
    // Menu captions are all read from the Menu section. Each control hint is read from the section
    // its entry names.
    for (const MenuCaptionEntry& e : MenuCaptionTable())
        EXPECT_FALSE(por.ReadString("Menu", QString::number(e.number), "").isEmpty()) << e.item;
    for (const ControlHintEntry& e : ControlHintTable())
        EXPECT_FALSE(
            por.ReadString(LangSectionName(static_cast<int>(e.section)), QString::number(e.number), "")
                .isEmpty())
            << e.control;
}

TEST(LangCoverageTest, ThePortugueseFileIsWellFormed) {
    const TIniFile por(kSourceDir + QStringLiteral("/data/ini/lang_por.ini"));
    QFile raw(por.FileName());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // fromUtf8 turns invalid byte sequences into U+FFFD, so finding that character means the file
    // is not valid UTF-8.
    EXPECT_FALSE(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter)) << "not UTF-8";
    QSet<QString> seen;
    for (const QString& section : por.ReadSections()) {
        EXPECT_GE(LangSectionIndex(section), 0) << "unknown section [" << section.toStdString() << "]";
        // Names are compared in lower case because lookups match section names without regard to
        // case. [GMss] and [gmss] would therefore be one section written twice.
        EXPECT_FALSE(seen.contains(section.toLower())) << "section written twice: " << section.toStdString();
        seen.insert(section.toLower());
        for (const QString& key : por.ReadSection(section)) {
            bool number = false;
            // toInt sets the flag only when the whole key is a number: "12" passes, "12a" does
            // not.
            key.toInt(&number);
            EXPECT_TRUE(number) << section.toStdString() << ": key " << key.toStdString()
                                << " is not a number";
        }
    }
    const TIniFile list(kSourceDir + QStringLiteral("/data/ini/lang.ini"));
    // Language 0 must be the Portuguese file, named Português in the list.
    EXPECT_EQ(list.ReadString("LangFile", "0", ""), "lang_por.ini");
    EXPECT_EQ(list.ReadString("Langs", "0", ""), QString::fromUtf8("Português"));
    // Qt's texts and the serial port's messages follow the Portuguese file in Brazilian Portuguese.
    EXPECT_EQ(list.ReadString("LangLocale", "lang_por.ini", ""), "pt_BR");
}

// A text asked with the Yes and No buttons is worded as a question that Yes or No answers, not as an
// instruction to click a button the box does not have.
TEST(LangCoverageTest, TheYesNoQuestionsAreQuestions) {
    const TIniFile por(kSourceDir + QStringLiteral("/data/ini/lang_por.ini"));
    struct Question {
        const char* section;
        int number;
        const char* askedBy;
    } questions[] = {
        {"IniCfg", 31, "the loop-back test, before it starts"},
        {"GMss", 38, "closing the link with a changed image"},
        {"GMss", 51, "the exchange's image changed"},
        {"GMss", 53, "opening an image of an older layout"},
        {"LeGrava", 24, "stopping an image write"},
    };
    for (const Question& q : questions) {
        const QString text = por.ReadString(q.section, QString::number(q.number), "");
        // Each question must end with "?" and must not name a button. The check is case-sensitive,
        // so both spellings of Ok are listed.
        EXPECT_TRUE(text.endsWith(u'?')) << q.askedBy << ": " << text.toStdString();
        for (const char* button : {"Ok", "OK", "Cancel"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(button)))
                << q.askedBy << ": " << text.toStdString();
    }
}

TEST(LangCoverageTest, NotesAreReadAsRangesAndLists) {
    QList<Citation> got;
    QString error;
    // The parts are "Teclas 0..2" (three citations), then "5" (still Teclas, one citation), then
    // "GMss 7" (one citation): five in all.
    ASSERT_TRUE(ParseNote("Teclas 0..2, 5, GMss 7", "x", &got, &error)) << error.toStdString();
    ASSERT_EQ(got.size(), 5);
    EXPECT_EQ(got[2].section, static_cast<int>(LangSection::Teclas));
    EXPECT_EQ(got[2].number, 2);
    EXPECT_EQ(got[3].number, 5);
    // GMss is section index 0.
    EXPECT_EQ(got[4].section, 0);
    // "Nada" names no section. A bare "3" has a number before any section name. Both are refused.
    EXPECT_FALSE(ParseNote("Nada 1", "x", &got, &error));
    EXPECT_FALSE(ParseNote("3", "x", &got, &error));
}

} // namespace
