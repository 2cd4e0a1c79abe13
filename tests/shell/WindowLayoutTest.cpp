// The monitoring windows' layout around the main window: which windows the link-up reopens and where,
// what the main window's close and the link's close do to them, the window menu's commands reaching the
// views, the hunt-group table refresh, and the exchange utilities; the views' own cases are ViewsTest's.
// The windows are fakes from the window factory; the link is a link object on a counting port, or, for
// the link-up and the commands that reach the exchange, the fake exchange on a pseudo-terminal.
#include "FakeWindows.h"
#include "OnLineMainWindowFixture.h"
#include "link/E2promTransfer.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "settings/TIniFile.h"
#include "shell/MainMenuItems.h"
#include "shell/TAbreCom.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/LinkStates.h"
#include "support/NullLinkHost.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace rudavi::test {
namespace {

QRect FrameOf(QWidget* view) {
    return view ? view->parentWidget()->geometry() : QRect();
}

// A picture of the main window for a person to look at, when RUDAVI_GRAB_DIR names a folder.
void Grab(TMainForm& form, const char* name) {
    if (qEnvironmentVariableIsSet("RUDAVI_GRAB_DIR"))
        form.grab().save(qEnvironmentVariable("RUDAVI_GRAB_DIR") + u'/' + QLatin1String(name) + ".png");
}

class WindowLayoutTest : public MainWindowFixture {
protected:
    TMainForm& StartStation() {
        QFile::remove(Path("Net.mdb")); // a test that starts the window again sets the station up again
        SetUpStation("[CFG]\nPabx=130\nLanguage=0\nrede=0\n");
        TMainForm& form = Start();
        RegisterFakeWindows(form, calls);
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        return form;
    }
    void LinkOnLine(TMainForm& form, bool consoleReady = true) {
        form.LinkControl().SetLink(form.LinkControl().NewLink(&port, 5));
        form.LinkControl().Link()->GoOnLine();
        if (consoleReady) Identified(*form.LinkControl().Link());
        // The menus as the link-up leaves them.
        form.UpdateServiceMenus();
    }
    QByteArray Settings() const {
        QFile file(Path("ini/rudavi.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    TIniFile Ini() const { return TIniFile(Path("ini/rudavi.ini")); }
    int Key(const char* key) const { return Ini().ReadInteger("Telas", key, -1); }
    bool HasKey(const char* key) const { return Ini().ValueExists("Telas", key); }

    WindowCalls calls;
    SinkPort port;
};

// The views' own layout, commands and rebuilds are ViewsTest's; here is what the main window does
// around them.

TEST_F(WindowLayoutTest, TheMainWindowsCloseOnLineRecordsTheOpenWindowsAndWhereTheyAre) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.MenuItem("TodosodTroncos1")->trigger();
    ASSERT_EQ(form.MdiArea()->subWindowList().size(), 1);
    form.MdiArea()->subWindowList()[0]->setGeometry(10, 20, 300, 100);
    form.close();
    const std::pair<const char*, int> expected[] = {
        {"T", 1}, {"R", 0}, {"G", 0}, {"Th", 100}, {"Tw", 300}, {"Tl", 10}, {"Tt", 20},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Key(key), value) << key;
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
}

TEST_F(WindowLayoutTest, TheKsCommandAsksTheExchangeForItsState) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    const long before = port.writes;
    form.MenuItem("Ks1")->trigger();
    ASSERT_EQ(calls.made.size(), 1u);
    EXPECT_TRUE(calls.made[0].ksMode);
    EXPECT_EQ(port.writes, before + 1); // the state request
    // Kavo replaces it.
    form.MenuItem("Kavo1")->trigger();
    ASSERT_EQ(calls.made.size(), 2u);
    EXPECT_FALSE(calls.made[1].ksMode);
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1);
}

TEST_F(WindowLayoutTest, NothingIsWrittenWhenTheLinkIsDownOrTheUserClosesIt) {
    {
        TMainForm& form = StartStation();
        LinkOnLine(form);
        form.MenuItem("TodosodTroncos1")->trigger();
        const QByteArray before = Settings();
        form.LinkControl().Link()->GoOffLine(); // the line went down
        form.close();
        EXPECT_EQ(Settings(), before);
        EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
        form_.reset();
    }
    {
        TMainForm& form = StartStation();
        LinkOnLine(form);
        form.MenuItem("TodosodTroncos1")->trigger();
        const QByteArray before = Settings();
        form.MenuItem("Fecha1")->trigger();
        EXPECT_EQ(form.LinkControl().Link(), nullptr);
        EXPECT_EQ(Settings(), before);
        EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    }
}

TEST_F(WindowLayoutTest, ASettingsFileThatCannotBeWrittenStillLetsTheWindowClose) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.MenuItem("TodosodTroncos1")->trigger();
    // A folder in the file's place: no rename can replace it, whoever runs the test.
    ASSERT_TRUE(QFile::remove(Path("ini/rudavi.ini")));
    ASSERT_TRUE(QDir().mkpath(Path("ini/rudavi.ini")));
    EXPECT_NO_THROW(form.close());
    EXPECT_EQ(terminated_, 1);
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(QFileInfo(Path("ini/rudavi.ini")).isDir());
}

