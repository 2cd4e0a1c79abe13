// The main window's start on a program folder whose language files are damaged, whose databases are
// damaged, or that was prepared by hand with a settings file alone. A damaged language file is named
// and the program speaks from the installation's copy, menus and all; a damaged database is told in
// the program's language, the database's own words only in a detail line; a missing network database
// is made, and the server station's user is told how its first login goes.
#include "GrabPictures.h"
#include "MainWindowFixture.h"

#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "settings/LanguageTexts.h"
#include "support/CategoryLog.h"
#include "support/OlderLanguageFile.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>

#include <functional>

using namespace rudavi;
using namespace rudavi::test;

namespace {

using Kind = ScriptedPrompts::Kind;

const QString kShippedDir = QStringLiteral(RUDAVI_SOURCE_DIR "/data");

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class StartFilesTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The installation's copies the folder's language files are held against.
        shippedDir_ = kShippedDir;
    }

    void WriteBytes(const QString& relative, const QByteArray& bytes) {
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Every page of a database file after its header page overwritten: the header still says SQLite.
    void DamagePages(const QString& relative) {
        QByteArray bytes = ReadBytes(Path(relative));
        const int pageSize = (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]);
        ASSERT_GT(bytes.size(), pageSize);
        for (qsizetype i = pageSize; i < bytes.size(); ++i) bytes[i] = char(0xA5 ^ (i * 7));
        WriteBytes(relative, bytes);
    }

    // A database of a few pages, so that its pages after the first can be damaged.
    void FillDatabase(const QString& relative) {
        const auto connection = SqliteConnection::Open(Path(relative), SqliteConnection::OpenMode::Create);
        SqliteStatement(connection, "CREATE TABLE filler (t TEXT)").Execute();
        for (int i = 0; i < 40; ++i)
            SqliteStatement(connection, QString("INSERT INTO filler VALUES ('%1')").arg(QString(200, 'x')))
                .Execute();
    }
};

TEST_F(StartFilesTest, ADamagedLanguageFileIsNamedAndTheWindowSpeaksFromTheShippedCopy) {
    const QByteArray shippedTexts = ReadBytes(kShippedDir + "/ini/lang_por.ini");
    struct Case {
        const char* name;
        const char* file; // the damaged file, named in the box
        QByteArray bytes;
    };
    const Case cases[] = {
        {"the texts cut inside a section's name", "ini/lang_por.ini",
         shippedTexts.left(shippedTexts.indexOf("[PrgCfgTdBase]") + 5)},
        {"the texts empty", "ini/lang_por.ini", ""},
        {"the texts a NUL byte", "ini/lang_por.ini", QByteArray(shippedTexts).insert(100, '\0')},
        {"the texts of no language file", "ini/lang_por.ini", "[CFG]\nPabx=130\nLanguage=0\n"},
        {"the language list without its languages", "ini/lang.ini", "[LangFile]\n0=lang_por.ini\n"},
        {"the language list empty", "ini/lang.ini", ""},
        {"the language list naming a missing file", "ini/lang.ini",
         "[Langs]\n0=Português\n\n[LangFile]\n0=lang_pt.ini\n\n[LangLocale]\nlang_por.ini=pt_BR\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpStation();
        WriteBytes(c.file, c.bytes);
        prompts_.boxes.clear();
        TMainForm& form = Start();

        // The file by its full name, in both languages, with the copy the program goes on with.
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
        EXPECT_EQ(prompts_.boxes[0].caption, "Rudavi");
        const QString& text = prompts_.boxes[0].text;
        EXPECT_TRUE(text.startsWith("O arquivo de idioma " + Path(c.file) + " ")) << text.toStdString();
        EXPECT_TRUE(text.contains("The language file " + Path(c.file) + " ")) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::cleanPath(kShippedDir + "/" + c.file))) << text.toStdString();
        EXPECT_TRUE(form.DamageReported());

        // The menu bar with its Portuguese captions, the texts whole.
        const QList<QAction*> menus = form.menuBar()->actions();
        ASSERT_FALSE(menus.isEmpty());
        EXPECT_EQ(menus.first()->text(), "&Arquivo");
        for (QAction* menu : menus)
            if (menu->isVisible()) EXPECT_FALSE(menu->text().isEmpty()) << menu->objectName().toStdString();
        EXPECT_EQ(form.MenuItem("sobre1")->text(), "&Sobre");
        EXPECT_EQ(form.Lang().GetLangText(63, LangSection::GMss), "Idioma:");
        // The settings dialog offers the language, so that its OK can be taken.
        EXPECT_EQ(LangText::LanguageNames(form.Folder()), QStringList{"Português"});

        form.show();
        QApplication::processEvents();
        EXPECT_FALSE(form.FormClosed());
        EXPECT_GT(form.menuBar()->height(), 0);
        EXPECT_EQ(prompts_.boxes.size(), 1u);
        const QString picture = QString(c.name).replace(' ', '-');
        Grab(form, "damaged-language-" + picture);
        GrabBox(prompts_.boxes[0], "damaged-language-box-" + picture);

        // The user's file is left as it was.
        EXPECT_EQ(ReadBytes(Path(c.file)), c.bytes);
        form_.reset();
        for (const char* name : {"lang.ini", "lang_por.ini"}) {
            QFile::remove(Path(QString("ini/") + name));
            ASSERT_TRUE(QFile::copy(kShippedDir + "/ini/" + name, Path(QString("ini/") + name)));
        }
        QFile::remove(Path("Net.mdb"));
    }
}

