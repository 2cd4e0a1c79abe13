// The settings-file class against hand-written files: Windows profile semantics, line-exact rewrites,
// encodings and atomic, private files.
#include "settings/TIniFile.h"
#include "settings/AtomicFileWriter.h"
#include "settings/IniDocument.h"
#include "settings/IniEncoding.h"

#include "support/WriteFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rudavi;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name = QStringLiteral("rudavi.ini")) const { return dir_.filePath(name); }
    void Put(const QByteArray& bytes, const QString& name = QStringLiteral("rudavi.ini")) const {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Get(const QString& name = QStringLiteral("rudavi.ini")) const {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList Leftovers() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
};

const QByteArray kHandWritten = "; Rudavi settings\r\n"
                                "[CFG]\r\n"
                                "Pabx=130\r\n"
                                "  Language = 0\r\n"
                                "id=205\r\n"
                                "\r\n"
                                "# colours of the cells\r\n"
                                "[Cores]\r\n"
                                "0=0\r\n"
                                "1=65280\r\n"
                                "; keep this comment\r\n"
                                "[Serial]\r\n"
                                "Port=\"COM3\"\r\n"
                                "Baud=38400\r\n";

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutCase) {
    Put(kHandWritten);
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("cfg", "PABX", 0), 130);
    EXPECT_EQ(ini.ReadInteger("Cfg", "language", 7), 0);
    EXPECT_EQ(ini.ReadString("CFG", "ID", "9"), "205");
    EXPECT_EQ(ini.ReadString("serial", "port", ""), "COM3"); // quotes stripped
    EXPECT_TRUE(ini.SectionExists("cores"));
    EXPECT_TRUE(ini.ValueExists("CORES", "1"));
    EXPECT_FALSE(ini.ValueExists("Cores", "2"));
    EXPECT_EQ(ini.ReadSection("cfg"), QStringList({"Pabx", "Language", "id"}));
    EXPECT_EQ(ini.ReadSections(), QStringList({"CFG", "Cores", "Serial"}));
}

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsTheDefault) {
    TIniFile none(Path("absent.ini"));
    EXPECT_FALSE(none.Exists());
    EXPECT_EQ(none.ReadString("CFG", "id", "9"), "9");
    EXPECT_EQ(none.ReadInteger("CFG", "Pabx", 0), 0);
    EXPECT_TRUE(none.ReadBool("CFG", "rede", true));
    EXPECT_TRUE(none.ReadSection("CFG").isEmpty());
    Put(kHandWritten);
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("Nada", "id", "x"), "x");
    EXPECT_EQ(ini.ReadString("CFG", "Host", ""), "");
}

TEST_F(IniFileTest, IntegersAndBooleansReadAsTheProfileFunctionsDo) {
    Put("[N]\nplain=1024\nneg=-5\nspaced= 42 \nhex=$FF\ncx=0x10\nwrap=$FFFFFFFF\nabc=abc\n"
        "tail=12abc\nempty=\nbig=4294967296\nfloat=1.5\nyes=true\none=1\nzero=0\ntwo=2\n");
    TIniFile ini(Path());
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"plain", 1024}, {"neg", -5},  {"spaced", 42}, {"hex", 255}, {"cx", 16},    {"wrap", -1},
        {"abc", 77},     {"tail", 77}, {"empty", 77},  {"big", 77},  {"float", 77}, {"missing", 77},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("N", c.key, 77), c.expected) << c.key;
    EXPECT_FALSE(ini.ReadBool("N", "zero", true));
    EXPECT_TRUE(ini.ReadBool("N", "one", false));
    EXPECT_TRUE(ini.ReadBool("N", "two", false));  // any non-zero integer is true
    EXPECT_FALSE(ini.ReadBool("N", "yes", false)); // not an integer: the default
    EXPECT_TRUE(ini.ReadBool("N", "yes", true));
}

