#include "console/OperatorConsole.h"

#include "config/PabxConfig.h"
#include "console/CellDetailReplies.h"
#include "console/ConsoleHost.h"
#include "console/ExtensionCellView.h"
#include "console/FacilitiesWindow.h"
#include "console/GreetingDialog.h"
#include "console/PasswordResults.h"
#include "console/ResetWindow.h"
#include "console/StatusCellView.h"
#include "link/MonitoringWindow.h"
#include "link/StateTables.h"

namespace rudavi {

OperatorConsole::OperatorConsole(ConsoleHost& host) : host_(host) {
    SetFacilityTimer(nullptr);
}

OperatorConsole::~OperatorConsole() = default;

void OperatorConsole::SetFacilityTimer(IntervalTimer* timer) {
    // The keys refer to the queue; the old queue lets go of its timer before the new one takes it.
    keys_.reset();
    queue_.reset();
    queue_ = std::make_unique<FacilityQueue>([this] { return host_.CurrentLink(); },
                                             timer ? *timer : facilityTimer_);
    keys_ = std::make_unique<AttendantKeys>(host_, *queue_);
    if (status_) keys_->ConnectStatus(*status_);
}

void OperatorConsole::ConnectStatus(StatusEvents& status) {
    status_ = &status;
    keys_->ConnectStatus(status);
}

// ---- ConsoleViews -----------------------------------------------------------------------------------

// An extension's cell is redrawn in the all-extensions window and on every hunt-group board that is
// open (a board lists the busy members of its group: one gone idle leaves it).
void OperatorConsole::RedrawExtension(int code) {
    if (ExtensionCellView* window = windows_.ExtensionsWindow()) window->RefreshExtensionCell(code);
    for (int g = 0; g < kHuntGroupBoardCount; ++g)
        if (StatusCellView* board = windows_.Cells(MonitoringView::HuntGroupBoard, g))
            board->RedrawExtensionCell(code);
}
// A trunk's cell in the all-trunks window and on every open trunks-per-bundle board (a board that
// does not list the trunk ignores it).
void OperatorConsole::RedrawTrunk(int trunk) {
    if (StatusCellView* window = windows_.Cells(MonitoringView::Troncos)) window->RedrawTrunkCell(trunk);
    for (int b = 0; b < kTrunkGroupBoardCount; ++b)
        if (StatusCellView* board = windows_.Cells(MonitoringView::TrunkGroupBoard, b))
            board->RedrawTrunkCell(trunk);
}
void OperatorConsole::RefreshQueue() {
    if (StatusCellView* window = windows_.Cells(MonitoringView::FilaL)) window->RedrawQueue();
}
// The hunt-group table follows the image: every slot of the largest model, whatever the model (a slot
// the image has not reads as none). The open boards keep their size and place and take their new
// members. Status lists (command 31) come many times a session, so nothing here touches the settings
// file: a board's place is written when the user closes the board and when the program closes.
void OperatorConsole::RefreshHuntGroupBoards() {
    const PabxConfig& config = host_.Config();
    auto& groups = host_.Tables().ExtensionHuntGroups;
    for (int slot = 0; slot < StateTables::kExtensionSlots; ++slot) {
        const QString text = config.GetExtensionGroupText(slot);
        bool ok = false;
        const int group = text.isEmpty() || text.startsWith(u'-') ? -1 : text.toInt(&ok);
        groups[static_cast<size_t>(slot)] =
            ok && group >= 0 && group < kNoEntry ? static_cast<uint8_t>(group) : kNoEntry;
    }
    for (int g = 0; g < kHuntGroupBoardCount; ++g) RebuildHuntGroupBoard(g);
}
// Event 53: one group's members changed; a group outside the boards changes nothing.
void OperatorConsole::RefreshHuntGroupBoard(int group) {
    if (group < 0 || group >= kHuntGroupBoardCount) return;
    RebuildHuntGroupBoard(group);
}
void OperatorConsole::RebuildHuntGroupBoard(int group) {
    if (MonitoringWindow* board = windows_.Operations(MonitoringView::HuntGroupBoard, group)) {
        board->LoadAndDrawBoard(group);
        board->DrawAllCells();
    }
}
// The window layout is the main window's: it places the open windows and writes their places.
void OperatorConsole::SaveAllWindowPositions(bool rebuildBoards) {
    host_.SaveAllWindowPositions(rebuildBoards);
}
// The board picture is one of the open monitoring windows of the register.
void OperatorConsole::DrawBoardsPicture() {
    if (MonitoringWindow* picture = windows_.Operations(MonitoringView::AllPlacas)) picture->Redraw();
}

// ---- ConsoleDialogs ---------------------------------------------------------------------------------

// The facilities window's calls: before the main window gives the window (a console made without one)
// the exchange's clock, results and controls have nobody to tell and are dropped.
void OperatorConsole::OnFacilityData(const QByteArray& data) {
    if (facilitiesWindow_) facilitiesWindow_->OnFacilityData(data);
}
// The cell detail popup: a reply while the program has no popup is dropped.
void OperatorConsole::OnCellDetails(const QByteArray& data) {
    if (cellDetails_) cellDetails_->OnCellDetails(data);
}
void OperatorConsole::CheckFacilityButton(FacilityButton button) {
    if (facilitiesWindow_) facilitiesWindow_->CheckFacilityButton(button);
}
void OperatorConsole::SetWakeUpKind(int index) {
    if (facilitiesWindow_) facilitiesWindow_->SetWakeUpKind(index);
}
void OperatorConsole::SetWakeUpTime(const QString& text) {
    if (facilitiesWindow_) facilitiesWindow_->SetWakeUpTime(text);
}
void OperatorConsole::SetTransferText(const QString& text) {
    if (facilitiesWindow_) facilitiesWindow_->SetTransferText(text);
}
void OperatorConsole::ShowPasswordResult(uint8_t result) {
    if (passwordDialog_) passwordDialog_->ShowPasswordResult(result);
}
void OperatorConsole::ShowFacilityResult(uint8_t result, uint32_t tag) {
    if (facilitiesWindow_) facilitiesWindow_->ShowFacilityResult(result, tag);
}
void OperatorConsole::SendHookOff(uint8_t result) {
    if (facilitiesWindow_) facilitiesWindow_->SendHookOff(result);
}
void OperatorConsole::OnMensagemReply(uint8_t result) {
    if (facilitiesWindow_) facilitiesWindow_->OnMensagemReply(result);
}

void OperatorConsole::OnMsgSaudReply(uint8_t result) {
    // A result that comes after the dialog closed has nobody to tell.
    if (greetingDialog_) greetingDialog_->OnPabxReply(result);
}

void OperatorConsole::StopResetTimer1() {
    if (resetWindow_) resetWindow_->StopResetTimer1();
}
void OperatorConsole::StopResetTimer2() {
    if (resetWindow_) resetWindow_->StopResetTimer2();
}
void OperatorConsole::CloseResetWindow() {
    if (resetWindow_) resetWindow_->CloseResetWindow();
}

} // namespace rudavi