TEST_F(StartFilesTest, TheShippedLanguageFilesAndALanguageListWithMoreLanguagesStartWithoutABox) {
    SetUpStation();
    // Another language offered beside the shipped one, and a comment of the user's.
    WriteBytes("ini/lang_esp.ini", ReadBytes(kShippedDir + "/ini/lang_por.ini"));
    WriteBytes("ini/lang.ini", "; added here\n[Langs]\n0=Português\n1=Español\n\n[LangFile]\n0=lang_por.ini\n"
                               "1=lang_esp.ini\n\n[LangLocale]\nlang_por.ini=pt_BR\nlang_esp.ini=es_ES\n");
    // A text reworded keeps the file whole.
    WriteBytes("ini/lang_por.ini",
               ReadBytes(kShippedDir + "/ini/lang_por.ini").replace("63=Idioma:", "63=Língua:"));
    TMainForm& form = Start();
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_FALSE(form.DamageReported());
    EXPECT_EQ(form.Lang().GetLangText(63, LangSection::GMss), "Língua:");
    EXPECT_EQ(form.Lang().FileName(), Path("ini/lang_por.ini"));
}

// An installation keeps its own language file across versions: one of an older version lacks the texts
// added since. It is sound: the program starts without a box, the user's own texts kept, each text the file
// lacks the shipped one, and each missing key said once in the log.
TEST_F(StartFilesTest, AnOlderLanguageFileStartsWithoutABoxAndHasTheShippedTextsItLacks) {
    const QByteArray shippedTexts = ReadBytes(kShippedDir + "/ini/lang_por.ini");
    const LanguageTexts shipped(shippedTexts);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* idioma; // the file's own GMss 63
        int lines;          // the lines of the log at this start: each missing key said once in the run
    };
    const Case cases[] = {
        {"the version before the latest texts, one text reworded",
         OlderLanguageFile(shippedTexts).replace("63=Idioma:", "63=Língua:"), "Língua:", 9},
        // The same file, [Relat] 138 to 145 and [Config] 87 already said: the rest of its missing keys.
        {"a file of the first versions, down to one key", "[GMss]\n7=Carregando...\n",
         "Idioma:", int(LanguageTexts("[GMss]\n7=x\n").MissingTextsOf(shipped).size()) - 9},
    };
    const CategoryLog log("rudavi.language.texts");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpStation();
        WriteBytes("ini/lang_por.ini", c.bytes);
        prompts_.boxes.clear();
        const qsizetype before = log.Lines().size();
        TMainForm& form = Start();
        form.show();
        QApplication::processEvents();

        EXPECT_TRUE(prompts_.boxes.empty())
            << (prompts_.boxes.empty() ? "" : prompts_.boxes[0].text.toStdString());
        EXPECT_FALSE(form.DamageReported());
        EXPECT_EQ(form.ExitStatus(), 0);
        // The user's file is the one read, its own texts kept; what it lacks is the shipped text.
        EXPECT_EQ(form.Lang().FileName(), Path("ini/lang_por.ini"));
        EXPECT_EQ(form.Lang().GetLangText(63, LangSection::GMss), QString::fromUtf8(c.idioma));
        for (int number = 138; number <= 145; ++number) {
            EXPECT_FALSE(form.Lang().GetLangText(number, LangSection::Relat).isEmpty()) << number;
            EXPECT_EQ(form.Lang().GetLangText(number, LangSection::Relat),
                      shipped.Text(number, int(LangSection::Relat)))
                << number;
        }
        EXPECT_EQ(form.Lang().GetLangText(87, LangSection::Config), "+Tempo");
        EXPECT_EQ(form.menuBar()->actions().first()->text(), "&Arquivo");
        EXPECT_EQ(form.MenuItem("sobre1")->text(), "&Sobre");

        // The missing keys said with the file's name, none twice in the run.
        const QStringList said = log.Lines().mid(before);
        EXPECT_EQ(said.size(), c.lines) << said.join('\n').toStdString();
        for (const QString& line : said)
            EXPECT_TRUE(line.startsWith("the language file " + Path("ini/lang_por.ini") + " lacks ["))
                << line.toStdString();
        QStringList all = log.Lines();
        EXPECT_EQ(all.removeDuplicates(), 0);
        // The user's file is left as it was.
        EXPECT_EQ(ReadBytes(Path("ini/lang_por.ini")), c.bytes);
        form_.reset();
        QFile::remove(Path("ini/lang_por.ini"));
        ASSERT_TRUE(QFile::copy(kShippedDir + "/ini/lang_por.ini", Path("ini/lang_por.ini")));
        QFile::remove(Path("Net.mdb"));
    }
    const QString said = log.Lines().join('\n');
    for (const char* key : {"[Relat] 138", "[Relat] 145", "[Config] 87"})
        EXPECT_EQ(said.count(QString(" lacks ") + key + ";"), 1) << key << "\n" << said.toStdString();
}

