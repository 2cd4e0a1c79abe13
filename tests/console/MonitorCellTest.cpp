// The cell logic as tables: what a cell shows for each display state, where the grid and the list put
// each extension, which cell a press or a release finds (including the indices outside the codes), the
// digits a double click dials and the order of the busy-extensions list.
#include "console/MonitorCell.h"
#include "config/PabxConfig.h"
#include "link/StateTables.h"
#include "settings/StationSettings.h"
#include "support/StandardConfig.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using namespace MonitorCell;

TEST(MonitorCellTest, LookOfEachState) {
    struct Row {
        const char* name;
        uint32_t state;
        CellLook look;
        int listOverlay;
    };
    // Each state has a grid look and a separate list overlay. The held states reuse kIconHeld in
    // both views. Attention has a grid icon but none in the list. The first CellLook field is
    // false only for state 0 in these rows.
    const Row rows[] = {
        {"idle", 0, {false, kNoIcon}, kNoIcon},
        {"busy", 1, {true, kNoIcon}, kNoIcon},
        {"ringing", 6, {true, kIconRinging}, kIconListRinging},
        {"parked", 7, {true, kIconParked}, kIconListParked},
        {"held", 8, {true, kIconHeld}, kIconHeld},
        {"intrusion", 13, {true, kIconIntrusion}, kIconListIntrusion},
        {"held on trunk", 20, {true, kIconHeld}, kIconHeld},
        {"transferable", 21, {true, kNoIcon}, kNoIcon},
        {"attention", 24, {true, kIconAttention}, kNoIcon},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GridCellLook(row.state), row.look);
        EXPECT_EQ(ListOverlayIcon(row.state), row.listOverlay);
    }
}

TEST(MonitorCellTest, ColoursComeFromCoresWithRedInTheLowByte) {
    const auto& cores = StationSettings::kDefaultCores;
    EXPECT_EQ(StateFillRgb(2, cores), 0xFFFF0000u); // key "2" = 0x0000FF is red
    EXPECT_EQ(StateFillRgb(5, cores), 0xFF0000FFu); // 0xFF0000 is blue
    EXPECT_EQ(StateFillRgb(1, cores), 0xFF00FF00u);
    EXPECT_EQ(StateFillRgb(22, cores), 0xFF8080C0u);
    // States past the end of the cores array, here 24 and 1000, get kBeyondCoresRgb instead of a
    // core entry.
    EXPECT_EQ(StateFillRgb(24, cores), kBeyondCoresRgb);
    EXPECT_EQ(StateFillRgb(1000, cores), kBeyondCoresRgb);
    EXPECT_EQ(TextRgb(cores), 0xFF000000u);
    auto changed = cores;
    changed[3] = 0x123456;
    // Worked case: core 0x123456 becomes 0xFF563412. The low byte 0x56 becomes red, 0x12 becomes
    // the low blue byte, and alpha 0xFF is added.
    EXPECT_EQ(StateFillRgb(3, changed), 0xFF563412u);
}

TEST(MonitorCellTest, NumberTextsAndTheirPlace) {
    const PabxConfig config = StandardConfig();
    EXPECT_EQ(CellNumberText(config, 0), "9");
    EXPECT_EQ(CellNumberText(config, 1), "200");
    EXPECT_EQ(CellNumberText(config, 200), "399");
    // The text x depends on the text's length as well as the cell's left edge: one digit from 4
    // gives 14, three digits from 36 give 40.
    EXPECT_EQ(CellTextX("9", 4), 14);
    EXPECT_EQ(CellTextX("200", 36), 40);
    EXPECT_EQ(CellTextY(27), 30);
}

TEST(MonitorCellTest, ColumnAndRowCountsNeverReachZero) {
    struct Row {
        int size;
        int columns;
        int rows;
    };
    // 300 gives 9 columns and 11 rows, and 305 gives one more row. Every size from 41 down,
    // including negative ones, clamps to 1.
    const Row rows[] = {{300, 9, 11}, {305, 9, 12}, {41, 1, 1},  {40, 1, 1},
                        {30, 1, 1},   {0, 1, 1},    {-50, 1, 1}, {809, 25, 33}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(GridColumnCount(row.size), row.columns);
        EXPECT_EQ(ListRowCount(row.size), row.rows);
    }
}

