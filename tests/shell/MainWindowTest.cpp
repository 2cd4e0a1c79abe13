// The main window's start and stop on a program folder built by the test: the local databases, the
// default image (and its Argentine variant), the translated captions, the start values, the
// settings-file and network-database checks of the first show, the role's working files at close, the
// model's menus, the softkey layout, the clock and the about box.
#include "MainWindowFixture.h"

#include "console/DialWindow.h"
#include "console/TSenha.h"
#include "db/EDatabaseError.h"
#include "link/PabxDispatcher.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "settings/ChooseDefaultImage.h"
#include "settings/SoftKeyLayout.h"
#include "shell/MainMenuItems.h"
#include "shell/TCfg_Ini.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TEnviaMens.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TMsgErro.h"
#include "shell/TRecebeMensagens.h"
#include "shell/TRingForm.h"
#include "shell/TSplash.h"
#include "shell/TTextReport.h"
#include "shell/TrayPictures.h"
#include "support/NullLinkHost.h"
#include "support/ScriptedFileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QToolButton>

#include <functional>

using namespace rudavi;
using namespace rudavi::test;

namespace {

using Kind = ScriptedPrompts::Kind;

class MainWindowTest : public MainWindowFixture {
public:
    using MainWindowFixture::Path;
    using MainWindowFixture::WriteFile;
    using MainWindowFixture::WriteSettings;

protected:
    QByteArray Read(const QString& relative) const {
        QFile file(Path(relative));
        if (QFileInfo(file).isDir()) return "<folder>";
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Bytes that are no file of the program, the same in every run; a NUL among the first ones.
    static QByteArray RandomBytes(int count) {
        QByteArray bytes(count, '\0');
        uint32_t state = 0x2545F491u;
        for (int i = 0; i < count; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            bytes[i] = static_cast<char>(state & 0xFF);
        }
        bytes[7] = '\0';
        return bytes;
    }
};

TEST_F(MainWindowTest, AFreshStationStartsWithItsDatabasesImageAndPortugueseMenus) {
    SetUpStation();
    WriteFile("pabx.e2p"); // stale working images of an earlier run
    WriteFile("Server.e2p");
    TMainForm& form = Start();

    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_FALSE(QFile::exists(Path("pabx.e2p")));
    EXPECT_FALSE(QFile::exists(Path("Server.e2p")));

    // "rudavi.mdb" with its two tables, and the component left disconnected.
    ASSERT_TRUE(QFile::exists(Path("rudavi.mdb")));
    EXPECT_FALSE(form.Database().Connected());
    TDaoDatabase db;
    db.SetDatabase(Path("rudavi.mdb"));
    db.SetConnected(true);
    EXPECT_TRUE(db.TableNames().contains("agenda"));
    EXPECT_TRUE(db.TableNames().contains("cconta"));
    const auto agenda = db.TableColumns("agenda");
    ASSERT_EQ(agenda.size(), 4u);
    EXPECT_EQ(agenda[0].Name, "AGENDANO");
    EXPECT_TRUE(agenda[0].AutoIncrement);
    EXPECT_EQ(agenda[1].Name, "NOME");
    EXPECT_EQ(agenda[1].Size, 50);
    EXPECT_EQ(agenda[2].Name, "NUMERO");
    EXPECT_EQ(agenda[2].Size, 20);
    EXPECT_EQ(agenda[3].Name, "INTERNO");
    const auto cconta = db.TableColumns("cconta");
    ASSERT_EQ(cconta.size(), 2u);
    EXPECT_EQ(cconta[0].Name, "NOME");
    EXPECT_EQ(cconta[0].Size, 25);
    EXPECT_EQ(cconta[1].Name, "CONTA");
    EXPECT_EQ(cconta[1].Size, 3);
    EXPECT_EQ(agenda[3].DaoType, db.TableColumns("agenda")[3].DaoType);
    db.SetConnected(false);

    // The default image of the model 130.
    EXPECT_EQ(form.Config().Model(), 130);
    EXPECT_EQ(form.Config().ImageBytes(), ImageOf(DefaultImage::Variant::Standard));

    // Captions and hints from lang_por.ini.
    EXPECT_EQ(form.windowTitle(), "Rudavi");
    EXPECT_EQ(form.MenuItem("arquivo1")->text(), "&Arquivo");
    EXPECT_EQ(form.MenuItem("sobre1")->text(), "&Sobre");
    EXPECT_EQ(form.MenuItem("CfgOperadora1")->text(), "Cfg &Operadora");
    EXPECT_EQ(form.findChild<QToolButton*>("ToolButton2")->toolTip(), "Abre");
    EXPECT_EQ(form.findChild<QToolButton*>("ToolButton12")->toolTip(), "Configurações do Rudavi");
    EXPECT_EQ(form.findChild<QLabel*>("ImageInternet")->toolTip(), "Ligação remota");
    EXPECT_EQ(form.MenuItem("RamaisporGrupo1_14")->text(), "14");

    // Every item of the caption table exists; only the built commands are enabled.
    for (const MainMenuItem& item : MainMenuTable()) {
        QAction* action = form.MenuItem(item.name);
        ASSERT_NE(action, nullptr) << item.name;
        if (!action->menu()) {
            // A hidden item (the model 72's import) cannot be triggered either.
            EXPECT_EQ(action->isEnabled(), item.built && action->isVisible()) << item.name;
        }
    }

    // Start values.
    const MainWindowState& s = form.State();
    EXPECT_EQ(s.facilityToggles, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    for (int slot = 0; slot < StateTables::kExtensionCodes; ++slot)
        ASSERT_EQ(form.Tables().ExtensionHuntGroups[slot], slot < 168 ? 255 : 0) << slot;
    for (uint8_t v : form.Tables().QueueSlots) ASSERT_EQ(v, 255);
    for (const auto& panel : form.Tables().GroupPanel)
        for (uint8_t v : panel) ASSERT_EQ(v, 255);
    EXPECT_EQ(form.Dispatcher().Command51Byte(), 255u);
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_EQ(s.hookState, 0);
    EXPECT_FALSE(form.MenuItem("Histograma1")->isVisible());
    EXPECT_TRUE(form.MenuItem("internet1")->isVisible());
    EXPECT_FALSE(form.Panel2()->isVisible());
    // The settings dialog, made at start-up, shows the model, the network role and the port.
    EXPECT_EQ(form.StatusPanelText(0), "QM-130 / 88");
    EXPECT_EQ(form.StatusPanelText(1), "");
    EXPECT_EQ(form.StatusPanelText(2), form.Lang().GetLangText(8, LangSection::Net));
    EXPECT_EQ(form.StatusPanelText(3), form.Settings().SerialPort);
    EXPECT_EQ(form.StatusPanelText(4), "");
    // The configuration file's panel starts 400 wide; the others are as wide as their texts need
    // (ProgramLanguageTest), never narrower than what they show now.
    EXPECT_EQ(form.StatusPanelWidth(4), 400);
    for (int panel : {0, 2, 3})
        EXPECT_GE(form.StatusPanelWidth(panel),
                  form.fontMetrics().horizontalAdvance(form.StatusPanelText(panel)))
            << panel;

    // The first show names the model in panel 0 and finds the network database.
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.FormShown());
    EXPECT_EQ(form.StatusPanelText(0), "QM-130 / 88");
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_FALSE(form.FormClosed());
}

TEST_F(MainWindowTest, AnExistingTableIsKeptAndAMissingOneCreated) {
    SetUpStation();
    {
        TDaoDatabase db;
        db.CreateMdbFile(Path("rudavi.mdb"));
        db.SetDatabase(Path("rudavi.mdb"));
        db.SetConnected(true);
        db.Execute("CREATE TABLE cconta (NOME TEXT(25), CONTA TEXT(3))");
        db.Execute("INSERT INTO cconta (NOME, CONTA) VALUES (\"Vendas\", \"007\")");
        db.SetConnected(false);
    }
    Start();
    TDaoDatabase db;
    db.SetDatabase(Path("rudavi.mdb"));
    db.SetConnected(true);
    EXPECT_TRUE(db.TableNames().contains("agenda"));
    auto statement = db.PrepareSql("SELECT CONTA FROM cconta");
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.Text(0), "007");
    db.SetConnected(false);
}

TEST_F(MainWindowTest, TheRegistryValueArgentChoosesTheDefaultImage) {
    struct Case {
        const char* name;
        std::optional<QVariant> argent; // nullopt: absent
        QString expected;
    } cases[] = {
        {"absent", std::nullopt, "ini/default.e2p"},
        {"false", QVariant(false), "ini/default.e2p"},
        {"zero", QVariant(0), "ini/default.e2p"},
        {"text that is no boolean", QVariant("maybe"), "ini/default.e2p"},
        {"true", QVariant(true), "ini/defarg.e2p"},
        {"one", QVariant(1), "ini/defarg.e2p"},
    };
    for (const Case& c : cases) {
        QFile::remove(dir_.path() + "/xdg/Viduzuvu/Rudavi.conf");
        if (c.argent) WriteArgent(*c.argent);
        EXPECT_EQ(ChooseDefaultImage(), c.expected) << c.name;
    }

    // An unreadable store falls back to the standard image.
    QFile::remove(dir_.path() + "/xdg/Viduzuvu/Rudavi.conf");
    QDir().mkpath(dir_.path() + "/xdg/Viduzuvu/Rudavi.conf");
    EXPECT_EQ(ChooseDefaultImage(), "ini/default.e2p");
    QDir(dir_.path() + "/xdg/Viduzuvu/Rudavi.conf").removeRecursively();

    WriteArgent(true);
    SetUpStation();
    TMainForm& form = Start();
    EXPECT_EQ(form.Config().ImageBytes(), ImageOf(DefaultImage::Variant::Argentine));
}

TEST_F(MainWindowTest, AMissingOrInvalidDefaultImageIsReportedAndStartUpGoesOn) {
    struct Case {
        const char* name;
        std::function<void(MainWindowTest&)> damage;
    };
    const Case cases[] = {
        {"missing", [](MainWindowTest& t) { QFile::remove(t.Path("ini/default.e2p")); }},
        {"short", [](MainWindowTest& t) { t.WriteFile("ini/default.e2p", QByteArray(100, '\xFF')); }},
        {"a text file", [](MainWindowTest& t) { t.WriteFile("ini/default.e2p", "not an image\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpStation();
        c.damage(*this);
        const QByteArray before = Read("ini/default.e2p");
        prompts_.boxes.clear();
        TMainForm& form = Start();
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
        // The file's own complaint, then which file it is and what to do.
        EXPECT_EQ(prompts_.boxes[0].text,
                  form.Lang().GetLangText(22, LangSection::GMss) + u'\n' +
                      form.Lang().GetLangText(85, LangSection::GMss).arg(Path("ini/default.e2p")));
        EXPECT_EQ(prompts_.boxes[0].caption, "Rudavi");
        EXPECT_TRUE(QFile::exists(Path("rudavi.mdb")));
        EXPECT_EQ(Read("ini/default.e2p"), before);
        form_.reset();
        QFile::remove(Path("Net.mdb"));
    }
}

TEST_F(MainWindowTest, ADamagedNetworkDatabaseIsReportedAndTheProgramEndsWithStatus1) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a text file", "NetCfg\nHOST=server\n"},
        {"random bytes", RandomBytes(4096)},
        {"a database header and then nothing of one",
         QByteArray("SQLite format 3\0", 16) + RandomBytes(4080)},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings("[CFG]\nPabx=130\nrede=0\n");
        WriteFile("Net.mdb", c.bytes);
        prompts_.boxes.clear();
        terminated_ = 0;
        TMainForm& form = Start();
        form.show();
        QApplication::processEvents();
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
        // The program's text, then at most the database's own words in a detail line.
        const QString& text = prompts_.boxes[0].text;
        const QString main = form.Lang().GetLangText(83, LangSection::GMss).arg(Path("Net.mdb"));
        EXPECT_TRUE(text == main || text.startsWith(main + "\n\nMensagem do banco de dados: "))
            << text.toStdString();
        EXPECT_FALSE(text.contains("The database") || text.contains("The file")) << text.toStdString();
        EXPECT_TRUE(form.FormClosed());
        EXPECT_EQ(terminated_, 1);
        EXPECT_EQ(form.ExitStatus(), 1);
        EXPECT_EQ(form.LinkControl().Link(), nullptr);
        EXPECT_EQ(Read("Net.mdb"), c.bytes);
        form_.reset();
    }
}

// A client station never reads the station table: a damaged network database is named in a warning
// and the station starts (and opens its link to the server when told to), with the file left as it is.
TEST_F(MainWindowTest, AClientStationStartsOverADamagedNetworkDatabaseWithAWord) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray damaged = "NetCfg\nHOST=server\n";
    WriteSettings("[CFG]\nPabx=130\nrede=1\nServer=0\nabrircom=1\nHost=127.0.0.1\nPort=" +
                  QByteArray::number(server.serverPort()) + "\n");
    WriteFile("Net.mdb", damaged);
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, Kind::Warning);
    const QString main = form.Lang().GetLangText(132, LangSection::GMss).arg(Path("Net.mdb"));
    EXPECT_TRUE(prompts_.boxes[0].text.startsWith(main)) << prompts_.boxes[0].text.toStdString();
    EXPECT_FALSE(form.FormClosed());
    EXPECT_EQ(terminated_, 0);
    EXPECT_EQ(form.ExitStatus(), 0);
    EXPECT_TRUE(form.DamageReported());
    ASSERT_NE(form.LinkControl().Link(), nullptr);
    EXPECT_EQ(form.LinkControl().Link()->OwnAddress(), kClientStationAddress);
    EXPECT_EQ(Read("Net.mdb"), damaged);
}

