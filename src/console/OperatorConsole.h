// OperatorConsole: the operator console as the rest of the program reaches it - the one object that
// answers the link's calls into the console's windows (ConsoleViews, ConsoleDialogs) and keeps the
// facility command queue and the attendant's keys for the run.
//
// Where each call goes: an extension's cell is redrawn in the all-extensions window while it is open,
// a trunk's in the trunks window, the queue in the queue window, and each on the boards that show it -
// the console keeps the register of its open monitoring windows (Windows()) and finds them there
// itself, and refreshes the hunt-group boards from the image itself; the redraw of every open window and
// the board picture's redraw go to the main window's window layout (ConsoleHost); the greeting dialog's
// facility results reach the greeting dialog while one is open, and those of a recorded message the
// facilities window, which hands them to its message dialog while one is open; the password's answers reach
// the password dialog, the general reset's answers the reset window while it shows; the exchange's clock,
// facility results and facility controls reach the facilities window (the main window gives it, made at its
// first use; a console without one drops them), and the exchange's replies about a cell the cell detail
// popup, likewise.
//
// Owned by the main window for the run; the link's dispatcher and the image transfer hold it as their
// ConsoleViews and ConsoleDialogs. QtCore only; user-interface thread, partly called from inside the
// byte-receive path (nothing here opens a modal box).
#pragma once

#include "console/AttendantKeys.h"
#include "console/FacilityQueue.h"
#include "console/MonitoringWindows.h"
#include "link/ConsoleDialogs.h"
#include "link/ConsoleViews.h"
#include "link/IntervalTimer.h"

#include <memory>

namespace rudavi {

class CellDetailReplies;
class ConsoleHost;
class FacilitiesWindow;
class GreetingDialog;
class PasswordResults;
class ResetWindow;
class StatusEvents;

class OperatorConsole : public ConsoleViews, public ConsoleDialogs {
public:
    explicit OperatorConsole(ConsoleHost& host);
    ~OperatorConsole() override;
    OperatorConsole(const OperatorConsole&) = delete;
    OperatorConsole& operator=(const OperatorConsole&) = delete;

    // The facility command queue, one command per 200 ms, and the attendant's keys.
    FacilityQueue& Facilities() { return *queue_; }
    AttendantKeys& Keys() { return *keys_; }
    // The open monitoring windows and boards: the main window registers each one it opens.
    MonitoringWindows& Windows() { return windows_; }
    const MonitoringWindows& Windows() const { return windows_; }
    // Tests tick the queue by hand (null: the console's own 200 ms timer); the queue starts again
    // empty. `timer` outlives the console or the next call.
    void SetFacilityTimer(IntervalTimer* timer);
    // The link's status events, made after the console (they draw through it): the keys' lock of the
    // own extension has them derive its state again.
    void ConnectStatus(StatusEvents& status);

    // `GreetingDialog`: the greeting dialog while a key shows it (null otherwise). Its facility
    // results (reply tag 6) go to it; with none open they are dropped.
    void SetGreetingDialog(GreetingDialog* dialog) { greetingDialog_ = dialog; }
    GreetingDialog* OpenGreetingDialog() const { return greetingDialog_; }
    // The password dialog, made once for the run: the exchange's answers to its digits (reply tag 1)
    // go to it (null: none, the answers are dropped).
    void SetPasswordDialog(PasswordResults* dialog) { passwordDialog_ = dialog; }
    // The general-reset window while it shows (null otherwise): the exchange's command 50 stops its
    // timers and closes it; with none shown the answers are dropped.
    void SetResetWindow(ResetWindow* window) { resetWindow_ = window; }

    // The facilities window, made once for the run: the exchange's clock, the facility results and the
    // controls the status events set go to it (null: they are dropped).
    void SetFacilitiesWindow(FacilitiesWindow* window) { facilitiesWindow_ = window; }
    // The cell detail popup, made once for the run: the exchange's replies to its requests (command 30)
    // go to it (null: they are dropped).
    void SetCellDetailPopup(CellDetailReplies* popup) { cellDetails_ = popup; }

    // ---- ConsoleViews
    void RedrawExtension(int code) override;
    void RedrawTrunk(int trunk) override;
    void RefreshQueue() override;
    void RefreshHuntGroupBoards() override;
    void RefreshHuntGroupBoard(int group) override;
    void SaveAllWindowPositions(bool rebuildBoards) override;
    void DrawBoardsPicture() override;

    // ---- ConsoleDialogs
    void OnFacilityData(const QByteArray& data) override;
    void OnCellDetails(const QByteArray& data) override;
    void CheckFacilityButton(FacilityButton button) override;
    void SetWakeUpKind(int index) override;
    void SetWakeUpTime(const QString& text) override;
    void SetTransferText(const QString& text) override;
    void ShowPasswordResult(uint8_t result) override;
    void ShowFacilityResult(uint8_t result, uint32_t tag) override;
    void SendHookOff(uint8_t result) override;
    void OnMensagemReply(uint8_t result) override;
    void OnMsgSaudReply(uint8_t result) override;
    void StopResetTimer1() override;
    void StopResetTimer2() override;
    void CloseResetWindow() override;

private:
    // The open board of hunt group `group` takes its members again where it is, and draws its cells.
    void RebuildHuntGroupBoard(int group);

    ConsoleHost& host_;
    MonitoringWindows windows_;
    QtIntervalTimer facilityTimer_{FacilityQueue::kTickMs};
    std::unique_ptr<FacilityQueue> queue_;
    std::unique_ptr<AttendantKeys> keys_;
    StatusEvents* status_ = nullptr;
    GreetingDialog* greetingDialog_ = nullptr;
    PasswordResults* passwordDialog_ = nullptr;
    ResetWindow* resetWindow_ = nullptr;
    FacilitiesWindow* facilitiesWindow_ = nullptr;
    CellDetailReplies* cellDetails_ = nullptr;
};

} // namespace rudavi
