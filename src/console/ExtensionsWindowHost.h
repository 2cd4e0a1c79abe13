// ExtensionsWindowHost: what the all-extensions window needs of the rest of the program - the state
// tables and the number plan it draws from, the "Cores" colours (read at every paint, the operator may
// change them while the window is open), the names of the phone book's internal entries, the link to
// send the digits a cell dials, the attendant's drag and popup flags, the drag cursor, the cell detail
// popup and the other windows a dragged call can be dropped on. The main window provides it; tests
// give their own. User-interface thread.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace rudavi {

class PabxConfig;
struct StateTables;

class ExtensionsWindowHost {
public:
    virtual ~ExtensionsWindowHost() = default;

    virtual const StateTables& Tables() = 0;
    virtual const PabxConfig& Config() = 0;
    virtual std::array<uint32_t, 24> Cores() = 0;
    // For each of `numbers`, the name of the phone book's internal entry with that number
    // (case-insensitive), or an empty text when there is none; one answer per number, in order. Looked
    // up with a statement of its own, never through the phone book window's open query.
    virtual QStringList InternalEntryNames(const QStringList& numbers) = 0;
    // The word shown before the number of an extension without a phone-book entry.
    virtual QString ExtensionWord() = 0;
    // The window's caption.
    virtual QString Caption() = 0;
    // Sends one command to the exchange when the link is open (nothing otherwise).
    virtual void SendToPabx(uint8_t command, const QByteArray& data) = 0;

    // The main window's flags: a call is being dragged from a cell; a right-click popup was asked for;
    // this station is neither the day nor the night attendant of any trunk group.
    virtual bool& TransferDragActive() = 0;
    virtual bool& DetailPopupPending() = 0;
    virtual bool NotAttendantStation() = 0;
    // The drag cursor while a call is dragged, the arrow again after.
    virtual void SetDragCursor(bool dragging) = 0;
    // The cell detail popup of extension slot `slot` at `screenPoint`, and its close.
    virtual void ShowCellDetails(int slot, QPoint screenPoint) = 0;
    virtual void CloseCellDetails() = 0;
    // A drag released outside the window: offered to the groups window and the extensions-per-group
    // boards that are open and visible, with this window's left and top in the MDI area and the
    // release point in its picture.
    virtual void OfferDrop(int sourceTop, int sourceLeft, int y, int x) = 0;
    // The window closes: the main window forgets it.
    virtual void ExtensionsWindowClosed() = 0;
};

} // namespace rudavi
