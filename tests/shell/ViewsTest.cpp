// The monitoring windows' part on its own: where each window goes in the MDI area, the layout in
// settings section "Telas" as it is written and read, the window commands (default set, default places,
// tiling, cascade, close all) and the boards rebuilt where they are. The windows are fakes from the
// window factory; the link is a link object on a counting port (ViewsHarness.h).
#include "ViewsHarness.h"
#include "support/LinkStates.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace rudavi::test {
namespace {

// Each test gets a fresh harness, so the windows, the recorded calls and the settings file in its
// temporary folder start empty.
class ViewsTest : public ::testing::Test {
protected:
    // Hunt group 9's and trunk group 3's boards open, on line, each moved away from its default place.
    void OpenMovedBoards() {
        // The boards open only once a link is on line and the console's service flag is set, which
        // LinkOnLine() does by default.
        h.LinkOnLine();
        views.ShowGroupExtensionsWindow(9);
        views.ShowTrunkGroupTrunksWindow(3);
        // The new places are checked later against the boards' frames, so they must differ from
        // each board's default place.
        h.Place(MonitoringView::HuntGroupBoard, 9, kBoard9);
        h.Place(MonitoringView::TrunkGroupBoard, 3, kTrunkBoard3);
    }
    // The default board places seen in these tests step 22 pixels per board number (hunt board 3
    // at 66,66, board 7 at 154,154, trunk board 10 at 220,220), so neither rectangle is a default.
    static constexpr QRect kBoard9{30, 40, 310, 220};
    static constexpr QRect kTrunkBoard3{50, 60, 330, 230};