// The language list checked against its format, not against every key of the shipped copy: a
// language without [LangFile] uses lang_por.ini, and one without [LangLocale] speaks pt_BR.
TEST_F(StartFilesTest, ALanguageListWithOnlyItsLanguagesStartsWithoutABox) {
    for (const char* list :
         {"[Langs]\n0=Português\n", "[Langs]\n0=Português\n[LangFile]\n0=lang_por.ini\n",
          "; a list of the user's\n[Langs]\n0=Português\n[LangLocale]\nlang_por.ini=pt_BR\n"}) {
        SCOPED_TRACE(list);
        SetUpStation();
        WriteBytes("ini/lang.ini", list);
        prompts_.boxes.clear();
        TMainForm& form = Start();
        EXPECT_TRUE(prompts_.boxes.empty());
        EXPECT_FALSE(form.DamageReported());
        EXPECT_EQ(form.Lang().FileName(), Path("ini/lang_por.ini"));
        EXPECT_EQ(form.Lang().GetLangText(63, LangSection::GMss), "Idioma:");
        EXPECT_EQ(LangText::LanguageNames(form.Folder()), QStringList{"Português"});
        form_.reset();
        QFile::remove(Path("Net.mdb"));
    }
}

TEST_F(StartFilesTest, ADamagedDatabaseIsToldInTheProgramsLanguageWithTheEnginesWordsInADetailLine) {
    // The network database: the box at the first show.
    SetUpStation();
    FillDatabase("Net.mdb");
    DamagePages("Net.mdb");
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    const QString main = form.Lang().GetLangText(83, LangSection::GMss).arg(Path("Net.mdb"));
    const QString& text = prompts_.boxes[0].text;
    ASSERT_TRUE(text.startsWith(main + "\n\nMensagem do banco de dados: ")) << text.toStdString();
    // What follows is the engine's own text, and nothing of the database component's English.
    EXPECT_GT(text.size(), main.size() + 30) << text.toStdString();
    EXPECT_FALSE(text.contains("The database")) << text.toStdString();
    EXPECT_FALSE(text.contains("is damaged")) << text.toStdString();
    EXPECT_EQ(form.ExitStatus(), 1);
    GrabBox(prompts_.boxes[0], "damaged-net-mdb-box");
    form_.reset();
    prompts_.boxes.clear();

    // The local database: the window is not made, the message ends the program.
    ASSERT_TRUE(QFile::remove(Path("Net.mdb")));
    SeedNetworkDatabaseForTest();
    FillDatabase("rudavi.mdb");
    DamagePages("rudavi.mdb");
    try {
        Start();
        ADD_FAILURE() << "the window was made on a damaged database";
    } catch (const EDatabaseError& error) {
        const LangText texts(Folder(), 0);
        const QString local = texts.GetLangText(82, LangSection::GMss).arg(Path("rudavi.mdb"));
        EXPECT_TRUE(error.Message().startsWith(local + "\n\nMensagem do banco de dados: "))
            << error.Message().toStdString();
        EXPECT_FALSE(error.Message().contains("The database")) << error.Message().toStdString();
        GrabBox({Kind::Error, error.Message(), "Rudavi"}, "damaged-rudavi-mdb-box");
    }

    // A file that is no database at all: the program's text alone.
    WriteBytes("rudavi.mdb", "agenda;cconta\n");
    try {
        Start();
        ADD_FAILURE() << "the window was made on a text file";
    } catch (const EDatabaseError& error) {
        const LangText texts(Folder(), 0);
        EXPECT_EQ(error.Message(), texts.GetLangText(82, LangSection::GMss).arg(Path("rudavi.mdb")));
    }
}

