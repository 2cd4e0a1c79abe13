// The monitoring windows' layout in settings section "Telas": which windows the link-up reopens and
// where, what the main window's close records, the window commands (default layout, tiling, close
// all), the hunt-group table refresh, and the exchange utilities. The windows are fakes from the
// window factory; the link is a link object on a counting port, or, for the link-up and the commands
// that reach the exchange, the fake exchange on a pseudo-terminal.
#include "FakeWindows.h"
#include "OnLineMainWindowFixture.h"
#include "link/E2promTransfer.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "settings/TIniFile.h"
#include "shell/TAbreCom.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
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
        form.LinkControl().Link()->onLine = 1;
        form.LinkControl().Link()->serviceFlags = {1, 1, uint8_t(consoleReady ? 1 : 0)};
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

TEST_F(WindowLayoutTest, TheMainWindowsCloseOnLineRecordsTheOpenWindowsAndWhereTheyAre) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.Views().TodosodTroncos1Click();
    form.Views().Kavo1Click();
    form.Views().ShowGroupExtensionsWindow(14);
    form.Views().ShowTrunkGroupTrunksWindow(0);
    form.Views().View(MonitoringView::Troncos)->parentWidget()->setGeometry(10, 20, 300, 100);
    form.Views().View(MonitoringView::HuntGroupBoard, 14)->parentWidget()->setGeometry(40, 50, 320, 210);
    form.close();

    const std::pair<const char*, int> expected[] = {
        {"T", 1},      {"R", 1},       {"Rk", 1},      {"G", 0},      {"X", 0},      {"P", 0},
        {"F", 0},      {"TF0", 1},     {"TF1", 0},     {"RG14", 1},   {"RG0", 0},    {"Th", 100},
        {"Tw", 300},   {"Tl", 10},     {"Tt", 20},     {"Rh", 283},   {"Rw", 652},   {"Rl", 0},
        {"Rt", 122},   {"RGh14", 210}, {"RGw14", 320}, {"RGl14", 40}, {"RGt14", 50}, {"TFh0", 200},
        {"TFw0", 300}, {"TFl0", 0},    {"TFt0", 0},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Key(key), value) << key;
    // Closed windows keep whatever geometry they had.
    EXPECT_FALSE(HasKey("Gh"));
    EXPECT_FALSE(HasKey("TF11"));
    EXPECT_EQ(form.Views().View(MonitoringView::Troncos), nullptr);
}

TEST_F(WindowLayoutTest, TheKsVariantIsRedrawnAsksForTheStateAndIsRecordedAsNotTheConsoles) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    const long before = port.writes;
    form.MenuItem("Ks1")->trigger();
    ASSERT_EQ(calls.made.size(), 1u);
    EXPECT_TRUE(calls.made[0].ksMode);
    EXPECT_EQ(calls.calls, std::vector<QString>{"Redraw R"});
    EXPECT_EQ(port.writes, before + 1); // the state request
    // Kavo replaces it.
    form.MenuItem("Kavo1")->trigger();
    ASSERT_EQ(calls.made.size(), 2u);
    EXPECT_FALSE(calls.made[1].ksMode);
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1);
    form.MenuItem("Ks1")->trigger();
    form.close();
    EXPECT_EQ(Key("Rk"), 0);
    EXPECT_EQ(Key("R"), 1);
}

TEST_F(WindowLayoutTest, NothingIsWrittenWhenTheLinkIsDownOrTheUserClosesIt) {
    {
        TMainForm& form = StartStation();
        LinkOnLine(form);
        form.Views().TodosodTroncos1Click();
        const QByteArray before = Settings();
        form.LinkControl().Link()->onLine = 0; // the line went down
        form.close();
        EXPECT_EQ(Settings(), before);
        EXPECT_EQ(form.Views().View(MonitoringView::Troncos), nullptr);
        form_.reset();
    }
    {
        TMainForm& form = StartStation();
        LinkOnLine(form);
        form.Views().TodosodTroncos1Click();
        const QByteArray before = Settings();
        form.MenuItem("Fecha1")->trigger();
        EXPECT_EQ(form.LinkControl().Link(), nullptr);
        EXPECT_EQ(Settings(), before);
        EXPECT_EQ(form.Views().View(MonitoringView::Troncos), nullptr);
    }
}

TEST_F(WindowLayoutTest, SavingWithoutTheOpenFlagsWritesGeometryOnly) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.Views().TodosGrupos1Click();
    form.Views().SaveOpenWindowPositions(false);
    EXPECT_EQ(Key("Gh"), 145);
    EXPECT_EQ(Key("Gl"), 652);
    for (const char* flag : {"G", "T", "R", "Rk", "RG0", "TF0"}) EXPECT_FALSE(HasKey(flag)) << flag;
}

