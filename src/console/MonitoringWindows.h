// MonitoringWindows: the console's register of its open monitoring windows - the six views (all
// extensions, trunks, groups, queue, trunk groups, the board picture) and the boards of hunt groups
// 0..14 and trunk groups 0..10 - and the one place that answers "which window shows this": the status
// events' redraws find the all-extensions window, the trunks and queue windows and the boards here, the
// window layout the window it places, a dragged call the windows it may be dropped on.
//
// What a window is to the console (redrawn from the state tables, a cell view of the status events, a
// drop target) is known from its class when the window is registered, so nothing here has to ask a
// window what it is; a window deleted reads as closed at once.
// The main window makes each window through its window factory, puts it in its MDI area and registers
// it here; the console's own windows take themselves out when they close.
//
// Owned by the operator console for the run. QtCore only; user-interface thread, also read from inside
// the byte-receive path (nothing here opens a modal box).
#pragma once

#include "console/CallDropTarget.h"
#include "console/ExtensionCellView.h"
#include "console/StatusCellView.h"
#include "link/MonitoringWindow.h"
#include "settings/MonitoringView.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <concepts>
#include <type_traits>

namespace rudavi {

class MonitoringWindows {
public:
    // The parts of an open window the console talks to (null: the window is not that).
    struct Roles {
        MonitoringWindow* operations = nullptr;
        StatusCellView* cells = nullptr;
        ExtensionCellView* extensions = nullptr;
        CallDropTarget* dropTarget = nullptr;
    };

    // The slot exists: a view (its board number is not looked at), or a board of a group the board kind
    // has.
    static bool ValidSlot(MonitoringView view, int board);

    // The roles a window of class `Window` has, decided by its class at compile time.
    template <typename Window> static Roles RolesOf(Window* window) {
        Roles roles;
        roles.operations = FaceOf<MonitoringWindow>(window);
        roles.cells = FaceOf<StatusCellView>(window);
        roles.extensions = FaceOf<ExtensionCellView>(window);
        roles.dropTarget = FaceOf<CallDropTarget>(window);
        return roles;
    }

    // `window` is now the open window of `view` (board `board`), with every role its class implements.
    // False for a slot that does not exist.
    template <std::derived_from<QObject> Window> bool Open(MonitoringView view, int board, Window* window) {
        return Open(view, board, window, RolesOf(window));
    }
    // The same with the roles given: a window that is not a QObject (null `window`) stays open until
    // it is forgotten. The extension cells are taken from the all-extensions view only.
    bool Open(MonitoringView view, int board, QObject* window, const Roles& roles);
    // The slot reads as closed; closing the window itself is its owner's business.
    void Forget(MonitoringView view, int board = 0);
    // Every slot that holds `window` reads as closed.
    void Forget(const QObject* window);

    // The open window of a slot (null while closed, or for a window that is not a QObject).
    QObject* Window(MonitoringView view, int board = 0) const;
    bool IsOpen(MonitoringView view, int board = 0) const;
    // Its parts, null while it is closed or when it is not that.
    MonitoringWindow* Operations(MonitoringView view, int board = 0) const;
    StatusCellView* Cells(MonitoringView view, int board = 0) const;
    CallDropTarget* DropTarget(MonitoringView view, int board = 0) const;
    // The all-extensions window while it is open.
    ExtensionCellView* ExtensionsWindow() const;

private:
    template <typename Face, typename Window> static Face* FaceOf(Window* window) {
        if constexpr (std::is_convertible_v<Window*, Face*>)
            return window;
        else
            return nullptr;
    }

    struct Entry {
        QPointer<QObject> window;
        // Without a QObject the roles alone say the slot is open.
        bool tracked = false;
        Roles roles;
    };
    static constexpr int kViewSlots = 6;
    static constexpr int kSlotCount = kViewSlots + kHuntGroupBoardCount + kTrunkGroupBoardCount;
    // The slot's index, or -1 for one that does not exist.
    static int SlotIndex(MonitoringView view, int board);
    // The slot's entry while its window is open, else null.
    const Entry* OpenEntry(MonitoringView view, int board) const;

    std::array<Entry, kSlotCount> entries_{};
};

} // namespace rudavi
