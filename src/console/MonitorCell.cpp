/*
 * Decides, from a cell's display state, which frame and overlay pictures it shows, its fill colour
 * from the "Cores" table and the digits a double click dials. It also converts between extension
 * codes or busy-list positions and pixel places, in both directions: the painter uses the look and
 * colour functions for each cell, and the windows use the place functions to draw and the index
 * functions to hit-test. Every function depends only on its arguments, so the same state always
 * gives the same look.
 */
#include "console/MonitorCell.h"

#include "config/PabxConfig.h"

#include <algorithm>

namespace rudavi::MonitorCell {

CellLook GridCellLook(uint32_t state) {
    CellLook look;
    look.inUse = state != 0;
    switch (state) {
    case 8:
    case 20:
        look.overlayIcon = kIconHeld;
        break;
    case 13:
        look.overlayIcon = kIconIntrusion;
        break;
    case 6:
        look.overlayIcon = kIconRinging;
        break;
    case 7:
        look.overlayIcon = kIconParked;
        break;
    case 24:
        look.overlayIcon = kIconAttention;
        break;
    default:
        break;
    }
    return look;
}

int ListOverlayIcon(uint32_t state) {
    switch (state) {
    case 8:
    case 20:
        return kIconHeld;
    case 13:
        return kIconListIntrusion;
    case 6:
        return kIconListRinging;
    case 7:
        return kIconListParked;
    default:
        return kNoIcon;
    }
}

// The stored byte order is blue-green-red from the top, so it is swapped and full alpha forced:
// 0x00336699 gives red 0x99, green 0x66, blue 0x33, so 0xFF996633.
uint32_t CoresToRgb(uint32_t coresValue) {
    const uint32_t red = coresValue & 0xFF;
    const uint32_t green = (coresValue >> 8) & 0xFF;
    const uint32_t blue = (coresValue >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// States 0..23 index the table directly; 24 and anything above it get the fixed orange rather than
// reading past the array.
uint32_t StateFillRgb(uint32_t state, const std::array<uint32_t, 24>& cores) {
    return state < cores.size() ? CoresToRgb(cores[state]) : kBeyondCoresRgb;
}

uint32_t TextRgb(const std::array<uint32_t, 24>& cores) {
    // Text uses entry 0, the same colour as the fill of state 0.
    return CoresToRgb(cores[0]);
}

QString CellNumberText(const PabxConfig& config, int code) {
    // Code 0 gives "9", code 1 gives "200", code 200 gives "399", before the configured
    // first-digit renumbering.
    return config.RenumberFirstDigit(code == 0 ? QStringLiteral("9") : QString::number(code + 199));
}

int CellTextX(const QString& text, int x) {
    // Three pixels per character shifts the text left from x + 13: "200" at x = 4 starts at 4 + 13
    // - 9 = 8.
    return x + 13 - 3 * int(text.size());
}

int GridColumnCount(int windowWidth) {
    // Width 300 gives (300 - 9) / 32 = 9 columns; any width under 41 still gives 1.
    return std::max(1, (windowWidth - 9) / kCellWidth);
}

int ListRowCount(int windowHeight) {
    // Height 300 gives (300 - 29) / 23 = 11 rows.
    return std::max(1, (windowHeight - 29) / kCellHeight);
}

CellPlace GridCellPlace(int code, int columns) {
    const int n = std::max(1, columns);
    // With 9 columns, code 0 lands at column 8, row 0, so (260, 4); code 1 at column 0, row 1, so
    // (4, 27); code 10 wraps to column 0, row 2, so (4, 50).
    const int column = code == 0 ? n - 1 : (code - 1) % n;
    const int row = code == 0 ? 0 : (code - 1) / n + 1;
    return {kCellWidth * column + kMargin, kCellHeight * row + kMargin};
}

CellPlace ListEntryPlace(int position, int rows) {
    const int r = std::max(1, rows);
    // With 11 rows, position 12 is column 1, row 1, so (164, 27).
    return {kListEntryWidth * (position / r) + kMargin, kCellHeight * (position % r) + kMargin};
}

int GridPressIndex(int x, int y, int columns) {
    // Inverts the grid placement: subtract the margin, drop row 0, add 1 for code 1. With 9
    // columns a press at (40, 30) gives 0 * 9 + 1 + 1 = 2; a press in row 0, column 8 gives -9 + 8
    // + 1 = 0, the operator cell.
    return ((y - 4) / kCellHeight - 1) * columns + (x - 4) / kCellWidth + 1;
}

int GridReleaseIndex(int x, int y, int columns) {
    // Offsets are added instead of the margin subtracted: a release at (20, 20) gives (23 / 23 -
    // 1) * 9 + 29 / 32 + 1 = 1.
    return ((y + 3) / kCellHeight - 1) * columns + (x + 9) / kCellWidth + 1;
}

int ListPressIndex(int x, int y, int rows) {
    // With 11 rows a press at (170, 30) gives 1 * 11 + 1 = 12, the entry placed at (164, 27).
    return ((x - 4) / kListEntryWidth) * rows + (y - 4) / kCellHeight;
}

int ListReleaseIndex(int x, int y, int rows) {
    return ((x + 3) / kListEntryWidth) * rows + (y + 9) / kCellHeight;
}

QString DoubleClickDigits(const PabxConfig& config, uint32_t state, const QString& number,
                          bool notAttendantStation) {
    // States 1, 6, 7, 10, 11, 13 and 14 dial the shown number unchanged; any state not listed
    // dials nothing.
    switch (state) {
    case 1:
    case 6:
    case 7:
    case 10:
    case 11:
    case 13:
    case 14:
        return number;
    case 2:
        // A call for the attendant: only an attendant station picks it up.
        return notAttendantStation ? QString() : number;
    case 3:
        // State 3 prefixes the renumbered "7", and only at an attendant station.
        return notAttendantStation ? QString() : config.RenumberFirstDigit(QStringLiteral("7")) + number;
    case 4:
        return config.RenumberFirstDigit(QStringLiteral("5")) + number;
    default:
        return {};
    }
}

// Entries are moved out into key/entry pairs, sorted, and moved back. Because the position is part
// of the key, a name that is a prefix of another compares its digits against the longer name's
// characters: "Ana" at position 5 ("Ana005") sorts after "Ana B" at 0 ("Ana B000").
void SortActiveList(std::vector<ActiveEntry>& entries) {
    // The position in the key makes every key distinct, so equal names keep the order they came in.
    auto key = [](const ActiveEntry& e) { return e.name + QString::asprintf("%03d", e.position); };
    std::vector<std::pair<QString, ActiveEntry>> keyed;
    keyed.reserve(entries.size());
    for (auto& e : entries) keyed.emplace_back(key(e), std::move(e));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    entries.clear();
    for (auto& [k, e] : keyed) {
        // Positions become 0..n-1 in the new order, so the next sort's keys follow this order.
        e.position = int(entries.size());
        entries.push_back(std::move(e));
    }
}

QString FallbackEntryName(const QString& extensionWord, const QString& number) {
    // The five leading blanks are part of the name text itself.
    return QStringLiteral("     ") + extensionWord + QLatin1Char(' ') + number;
}

} // namespace rudavi::MonitorCell