TEST_F(WindowLayoutTest, ASettingsFileThatCannotBeWrittenLosesTheLayoutOnly) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.Views().TodosodTroncos1Click();
    // A folder in the file's place: no rename can replace it, whoever runs the test.
    ASSERT_TRUE(QFile::remove(Path("ini/rudavi.ini")));
    ASSERT_TRUE(QDir().mkpath(Path("ini/rudavi.ini")));
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QLatin1String(context.category) == QLatin1String("rudavi.main.layout")) logged << text;
        });
    EXPECT_NO_THROW(form.close());
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("window layout not written")) << logged[0].toStdString();
    EXPECT_EQ(terminated_, 1);
    EXPECT_EQ(form.Views().View(MonitoringView::Troncos), nullptr);
    EXPECT_TRUE(QFileInfo(Path("ini/rudavi.ini")).isDir());
}

TEST_F(WindowLayoutTest, DefaultPlacesEveryOpenWindowAndBoardAsTheDefaultLayout) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.Views().TodosodTroncos1Click();
    form.Views().FiladoAtendedor1Click();
    form.Views().ShowGroupExtensionsWindow(3);
    form.Views().ShowTrunkGroupTrunksWindow(10);
    for (QMdiSubWindow* frame : form.MdiArea()->subWindowList()) frame->setGeometry(5, 7, 250, 150);
    calls.calls.clear();
    form.MenuItem("Default1")->trigger();
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::HuntGroupBoard, 3)), QRect(66, 66, 300, 200));
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::TrunkGroupBoard, 10)), QRect(220, 220, 300, 200));
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::Troncos)), QRect(0, 0, 652, 122));
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::FilaL)), QRect(652, 145, 108, 260));
    EXPECT_EQ(calls.calls, (std::vector<QString>{"Redraw T", "Redraw F"}));

    Grab(form, "default-layout");
}

TEST_F(WindowLayoutTest, TheDefaultWindowSetOpensTheFourViewsInTheDefaultLayout) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.Views().ShowGroupExtensionsWindow(2);
    const long before = port.writes;
    form.MenuItem("JanelasPadroes1")->trigger();
    EXPECT_EQ(form.Views().View(MonitoringView::HuntGroupBoard, 2), nullptr);
    ASSERT_EQ(calls.made.size(), 5u);
    EXPECT_EQ(calls.made[1].view, MonitoringView::Troncos);
    EXPECT_EQ(calls.made[2].view, MonitoringView::Ramais);
    EXPECT_FALSE(calls.made[2].ksMode);
    EXPECT_EQ(calls.made[3].view, MonitoringView::FilaL);
    EXPECT_EQ(calls.made[4].view, MonitoringView::Grupos);
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::Ramais)), QRect(0, 122, 652, 283));
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::Grupos)), QRect(652, 0, 108, 145));
    EXPECT_EQ(port.writes, before + 1); // one state request for the whole set
    EXPECT_EQ(form.State().layoutRestoring, 0);
    Grab(form, "default-window-set");
}

TEST_F(WindowLayoutTest, TilingPutsTheWindowsInRowsOrColumns) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.Views().TodosodTroncos1Click();
    form.Views().Kavo1Click();
    form.Views().FiladoAtendedor1Click();
    form.Views().TodosGrupos1Click();
    const QRect area = form.MdiArea()->viewport()->rect();
    ASSERT_GT(area.height(), 400);
    const MonitoringView order[] = {MonitoringView::Troncos, MonitoringView::Ramais, MonitoringView::FilaL,
                                    MonitoringView::Grupos};

    form.MenuItem("TileH1")->trigger();
    for (int i = 0; i < 4; ++i) {
        const QRect r = FrameOf(form.Views().View(order[i]));
        EXPECT_EQ(r, QRect(0, area.height() * i / 4, area.width(),
                           area.height() * (i + 1) / 4 - area.height() * i / 4))
            << i;
    }
    form.MenuItem("TileV1")->trigger();
    for (int i = 0; i < 4; ++i) {
        const QRect r = FrameOf(form.Views().View(order[i]));
        EXPECT_EQ(r, QRect(area.width() * i / 4, 0, area.width() * (i + 1) / 4 - area.width() * i / 4,
                           area.height()))
            << i;
    }
}