    ViewsHarness h;
    // These references are declared after `h`, so they bind to an already constructed harness.
    MainWindowViews& views = h.views;
    WindowCalls& calls = h.calls;
};

// Ramais was opened by the Kavo command and never moved, so its keys hold its default place
// (0,122,652,283), and trunk board 0 keeps its default (0,0,300,200).
TEST_F(ViewsTest, ClosingAllWithTheLayoutRecordsTheOpenWindowsAndWhereTheyAre) {
    h.LinkOnLine();
    views.TodosodTroncos1Click();
    views.Kavo1Click();
    views.ShowGroupExtensionsWindow(14);
    views.ShowTrunkGroupTrunksWindow(0);
    h.Place(MonitoringView::Troncos, 0, QRect(10, 20, 300, 100));
    h.Place(MonitoringView::HuntGroupBoard, 14, QRect(40, 50, 320, 210));
    views.CloseAllViews(true);

    const std::pair<const char*, int> expected[] = {
        {"T", 1},      {"R", 1},       {"Rk", 1},      {"G", 0},      {"X", 0},      {"P", 0},
        {"F", 0},      {"TF0", 1},     {"TF1", 0},     {"RG14", 1},   {"RG0", 0},    {"Th", 100},
        {"Tw", 300},   {"Tl", 10},     {"Tt", 20},     {"Rh", 283},   {"Rw", 652},   {"Rl", 0},
        {"Rt", 122},   {"RGh14", 210}, {"RGw14", 320}, {"RGl14", 40}, {"RGt14", 50}, {"TFh0", 200},
        {"TFw0", 300}, {"TFl0", 0},    {"TFt0", 0},
    };
    // Each key is read through the settings file, so a missing key shows as -1 and fails the
    // comparison with its key's name.
    for (const auto& [key, value] : expected) EXPECT_EQ(h.Key(key), value) << key;
    // Closed windows keep whatever geometry they had.
    EXPECT_FALSE(h.HasKey("Gh"));
    // Grupos was never opened and trunk board 11 was never created, so the close wrote no geometry
    // for them.
    EXPECT_FALSE(h.HasKey("TF11"));
    EXPECT_EQ(h.View(MonitoringView::Troncos), nullptr);
}

TEST_F(ViewsTest, TheKsVariantIsRedrawnAsksForTheStateAndIsRecordedAsNotTheConsoles) {
    h.LinkOnLine();
    views.Ks1Click();
    // Only the Ks variant's window is made; the redraw and a single state request follow from that
    // one command.
    ASSERT_EQ(calls.made.size(), 1u);
    EXPECT_TRUE(calls.made[0].ksMode);
    EXPECT_EQ(calls.calls, std::vector<QString>{"Redraw R"});
    EXPECT_EQ(h.Refreshes(), 1); // the state request
    // Kavo replaces it.
    views.Kavo1Click();
    ASSERT_EQ(calls.made.size(), 2u);
    EXPECT_FALSE(calls.made[1].ksMode);
    // The Kavo command reuses the one Ramais frame instead of adding a second one.
    EXPECT_EQ(h.mdiArea.subWindowList().size(), 1);
    views.Ks1Click();
    views.CloseAllViews(true);
    // "Rk" is 1 for the Kavo variant and 0 for Ks, so the reopened Ks window is recorded as 0
    // here; the restore test reads 0 back as ksMode.
    EXPECT_EQ(h.Key("Rk"), 0);
    EXPECT_EQ(h.Key("R"), 1);
}

TEST_F(ViewsTest, NothingIsWrittenWithoutAnExchangeOnTheServersLine) {
    // No link at all: the commands open nothing, and the close writes nothing.
    views.CloseAllViews(true);
    EXPECT_TRUE(h.Settings().isEmpty());
    // The server station's line went down.
    PabxLink& link = h.LinkOnLine();
    // Something is opened first, so an unchanged file after the close shows the close skipped
    // writing while still removing the window.
    views.TodosodTroncos1Click();
    ASSERT_NE(h.View(MonitoringView::Troncos), nullptr);
    const QByteArray before = h.Settings();
    link.GoOffLine();
    views.CloseAllViews(true);
    EXPECT_EQ(h.Settings(), before);
    EXPECT_EQ(h.View(MonitoringView::Troncos), nullptr);
}

TEST_F(ViewsTest, SavingWithoutTheOpenFlagsWritesGeometryOnly) {
    h.LinkOnLine();
    views.TodosGrupos1Click();
    views.SaveOpenWindowPositions(false);
    EXPECT_EQ(h.Key("Gh"), 145);
    EXPECT_EQ(h.Key("Gl"), 652);
    for (const char* flag : {"G", "T", "R", "Rk", "RG0", "TF0"}) EXPECT_FALSE(h.HasKey(flag)) << flag;
}

TEST_F(ViewsTest, ASettingsFileThatCannotBeWrittenLosesTheLayoutOnly) {
    h.LinkOnLine();
    views.TodosodTroncos1Click();
    // A folder in the file's place: no rename can replace it, whoever runs the test.
    QFile::remove(h.SettingsPath());
    // A directory at the file's path makes the write fail whatever the permissions.
    ASSERT_TRUE(QDir().mkpath(h.SettingsPath()));
    // The handler is a captureless lambda turned into a plain function pointer, so the log it
    // fills has to be static rather than captured.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QLatin1String(context.category) == QLatin1String("rudavi.main.layout")) logged << text;
        });
    EXPECT_NO_THROW(views.CloseAllViews(true));
    // The previous handler is put back before the assertions, so a failing assertion cannot leave
    // this handler installed for later tests.
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("window layout not written")) << logged[0].toStdString();
    EXPECT_EQ(h.View(MonitoringView::Troncos), nullptr);
    // The failed write leaves the directory in place instead of deleting or replacing it.
    EXPECT_TRUE(QFileInfo(h.SettingsPath()).isDir());
}

TEST_F(ViewsTest, DefaultPlacesEveryOpenWindowAndBoardAsTheDefaultLayout) {
    h.LinkOnLine();
    views.TodosodTroncos1Click();
    views.FiladoAtendedor1Click();
    views.ShowGroupExtensionsWindow(3);
    views.ShowTrunkGroupTrunksWindow(10);
    // Every frame is moved to the same non-default place, so each rectangle checked below can only
    // come from Default1Click.
    for (QMdiSubWindow* frame : h.mdiArea.subWindowList()) frame->setGeometry(5, 7, 250, 150);
    calls.calls.clear();
    views.Default1Click();
    EXPECT_EQ(h.FrameOf(MonitoringView::HuntGroupBoard, 3), QRect(66, 66, 300, 200));
    EXPECT_EQ(h.FrameOf(MonitoringView::TrunkGroupBoard, 10), QRect(220, 220, 300, 200));
    EXPECT_EQ(h.FrameOf(MonitoringView::Troncos), QRect(0, 0, 652, 122));
    EXPECT_EQ(h.FrameOf(MonitoringView::FilaL), QRect(652, 145, 108, 260));
    // Only the open views are redrawn; the boards are put back in place without a recorded call.
    EXPECT_EQ(calls.calls, (std::vector<QString>{"Redraw T", "Redraw F"}));
    h.Grab("default-layout");
}

