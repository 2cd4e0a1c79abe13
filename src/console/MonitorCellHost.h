// MonitorCellHost: what every monitoring window's cells need of the rest of the program - the state
// tables and the number plan they draw from, the "Cores" colours (read at every paint, the operator may
// change them while a window is open), the link to send the digits a cell dials, the attendant's drag
// and popup flags, the drag cursor and the cell detail popup. The all-extensions window's host
// (ExtensionsWindowHost) and the other windows' and boards' host (MonitorWindowHost) add what only
// their windows need; both derive from it virtually, so that one object can be the host of every
// monitoring window. The main window provides it; tests give their own. User-interface thread.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <array>
#include <cstdint>

namespace rudavi {

class PabxConfig;
struct StateTables;

class MonitorCellHost {
public:
    virtual ~MonitorCellHost() = default;

    virtual const StateTables& Tables() = 0;
    virtual const PabxConfig& Config() = 0;
    virtual std::array<uint32_t, 24> Cores() = 0;
    // Sends one command to the exchange when the link is open (nothing otherwise).
    virtual void SendToPabx(uint8_t command, const QByteArray& data) = 0;

    // The flags every monitoring window shares: a call is being dragged from a cell (a call dragged
    // out of one window is dropped on another); a right-click popup was asked for.
    virtual bool TransferDragActive() = 0;
    virtual void SetTransferDragActive(bool active) = 0;
    virtual bool DetailPopupPending() = 0;
    virtual void SetDetailPopupPending(bool pending) = 0;
    // This station is neither the day nor the night attendant of any trunk group.
    virtual bool NotAttendantStation() = 0;
    // The drag cursor while a call is dragged, the arrow again after.
    virtual void SetDragCursor(bool dragging) = 0;
    // The cell detail popup of slot `slot` (an extension slot, or the extension count + a trunk) at
    // `screenPoint`, and its close.
    virtual void ShowCellDetails(int slot, QPoint screenPoint) = 0;
    virtual void CloseCellDetails() = 0;
};

} // namespace rudavi