TEST_F(WindowLayoutTest, WithoutTheConsolesServiceFlagTheWindowCommandsMoveNothing) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.Views().TodosodTroncos1Click();
    form.Views().ShowGroupExtensionsWindow(3);
    for (QMdiSubWindow* frame : form.MdiArea()->subWindowList()) frame->setGeometry(5, 7, 250, 150);
    form.LinkControl().Link()->serviceFlags[2] = 0;
    calls.calls.clear();
    for (const char* item : {"Default1", "TileH1", "TileV1", "Cascade1"}) form.MenuItem(item)->trigger();
    form.Views().SaveAllWindowPositions(true);
    for (QMdiSubWindow* frame : form.MdiArea()->subWindowList())
        EXPECT_EQ(frame->geometry(), QRect(5, 7, 250, 150));
    EXPECT_TRUE(calls.calls.empty());
}

TEST_F(WindowLayoutTest, ClosingTheLinkClosesEveryWindowAndClearsItsPointer) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.Views().TodosodTroncos1Click();
    form.Views().Kavo1Click();
    form.Views().TodosGrupos1Click();
    form.Views().FiladoAtendedor1Click();
    form.Views().TodosFeixes1Click();
    form.Views().Placas1Click();
    for (int n = 0; n < 15; ++n) form.Views().ShowGroupExtensionsWindow(n);
    for (int n = 0; n < 11; ++n) form.Views().ShowTrunkGroupTrunksWindow(n);
    form.Views().ShowReport(7);
    ASSERT_EQ(form.MdiArea()->subWindowList().size(), 6 + 15 + 11 + 1);
    QPointer<QWidget> board = form.Views().View(MonitoringView::HuntGroupBoard, 14);
    form.LinkControl().CloseCommunication(0);
    for (MonitoringView view : {MonitoringView::Ramais, MonitoringView::Troncos, MonitoringView::Grupos,
                                MonitoringView::FilaL, MonitoringView::Feixes, MonitoringView::AllPlacas})
        EXPECT_EQ(form.Views().View(view), nullptr);
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(form.Views().View(MonitoringView::HuntGroupBoard, n), nullptr) << n;
    for (int n = 0; n < 11; ++n)
        EXPECT_EQ(form.Views().View(MonitoringView::TrunkGroupBoard, n), nullptr) << n;
    EXPECT_EQ(form.Views().ReportWindow(), nullptr);
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(board.isNull()); // deleted, not only hidden
}

TEST_F(WindowLayoutTest, AWindowTheUserClosedIsRecordedAsClosed) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.Views().TodosodTroncos1Click();
    form.Views().TodosGrupos1Click();
    form.Views().View(MonitoringView::Grupos)->parentWidget()->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.Views().View(MonitoringView::Grupos), nullptr);
    form.close();
    EXPECT_EQ(Key("G"), 0);
    EXPECT_EQ(Key("T"), 1);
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
    form.Views().ShowGroupExtensionsWindow(9);
    form.Views().ShowGroupExtensionsWindow(3);
    form.Views().ShowTrunkGroupTrunksWindow(3);
    form.Views().View(MonitoringView::HuntGroupBoard, 9)->parentWidget()->setGeometry(30, 40, 310, 220);
    form.Views().View(MonitoringView::TrunkGroupBoard, 3)->parentWidget()->setGeometry(50, 60, 330, 230);
    const QByteArray before = Settings();
    calls.calls.clear();
    form.ConsolePart().Console().RefreshHuntGroupBoards();
    EXPECT_EQ(calls.calls, (std::vector<QString>{"Load RG3", "Cells RG3", "Load RG9", "Cells RG9"}));
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::HuntGroupBoard, 9)), QRect(30, 40, 310, 220));
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::HuntGroupBoard, 3)), QRect(66, 66, 300, 200));
    // The settings file is not the boards' way back to where they are.
    EXPECT_EQ(Settings(), before);

    // A new image rebuilds both kinds of board where they are; the views are redrawn.
    form.Views().TodosodTroncos1Click();
    calls.calls.clear();
    form.Views().SaveAllWindowPositions(true);
    EXPECT_EQ(calls.calls, (std::vector<QString>{"Redraw T", "Load RG3", "Cells RG3", "Load TF3", "Cells TF3",
                                                 "Load RG9", "Cells RG9"}));
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::TrunkGroupBoard, 3)), QRect(50, 60, 330, 230));
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::HuntGroupBoard, 9)), QRect(30, 40, 310, 220));
    EXPECT_EQ(Settings(), before);
}