TEST_F(ViewsTest, TheDefaultWindowSetOpensTheFourViewsInTheDefaultLayout) {
    h.LinkOnLine();
    views.ShowGroupExtensionsWindow(2);
    const long before = h.Refreshes();
    views.JanelasPadroes1Click();
    // The default set closes the board that was open before it.
    EXPECT_EQ(h.View(MonitoringView::HuntGroupBoard, 2), nullptr);
    ExpectDefaultSetMade(calls.made, 1);
    EXPECT_EQ(h.FrameOf(MonitoringView::Ramais), QRect(0, 122, 652, 283));
    EXPECT_EQ(h.FrameOf(MonitoringView::Grupos), QRect(652, 0, 108, 145));
    // The four windows share one state request rather than asking once each.
    EXPECT_EQ(h.Refreshes(), before + 1); // one state request for the whole set
    EXPECT_EQ(h.parts.state.layoutRestoring, 0);
    h.Grab("default-window-set");
}

TEST_F(ViewsTest, TilingPutsTheWindowsInRowsOrColumns) {
    h.LinkOnLine();
    views.TodosodTroncos1Click();
    views.Kavo1Click();
    views.FiladoAtendedor1Click();
    views.TodosGrupos1Click();
    const QRect area = h.mdiArea.viewport()->rect();
    // The area must be taller than 400 so that each of the four rows keeps a usable height.
    ASSERT_GT(area.height(), 400);
    const MonitoringView order[] = {MonitoringView::Troncos, MonitoringView::Ramais, MonitoringView::FilaL,
                                    MonitoringView::Grupos};

    views.TileH1Click();
    for (int i = 0; i < 4; ++i) {
        // Row i runs from height*i/4 to height*(i+1)/4 with integer division, so with a height of
        // 402 the rows start at 0, 100, 201 and 301 and are 100, 101, 100 and 101 high.
        EXPECT_EQ(h.FrameOf(order[i]), QRect(0, area.height() * i / 4, area.width(),
                                             area.height() * (i + 1) / 4 - area.height() * i / 4))
            << i;
    }
    views.TileV1Click();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(
            h.FrameOf(order[i]),
            QRect(area.width() * i / 4, 0, area.width() * (i + 1) / 4 - area.width() * i / 4, area.height()))
            << i;
    }
}

TEST_F(ViewsTest, WithoutTheConsolesServiceFlagTheWindowCommandsMoveNothing) {
    h.LinkOnLine();
    views.TodosodTroncos1Click();
    views.ShowGroupExtensionsWindow(3);
    for (QMdiSubWindow* frame : h.mdiArea.subWindowList()) frame->setGeometry(5, 7, 250, 150);
    // The second call sets up a new link that is on line but was never identified, so the
    // console's service flag stays unset.
    h.LinkOnLine(false); // the exchange has not identified itself to the console (yet)
    calls.calls.clear();
    views.Default1Click();
    views.TileH1Click();
    views.TileV1Click();
    views.Cascade1Click();
    views.SaveAllWindowPositions(true);
    for (QMdiSubWindow* frame : h.mdiArea.subWindowList())
        EXPECT_EQ(frame->geometry(), QRect(5, 7, 250, 150));
    // No redraw was asked for either, so the commands stopped before touching any window.
    EXPECT_TRUE(calls.calls.empty());
}

TEST_F(ViewsTest, ClosingAllClosesEveryWindowAndClearsItsPointer) {
    h.LinkOnLine();
    h.OpenEveryWindow();
    views.ShowReport(7);
    // Six views (Ks and Kavo share one frame), 15 hunt group boards, 11 trunk group boards and the
    // report window.
    ASSERT_EQ(h.mdiArea.subWindowList().size(), 6 + 15 + 11 + 1);
    EXPECT_FALSE(h.parts.chrome.Wanted("Relatrios1"));
    // The QPointer goes null when the widget is deleted, which tells a deleted board apart from
    // one that is only hidden.
    QPointer<QWidget> board = h.View(MonitoringView::HuntGroupBoard, 14);
    views.CloseAllViews(false);
    for (MonitoringView view : {MonitoringView::Ramais, MonitoringView::Troncos, MonitoringView::Grupos,
                                MonitoringView::FilaL, MonitoringView::Feixes, MonitoringView::AllPlacas})
        EXPECT_EQ(h.View(view), nullptr);
    for (int n = 0; n < 15; ++n) EXPECT_EQ(h.View(MonitoringView::HuntGroupBoard, n), nullptr) << n;
    for (int n = 0; n < 11; ++n) EXPECT_EQ(h.View(MonitoringView::TrunkGroupBoard, n), nullptr) << n;
    EXPECT_EQ(views.ReportWindow(), nullptr);
    EXPECT_TRUE(h.mdiArea.subWindowList().isEmpty());
    EXPECT_TRUE(board.isNull()); // deleted, not only hidden
}

