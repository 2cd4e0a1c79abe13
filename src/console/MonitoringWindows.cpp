/*
 * Maps every view and board to a fixed index in one array; each entry holds a guarded window
 * pointer, a tracked flag and the role pointers. Indices 0..5 are the views by their enum value,
 * then the hunt-group boards, then the trunk-group boards. Open fills an entry, Forget resets it,
 * and every lookup goes through OpenEntry, which alone decides whether an entry counts as open.
 */
#include "console/MonitoringWindows.h"

namespace rudavi {

int MonitoringWindows::SlotIndex(MonitoringView view, int board) {
    switch (view) {
    case MonitoringView::HuntGroupBoard:
        // Board 3 maps to 6 + 3 = 9; a negative or out-of-range board gives -1.
        return board >= 0 && board < kHuntGroupBoardCount ? kViewSlots + board : -1;
    case MonitoringView::TrunkGroupBoard:
        // Trunk-group boards follow the last hunt-group board.
        return board >= 0 && board < kTrunkGroupBoardCount ? kViewSlots + kHuntGroupBoardCount + board : -1;
    case MonitoringView::Ramais:
    case MonitoringView::Troncos:
    case MonitoringView::Grupos:
    case MonitoringView::FilaL:
    case MonitoringView::Feixes:
    case MonitoringView::AllPlacas:
        // The views come one each; a board number says nothing for them.
        return static_cast<int>(view);
    }
    // Reached only for a value outside the listed enumerators.
    return -1;
}

bool MonitoringWindows::ValidSlot(MonitoringView view, int board) {
    return SlotIndex(view, board) >= 0;
}

bool MonitoringWindows::Open(MonitoringView view, int board, QObject* window, const Roles& roles) {
    const int index = SlotIndex(view, board);
    if (index < 0) return false;
    Entry& entry = entries_[static_cast<size_t>(index)];
    entry.window = window;
    // Only a real window is tracked; with a null window the entry stays open through its roles.
    entry.tracked = window != nullptr;
    entry.roles = roles;
    // Only the all-extensions view shows the extensions' cells; another window's are not looked at.
    if (view != MonitoringView::Ramais) entry.roles.extensions = nullptr;
    return true;
}

void MonitoringWindows::Forget(MonitoringView view, int board) {
    const int index = SlotIndex(view, board);
    // A default Entry is untracked and has no roles, so OpenEntry reads it as closed.
    if (index >= 0) entries_[static_cast<size_t>(index)] = Entry{};
}

void MonitoringWindows::Forget(const QObject* window) {
    if (!window) return;
    for (Entry& entry : entries_)
        if (entry.tracked && entry.window == window) entry = Entry{};
}

const MonitoringWindows::Entry* MonitoringWindows::OpenEntry(MonitoringView view, int board) const {
    const int index = SlotIndex(view, board);
    if (index < 0) return nullptr;
    const Entry& entry = entries_[static_cast<size_t>(index)];
    // QPointer clears itself when the QObject is destroyed, so a deleted window reads as closed
    // without a Forget.
    if (entry.tracked) return entry.window ? &entry : nullptr;
    const Roles& r = entry.roles;
    // An untracked entry is open while any role is set.
    return r.operations || r.cells || r.extensions || r.dropTarget ? &entry : nullptr;
}

QObject* MonitoringWindows::Window(MonitoringView view, int board) const {
    const Entry* entry = OpenEntry(view, board);
    // An open untracked entry yields a null window but still has its roles.
    return entry ? entry->window.data() : nullptr;
}

bool MonitoringWindows::IsOpen(MonitoringView view, int board) const {
    return OpenEntry(view, board) != nullptr;
}

MonitoringWindow* MonitoringWindows::Operations(MonitoringView view, int board) const {
    const Entry* entry = OpenEntry(view, board);
    return entry ? entry->roles.operations : nullptr;
}

StatusCellView* MonitoringWindows::Cells(MonitoringView view, int board) const {
    const Entry* entry = OpenEntry(view, board);
    return entry ? entry->roles.cells : nullptr;
}

CallDropTarget* MonitoringWindows::DropTarget(MonitoringView view, int board) const {
    const Entry* entry = OpenEntry(view, board);
    return entry ? entry->roles.dropTarget : nullptr;
}

ExtensionCellView* MonitoringWindows::ExtensionsWindow() const {
    // Views ignore the board number, so 0 is just a placeholder.
    const Entry* entry = OpenEntry(MonitoringView::Ramais, 0);
    return entry ? entry->roles.extensions : nullptr;
}

} // namespace rudavi