TEST_F(WindowLayoutTest, TheWindowMenuCommandsReachTheViews) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.MenuItem("JanelasPadroes1")->trigger();
    ASSERT_EQ(form.MdiArea()->subWindowList().size(), 4);
    for (QMdiSubWindow* frame : form.MdiArea()->subWindowList()) frame->setGeometry(5, 7, 250, 150);
    form.MenuItem("Default1")->trigger();
    EXPECT_EQ(form.MdiArea()->subWindowList()[0]->geometry(), QRect(0, 0, 652, 122)); // the trunks
    const QRect area = form.MdiArea()->viewport()->rect();
    form.MenuItem("TileV1")->trigger();
    EXPECT_EQ(form.MdiArea()->subWindowList()[0]->geometry(), QRect(0, 0, area.width() / 4, area.height()));
    form.MenuItem("TileH1")->trigger();
    EXPECT_EQ(form.MdiArea()->subWindowList()[0]->geometry(), QRect(0, 0, area.width(), area.height() / 4));
    Grab(form, "tiled-rows");
    form.MenuItem("FechaTudo1")->trigger();
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
}

TEST_F(WindowLayoutTest, ClosingTheLinkClosesEveryWindow) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.MenuItem("TodosodTroncos1")->trigger();
    form.MenuItem("CfgFull1")->trigger();
    form.MenuItem(GroupItemName("RamaisporGrupo1", 14))->trigger();
    ASSERT_EQ(form.MdiArea()->subWindowList().size(), 3);
    QPointer<QWidget> board = form.MdiArea()->subWindowList()[2]->widget();
    form.LinkControl().CloseCommunication(0);
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(board.isNull()); // deleted, not only hidden
}

// ---- the hunt-group table -------------------------------------------------------------------------------

TEST_F(WindowLayoutTest, TheRefreshRebuildsTheTableAndLeavesTheSettingsAloneWithNoBoardOpen) {
    TMainForm& form = StartStation();
    form.Config().SetExtensionGroup(0, 0);
    form.Config().SetExtensionGroup(1, 15); // none
    form.Config().SetExtensionGroup(2, 14);
    const QByteArray before = Settings();
    form.ConsolePart().Console().RefreshHuntGroupBoards();
    const auto& table = form.Tables().ExtensionHuntGroups;
    for (int slot = 168; slot < 201; ++slot) ASSERT_EQ(table[slot], 0) << slot;
    // Whatever they hold, the entries of no extension are not the refresh's.
    form.Tables().ExtensionHuntGroups.fill(77);
    form.ConsolePart().Console().RefreshHuntGroupBoards();
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 255);
    EXPECT_EQ(table[2], 14);
    for (int slot = 0; slot < 168; ++slot) {
        const QString text = form.Config().GetExtensionGroupText(slot);
        EXPECT_EQ(table[slot], text.startsWith('-') ? 255 : text.toInt()) << slot;
    }
    for (int slot = 168; slot < 201; ++slot) EXPECT_EQ(table[slot], 77) << slot; // no extension's
    EXPECT_EQ(Settings(), before);
}

