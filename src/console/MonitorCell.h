// MonitorCell: what a monitoring cell shows for each display state and where it sits - the pictures,
// the colours and the number text of a cell, the grid and list layouts of the extensions window, the
// cell under the mouse, the digits a double click dials and the order of the busy-extensions list.
// Plain functions over numbers, so that the painter and the windows only draw what these decide.
// QtCore only; any thread.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace rudavi {

class PabxConfig;

namespace MonitorCell {

// A grid cell is 32 x 23 pixels; the grid starts 4 pixels in from the picture's corner. A list entry
// of the busy-extensions list is 160 pixels wide and as high as a cell.
constexpr int kCellWidth = 32;
constexpr int kCellHeight = 23;
constexpr int kMargin = 4;
constexpr int kListEntryWidth = 160;
// Extension number codes run 0 (the operator position) to 200.
constexpr int kLastExtensionCode = 200;
constexpr int kNoIcon = -1;

// The roles of the fourteen pictures of the cells' icon list.
enum CellIcon : int {
    kIconAttention = 0,  // overlay of state 24
    kIconInUse = 1,      // the frame of a cell in use, its inside filled with the state's colour
    kIconBase = 2,       // the frame of every cell, and the whole of an idle one
    kIconHeld = 4,       // overlay of states 8 and 20 (grid and list)
    kIconIntrusion = 5,  // overlay of state 13 in the grid
    kIconRinging = 6,    // overlay of state 6 in the grid
    kIconParked = 7,     // overlay of state 7 in the grid
    kIconListLeft = 8,   // left end of a list entry
    kIconListRight = 10, // right end of a list entry, where its overlay goes
    kIconListIntrusion = 11,
    kIconListRinging = 12,
    kIconListParked = 13,
    kIconCount = 14,
};

// What a grid cell in display state `state` shows: the base frame, then (unless idle) the in-use frame
// filled from (x + 1, y + 1) with the state's background, then an overlay.
struct CellLook {
    bool inUse = false;
    int overlayIcon = kNoIcon;
    bool operator==(const CellLook&) const = default;
};
CellLook GridCellLook(uint32_t state);
// The overlay drawn at the right end of a list entry in `state` (kNoIcon for none).
int ListOverlayIcon(uint32_t state);

// A "Cores" value holds red in the low byte, green in the next and blue in the third; as 0xAARRGGBB.
uint32_t CoresToRgb(uint32_t coresValue);
// The background of a cell in use: colour `state` of "Cores" (read at every paint, as the operator
// may change them). The section has no colour for the states beyond its last key (24, a call that
// needs the operator's attention): those get a fixed light orange.
constexpr uint32_t kBeyondCoresRgb = 0xFFFFC080;
uint32_t StateFillRgb(uint32_t state, const std::array<uint32_t, 24>& cores);
uint32_t TextRgb(const std::array<uint32_t, 24>& cores);

// The number a cell shows: code 0 shows "9", code c shows c + 199, the first digit renumbered.
QString CellNumberText(const PabxConfig& config, int code);
// Where a cell's text starts: centred on the cell for the fixed-pitch 8-point font.
int CellTextX(const QString& text, int x);
constexpr int CellTextY(int y) {
    return y + 3;
}

// ---- Layout. Divisions truncate toward zero, as the picture's coordinates can be negative when the
// mouse is released outside it. A window too small for one column or row still gets one: the layout
// never divides by zero.
int GridColumnCount(int windowWidth);
int ListRowCount(int windowHeight);
struct CellPlace {
    int x = 0;
    int y = 0;
    bool operator==(const CellPlace&) const = default;
};
// Code 0 sits in row 0, last column; code c in column (c - 1) mod n, row (c - 1) div n + 1.
CellPlace GridCellPlace(int code, int columns);
// Position p of the list: column p div r, row p mod r.
CellPlace ListEntryPlace(int position, int rows);
// The code under a press at (x, y); may be negative (row 0 left of the operator cell) or above 200.
int GridPressIndex(int x, int y, int columns);
// The code a drag released at (x, y) lands on; the release rounds toward the nearer cell.
int GridReleaseIndex(int x, int y, int columns);
int ListPressIndex(int x, int y, int rows);
int ListReleaseIndex(int x, int y, int rows);
constexpr bool IsExtensionCode(int k) {
    return k >= 0 && k <= kLastExtensionCode;
}

// The digits a double click on an extension in `state` showing `number` dials, empty for none: a call
// waiting or ringing is picked up, a busy extension is called or intruded on.
QString DoubleClickDigits(const PabxConfig& config, uint32_t state, const QString& number,
                          bool notAttendantStation);

// ---- The busy-extensions list.
// An extension is busy - listed by the extensions window's busy list and by the hunt-group boards -
// when it has a call or a service on it: not idle (display state 1) and not a number without an
// extension (state 0). Both windows ask here so that they always list the same extensions.
constexpr bool IsBusyState(uint32_t state) {
    return state != 0 && state != 1;
}
struct ActiveEntry {
    QString name;
    int code = 0;
    int position = 0; // place in the sorted list, 0-based
};
// Sorts by name, case-insensitively; equal names keep their earlier order (the key is the name
// followed by the three-digit position). Renumbers `position` and orders the vector by it.
void SortActiveList(std::vector<ActiveEntry>& entries);
// The name of an extension that has no phone-book entry: five blanks, the "extension" text, its number.
QString FallbackEntryName(const QString& extensionWord, const QString& number);

} // namespace MonitorCell
} // namespace rudavi