TEST_F(ViewsTest, AWindowTheUserClosedIsRecordedAsClosed) {
    h.LinkOnLine();
    views.TodosodTroncos1Click();
    views.TodosGrupos1Click();
    // The frame is deleted through the event loop, and its view pointer must be cleared by then.
    h.UserCloses(MonitoringView::Grupos);
    EXPECT_EQ(h.View(MonitoringView::Grupos), nullptr);
    views.CloseAllViews(true);
    EXPECT_EQ(h.Key("G"), 0);
    EXPECT_EQ(h.Key("T"), 1);
}

TEST_F(ViewsTest, ANewImageRebuildsEachOpenBoardWhereItIs) {
    OpenMovedBoards();
    views.ShowGroupExtensionsWindow(3);
    views.TodosodTroncos1Click();
    const QByteArray before = h.Settings();
    calls.calls.clear();
    // A new image rebuilds both kinds of board where they are; the views are redrawn.
    views.SaveAllWindowPositions(true);
    // The views are redrawn first, then each open board is loaded and drawn in the order RG3, TF3,
    // RG9, not in the order they were opened.
    EXPECT_EQ(calls.calls, (std::vector<QString>{"Redraw T", "Load RG3", "Cells RG3", "Load TF3", "Cells TF3",
                                                 "Load RG9", "Cells RG9"}));
    EXPECT_EQ(h.FrameOf(MonitoringView::TrunkGroupBoard, 3), kTrunkBoard3);
    EXPECT_EQ(h.FrameOf(MonitoringView::HuntGroupBoard, 9), kBoard9);
    // Hunt board 3 was never moved, so it is rebuilt at its default place.
    EXPECT_EQ(h.FrameOf(MonitoringView::HuntGroupBoard, 3), QRect(66, 66, 300, 200));
    // The settings file is not the boards' way back to where they are.
    EXPECT_EQ(h.Settings(), before);
}

