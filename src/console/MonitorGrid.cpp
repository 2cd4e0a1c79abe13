/*
 * Lays out, hit-tests, labels and dials the cells of the trunks, groups and queue windows and of
 * the boards, and fills the boards' member lists from the configuration and the state tables. Row
 * windows fill rows left to right from cell 0 in the corner, while the queue fills columns top to
 * bottom; each press and release index inverts the matching placement. Member lists are fixed
 * arrays packed from the front, with 255 in every place left over.
 */
#include "console/MonitorGrid.h"

#include "config/PabxConfig.h"
#include "link/StateTables.h"

#include <algorithm>

namespace rudavi::MonitorGrid {

using MonitorCell::kCellHeight;
using MonitorCell::kCellWidth;
using MonitorCell::kMargin;

int RowCellCount(int windowWidth) {
    return std::max(1, (windowWidth - 9) / kCellWidth);
}

int QueueRowCount(int windowHeight) {
    return std::max(1, (windowHeight - 29) / kCellHeight);
}

MonitorCell::CellPlace RowPlace(int position, int columns) {
    const int n = std::max(1, columns);
    // With 9 columns, position 10 is column 1, row 1, so (36, 27).
    return {kCellWidth * (position % n) + kMargin, kCellHeight * (position / n) + kMargin};
}

MonitorCell::CellPlace QueuePlace(int position, int rows) {
    const int r = std::max(1, rows);
    return {kCellWidth * (position / r) + kMargin, kCellHeight * (position % r) + kMargin};
}

int PressIndex(int x, int y, int columns) {
    // Cells start at row 0 here, so there is no row offset: a press at (40, 30) with 9 columns
    // gives 1 * 9 + 1 = 10, the cell placed above.
    return ((y - 4) / kCellHeight) * columns + (x - 4) / kCellWidth;
}

int ReleaseIndex(int x, int y, int columns) {
    return ((y + 3) / kCellHeight) * columns + (x + 9) / kCellWidth;
}

int QueuePressIndex(int x, int y, int rows) {
    // With 11 rows, a press at (40, 30) gives 1 + 1 * 11 = 12, matching QueuePlace(12, 11) = (36,
    // 27).
    return (y - 4) / kCellHeight + ((x - 4) / kCellWidth) * rows;
}

QString TrunkText(int trunk) {
    // Trunks show 1-based: trunk 0 reads "T1".
    return QStringLiteral("T") + QString::number(trunk + 1);
}

QString GroupText(int group) {
    return QStringLiteral("G") + QString::number(group);
}

QString BundleText(int bundle) {
    return QStringLiteral("F") + QString::number(bundle);
}

QString QueuePlaceText(const PabxConfig& config, uint8_t entry) {
    if (entry < config.ExtensionCount()) return config.ExtensionNumberText(entry);
    // With an extension count of 100, entry 102 reads "T3".
    return TrunkText(entry - config.ExtensionCount());
}

QString TrunkDialDigits(const PabxConfig& config, uint32_t state, int trunk) {
    // Two digits with a leading zero: trunk 4 gives "05", so an idle trunk dials the renumbered
    // "6" followed by "05".
    const QString number = QString::asprintf("%02d", trunk + 1);
    switch (state) {
    case kTrunkStateIdleAnalogue:
    case kTrunkStateIdleDigital:
        return config.RenumberFirstDigit(QStringLiteral("6")) + number;
    case kTrunkStateEvent21:
        return config.RenumberFirstDigit(QStringLiteral("68")) + number;
    default:
        return {};
    }
}

QString GroupDialDigits(int group) {
    // Group 3 dials "733".
    return QString::number(kHuntGroupDialBase + group);
}

QString BundleDialDigits(int bundle) {
    // Bundle 10 dials "0"; bundle 2 dials "82".
    return bundle == kDefaultBundle ? QStringLiteral("0") : QStringLiteral("8") + QString::number(bundle);
}

std::array<uint8_t, kBundleBoardPlaces> BundleMembers(const PabxConfig& config, int bundle) {
    std::array<uint8_t, kBundleBoardPlaces> places;
    places.fill(kEmptyPlace);
    size_t next = 0;
    // Capping at 64 keeps `next` inside the array however many trunks are configured.
    const int trunks = std::min(config.TrunkCount(), kBundleBoardPlaces);
    for (int t = 0; t < trunks; ++t) {
        // A trunk outside every bundle reads as dashes, which is no number.
        bool ok = false;
        const int group = config.TrunkGroupOfTrunkText(t).toInt(&ok);
        if (ok && group == bundle) places[next++] = uint8_t(t);
    }
    return places;
}

std::array<uint8_t, kGroupBoardPlaces> GroupMembers(const PabxConfig& config, const StateTables& tables,
                                                    int group) {
    std::array<uint8_t, kGroupBoardPlaces> places;
    places.fill(kEmptyPlace);
    size_t next = 0;
    for (int code = 0; code <= MonitorCell::kLastExtensionCode; ++code) {
        const uint8_t slot = config.SlotOfCode(code);
        // Codes without a slot, or with a slot past the hunt-group table, are skipped before
        // indexing.
        if (slot == kEmptyPlace || slot >= tables.ExtensionHuntGroups.size()) continue;
        // The state table is indexed by code, the hunt-group table by slot.
        if (!MonitorCell::IsBusyState(tables.ExtensionStateTable[size_t(code)].state)) continue;
        // 255 is no group; a group number never equals it as the boards are 0..14.
        if (tables.ExtensionHuntGroups[slot] != group) continue;
        // There are at most 201 codes, one per place, so `next` stays in range.
        places[next++] = uint8_t(code);
    }
    return places;
}

} // namespace rudavi::MonitorGrid