TEST(MonitorCellTest, GridPlaces) {
    struct Row {
        int code;
        int columns;
        CellPlace place;
    };
    // Cells are 32 wide and 23 tall, with a 4-pixel margin. Code 0 takes the last column of row 0.
    // Codes from 1 fill rows from 1 on. Worked case: code 200 has index 199, which gives row 22 +
    // 1 = 23 and column 1. Zero columns act as one.
    const Row rows[] = {
        {0, 9, {32 * 8 + 4, 4}},
        {1, 9, {4, 27}},
        {9, 9, {32 * 8 + 4, 27}},
        {10, 9, {4, 50}},
        {200, 9, {32 * 1 + 4, 23 * 23 + 4}},
        {0, 1, {4, 4}},
        {5, 1, {4, 23 * 5 + 4}},
        {3, 0, {4, 23 * 3 + 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(GridCellPlace(row.code, row.columns), row.place);
    }
    // List entries fill columns top to bottom, 160 wide. Index 13 with 10 rows lands in column 1,
    // row 3. Zero rows act as one, so index 2 falls in column 2.
    EXPECT_EQ(ListEntryPlace(0, 10), (CellPlace{4, 4}));
    EXPECT_EQ(ListEntryPlace(13, 10), (CellPlace{164, 73}));
    EXPECT_EQ(ListEntryPlace(2, 0), (CellPlace{324, 4}));
}

TEST(MonitorCellTest, PressAndReleaseFindTheCell) {
    struct Row {
        const char* name;
        int x, y, columns;
        int press, release;
    };
    // The index is 1 + columns * (row - 1) + column, so row 0, column 0 gives -8 and the operator
    // at column 8 gives 0. The release rounds x and y to the nearer cell: y 920 is row 39 for a
    // press but rounds to row 40.
    const Row rows[] = {
        // Press inside code 1's cell (4, 27)-(36, 50).
        {"code 1", 10, 30, 9, 1, 1},
        {"operator cell", 32 * 8 + 10, 10, 9, 0, 0},
        {"row 0 left of operator", 10, 10, 9, -8, -8},
        {"code 10", 6, 55, 9, 10, 10},
        // The release rounds to the nearer cell: 25 pixels into code 1's row it is already code 2.
        {"release near next cell", 25, 30, 9, 1, 2},
        {"release above the grid", 10, -30, 9, -8 - 9, -8 - 9},
        {"far below the grid", 10, 23 * 40, 9, 1 + 9 * 38, 1 + 9 * 39},
        {"one column", 10, 23 * 30, 1, 29, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GridPressIndex(row.x, row.y, row.columns), row.press);
        EXPECT_EQ(GridReleaseIndex(row.x, row.y, row.columns), row.release);
    }
    // Only codes 0 to 200 count as extensions, so the negative and past-the-end indices above are
    // rejected here.
    EXPECT_FALSE(IsExtensionCode(-1));
    EXPECT_TRUE(IsExtensionCode(0));
    EXPECT_TRUE(IsExtensionCode(200));
    EXPECT_FALSE(IsExtensionCode(201));
    EXPECT_FALSE(IsExtensionCode(1 + 9 * 39));

    // x 170 falls in column 1, so row 1 gives index 10 + 1. An x of -200 gives column -1 and index
    // -10.
    EXPECT_EQ(ListPressIndex(10, 10, 10), 0);
    EXPECT_EQ(ListPressIndex(170, 30, 10), 11);
    EXPECT_EQ(ListReleaseIndex(158, 16, 10), 11);
    EXPECT_EQ(ListPressIndex(-200, 10, 10), -10);
}

TEST(MonitorCellTest, DoubleClickDigits) {
    const PabxConfig config = StandardConfig();
    struct Row {
        uint32_t state;
        bool notAttendant;
        const char* digits;
    };
    // Most busy states dial the number alone. States 3 and 4 add a leading digit. States 2 and 3
    // dial nothing when notAttendant is set. States 0, 5, 8, 21 and 24 dial nothing.
    const Row rows[] = {
        {1, false, "204"},  {6, false, "204"},  {7, false, "204"},  {10, false, "204"}, {11, false, "204"},
        {13, false, "204"}, {14, false, "204"}, {14, true, "204"},  {2, false, "204"},  {2, true, ""},
        {3, false, "7204"}, {3, true, ""},      {4, false, "5204"}, {4, true, "5204"},  {0, false, ""},
        {5, false, ""},     {8, false, ""},     {21, false, ""},    {24, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << " notAttendant " << row.notAttendant);
        EXPECT_EQ(DoubleClickDigits(config, row.state, "204", row.notAttendant), QString(row.digits));
    }
    // PackDigits fits two digit characters in each byte, so four characters give two bytes in both
    // checks.
    EXPECT_EQ(config.PackDigits(DoubleClickDigits(config, 4, "204", false), false), QByteArray("\x52\xA4"));
    EXPECT_EQ(config.PackDigits("204E", false), QByteArray("\x2A\x4E"));
}

// The busy test the busy-extensions list and the hunt-group boards share: every display state but the
// blank number (0) and the idle extension (1).
TEST(MonitorCellTest, BusyIsEveryStateButBlankAndIdle) {
    // Covers states 0 to 24, the same range the look table uses.
    for (uint32_t state = 0; state <= 24; ++state)
        EXPECT_EQ(IsBusyState(state), state >= 2) << "state " << state;
    EXPECT_FALSE(IsBusyState(kExtStateBlank));
    EXPECT_FALSE(IsBusyState(kExtStateIdle));
    EXPECT_TRUE(IsBusyState(kExtStateInCall));
    EXPECT_TRUE(IsBusyState(kExtStateQueued));
}

TEST(MonitorCellTest, ListSortsByNameAndKeepsCodeOrderForEqualNames) {
    std::vector<ActiveEntry> entries = {
        {"maria", 3, 0}, {"Ana", 7, 1}, {"MARIA", 9, 2}, {"bruno", 12, 3}, {"ana", 15, 4},
    };
    // The sort ignores case and is stable: "Ana" stays before "ana", and "maria" (code 3) before
    // "MARIA" (code 9). Each position is then rewritten to the entry's new index.
    SortActiveList(entries);
    const int codes[] = {7, 15, 12, 3, 9};
    ASSERT_EQ(entries.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].code, codes[i]);
        EXPECT_EQ(entries[i].position, i);
    }
    // The fallback name has five leading spaces, then the label and the number joined by a single
    // space.
    EXPECT_EQ(FallbackEntryName("Ramal", "204"), "     Ramal 204");
}

} // namespace
} // namespace rudavi::test