TEST_F(MainWindowTest, ADamagedLocalDatabaseEndsTheStartNamingItAndLeavesTheFolderAsItWas) {
    // The database component's error leaves the window's construction half-way: every window made by
    // then is gone again before what it refers to (under the sanitizers a wrong order is a failure).
    struct Case {
        const char* name;
        std::function<void(MainWindowTest&)> damage;
    };
    const Case cases[] = {
        {"a text file", [](MainWindowTest& t) { t.WriteFile("rudavi.mdb", "agenda;cconta\n"); }},
        {"random bytes", [](MainWindowTest& t) { t.WriteFile("rudavi.mdb", RandomBytes(8192)); }},
        {"a folder", [](MainWindowTest& t) { ASSERT_TRUE(QDir().mkpath(t.Path("rudavi.mdb"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpStation();
        c.damage(*this);
        WriteFile("pabx.e2p", ImageOf(DefaultImage::Variant::Standard)); // the last run's working image
        const QByteArray database = Read("rudavi.mdb");
        try {
            Start();
            ADD_FAILURE() << "the window was made on a damaged database";
        } catch (const EDatabaseError& error) {
            const LangText texts(Folder(), 0);
            // The program's text alone: the file is no database, the engine said nothing of it.
            EXPECT_EQ(error.Message(), texts.GetLangText(82, LangSection::GMss).arg(Path("rudavi.mdb")));
        }
        EXPECT_FALSE(form_);
        EXPECT_EQ(Read("rudavi.mdb"), database);
        EXPECT_EQ(Read("pabx.e2p"), ImageOf(DefaultImage::Variant::Standard));
        QFileInfo(Path("rudavi.mdb")).isDir() ? QDir(Path("rudavi.mdb")).removeRecursively()
                                              : QFile::remove(Path("rudavi.mdb"));
        QFile::remove(Path("Net.mdb"));
    }
}

TEST_F(MainWindowTest, ADamagedSettingsFileIsReportedAndTheStationGoesOnWithTheDefaults) {
    struct Case {
        const char* name;
        std::function<void(MainWindowTest&)> damage;
    };
    const Case cases[] = {
        {"random bytes", [](MainWindowTest& t) { t.WriteSettings(RandomBytes(3000)); }},
        {"another text", [](MainWindowTest& t) { t.WriteSettings("Pabx 130\nrede: 0\nabrircom=1\n"); }},
        {"a folder", [](MainWindowTest& t) { ASSERT_TRUE(QDir().mkpath(t.Path("ini/rudavi.ini"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedNetworkDatabaseForTest();
        c.damage(*this);
        const QByteArray before = Read("ini/rudavi.ini");
        prompts_.boxes.clear();
        terminated_ = 0;
        TMainForm& form = Start();
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
        EXPECT_EQ(prompts_.boxes[0].text,
                  form.Lang().GetLangText(86, LangSection::GMss).arg(Path("ini/rudavi.ini")));
        // The defaults of a new station, and nothing of what the file seems to hold ("abrircom").
        EXPECT_EQ(form.Settings(), StationSettings{});
        EXPECT_EQ(form.Lang().GetLangText(0, LangSection::Menu), "&Arquivo");
        form.show();
        QApplication::processEvents();
        EXPECT_FALSE(form.FormClosed());
        EXPECT_EQ(form.LinkControl().Link(), nullptr);
        EXPECT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(Read("ini/rudavi.ini"), before);
        form_.reset();
        QFileInfo(Path("ini/rudavi.ini")).isDir() ? QDir(Path("ini/rudavi.ini")).removeRecursively()
                                                  : QFile::remove(Path("ini/rudavi.ini"));
        QFile::remove(Path("Net.mdb"));
    }
}

TEST_F(MainWindowTest, WithoutASettingsFileTheFirstShowOnlyAsksForTheSettings) {
    // No settings file and no network database: the settings dialog comes first, modally; Net.mdb is
    // not checked and the link is not opened.
    bool settingsAsked = false;
    TMainForm& form = Start();
    onModal_ = [&](QDialog& dialog) { settingsAsked = &dialog == form.SettingsDialog(); };
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(settingsAsked);
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_FALSE(form.FormClosed());
    EXPECT_EQ(form.StatusPanelText(0), "");
    EXPECT_EQ(form.LinkControl().Link(), nullptr);

    // A replaced hook is what runs.
    form_.reset();
    settingsAsked = false;
    modal_ = nullptr;
    TMainForm& again = Start();
    again.SettingsDialogHook = [&](TMainForm&) { settingsAsked = true; };
    again.show();
    QApplication::processEvents();
    EXPECT_TRUE(settingsAsked);
    EXPECT_EQ(modal_, nullptr);
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_EQ(again.LinkControl().Link(), nullptr);
    EXPECT_FALSE(again.LinkControl().Timer1.isActive());
}

TEST_F(MainWindowTest, TheSettingAbrircomOpensTheLinkAtTheFirstShow) {
    // A client station: its link object is made without the serial port, and it connects to its
    // server station (here a listening socket of the test, so that the connection does not fail and
    // close the link again).
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray station =
        "[CFG]\nPabx=130\nrede=1\nServer=0\nHost=127.0.0.1\nPort=" + QByteArray::number(server.serverPort()) +
        "\n";
    for (const bool abrircom : {false, true}) {
        SetUpStation(abrircom ? station + "abrircom=1\n" : station);
        TMainForm& form = Start();
        form.show();
        QApplication::processEvents();
        ASSERT_EQ(form.LinkControl().Link() != nullptr, abrircom) << abrircom;
        if (abrircom) {
            EXPECT_EQ(form.LinkControl().Link()->OwnAddress(), kClientStationAddress);
        }
        EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
        form_.reset();
        QFile::remove(Path("Net.mdb"));
    }
}

TEST_F(MainWindowTest, ClosingDeletesTheWorkingFilesOfTheStationsRole) {
    struct Case {
        const char* name;
        QByteArray settings;
        bool pabxKept, serverKept, sendKept;
    } cases[] = {
        {"server station (no network)", "[CFG]\nPabx=130\nrede=0\n", false, true, true},
        {"server station (network server)", "[CFG]\nPabx=130\nrede=1\nServer=1\n", false, true, true},
        {"client station", "[CFG]\nPabx=130\nrede=1\nServer=0\n", true, false, false},
    };
    for (const Case& c : cases) {
        SetUpStation(c.settings);
        TMainForm& form = Start();
        for (const char* name : {"pabx.e2p", "Server.e2p", "send.e2p"}) WriteFile(name);
        form.Tables().callerList.push_back({3, "5551234"});
        terminated_ = 0;
        form.close();
        EXPECT_EQ(QFile::exists(Path("pabx.e2p")), c.pabxKept) << c.name;
        EXPECT_EQ(QFile::exists(Path("Server.e2p")), c.serverKept) << c.name;
        EXPECT_EQ(QFile::exists(Path("send.e2p")), c.sendKept) << c.name;
        EXPECT_TRUE(form.Tables().callerList.empty()) << c.name;
        EXPECT_EQ(terminated_, 1) << c.name;
        form_.reset();
        for (const char* name : {"pabx.e2p", "Server.e2p", "send.e2p", "Net.mdb"}) QFile::remove(Path(name));
    }
}

TEST_F(MainWindowTest, ClosingRemovesAnOpenLink) {
    SetUpStation();
    TMainForm& form = Start();
    SinkPort port;
    form.LinkControl().SetLink(form.LinkControl().NewLink(&port, kServerStationAddress));
    form.LinkControl().ComTimer().Enable();
    form.close();
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_FALSE(form.LinkControl().ComTimer().IsEnabled());
}

TEST_F(MainWindowTest, TheModel72HidesItsMissingConsoleCommandsAndShowsItsImport) {
    struct Case {
        int model;
        bool consoleItemsVisible;
        bool importVisible;
    } cases[] = {{72, false, true}, {130, true, false}, {200, true, false}, {99, true, false}};
    for (const Case& c : cases) {
        SetUpStation("[CFG]\nrede=0\nPabx=" + QByteArray::number(c.model) + "\n");
        TMainForm& form = Start();
        const int expectedModel = c.model == 99 ? 130 : c.model; // an unknown model leaves the default
        EXPECT_EQ(form.Config().Model(), expectedModel) << c.model;
        for (const char* item : Model72HiddenItems())
            EXPECT_EQ(form.MenuItem(item)->isVisible(), c.consoleItemsVisible) << c.model << " " << item;
        EXPECT_EQ(form.MenuItem("N64to651")->isVisible(), c.importVisible) << c.model;
        EXPECT_TRUE(form.MenuItem("cancela1")->isVisible()) << c.model;
        form_.reset();
        QFile::remove(Path("Net.mdb"));
    }
}

TEST(SoftKeyLayoutTest, TwelveKeysInThreeGroupsOfFour) {
    struct Case {
        const char* name;
        int width;
        std::array<int, 12> left;
        int keyWidth;
    } cases[] = {
        // w = 80, gap = 10: keys 81 apart, and a further 10 between the groups.
        {"1000", 1000, {10, 91, 172, 253, 344, 425, 506, 587, 678, 759, 840, 921}, 80},
        // 634 x 0.08 = 50.72 and 634 x 0.01 = 6.34, both truncated
        {"634", 634, {6, 57, 108, 159, 216, 267, 318, 369, 426, 477, 528, 579}, 50},
        {"99: no gap", 99, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88}, 7},
        {"0", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0},
    };
    for (const Case& c : cases) {
        const auto keys = LayoutSoftKeys(c.width);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(keys[i].left, c.left[i]) << c.name << " BF" << i + 1;
            EXPECT_EQ(keys[i].width, c.keyWidth) << c.name << " BF" << i + 1;
        }
    }
}

TEST_F(MainWindowTest, ResizingLaysOutTheSoftKeysOnlyWhileTheirBarIsVisible) {
    SetUpStation();
    TMainForm& form = Start();
    form.resize(1200, 700);
    form.show();
    QApplication::processEvents();
    const QRect before = form.SoftKey(4)->geometry();
    form.FormResize();
    EXPECT_EQ(form.SoftKey(4)->geometry(), before);
    EXPECT_EQ(form.StatusPanelWidth(4), 400);

    form.Panel2()->setVisible(true);
    QApplication::processEvents();
    form.FormResize();
    const auto keys = LayoutSoftKeys(form.Panel2()->width());
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(form.SoftKey(i)->x(), keys[i].left) << i;
        EXPECT_EQ(form.SoftKey(i)->width(), keys[i].width) << i;
    }
    EXPECT_EQ(form.StatusPanelWidth(4), form.width() - 400);
}

TEST_F(MainWindowTest, TheClockShowsTheTimeInPanel5) {
    SetUpStation();
    TMainForm& form = Start();
    form.RelogioTimer();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(form.StatusPanelText(5)).hasMatch())
        << form.StatusPanelText(5).toStdString();
    EXPECT_EQ(form.Relogio.interval(), 500);
    EXPECT_TRUE(form.Relogio.isActive());
}

TEST_F(MainWindowTest, TheAboutBoxShowsTheVersionAndItsButton) {
    SetUpStation();
    TMainForm& form = Start();
    QString label;
    bool buttonShown = false;
    QFont font;
    bool picture = false;
    onModal_ = [&](QDialog& dialog) {
        auto& about = dynamic_cast<TSplash&>(dialog);
        label = about.Label1->text();
        font = about.Label1->font();
        buttonShown = about.Button1->isVisibleTo(&about);
        picture = !about.Image2->pixmap().isNull();
    };
    form.MenuItem("sobre1")->trigger();
    ASSERT_NE(modal_, nullptr);
    EXPECT_EQ(label, "v9.0.2");
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.italic());
    EXPECT_FALSE(font.bold());
    EXPECT_TRUE(buttonShown);
    EXPECT_TRUE(picture) << "the splash picture beside the test program was not decoded";
}

TEST_F(MainWindowTest, TheSplashShowsTheLoadingTextOfTheChosenLanguage) {
    SetUpStation();
    TSplash splash(Folder(), QStringLiteral(RUDAVI_BIN_DIR "/pictures/splash.jpg"));
    EXPECT_EQ(splash.Label1->text(), "Carregando...");
    EXPECT_TRUE(splash.Label1->font().italic());
    EXPECT_EQ(splash.Label2->text(), "Rudavi");
    EXPECT_FALSE(splash.Button1->isVisibleTo(&splash));
    EXPECT_EQ(splash.size(), QSize(216, 116));
    EXPECT_EQ(splash.Image2->pixmap().size(), QSize(200, 76));
}

TEST_F(MainWindowTest, TheExchangesTextReachesThePostAndMessagesWindows) {
    SetUpStation();
    TMainForm& form = Start();
    form.Shell().ShowPostReport("PABX\r\nok");
    EXPECT_TRUE(form.Post()->isVisible());
    EXPECT_EQ(form.Post()->Lines().Lines(), (QStringList{" PABX", "ok", ""}));
    form.Shell().ShowPabxMessage("hello");
    EXPECT_TRUE(form.Mensagens()->isVisible());
    EXPECT_EQ(form.Post()->windowTitle(), "Relatório de partida do PABX");
    EXPECT_EQ(form.Mensagens()->windowTitle(), "Mensagens do PABX");
    EXPECT_EQ(form.Post()->Button1->text(), "&Fechar");
}

// The windows that live for the run beside the main window come up with their own texts whenever they
// are first needed; with RUDAVI_GRAB_DIR set each is saved there as a picture for a look by eye.
TEST_F(MainWindowTest, TheCompanionWindowsComeUpWithTheirTextsAtTheirFirstShowing) {
    SetUpStation();
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    const QString out = qEnvironmentVariable("RUDAVI_GRAB_DIR");
    auto grab = [&](QWidget& window, const char* name) {
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull()) << name;
        if (!out.isEmpty()) picture.save(QDir(out).filePath(QString::fromLatin1(name) + ".png"));
    };
    grab(form, "main-window");
    auto text = [&](int number, LangSection section) { return form.Lang().GetLangText(number, section); };

    // The exchange's password dialog, as a guarded command shows it.
    QString passwordTitle;
    onModal_ = [&](QDialog& dialog) {
        dialog.show();
        passwordTitle = dialog.windowTitle();
        grab(dialog, "password");
        dialog.hide();
    };
    form.ConsolePart().Password().AskPassword(0);
    EXPECT_EQ(passwordTitle, text(0, LangSection::Senha));
    EXPECT_FALSE(passwordTitle.isEmpty());

    // The dial pad, as the key "discagem" or a typed digit opens it.
    DialWindow* pad = form.ConsolePart().DialPad();
    ASSERT_NE(pad, nullptr);
    pad->ShowAndAppend(u'2');
    EXPECT_TRUE(pad->IsShown());
    EXPECT_EQ(pad->NumberText(), "2");
    auto* padWindow = dynamic_cast<QWidget*>(pad);
    ASSERT_NE(padWindow, nullptr);
    grab(*padWindow, "dial-pad");
    padWindow->hide();

    form.Shell().ShowRingWindow(text(18, LangSection::GMss) + u' ' + text(21, LangSection::RClick));
    ASSERT_TRUE(form.RingForm()->isVisible());
    EXPECT_EQ(form.RingForm()->windowTitle(), "Rudavi");
    grab(*form.RingForm(), "ring-notice");
    form.RingForm()->close();

    ASSERT_NE(form.MsgErro(), nullptr);
    form.MsgErro()->lblMsg->setText(text(2, LangSection::Net));
    form.MsgErro()->show();
    EXPECT_EQ(form.MsgErro()->windowTitle(), "Rudavi");
    grab(*form.MsgErro(), "error-notice");
    form.MsgErro()->close();

    form.Shell().ShowPostReport("QM-130 v6\r\nok");
    EXPECT_EQ(form.Post()->windowTitle(), text(4, LangSection::GMss));
    grab(*form.Post(), "post");
    form.Shell().ShowPabxMessage("Mensagem");
    EXPECT_EQ(form.Mensagens()->windowTitle(), text(5, LangSection::GMss));
    grab(*form.Mensagens(), "messages");

    // The voice-message windows; the file the reception and the sending ask for is not chosen.
    ScriptedFileDialogs files;
    form.SetFileDialogs(&files);
    VoiceMessageWindows& voice = form.VoiceMessages().Windows();
    const std::pair<QDialog*, int> voiceWindows[] = {
        {voice.Recebe(), 11}, {voice.EnviaMens(), 18}, {voice.EnviaMensagens(), 18}};
    const char* names[] = {"voice-receive", "voice-choice", "voice-send"};
    for (size_t i = 0; i < std::size(voiceWindows); ++i) {
        QDialog* window = voiceWindows[i].first;
        ASSERT_NE(window, nullptr) << names[i];
        window->show();
        // Laid out as the user sees it, before it is grabbed.
        QApplication::processEvents();
        EXPECT_EQ(window->windowTitle(), text(voiceWindows[i].second, LangSection::LeGrava)) << names[i];
        EXPECT_FALSE(window->windowTitle().isEmpty()) << names[i];
        grab(*window, names[i]);
        window->hide();
    }
    form.SetFileDialogs(nullptr);
}

// The exchange's answers to the password (accepted, refused) reach the password dialog through the
// console before the dialog was ever shown: they answer no digits of it, so its first showing neither
// ends by itself nor reports a refusal; it ends as the operator closes it.
TEST_F(MainWindowTest, PasswordAnswersBeforeTheDialogWasEverShownAnswerNothing) {
    SetUpStation();
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    prompts_.boxes.clear();
    for (const uint8_t answer : {uint8_t(')'), uint8_t(26)})
        form.ConsolePart().Console().ShowPasswordResult(answer);
    QApplication::processEvents();
    bool outstanding = true;
    bool endedByItself = true;
    form.RunModal = [&](QDialog& dialog) {
        auto* senha = dynamic_cast<TSenha*>(&dialog);
        EXPECT_NE(senha, nullptr);
        dialog.show();
        if (senha) outstanding = senha->RequestOutstanding();
        QApplication::processEvents();
        endedByItself = !dialog.isVisible();
        dialog.reject();
        return dialog.result();
    };
    EXPECT_FALSE(form.ConsolePart().Password().AskPassword(0));
    EXPECT_FALSE(outstanding);
    EXPECT_FALSE(endedByItself);
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(MainWindowTest, TheExchangesFramesReachTheWindowsThroughTheDispatcher) {
    SetUpStation();
    TMainForm& form = Start();
    SinkPort port;
    form.LinkControl().SetLink(form.LinkControl().NewLink(&port, kListeningAddress));
    for (const char byte : AssemblePabxFrame(0, kBroadcastAddress, "QM-130 v6\r\nok"))
        form.LinkControl().Link()->ReceiveLinkByte(static_cast<uint8_t>(byte));
    EXPECT_TRUE(form.Post()->isVisible());
    EXPECT_EQ(form.Post()->Lines().Lines(), (QStringList{" QM-130 v6", "ok", ""}));
    EXPECT_EQ(form.TrayPart().TrayIconState(), 30);
    QFile post(Path("post.txt"));
    ASSERT_TRUE(post.open(QIODevice::ReadOnly));
    EXPECT_EQ(post.readAll(), "QM-130 v6\r\nok");

    // Closing the post window of a listening link ends the listening.
    form.Post()->Button1->click();
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_EQ(form.TrayPart().TrayIconState(), 0);
}

TEST_F(MainWindowTest, TheStatusEventsShowAndCloseTheRingNotice) {
    SetUpStation();
    TMainForm& form = Start();
    form.Shell().ShowRingWindow("Chamada do ramal 201");
    ASSERT_TRUE(form.RingForm()->isVisible());
    EXPECT_EQ(form.RingForm()->Label1->text(), "Chamada do ramal 201");
    EXPECT_TRUE(form.RingForm()->Timer1().Enabled());
    // A new text while it is shown replaces the message.
    form.Shell().ShowRingWindow("Chamada do tronco 3");
    EXPECT_EQ(form.RingForm()->Label1->text(), "Chamada do tronco 3");
    form.Shell().CloseRingWindow();
    EXPECT_FALSE(form.RingForm()->isVisible());
    EXPECT_EQ(form.RingForm()->Label1->text(), "Chamada do tronco 3"); // closed from outside: as it was
    form.Shell().CloseRingWindow();                                    // not visible: nothing happens
    EXPECT_FALSE(form.RingForm()->isVisible());
}

TEST_F(MainWindowTest, RestoringFromTheTrayShowsTheWindowTheIconPointsTo) {
    struct Case {
        int icon;
        bool post, messages;
    } cases[] = {{29, false, true}, {30, true, false}, {22, false, false}, {0, false, false}};
    for (const Case& c : cases) {
        SetUpStation();
        TMainForm& form = Start();
        form.TrayPart().SetTrayIconState(c.icon, true);
        form.TrayPart().TrayIcon10Restore();
        EXPECT_EQ(form.Post()->isVisible(), c.post) << c.icon;
        EXPECT_EQ(form.Mensagens()->isVisible(), c.messages) << c.icon;
        form_.reset();
        QFile::remove(Path("Net.mdb"));
    }
}

// The messages window is made by the exchange's first message or by the user: the menu item opens it on
// a station that has had no message yet.
TEST_F(MainWindowTest, TheMessagesItemOpensTheWindowBeforeAnyMessageCame) {
    SetUpStation();
    TMainForm& form = Start();
    form.MenuItem("Mensagens1")->trigger();
    ASSERT_NE(form.Mensagens(), nullptr);
    EXPECT_TRUE(form.Mensagens()->isVisible());
}

TEST_F(MainWindowTest, TheTrayIconIsReplacedOnlyWhenAsked) {
    SetUpStation();
    TMainForm& form = Start();
    form.TrayPart().SetTrayIconState(30, false);
    form.TrayPart().SetTrayIconState(29, false);
    EXPECT_EQ(form.TrayPart().TrayIconState(), 30);
    form.TrayPart().SetTrayIconState(29, true);
    EXPECT_EQ(form.TrayPart().TrayIconState(), 29);
    EXPECT_EQ(form.State().trayIconShown, 1);
    form.TrayPart().SetTrayIconState(0, false);
    EXPECT_EQ(form.TrayPart().TrayIconState(), 0);
    EXPECT_EQ(form.State().trayIconShown, 0);
}

TEST_F(MainWindowTest, TheWindowsTimersPortAndTrayIconStartAsDescribed) {
    SetUpStation();
    TMainForm& form = Start();
    struct TimerCase {
        const char* name;
        const QTimer& timer;
        int interval;
        bool active;
    } timers[] = {
        {"TimerClienteRede", form.NetworkPart().TimerClienteRede, 30000, false},
        {"traytimer", form.TrayPart().traytimer, 5000, false},
        {"Relogio", form.Relogio, 500, true},
    };
    for (const TimerCase& t : timers) {
        EXPECT_EQ(t.timer.interval(), t.interval) << t.name;
        EXPECT_EQ(t.timer.isActive(), t.active) << t.name;
    }

    // The exchange's line on the port of the settings ("COM1" when none is named), closed (its
    // settings: LinkControlTest).
    const TSerialPort& port = form.LinkControl().ComPort1;
    EXPECT_EQ(port.Port(), "COM1");
    EXPECT_FALSE(port.Connected());

    // The tray icon: hint "Rudavi", hidden, at its first picture; the window has the program's picture.
    auto* tray = dynamic_cast<TCoolTrayIcon*>(&form.TrayPart().Tray());
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->Tip(), "Rudavi");
    EXPECT_FALSE(tray->IconVisible());
    EXPECT_EQ(tray->IconIndex(), 0);
    EXPECT_FALSE(form.windowIcon().isNull());
    // The program's picture, drawn when the window system first asks for it.
    for (const int size : {16, 32, 48})
        EXPECT_EQ(form.windowIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32),
                  TrayPicture(kTrayPictureProgram, size).toImage().convertToFormat(QImage::Format_ARGB32))
            << size;
    EXPECT_FALSE(form.TrayPart().InTray());
}

} // namespace