TEST_F(IniFileTest, RewritingOneKeyKeepsEveryOtherLineByteForByte) {
    Put(kHandWritten);
    TIniFile ini(Path());
    ini.WriteInteger("cfg", "LANGUAGE", 1);
    QByteArray expected = kHandWritten;
    expected.replace("  Language = 0\r\n", "Language=1\r\n");
    EXPECT_EQ(Get(), expected);

    ini.WriteString("Cores", "2", "255"); // new key: after the last key of its section
    expected.replace("1=65280\r\n", "1=65280\r\n2=255\r\n");
    EXPECT_EQ(Get(), expected);

    ini.WriteBool("Btts", "0", true); // new section at the end, with the file's line ending
    expected += "\r\n[Btts]\r\n0=1\r\n";
    EXPECT_EQ(Get(), expected);
    ini.WriteBool("btts", "0", false);
    expected.replace("0=1\r\n", "0=0\r\n");
    EXPECT_EQ(Get(), expected);
    EXPECT_EQ(ini.ReadInteger("Btts", "0", 9), 0);
    EXPECT_EQ(Leftovers(), QStringList({"rudavi.ini"})); // no temporary file left behind
}

TEST_F(IniFileTest, EditsAtTheEdgesOfTheFile) {
    struct Case {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        QByteArray after;
    } cases[] = {
        {"empty file", "", "CFG", "id", "[CFG]\nid=5\n"},
        {"no final line end", "[CFG]\nid=1", "CFG", "Host", "[CFG]\nid=1\nHost=5\n"},
        {"new section after text without line end", "[CFG]\nid=1", "Serial", "Port",
         "[CFG]\nid=1\n\n[Serial]\nPort=5\n"},
        {"empty section", "[CFG]\n[Serial]\nPort=1\n", "cfg", "id", "[CFG]\nid=5\n[Serial]\nPort=1\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[CFG]\nid=1\n", "CFG", "id", "\xEF\xBB\xBF[CFG]\nid=5\n"},
        {"first of duplicate keys", "[CFG]\nid=1\nid=2\n", "CFG", "ID", "[CFG]\nid=5\nid=2\n"},
        {"key-like text in another section untouched", "[A]\nid=1\n[CFG]\nx=0\n", "CFG", "id",
         "[A]\nid=1\n[CFG]\nx=0\nid=5\n"},
    };
    for (const Case& c : cases) {
        Put(c.before);
        TIniFile ini(Path());
        ini.WriteString(c.section, c.key, "5");
        EXPECT_EQ(Get(), c.after) << c.name;
        EXPECT_EQ(ini.ReadString(c.section, c.key, ""), "5") << c.name;
    }
}

TEST_F(IniFileTest, ALineBreakInAValueCannotAddAKey) {
    TIniFile ini(Path());
    ini.WriteString("CFG", "Host", "evil\r\n[Base]\npwd=1");
    EXPECT_EQ(ini.ReadString("CFG", "Host", ""), "evil  [Base] pwd=1");
    EXPECT_FALSE(ini.SectionExists("Base"));
}

// A byte-order mark is the file's first bytes, nowhere else: one that begins a value (or a key) is part
// of it, kept when read and written back, so that a setting read, saved and read again is the same.
TEST_F(IniFileTest, AByteOrderMarkInsideTheFileIsTextThatSurvivesASave) {
    Put("\xEF\xBB\xBF[CFG]\nid=\xEF\xBB\xBF  9  \n\xEF\xBB\xBFkey=1\n");
    TIniFile ini(Path());
    const QString id = ini.ReadString("CFG", "id", "");
    EXPECT_EQ(id, QStringLiteral("\uFEFF  9"));
    EXPECT_TRUE(ini.ReadSection("CFG").contains(QStringLiteral("\uFEFFkey")));
    ini.WriteString("CFG", "id", id);
    EXPECT_EQ(ini.ReadString("CFG", "id", ""), id);
    EXPECT_EQ(Get(), QByteArray("\xEF\xBB\xBF[CFG]\nid=\xEF\xBB\xBF  9\n\xEF\xBB\xBFkey=1\n"));
}

// A file damaged by a crash can hold NUL bytes (a block of zeros where its end was being written). The
// reader takes a NUL for a blank, as the editor does: the lines after it are still read, and what is
// written there - in a section of its own or in one the NULs precede - is read back.
TEST_F(IniFileTest, NulBytesInTheFileHideNoLineFromTheReader) {
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"zeros in a value", QByteArray("[Lang]\n16=Servi\xC3\x0C\0\0\0no\n[Relat]\n1=x\n", 35)},
        {"a line of zeros", QByteArray("[Lang]\n1=a\n\0\0\0\0\n", 16)},
        {"zeros before a section", QByteArray("\0\0[CFG]\nPabx=72\n", 16)},
        {"zeros around a key", QByteArray("[CFG]\n\0Pabx\0=72\n", 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.file);
        TIniFile ini(Path());
        ini.WriteInteger("CFG", "Pabx", 200);
        ini.WriteString("Serial", "Port", "/dev/ttyUSB0");
        EXPECT_EQ(ini.ReadInteger("CFG", "Pabx", 0), 200);
        EXPECT_EQ(ini.ReadString("Serial", "Port", ""), "/dev/ttyUSB0");
        EXPECT_EQ(TIniFile(Path()).ReadInteger("CFG", "Pabx", 0), 200);
        EXPECT_EQ(ini.ReadSection("CFG"), QStringList{"Pabx"});
    }
}