TEST_F(WindowLayoutTest, ABoardTheUserClosesOpensAgainWhereItWas) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    form.Views().ShowGroupExtensionsWindow(9);
    form.Views().ShowTrunkGroupTrunksWindow(3);
    form.Views().View(MonitoringView::HuntGroupBoard, 9)->parentWidget()->setGeometry(30, 40, 310, 220);
    form.Views().View(MonitoringView::TrunkGroupBoard, 3)->parentWidget()->setGeometry(50, 60, 330, 230);
    form.ConsolePart().Console().RefreshHuntGroupBoards();
    form.Views().View(MonitoringView::HuntGroupBoard, 9)->parentWidget()->close();
    form.Views().View(MonitoringView::TrunkGroupBoard, 3)->parentWidget()->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.Views().View(MonitoringView::HuntGroupBoard, 9), nullptr);
    const std::pair<const char*, int> expected[] = {
        {"RGh9", 220}, {"RGw9", 310}, {"RGl9", 30}, {"RGt9", 40},
        {"TFh3", 230}, {"TFw3", 330}, {"TFl3", 50}, {"TFt3", 60},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Key(key), value) << key;
    EXPECT_FALSE(HasKey("RG9")); // the open flags are the main window's close's
    form.Views().ShowGroupExtensionsWindow(9);
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::HuntGroupBoard, 9)), QRect(30, 40, 310, 220));

    // Closed by the program (the window command, the link's close), a board writes nothing.
    form.Views().View(MonitoringView::HuntGroupBoard, 9)->parentWidget()->setGeometry(1, 2, 303, 204);
    const QByteArray before = Settings();
    form.MenuItem("FechaTudo1")->trigger();
    EXPECT_EQ(form.Views().View(MonitoringView::HuntGroupBoard, 9), nullptr);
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
    ASSERT_EQ(calls.made.size(), 4u);
    EXPECT_EQ(calls.made[0].view, MonitoringView::Troncos);
    EXPECT_EQ(calls.made[1].view, MonitoringView::Ramais);
    EXPECT_FALSE(calls.made[1].ksMode);
    EXPECT_EQ(calls.made[2].view, MonitoringView::FilaL);
    EXPECT_EQ(calls.made[3].view, MonitoringView::Grupos);
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::Troncos)), QRect(0, 0, 652, 122));
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 4);
    EXPECT_EQ(form.State().layoutRestoring, 0);
    Grab(form, "link-up-layout");
}

TEST_F(LayoutLinkUpTest, TheLinkUpReopensTheSavedSetWhereItWas) {
    TMainForm& form =
        StartServer("[Telas]\nT=0\nR=1\nRk=0\nF=0\nG=0\nX=1\nXl=33\nXt=44\nXh=150\nXw=160\nRG7=1\n"
                    "TF10=1\nTFl10=5\n");
    LinkUp(form);
    ASSERT_EQ(calls.made.size(), 4u);
    EXPECT_EQ(calls.made[0].view, MonitoringView::Ramais);
    EXPECT_TRUE(calls.made[0].ksMode);
    EXPECT_EQ(calls.made[1].view, MonitoringView::Feixes);
    EXPECT_EQ(calls.made[2].view, MonitoringView::HuntGroupBoard);
    EXPECT_EQ(calls.made[2].board, 7);
    EXPECT_EQ(calls.made[3].view, MonitoringView::TrunkGroupBoard);
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::Feixes)), QRect(33, 44, 160, 150));
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::TrunkGroupBoard, 10)), QRect(5, 220, 300, 200));
    EXPECT_EQ(FrameOf(form.Views().View(MonitoringView::HuntGroupBoard, 7)), QRect(154, 154, 300, 200));
}

TEST_F(LayoutLinkUpTest, TheHeadsetCommandTogglesAndTellsTheExchange) {
    TMainForm& form = StartServer();
    LinkUp(form);
    line.exchange.ClearRecords();
    form.MenuItem("FonedeCabeca1")->trigger();
    EXPECT_TRUE(form.MenuItem("FonedeCabeca1")->isChecked());
    ASSERT_TRUE(
        WaitUntil([&] { return line.FramesOf(52) == 1 && form.LinkControl().Link()->sendQueue.empty(); },
                  kWindowLimitMs));
    form.MenuItem("FonedeCabeca1")->trigger();
    EXPECT_FALSE(form.MenuItem("FonedeCabeca1")->isChecked());
    ASSERT_TRUE(
        WaitUntil([&] { return line.FramesOf(52) == 2 && form.LinkControl().Link()->sendQueue.empty(); },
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
