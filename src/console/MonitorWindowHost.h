// MonitorWindowHost: what the trunks, hunt-groups and queue windows and the status boards need of the
// rest of the program - the state tables and the number plan they draw from, the "Cores" colours (read
// at every paint), their captions, the link to send what a cell dials, the attendant's drag and popup
// flags shared with the extensions window, the drag cursor, the cell detail popup, the other windows
// a dragged call can be dropped on, and the main window's slot each of them is kept in. The main
// window provides it; tests give their own. User-interface thread.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>

class QWidget;

namespace rudavi {

class CallDropTarget;
class PabxConfig;
struct StateTables;

class MonitorWindowHost {
public:
    virtual ~MonitorWindowHost() = default;

    virtual const StateTables& Tables() = 0;
    virtual const PabxConfig& Config() = 0;
    virtual std::array<uint32_t, 24> Cores() = 0;
    // Language text "PrgStts" n: 1 trunks, 2 groups, 3 queue, 4 bundles, 5 bundle board, 6 group board.
    virtual QString StatusCaption(int n) = 0;
    // Sends one command to the exchange when the link is open (nothing otherwise).
    virtual void SendToPabx(uint8_t command, const QByteArray& data) = 0;

    // The main window's flags, shared by every monitoring window: a call is being dragged from a cell;
    // a right-click popup was asked for; this station is neither the day nor the night attendant of
    // any trunk group.
    virtual bool& TransferDragActive() = 0;
    virtual bool& DetailPopupPending() = 0;
    virtual bool NotAttendantStation() = 0;
    virtual void SetDragCursor(bool dragging) = 0;
    // The cell detail popup of slot `slot` (an extension slot, or the extension count + a trunk) at
    // `screenPoint`, and its close.
    virtual void ShowCellDetails(int slot, QPoint screenPoint) = 0;
    virtual void CloseCellDetails() = 0;

    // A drag released outside its window, at (x, y) of that window whose frame is at (sourceLeft,
    // sourceTop) of the MDI area: offered to the open, visible drop targets other than `source` until
    // one takes it - the extensions window, the groups window, then each extensions-per-group board;
    // with `groupsFirst` (a drag out of a group board) the groups window before the extensions window.
    virtual void OfferDrop(const CallDropTarget* source, bool groupsFirst, int sourceTop, int sourceLeft,
                           int y, int x) = 0;
    // The window closes: the main window forgets it (clears its slot).
    virtual void MonitorWindowClosed(QWidget* window) = 0;
};

} // namespace rudavi
