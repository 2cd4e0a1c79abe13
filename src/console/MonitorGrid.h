// MonitorGrid: the cells of the trunks, hunt-groups and attendant-queue windows and of the status
// boards (the trunk bundles, one bundle's trunks, one hunt group's busy members) - where each cell
// sits, which cell a press or a release finds, what a cell shows, the digits a double click dials and
// which trunks and extensions a board lists. Plain functions over numbers, beside MonitorCell (the
// extensions window's grid), so that the windows only draw and send what these decide.
// QtCore only; any thread.
#pragma once

#include "console/MonitorCell.h"

#include <QString>
#include <array>
#include <cstdint>

namespace rudavi {

class PabxConfig;
struct StateTables;

namespace MonitorGrid {

// The attendant queue has 20 places; a bundle board up to 64 trunks; a group board one place for
// every extension code.
constexpr int kQueuePlaces = 20;
constexpr int kBundleBoardPlaces = 64;
constexpr int kGroupBoardPlaces = 201;
constexpr uint8_t kEmptyPlace = 255;
// The bundle that is dialled as "0" (the exchange's default outgoing route); the others as "8" + p.
constexpr int kDefaultBundle = 10;
// A hunt group is dialled as 730 + g.
constexpr int kHuntGroupDialBase = 730;
// Display states the windows draw in place of the table's: an empty queue place and a bundle board's
// trunk that is not there (the attention look), and a waiting call in the queue.
constexpr uint32_t kStateEmptyPlace = 24;
constexpr uint32_t kStateQueuedCall = 22;

// ---- Layout. Every window's count is at least 1, so that a narrow or short window never divides by
// zero; divisions truncate toward zero (a release outside the picture can be negative).
// Cells per row of the trunks and groups windows and the boards.
int RowCellCount(int windowWidth);
// Rows per column of the queue window, whose places run down the columns.
int QueueRowCount(int windowHeight);
// Cell p of a row-major window: column p mod n, row p div n.
MonitorCell::CellPlace RowPlace(int position, int columns);
// Place i of the queue: column i div rows, row i mod rows.
MonitorCell::CellPlace QueuePlace(int position, int rows);
// The cell a press at (x, y) finds; may be negative or beyond the window's cells.
int PressIndex(int x, int y, int columns);
// The cell a dragged call released at (x, y) lands on; rounds toward the nearer cell.
int ReleaseIndex(int x, int y, int columns);
int QueuePressIndex(int x, int y, int rows);

// ---- What the cells show.
QString TrunkText(int trunk);   // "T" + (t + 1)
QString GroupText(int group);   // "G" + g
QString BundleText(int bundle); // "F" + p
// A queue place holds an extension slot below the extension count, else a trunk past it.
QString QueuePlaceText(const PabxConfig& config, uint8_t entry);
constexpr uint32_t QueuePlaceState(uint8_t entry) {
    return entry == kEmptyPlace ? kStateEmptyPlace : kStateQueuedCall;
}
// A bundle board shows a trunk that is not there (state 0) with the attention look.
constexpr uint32_t BundleBoardState(uint32_t trunkState) {
    return trunkState == 0 ? kStateEmptyPlace : trunkState;
}

// ---- The digits a double click dials (empty: nothing).
// An idle trunk is seized by "6" + its two-digit number, a trunk in state 19 picked up by "68" + it;
// the first digit renumbered, the digits sent without renumbering.
QString TrunkDialDigits(const PabxConfig& config, uint32_t state, int trunk);
// A hunt group: 730 + g, sent renumbered.
QString GroupDialDigits(int group);
// A bundle: "0" for the default route, "8" + p for the others, sent renumbered.
QString BundleDialDigits(int bundle);

// ---- The boards' members, in board order, the free places 255.
// The trunks below the trunk count whose bundle is `bundle`.
std::array<uint8_t, kBundleBoardPlaces> BundleMembers(const PabxConfig& config, int bundle);
// The extension codes with a number, busy as the extensions window's busy list has it (neither state 0
// nor the idle state 1), whose slot is in hunt group `group` now.
std::array<uint8_t, kGroupBoardPlaces> GroupMembers(const PabxConfig& config, const StateTables& tables,
                                                    int group);
// The first place holding `value` among the first `count`, -1 for none.
template <size_t N> int PlaceOf(const std::array<uint8_t, N>& places, int value, int count = int(N)) {
    for (int p = 0; p < count && p < int(N); ++p)
        if (places[size_t(p)] == value) return p;
    return -1;
}
// Removes every place holding `value`, the later places moving up; true when one was removed.
template <size_t N> bool RemoveMember(std::array<uint8_t, N>& places, int value) {
    size_t out = 0;
    for (size_t p = 0; p < N; ++p)
        if (places[p] != value) places[out++] = places[p];
    const bool removed = out < N;
    for (; out < N; ++out) places[out] = kEmptyPlace;
    return removed;
}

} // namespace MonitorGrid
} // namespace rudavi
