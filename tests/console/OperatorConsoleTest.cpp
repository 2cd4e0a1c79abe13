// The operator console as the link reaches it: the calls into windows that are not in the program yet
// go on to the stand-ins with their arguments, the window layout's calls go to the main window, and a
// greeting reply reaches the greeting dialog only while one is open.
#include "console/OperatorConsole.h"
#include "FakeConsoleHost.h"
#include "console/CellDetailReplies.h"
#include "console/ExtensionCellView.h"
#include "console/FacilitiesWindow.h"
#include "console/GreetingDialog.h"
#include "console/PasswordResults.h"
#include "console/StatusCellView.h"
#include "link/MonitoringWindow.h"
#include "support/Bytes.h"
#include "support/ManualIntervalTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace rudavi::test {
namespace {

// Keeps each password result in the order it arrives, widened to int so that the expected vectors
// can be written as plain numbers.
struct FakePasswordDialog : PasswordResults {
    void ShowPasswordResult(uint8_t result) override { results.push_back(result); }
    std::vector<int> results;
};

// Records what the console hands a greeting dialog; only the replies list is checked here.
struct FakeGreeting : GreetingDialog {
    void SetMode(int m) override { mode = m; }
    void OnPabxReply(uint8_t result) override { replies.push_back(result); }
    int mode = -1;
    std::vector<int> replies;
};

// Members are built in declaration order, so the host exists before the console takes it in its
// constructor; putting `console` first would hand it an unbuilt host. `views` and `dialogs` are
// the same console seen through its two interfaces, so the tests call it as the link would.
class OperatorConsoleTest : public ::testing::Test {
protected:
    FakeConsoleHost host;
    OperatorConsole console{host};
    ConsoleViews& views = console;
    ConsoleDialogs& dialogs = console;
};

// Stores each reply as hex text, so a failure prints the bytes that arrived.
struct RecordingCellDetails : CellDetailReplies {
    void OnCellDetails(const QByteArray& data) override { replies.push_back(ToHex(data)); }
    std::vector<std::string> replies;
};

// The reply before SetCellDetailPopup is not kept for later: the popup sees only "05 E0", not "01
// DF" as well.
TEST_F(OperatorConsoleTest, CellDetailsReachThePopupOnceTheProgramHasOne) {
    dialogs.OnCellDetails(Hex("01 DF")); // no popup yet: dropped
    RecordingCellDetails popup;
    console.SetCellDetailPopup(&popup);
    dialogs.OnCellDetails(Hex("05 E0"));
    EXPECT_EQ(popup.replies, std::vector<std::string>{"05 E0"});
}

// Full redraws are counted apart from single cells, so the test can tell a one-cell refresh from a
// redraw of the whole window.
struct RecordingCells : ExtensionCellView {
    void RefreshExtensionCell(int code) override { refreshed.push_back(code); }
    void DrawAllExtensions() override { ++fullRedraws; }
    std::vector<int> refreshed;
    int fullRedraws = 0;
};

// The window is registered with no widget and only its extensions part; code 0 reaches it like any
// other code, and code 5 after Forget does not, so `refreshed` ends as 17, 0.
TEST_F(OperatorConsoleTest, AnExtensionsCellIsRedrawnInTheOpenExtensionsWindowOnly) {
    views.RedrawExtension(17); // no window open: nothing to draw
    RecordingCells window;
    console.Windows().Open(MonitoringView::Ramais, 0, nullptr, {.extensions = &window});
    views.RedrawExtension(17);
    views.RedrawExtension(0);
    console.Windows().Forget(MonitoringView::Ramais);
    views.RedrawExtension(5);
    EXPECT_EQ(window.refreshed, (std::vector<int>{17, 0}));
    EXPECT_EQ(window.fullRedraws, 0);
}

// One recording window per kind: what each status redraw reached.
struct RecordingStatusView : StatusCellView {
    // The name is the prefix of every line this view logs, so one shared log shows which window
    // each redraw reached.
    explicit RecordingStatusView(std::string name) : name(std::move(name)) {}
    void RedrawTrunkCell(int trunk) override { log->push_back(name + " trunk " + std::to_string(trunk)); }
    void RedrawExtensionCell(int code) override { log->push_back(name + " code " + std::to_string(code)); }
    void RedrawQueue() override { log->push_back(name + " queue"); }
    std::string name;
    // Null until the test points it at the shared log; a redraw before that would dereference
    // null, so every view is given the log before any window is opened.
    std::vector<std::string>* log = nullptr;
};

// These three calls come before anything is registered and must not reach the recording views
// created below; their log stays free of them.
TEST_F(OperatorConsoleTest, TheStatusRedrawsReachTheOpenTrunkQueueAndBoardWindows) {
    // Nothing open: nothing to draw, and nothing goes to the stand-ins.
    views.RedrawTrunk(4);
    views.RefreshQueue();
    views.RedrawExtension(9);
    std::vector<std::string> log;
    RecordingStatusView trunks("trunks"), queue("queue"), bundle0("bundle 0"), bundle10("bundle 10"),
        group3("group 3"), group14("group 14"), groups("groups");
    for (RecordingStatusView* v : {&trunks, &queue, &bundle0, &bundle10, &group3, &group14, &groups})
        v->log = &log;
    // Board views carry their board number; the trunks, queue and groups windows use 0.
    const std::tuple<MonitoringView, int, RecordingStatusView*> open[] = {
        {MonitoringView::Troncos, 0, &trunks},
        {MonitoringView::FilaL, 0, &queue},
        {MonitoringView::TrunkGroupBoard, 0, &bundle0},
        {MonitoringView::TrunkGroupBoard, 10, &bundle10},
        {MonitoringView::HuntGroupBoard, 3, &group3},
        {MonitoringView::HuntGroupBoard, 14, &group14},
        {MonitoringView::Grupos, 0, &groups}};
    // Each view is registered with only its cells part; the windows expected in the log below are
    // only those registered here.
    for (const auto& [view, board, window] : open)
        console.Windows().Open(view, board, nullptr, {.cells = window});
    RecordingCells extensions;
    console.Windows().Open(MonitoringView::Ramais, 0, nullptr, {.extensions = &extensions});
    views.RedrawTrunk(4);
    views.RefreshQueue();
    views.RedrawExtension(9);
    // A trunk redraw reaches the trunks window and both trunk-group boards, the queue refresh only
    // the queue, and extension 9 only the hunt-group boards, not the groups window.
    EXPECT_EQ(log, (std::vector<std::string>{"trunks trunk 4", "bundle 0 trunk 4", "bundle 10 trunk 4",
                                             "queue queue", "group 3 code 9", "group 14 code 9"}));
    // Extension 9 also reaches the extensions window once, as a single cell.
    EXPECT_EQ(extensions.refreshed, (std::vector<int>{9}));
}

TEST_F(OperatorConsoleTest, TheWindowLayoutIsTheMainWindows) {
    // The flag is passed through unchanged; the host records each call in order.
    views.SaveAllWindowPositions(true);
    views.SaveAllWindowPositions(false);
    EXPECT_EQ(host.layoutRedraws, (std::vector<bool>{true, false}));
}

// A board as the console rebuilds it: what it was asked, in order.
struct RecordingBoard : MonitoringWindow {
    // The log is held by reference, so it must outlive the board; each test declares it first.
    RecordingBoard(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Redraw() override { log_.push_back(name_ + " redraw"); }
    void LoadAndDrawBoard(int group) override { log_.push_back(name_ + " load " + std::to_string(group)); }
    void DrawAllCells() override { log_.push_back(name_ + " cells"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// The exchange reported its boards: the board picture is redrawn where the register holds it, and
// nothing happens while it is closed.
TEST_F(OperatorConsoleTest, TheBoardPictureIsRedrawnWhileTheRegisterHoldsIt) {
    std::vector<std::string> log;
    // Nothing is registered yet, so this call logs nothing.
    views.DrawBoardsPicture();
    RecordingBoard picture(log, "picture");
    console.Windows().Open(MonitoringView::AllPlacas, 0, nullptr, {.operations = &picture});
    views.DrawBoardsPicture();
    // After Forget the slot is empty again, and the third call is dropped like the first.
    console.Windows().Forget(MonitoringView::AllPlacas);
    views.DrawBoardsPicture();
    EXPECT_EQ(log, (std::vector<std::string>{"picture redraw"}));
}

TEST_F(OperatorConsoleTest, TheHuntGroupBoardsAreRefreshedFromTheImageWhereTheyAre) {
    // Extension 0 goes to group 0, extension 1 to group 15 and extension 2 to group 14.
    host.config.SetModelLimits(130);
    host.config.SetExtensionGroup(0, 0);
    host.config.SetExtensionGroup(1, 15); // none
    host.config.SetExtensionGroup(2, 14);
    // Filling with 77 makes an entry the refresh did not rewrite easy to tell from one it did.
    host.tables.ExtensionHuntGroups.fill(77);
    std::vector<std::string> log;
    RecordingBoard group3(log, "group 3"), group9(log, "group 9"), bundle3(log, "bundle 3");
    console.Windows().Open(MonitoringView::HuntGroupBoard, 3, nullptr, {.operations = &group3});
    console.Windows().Open(MonitoringView::HuntGroupBoard, 9, nullptr, {.operations = &group9});
    console.Windows().Open(MonitoringView::TrunkGroupBoard, 3, nullptr, {.operations = &bundle3});
    // Expected: the hunt-group table is rebuilt from the image, then each open hunt-group board is
    // loaded and fully drawn, first group 3 then group 9.
    views.RefreshHuntGroupBoards();
    const auto& table = host.tables.ExtensionHuntGroups;
    EXPECT_EQ(table[0], 0);
    // Group 15 in the image becomes kNoEntry in the table, not 15.
    EXPECT_EQ(table[1], kNoEntry);
    EXPECT_EQ(table[2], 14);
    EXPECT_EQ(
        log, (std::vector<std::string>{"group 3 load 3", "group 3 cells", "group 9 load 9", "group 9 cells"}))
        << "the trunk-group boards are not the hunt groups'";
    // Event 53: one group's board; a closed board or a group beyond the boards changes nothing.
    log.clear();
    // Only group 9's board is open; group 4 has no board, and kHuntGroupBoardCount and -1 lie
    // outside the board range, so neither reaches a board.
    views.RefreshHuntGroupBoard(9);
    views.RefreshHuntGroupBoard(4);
    views.RefreshHuntGroupBoard(kHuntGroupBoardCount);
    views.RefreshHuntGroupBoard(-1);
    EXPECT_EQ(log, (std::vector<std::string>{"group 9 load 9", "group 9 cells"}));
    // Neither the full refresh nor the single-board one touches the main window's layout.
    EXPECT_TRUE(host.layoutRedraws.empty()) << "the main window's layout is not asked";
}

TEST_F(OperatorConsoleTest, ThePasswordsAnswersReachThePasswordDialog) {
    // Sent before any dialog is set: nothing records it.
    dialogs.ShowPasswordResult(41); // no dialog yet: dropped
    FakePasswordDialog password;
    console.SetPasswordDialog(&password);
    dialogs.ShowPasswordResult(41);
    dialogs.ShowPasswordResult(26);
    EXPECT_EQ(password.results, (std::vector<int>{41, 26}));
}

TEST_F(OperatorConsoleTest, AGreetingReplyReachesTheOpenGreetingDialogOnly) {
    // This first reply, before a dialog is set, is dropped, as is the last one after the dialog is
    // cleared with nullptr.
    dialogs.OnMsgSaudReply(41); // no dialog open: dropped
    FakeGreeting greeting;
    console.SetGreetingDialog(&greeting);
    dialogs.OnMsgSaudReply(41);
    dialogs.OnMsgSaudReply(26);
    console.SetGreetingDialog(nullptr);
    dialogs.OnMsgSaudReply(41);
    EXPECT_EQ(greeting.replies, (std::vector<int>{41, 26}));
}

// A command queued on the console's own queue is gone once a test timer is set: the new queue
// starts empty.
TEST_F(OperatorConsoleTest, ATestTimerGivesAFreshQueueAndKeysOnIt) {
    console.Facilities().QueueFacilityCommand(35, Hex("50"), 0);
    ManualIntervalTimer timer;
    console.SetFacilityTimer(&timer);
    EXPECT_EQ(console.Facilities().Waiting(), 0u);
    // Setting the timer also sets its interval to the queue's tick.
    EXPECT_EQ(timer.interval, FacilityQueue::kTickMs);
    // Queuing a command starts the timer.
    console.Facilities().QueueFacilityCommand(35, Hex("50"), 3);
    EXPECT_TRUE(timer.enabled);
    // With no link, the tick drops the command as if it were sent.
    timer.Fire(); // no link: the command is dropped as sent
    EXPECT_EQ(console.Facilities().Waiting(), 0u);
    // A tick with nothing waiting stops the timer.
    timer.Fire();
    EXPECT_FALSE(timer.enabled);
    // Clearing the timer unhooks its callback, so a later fire of this timer no longer reaches the
    // console.
    console.SetFacilityTimer(nullptr);
    EXPECT_FALSE(timer.OnTimer);
}

// Records every call as a tag in one list, so the test checks the order across all kinds of call;
// data bytes go in as hex.
struct RecordingFacilities : FacilitiesWindow {
    void OnFacilityData(const QByteArray& data) override { calls.push_back("clock " + ToHex(data)); }
    void ShowFacilityResult(uint8_t result, uint32_t kind) override {
        calls.push_back("result " + std::to_string(result) + " tag " + std::to_string(kind));
    }
    void SendHookOff(uint8_t result) override { calls.push_back("hook off " + std::to_string(result)); }
    void OnMensagemReply(uint8_t result) override { calls.push_back("message " + std::to_string(result)); }
    void CheckFacilityButton(FacilityButton button) override {
        calls.push_back(std::string("check ") + FacilityButtonName(button));
    }
    void SetWakeUpKind(int index) override { calls.push_back("wake-up kind " + std::to_string(index)); }
    void SetWakeUpTime(const QString& text) override {
        calls.push_back("wake-up time " + text.toStdString());
    }
    void SetTransferText(const QString& text) override { calls.push_back("overflow " + text.toStdString()); }
    std::vector<std::string> calls;
};

// Each call reaches the window once, in order, with its arguments unchanged.
TEST_F(OperatorConsoleTest, TheFacilitiesWindowTakesItsCallsOnceGiven) {
    RecordingFacilities window;
    console.SetFacilitiesWindow(&window);
    dialogs.OnFacilityData(Hex("09 0C"));
    dialogs.ShowFacilityResult(41, 7);
    dialogs.SendHookOff(26);
    dialogs.OnMensagemReply(41);
    dialogs.CheckFacilityButton(FacilityButton::RBausente);
    dialogs.SetWakeUpKind(3);
    dialogs.SetWakeUpTime(QStringLiteral("06:30"));
    dialogs.SetTransferText(QStringLiteral("4"));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"clock 09 0C", "result 41 tag 7", "hook off 26",
                                                      "message 41", "check RBausente", "wake-up kind 3",
                                                      "wake-up time 06:30", "overflow 4"}));
}

TEST_F(OperatorConsoleTest, WithoutAFacilitiesWindowItsCallsAreDropped) {
    RecordingFacilities window;
    // Setting a window and then clearing it leaves no window, so every call below, including a
    // longer facility data block, is dropped.
    console.SetFacilitiesWindow(&window);
    console.SetFacilitiesWindow(nullptr);
    dialogs.OnFacilityData(Hex("00 00 00 00 09 0C 07 DA 0E 05 1E"));
    dialogs.ShowFacilityResult(41, 7);
    dialogs.SendHookOff(26);
    dialogs.OnMensagemReply(41);
    dialogs.CheckFacilityButton(FacilityButton::RBausente);
    dialogs.SetWakeUpKind(3);
    dialogs.SetWakeUpTime(QStringLiteral("06:30"));
    dialogs.SetTransferText(QStringLiteral("4"));
    EXPECT_TRUE(window.calls.empty());
}

} // namespace
} // namespace rudavi::test
