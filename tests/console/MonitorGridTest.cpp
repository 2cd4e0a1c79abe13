// The trunks, hunt-groups and queue windows' and the boards' cells as tables: where each cell sits
// (row-major grids, the queue down its columns), which cell a press or a release finds, what a cell
// shows, the digits a double click dials and which trunks and extensions a board lists.
#include "console/MonitorGrid.h"
#include "config/PabxConfig.h"
#include "link/StateTables.h"
#include "support/StandardConfig.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using namespace MonitorGrid;
using MonitorCell::CellPlace;

TEST(MonitorGridTest, CountsNeverReachZero) {
    struct Row {
        int size;
        int columns;
        int rows;
    };
    const Row rows[] = {{652, 20, 27}, {108, 3, 3}, {260, 7, 10}, {41, 1, 1},
                        {40, 1, 1},    {0, 1, 1},   {-30, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(RowCellCount(row.size), row.columns);
        EXPECT_EQ(QueueRowCount(row.size), row.rows);
    }
}

TEST(MonitorGridTest, PlacesRunAlongRowsAndTheQueueDownColumns) {
    EXPECT_EQ(RowPlace(0, 3), (CellPlace{4, 4}));
    EXPECT_EQ(RowPlace(2, 3), (CellPlace{68, 4}));
    EXPECT_EQ(RowPlace(3, 3), (CellPlace{4, 27}));
    EXPECT_EQ(RowPlace(5, 0), (CellPlace{4, 119})); // a count of 0 lays out as one column
    // A queue 260 pixels high has 10 rows: place 10 is at column 1, row 0.
    const int rows = QueueRowCount(260);
    EXPECT_EQ(QueuePlace(9, rows), (CellPlace{4, 211}));
    EXPECT_EQ(QueuePlace(10, rows), (CellPlace{36, 4}));
    EXPECT_EQ(QueuePlace(19, rows), (CellPlace{36, 211}));
}

TEST(MonitorGridTest, PressAndReleaseFindTheCell) {
    struct Row {
        const char* name;
        int x, y, columns;
        int press, release, queue;
    };
    const Row rows[] = {
        {"first cell", 10, 10, 20, 0, 0, 0},
        {"second row", 10, 30, 20, 20, 20, 1},
        {"second column", 40, 10, 3, 1, 1, 3},
        {"edge of the margin", 4, 4, 3, 0, 0, 0},
        {"release rounds to the right", 27, 10, 3, 0, 1, 0},
        {"release rounds down", 10, 20, 3, 0, 3, 0},
        // Truncation toward zero: a point just left or above the margin is still cell 0.
        {"left of the margin", 1, 10, 3, 0, 0, 0},
        {"far left", -40, 10, 3, -1, 0, -3},
        {"far above", 10, -40, 3, -3, -3, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PressIndex(row.x, row.y, row.columns), row.press);
        EXPECT_EQ(ReleaseIndex(row.x, row.y, row.columns), row.release);
        EXPECT_EQ(QueuePressIndex(row.x, row.y, row.columns), row.queue);
    }
}

TEST(MonitorGridTest, CellTexts) {
    const PabxConfig config = StandardConfig();
    EXPECT_EQ(TrunkText(0), "T1");
    EXPECT_EQ(TrunkText(9), "T10");
    EXPECT_EQ(GroupText(0), "G0");
    EXPECT_EQ(GroupText(14), "G14");
    EXPECT_EQ(BundleText(10), "F10");
    const int e = config.ExtensionCount();
    EXPECT_EQ(QueuePlaceText(config, 0), config.ExtensionNumberText(0));
    EXPECT_EQ(QueuePlaceText(config, uint8_t(e)), "T1");
    EXPECT_EQ(QueuePlaceText(config, uint8_t(e + 5)), "T6");
    EXPECT_EQ(QueuePlaceState(255), kStateEmptyPlace);
    EXPECT_EQ(QueuePlaceState(0), kStateQueuedCall);
    EXPECT_EQ(QueuePlaceState(uint8_t(e + 1)), kStateQueuedCall);
    EXPECT_EQ(BundleBoardState(0), kStateEmptyPlace);
    EXPECT_EQ(BundleBoardState(15), 15u);
}

TEST(MonitorGridTest, DialDigits) {
    const PabxConfig config = StandardConfig();
    struct Row {
        uint32_t state;
        int trunk;
        const char* digits;
    };
    const Row rows[] = {{15, 0, "601"}, {23, 11, "612"}, {19, 5, "6806"}, {0, 5, ""},
                        {16, 5, ""},    {21, 5, ""},     {24, 5, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        EXPECT_EQ(TrunkDialDigits(config, row.state, row.trunk), row.digits);
    }
    EXPECT_EQ(GroupDialDigits(0), "730");
    EXPECT_EQ(GroupDialDigits(3), "733");
    EXPECT_EQ(GroupDialDigits(14), "744");
    EXPECT_EQ(BundleDialDigits(10), "0");
    EXPECT_EQ(BundleDialDigits(2), "82");
    EXPECT_EQ(BundleDialDigits(0), "80");
    // What goes on the line with the standard plan.
    EXPECT_EQ(config.PackDigits(TrunkDialDigits(config, 19, 5), false), QByteArray("\x68\xA6"));
    EXPECT_EQ(config.PackDigits(GroupDialDigits(3), true), QByteArray("\x73\x30"));
    EXPECT_EQ(config.PackDigits(GroupDialDigits(0) + QLatin1Char('E'), true), QByteArray("\x73\xAE"));
    EXPECT_EQ(config.PackDigits(BundleDialDigits(10), true), QByteArray("\xA0"));
    EXPECT_EQ(config.PackDigits(BundleDialDigits(2), true), QByteArray("\x82"));
}

TEST(MonitorGridTest, BundleBoardListsItsTrunksInOrder) {
    PabxConfig config = StandardConfig();
    for (int t = 0; t < config.TrunkCount(); ++t) config.SetTrunkAssociatedGroup(t, 255);
    config.SetTrunkAssociatedGroup(9, 0);
    config.SetTrunkAssociatedGroup(3, 0);
    config.SetTrunkAssociatedGroup(4, 0);
    config.SetTrunkAssociatedGroup(5, 1);
    const auto zero = BundleMembers(config, 0);
    EXPECT_EQ(zero[0], 3);
    EXPECT_EQ(zero[1], 4);
    EXPECT_EQ(zero[2], 9);
    EXPECT_EQ(zero[3], kEmptyPlace);
    EXPECT_EQ(PlaceOf(zero, 9, config.TrunkCount()), 2);
    EXPECT_EQ(PlaceOf(zero, 5), -1);
    EXPECT_EQ(BundleMembers(config, 1)[0], 5);
    EXPECT_EQ(BundleMembers(config, 2)[0], kEmptyPlace);
}

TEST(MonitorGridTest, GroupBoardListsBusyMembersAndClosesUp) {
    const PabxConfig config = StandardConfig();
    StateTables tables;
    // Codes 1, 2, 3 and 5 in group 4, all but 2 not idle-blank; code 6 in group 5.
    for (int code : {1, 2, 3, 5, 6}) {
        const uint8_t slot = config.SlotOfCode(code);
        ASSERT_NE(slot, 255);
        tables.ExtensionHuntGroups[slot] = code == 6 ? 5 : 4;
        tables.ExtensionStateTable[size_t(code)].state = code == 2 ? 0 : 6;
    }
    auto members = GroupMembers(config, tables, 4);
    EXPECT_EQ(members[0], 1);
    EXPECT_EQ(members[1], 3);
    EXPECT_EQ(members[2], 5);
    EXPECT_EQ(members[3], kEmptyPlace);
    EXPECT_EQ(GroupMembers(config, tables, 5)[0], 6);
    EXPECT_EQ(GroupMembers(config, tables, 7)[0], kEmptyPlace);
    // An idle member (state 1) is not busy: the board lists it no more than the busy list does.
    tables.ExtensionStateTable[3].state = 1;
    EXPECT_EQ(GroupMembers(config, tables, 4)[1], 5);
    tables.ExtensionStateTable[3].state = 6;
    EXPECT_TRUE(RemoveMember(members, 3));
    EXPECT_EQ(members[0], 1);
    EXPECT_EQ(members[1], 5);
    EXPECT_EQ(members[2], kEmptyPlace);
    EXPECT_FALSE(RemoveMember(members, 3));
}

} // namespace
} // namespace rudavi::test