TEST_F(WindowLayoutTest, TheRefreshRebuildsEachOpenBoardWhereItIs) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.MenuItem(GroupItemName("RamaisporGrupo1", 9))->trigger();
    form.MenuItem(GroupItemName("RamaisporGrupo1", 3))->trigger();
    form.MenuItem(GroupItemName("TroncosporFeixe1", 3))->trigger();
    QMdiSubWindow* board9 = form.MdiArea()->subWindowList()[0];
    board9->setGeometry(30, 40, 310, 220);
    const QByteArray before = Settings();
    calls.calls.clear();
    form.ConsolePart().Console().RefreshHuntGroupBoards();
    EXPECT_EQ(calls.calls, (std::vector<QString>{"Load RG3", "Cells RG3", "Load RG9", "Cells RG9"}));
    EXPECT_EQ(board9->geometry(), QRect(30, 40, 310, 220));
    // The settings file is not the boards' way back to where they are.
    EXPECT_EQ(Settings(), before);
}

// ---- over the line -----------------------------------------------------------------------------------

class LayoutLinkUpTest : public OnLineMainWindowFixture {
protected:
    LayoutLinkUpTest() : OnLineMainWindowFixture({.passwordPrompt = true, .size = {1000, 700}}) {}

    // The main window's windows are the fakes, recording what they are asked in `calls`.
    TMainForm& StartServer(const QByteArray& telas = {}) {
        return OnLineMainWindowFixture::StartServer(
            telas, [this](TMainForm& form) { RegisterFakeWindows(form, calls); });
    }

    WindowCalls calls;
};

TEST_F(LayoutLinkUpTest, WithAnEmptyLayoutTheLinkUpOpensTrunksConsoleExtensionsQueueAndGroups) {
    TMainForm& form = StartServer();
    LinkUp(form);
    ExpectDefaultSetMade(calls.made, 0);
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::Troncos)), QRect(0, 0, 652, 122));
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 4);
    EXPECT_EQ(form.State().layoutRestoring, 0);
    Grab(form, "link-up-layout");
}

// What the set holds and where each window goes are the views' (ViewsTest); the link-up reads it.
TEST_F(LayoutLinkUpTest, TheLinkUpReopensTheSavedSetWhereItWas) {
    TMainForm& form = StartServer("[Telas]\nT=0\nR=0\nF=0\nG=0\nX=1\nXl=33\nXt=44\nXh=150\nXw=160\n");
    LinkUp(form);
    ASSERT_EQ(calls.made.size(), 1u);
    EXPECT_EQ(calls.made[0].view, MonitoringView::Feixes);
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::Feixes)), QRect(33, 44, 160, 150));
    EXPECT_EQ(form.State().layoutRestoring, 0);
}

TEST_F(LayoutLinkUpTest, TheHeadsetCommandTogglesAndTellsTheExchange) {
    TMainForm& form = StartServer();
    LinkUp(form);
    line.exchange.ClearRecords();
    form.MenuItem("FonedeCabeca1")->trigger();
    EXPECT_TRUE(form.MenuItem("FonedeCabeca1")->isChecked());
    ASSERT_TRUE(
        WaitUntil([&] { return line.FramesOf(52) == 1 && form.LinkControl().Link()->SendQueue().empty(); },
                  kWindowLimitMs));
    form.MenuItem("FonedeCabeca1")->trigger();
    EXPECT_FALSE(form.MenuItem("FonedeCabeca1")->isChecked());
    ASSERT_TRUE(
        WaitUntil([&] { return line.FramesOf(52) == 2 && form.LinkControl().Link()->SendQueue().empty(); },
                  kWindowLimitMs));
    EXPECT_EQ(line.exchange.Frames(),
              (std::vector<ExchangeFrame>{{52, kStationSlot, Hex("01")}, {52, kStationSlot, Hex("00")}}));
}

TEST_F(LayoutLinkUpTest, TheServerStationWritesTheImageAsItsOwnRequest) {
    TMainForm& form = StartServer();
    LinkUp(form);
    line.exchange.ClearRecords();
    form.ImageCommands().Gravaconfigurao1Click();
    EXPECT_EQ(password.modes, std::vector<int>{0});
    EXPECT_EQ(form.Flags().e2pRelayActive, 1);
    EXPECT_EQ(form.Flags().e2pOwner, kStationSlot);
    EXPECT_TRUE(form.Transfer().WriteRunning());
    ASSERT_TRUE(WaitUntil([&] { return line.FramesOf(14) == 1; }, kWindowLimitMs));
    EXPECT_EQ(line.exchange.Frames().front().command, 14);
}

} // namespace
} // namespace rudavi::test