// A line that opens a section and never closes it ("[Relat" cut short by an editor or a crash) names no
// section: the keys under it still belong to the section before it, for the reader as for the editor,
// so that what is written there is read back and no key turns up in a section of a garbled name.
TEST_F(IniFileTest, ASectionLineWithoutItsBracketBelongsToTheSectionBefore) {
    const struct {
        const char* name;
        QByteArray file;
        QString id;
    } cases[] = {
        {"a section cut short", "[CFG]\nLanguage=1\n[Relat\nid=9\n", "9"},
        {"its bracket on the next line", "[CFG]\nLanguage=1\n[Relatge=0x1\nid=  9 ]\n1=\n3o\n", "9 ]"},
        {"blanks before it, CR LF", "[CFG]\r\nLanguage=1\r\n  \t[Relat\r\nid=9\r\n", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.file);
        TIniFile ini(Path());
        EXPECT_EQ(ini.ReadString("CFG", "id", ""), c.id);
        EXPECT_EQ(ini.ReadSections(), QStringList{"CFG"});
        ini.WriteInteger("CFG", "id", 205);
        ini.WriteInteger("CFG", "Pabx", 72);
        EXPECT_EQ(TIniFile(Path()).ReadInteger("CFG", "id", 0), 205);
        EXPECT_EQ(TIniFile(Path()).ReadInteger("CFG", "Pabx", 0), 72);
        EXPECT_EQ(TIniFile(Path()).ReadSections(), QStringList{"CFG"});
    }
}

TEST_F(IniFileTest, DeleteAndEraseTouchOnlyTheirLines) {
    Put(kHandWritten);
    TIniFile ini(Path());
    ini.DeleteKey("CFG", "id");
    ini.EraseSection("cores");
    EXPECT_EQ(Get(),
              "; Rudavi settings\r\n[CFG]\r\nPabx=130\r\n  Language = 0\r\n\r\n# colours of the cells\r\n"
              "[Serial]\r\nPort=\"COM3\"\r\nBaud=38400\r\n");
    TIniFile absent(Path("absent.ini"));
    absent.DeleteKey("CFG", "id"); // nothing to delete: no file is created
    EXPECT_FALSE(absent.Exists());
}

// A file edited by hand can name a section twice, or a key twice in a section; the reader sees them all.
// A key or a section deleted is gone for the reader too: no older copy of it comes back (an old scrambled
// password the network's login removes stays removed).
TEST_F(IniFileTest, ADeletedKeyOrSectionIsGoneInEveryCopyOfIt) {
    Put("[Base]\nuser=a\npwd=065\n[CFG]\nid=1\nid=2\n[Cores]\n0=1\n[BASE]\npwd=066\n[cores]\n1=2\n");
    TIniFile ini(Path());
    ini.DeleteKey("Base", "pwd");
    ini.DeleteKey("CFG", "ID");
    ini.EraseSection("Cores");
    EXPECT_FALSE(ini.ValueExists("Base", "pwd"));
    EXPECT_FALSE(ini.ValueExists("CFG", "id"));
    EXPECT_FALSE(ini.SectionExists("Cores"));
    EXPECT_EQ(ini.ReadString("Base", "user", ""), "a");
    EXPECT_EQ(Get(), "[Base]\nuser=a\n[CFG]\n[BASE]\n");
}