TEST_F(StartFilesTest, AFolderPreparedWithASettingsFileStartsAsAClientAndAsAServer) {
    struct Case {
        const char* name;
        QByteArray settings;
        bool told;
    };
    const Case cases[] = {
        {"a client station", "[CFG]\nPabx=130\nLanguage=0\nrede=1\nServer=0\nHost=10.0.0.1\n", false},
        {"a server station", "[CFG]\nPabx=130\nLanguage=0\nrede=1\nServer=1\n", true},
        {"a station outside the network", "[CFG]\nPabx=130\nLanguage=0\nrede=0\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.settings);
        prompts_.boxes.clear();
        terminated_ = 0;
        TMainForm& form = Start();
        form.show();
        QApplication::processEvents();
        EXPECT_FALSE(form.FormClosed());
        EXPECT_EQ(terminated_, 0);
        EXPECT_EQ(form.ExitStatus(), 0);
        EXPECT_FALSE(form.DamageReported());
        // The network database as a new installation has it: the station table, empty, no password.
        ASSERT_TRUE(QFile::exists(Path("Net.mdb")));
        TDaoDatabase net;
        net.SetDatabase(Path("Net.mdb"));
        net.SetConnected(true);
        EXPECT_TRUE(net.TableNames().contains("NetCfg"));
        net.SetConnected(false);
        if (c.told) {
            ASSERT_EQ(prompts_.boxes.size(), 1u);
            EXPECT_EQ(prompts_.boxes[0].kind, Kind::Information);
            EXPECT_EQ(prompts_.boxes[0].text,
                      form.Lang().GetLangText(23, LangSection::CfgRede).arg(Path("Net.mdb")));
            EXPECT_TRUE(prompts_.boxes[0].text.contains("\"Admin\"")) << prompts_.boxes[0].text.toStdString();
            GrabBox(prompts_.boxes[0], "net-mdb-created-box");
        } else {
            EXPECT_TRUE(prompts_.boxes.empty());
        }
        form_.reset();
        ASSERT_TRUE(QFile::remove(Path("Net.mdb")));
    }
}

} // namespace