TEST_F(ViewsTest, ABoardTheUserClosesOpensAgainWhereItWas) {
    OpenMovedBoards();
    // Rebuilt by a new image first: a rebuilt board still writes its place.
    views.SaveAllWindowPositions(true);
    h.UserCloses(MonitoringView::HuntGroupBoard, 9);
    h.UserCloses(MonitoringView::TrunkGroupBoard, 3);
    EXPECT_EQ(h.View(MonitoringView::HuntGroupBoard, 9), nullptr);
    const std::pair<const char*, int> expected[] = {
        {"RGh9", 220}, {"RGw9", 310}, {"RGl9", 30}, {"RGt9", 40},
        {"TFh3", 230}, {"TFw3", 330}, {"TFl3", 50}, {"TFt3", 60},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(h.Key(key), value) << key;
    // A board closed by the user writes only its geometry, never its open flag.
    EXPECT_FALSE(h.HasKey("RG9")); // the open flags are the main window's close's
    views.ShowGroupExtensionsWindow(9);
    EXPECT_EQ(h.FrameOf(MonitoringView::HuntGroupBoard, 9), kBoard9);

    // Closed by the program (the window command, the link's close), a board writes nothing.
    h.Place(MonitoringView::HuntGroupBoard, 9, QRect(1, 2, 303, 204));
    const QByteArray before = h.Settings();
    // A close by the program must not overwrite the place the user's close recorded.
    views.FechaTudo1Click();
    EXPECT_EQ(h.View(MonitoringView::HuntGroupBoard, 9), nullptr);
    EXPECT_EQ(h.Settings(), before);
}

TEST_F(ViewsTest, TheSavedSetReopensWhereItWasInOneStateRequest) {
    // Ramais is open with Rk=0 (the Ks variant), Feixes has a full place, hunt board 7 has only
    // its open flag, and trunk board 10 has only its left edge.
    h.WriteSettings("[Telas]\nT=0\nR=1\nRk=0\nF=0\nG=0\nX=1\nXl=33\nXt=44\nXh=150\nXw=160\nRG7=1\n"
                    "TF10=1\nTFl10=5\n");
    h.LinkOnLine();
    views.RestoreAllWindowPositions();
    // T, F and G are 0, so only the four windows marked open are made, in this order.
    ASSERT_EQ(calls.made.size(), 4u);
    EXPECT_EQ(calls.made[0].view, MonitoringView::Ramais);
    EXPECT_TRUE(calls.made[0].ksMode);
    EXPECT_EQ(calls.made[1].view, MonitoringView::Feixes);
    EXPECT_EQ(calls.made[2].view, MonitoringView::HuntGroupBoard);
    EXPECT_EQ(calls.made[2].board, 7);
    EXPECT_EQ(calls.made[3].view, MonitoringView::TrunkGroupBoard);
    EXPECT_EQ(h.FrameOf(MonitoringView::Feixes), QRect(33, 44, 160, 150));
    // The left edge 5 comes from the file and the other values are board 10's defaults (top 220,
    // 300 by 200).
    EXPECT_EQ(h.FrameOf(MonitoringView::TrunkGroupBoard, 10), QRect(5, 220, 300, 200));
    EXPECT_EQ(h.FrameOf(MonitoringView::HuntGroupBoard, 7), QRect(154, 154, 300, 200));
    EXPECT_EQ(h.Refreshes(), 1);
    // The restore leaves layoutRestoring back at 0 when it ends.
    EXPECT_EQ(h.parts.state.layoutRestoring, 0);
}

// A window left maximized or minimized is recorded at the place it goes back to, and opens there again,
// in its normal state.
TEST(ViewsTableTest, TheTrunksWindowComesBackWhereTheUserLeftIt) {
    struct Case {
        const char* name;
        std::function<void(QMdiSubWindow&)> leave;
    };
    const Case cases[] = {
        {"moved and sized", [](QMdiSubWindow&) {}},
        {"maximized", [](QMdiSubWindow& frame) { frame.showMaximized(); }},
        {"minimized", [](QMdiSubWindow& frame) { frame.showMinimized(); }},
        {"maximized, then another window chosen",
         [](QMdiSubWindow& frame) {
             frame.showMaximized();
             // This activates the last sub-window in creation order, which can take the maximized
             // state off the trunks window.
             frame.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(
                 frame.mdiArea()->subWindowList(QMdiArea::CreationOrder).back()));
         }},
    };
    const QRect left(40, 300, 480, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps one case's settings file and frames from affecting the
        // next.
        ViewsHarness h;
        h.LinkOnLine();
        h.views.JanelasPadroes1Click();
        auto* frame = qobject_cast<QMdiSubWindow*>(h.View(MonitoringView::Troncos)->parentWidget());
        frame->setGeometry(left);
        // Pending events are handled so the new geometry takes effect before the frame is
        // maximized or minimized.
        QApplication::processEvents();
        c.leave(*frame);
        QApplication::processEvents();
        h.views.CloseAllViews(true);
        // The normal geometry is recorded, not the size the frame had while maximized or
        // minimized.
        EXPECT_EQ(h.Key("Tw"), left.width());
        EXPECT_EQ(h.Key("Th"), left.height());
        // Read again, as at the next link-up.
        h.views.RestoreAllWindowPositions();
        ASSERT_NE(h.View(MonitoringView::Troncos), nullptr);
        EXPECT_EQ(h.FrameOf(MonitoringView::Troncos), left);
        // The window reopens in its normal state, whatever state it was closed in.
        EXPECT_FALSE(h.View(MonitoringView::Troncos)->parentWidget()->isMaximized());
    }
}

TEST(ViewsTableTest, TheMonitoringCommandsDoNothingUnlessTheConsoleCanUseTheLink) {
    for (const ConsoleUnusableCase& c : kConsoleUnusableCases) {
        SCOPED_TRACE(c.name);
        ViewsHarness h;
        if (c.link) {
            PabxLink& link = h.LinkOnLine(c.consoleReady);
            // The case's on-line state is applied after the link-up, so a link can be identified
            // and then go off line.
            c.onLine ? link.GoOnLine() : link.GoOffLine();
        }
        h.OpenEveryWindow();
        // The default window set is refused as well, so nothing at all is made or added to the MDI
        // area.
        h.views.JanelasPadroes1Click();
        EXPECT_TRUE(h.calls.made.empty());
        EXPECT_TRUE(h.mdiArea.subWindowList().isEmpty());
    }
}

} // namespace
} // namespace rudavi::test