TEST_F(IniFileTest, Windows1252FileIsReadAndRewrittenAsUtf8) {
    // "Configuração" and a euro sign as an old Windows installation stored them.
    Put("[GMss]\r\n0=Configura\xE7\xE3o\r\n1=\x80 5\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("GMss", "0", ""), QString::fromUtf8("Configuração"));
    EXPECT_EQ(ini.ReadString("GMss", "1", ""), QString::fromUtf8("€ 5"));
    ini.WriteString("GMss", "2", QString::fromUtf8("Ligação"));
    EXPECT_EQ(Get(), QByteArray("[GMss]\r\n0=Configuração\r\n1=€ 5\r\n2=Ligação\r\n"));
}

TEST_F(IniFileTest, Utf8FileIsReadAsUtf8) {
    Put("[GMss]\n0=Configuração\n");
    EXPECT_EQ(TIniFile(Path()).ReadString("gmss", "0", ""), QString::fromUtf8("Configuração"));
}

// Bytes that are not UTF-8 in any of its ways (cut short, too long a form, a surrogate, past the
// last character) make the whole file Windows-1252; well-formed UTF-8 stays as it is.
TEST_F(IniFileTest, AFileIsUtf8OnlyWhenEveryByteIsWellFormed) {
    const struct {
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"plain", true},
        {"\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"\xEF\xBB\xBFmarked", true},
        {QByteArray("a\0b", 3), true},
        {"\xE2\x82", false},
        {"\xC0\x80", false},
        {"\xE0\x80\x80", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\xFF", false},
        {"\x80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.utf8) << c.bytes.toHex().constData();
        EXPECT_EQ(IniBytesToUtf8(c.bytes), c.utf8 ? c.bytes : Windows1252ToString(c.bytes).toUtf8())
            << c.bytes.toHex().constData();
    }
}

TEST_F(IniFileTest, EachReadSeesTheFileAsItIsNow) {
    Put("[CFG]\nid=1\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("CFG", "id", ""), "1");
    TIniFile other(Path());
    other.WriteString("CFG", "id", "2");
    EXPECT_EQ(ini.ReadString("CFG", "id", ""), "2");
    QFile::remove(Path());
    EXPECT_EQ(ini.ReadString("CFG", "id", "gone"), "gone");
}

TEST_F(IniFileTest, NewFileIsPrivateAndAnExistingFileKeepsItsMode) {
    TIniFile ini(Path());
    ini.WriteString("Base", "user", "Admin");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::chmod(QFile::encodeName(Path()).constData(), 0640);
    ini.WriteString("Base", "user", "Outro");
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(IniFileTest, BatchWritesReachTheFileTogether) {
    Put("[CFG]\nid=1\n");
    TIniFile ini(Path());
    ini.Update([](IniDocument& doc) {
        doc.WriteString("CFG", "id", "7");
        doc.WriteInteger("Cores", "0", 255);
        doc.WriteBool("CFG", "rede", false);
    });
    EXPECT_EQ(Get(), "[CFG]\nid=7\nrede=0\n\n[Cores]\n0=255\n");
}

TEST_F(IniFileTest, AWriteThatCannotBeDoneIsReportedAndChangesNothing) {
    Put("not a folder", "plain");
    TIniFile ini(Path("plain") + "/rudavi.ini"); // its folder is a file: nothing can be created
    try {
        ini.WriteString("CFG", "id", "2");
        FAIL() << "the write reported success";
    } catch (const EIniFileException& e) {
        EXPECT_NE(std::string(e.what()).find("rudavi.ini"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Get("plain"), "not a folder");
    EXPECT_EQ(ini.ReadString("CFG", "id", "none"), "none");
}

// Root may write into any folder, so the failures are injected: the settings file must come through
// every one of them as it was, and the exception must name it.
TEST_F(IniFileTest, AFailedRewriteKeepsTheSettingsFileAsItWas) {
    for (const auto& c : test::kWriteFaults) {
        SCOPED_TRACE(c.name);
        Put(kHandWritten);
        test::FaultyFileSteps fault(c.step, c.afterBytes, c.error);
        TIniFile ini(Path(), fault);
        ASSERT_EQ(ini.ReadString("CFG", "id", ""), "205");
        try {
            ini.WriteString("CFG", "id", "206");
            FAIL() << "the write reported success";
        } catch (const EIniFileException& e) {
            const QString what = QString::fromStdString(e.what());
            EXPECT_TRUE(what.contains(Path())) << e.what();
            EXPECT_TRUE(what.contains(test::ErrorReason(c.error))) << e.what();
        }
        EXPECT_EQ(fault.Hits(), 1);
        EXPECT_EQ(Get(), kHandWritten);
        EXPECT_EQ(ini.ReadString("CFG", "id", ""), "205");
        EXPECT_EQ(Leftovers(), QStringList{"rudavi.ini"}) << "no temporary file left";
    }
}

} // namespace
