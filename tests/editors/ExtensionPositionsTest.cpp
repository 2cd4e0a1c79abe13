// Extension positions and numbers: the position layout of the boards, the position and number lists,
// the options a position offers, and the moving of a number to another position.
#include "editors/ExtensionPositions.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using test::NumberedConfig;

// Builds the decimal names from `from` to `to`, both ends included, so the case tables can spell
// out runs of positions with their gaps. Numbers(200, 210) gives 11 names, 200 through 210.
QStringList Numbers(int from, int to) {
    QStringList list;
    for (int n = from; n <= to; ++n) list << QString::number(n);
    return list;
}

// Each case fits the listed board types from slot 0 and compares the whole PositionList. Every
// non-empty list opens with "---" (no position), then "9" (slot 0), then names 199 + slot, so slot
// 1 is 200. The runs in each expected list show which slots the boards cover and in what order.
TEST(PositionList, LayoutsOfTheModels) {
    const struct {
        const char* name;
        int model;
        std::initializer_list<int> boards;
        QStringList expected;
    } cases[] = {
        // 12, none, 8, 8, then 8 + gap + 8 with the next 8-extension board after the gap.
        {"model 130",
         130,
         {8, 2, 1, 1, 5, 1},
         QStringList{"---", "9"} + Numbers(200, 210) + Numbers(211, 218) + Numbers(219, 226) +
             Numbers(227, 234) + Numbers(243, 250) + Numbers(251, 258)},
        // A second 16-extension board starts in the first one's gap.
        {"model 130, two 16-extension boards",
         130,
         {8, 2, 1, 1, 5, 5},
         QStringList{"---", "9"} + Numbers(200, 226) + Numbers(227, 234) + Numbers(243, 250) +
             Numbers(235, 242) + Numbers(251, 258)},
        // The model 200 always goes on 24 positions after a 16-extension board.
        {"model 200",
         200,
         {5, 5, 1},
         QStringList{"---", "9"} + Numbers(200, 206) + Numbers(215, 222) + Numbers(223, 230) +
             Numbers(239, 246) + Numbers(247, 254)},
        // The model 72 lists its 40 slots, whatever the boards.
        {"model 72", 72, {5}, QStringList{"---", "9"} + Numbers(200, 238)},
        {"no boards", 130, {}, QStringList{"---"}},
    };
    // Each case gets a fresh numbered configuration, so boards set for one case cannot carry into
    // the next. The name is streamed into a failure so it points at the case.
    for (const auto& c : cases) {
        const PabxConfig config = NumberedConfig(c.model, c.boards);
        EXPECT_EQ(PositionList(config), c.expected) << c.name;
    }
}

TEST(PositionList, PositionsBeyondTheExtensionCountAreLeftOut) {
    // Seven 12-extension boards would reach position 83; the model 130 has 72 slots.
    const PabxConfig config = NumberedConfig(130, {8, 8, 8, 8, 8, 8, 8});
    const QStringList list = PositionList(config);
    // 1 + 72 is the "---" entry plus one name per slot of the model 130. The last slot, 71, is
    // named 199 + 71 = 270, and no name from the eighth board appears past it.
    ASSERT_EQ(list.size(), 1 + 72);
    EXPECT_EQ(list.last(), "270");
}

// Swapping first digits 2 and 5 changes only how numbers are shown. The 201 entries are "9", then
// the block whose first entry reads 500, then the block shown 300 to 399. Entry 101 is the first
// of the second block.
TEST(NumberList, RenumberedPlan) {
    PabxConfig config = NumberedConfig(130);
    test::SwapFirstDigits(config, 2, 5);
    const QStringList list = NumberList(config);
    ASSERT_EQ(list.size(), 201);
    EXPECT_EQ(list[0], "9");
    EXPECT_EQ(list[1], "500");
    EXPECT_EQ(list[101], "300");
    EXPECT_EQ(list[200], "399");
}

// Positions here are slot indices, not dialled names. Each case asks both questions at one
// position of one board set: whether the position shows the caller's number and whether it lies on
// a 16-extension board.
TEST(PositionOptions, CallerIdAndSixteenExtensionBoards) {
    const struct {
        const char* name;
        int model;
        std::initializer_list<int> boards;
        int position;
        bool callerId;
        bool sixteen;
    } cases[] = {
        // Model 200: a 16-extension board in slot 0 (0-7, 16-23), a 12-extension board after it.
        {"first half", 200, {5, 8}, 0, false, true},
        {"first half, last line", 200, {5, 8}, 7, false, true},
        {"gap", 200, {5, 8}, 8, false, false},
        {"second half", 200, {5, 8}, 16, true, true},
        {"second half, last line", 200, {5, 8}, 23, true, true},
        {"next board", 200, {5, 8}, 24, true, false},
        {"past the boards", 200, {5, 8}, 36, false, false},
        {"beyond the extension count", 200, {5, 8}, 168, false, false},
        // Model 130: its first 12 positions always show the caller's number.
        {"model 130 base", 130, {5, 1}, 3, true, false},
        {"model 130 second half", 130, {5, 1}, 16, true, true},
        {"model 130 past the base", 130, {8, 5}, 12, false, true},
        {"model 130 beyond the count", 130, {8}, 72, false, false},
        {"model 72", 72, {5}, 3, true, false},
        {"model 72 beyond the count", 72, {}, 50, true, false},
    };
    // Both predicates are checked on the same configuration, so a case fails on whichever of the
    // two answers differs, and the case name says which position it was.
    for (const auto& c : cases) {
        const PabxConfig config = NumberedConfig(c.model, c.boards);
        EXPECT_EQ(PositionSupportsCallerId(config, c.position), c.callerId) << c.name;
        EXPECT_EQ(PositionOnSixteenExtensionBoard(config, c.position), c.sixteen) << c.name;
    }
}

// Trunk group 0's day attendant and group 3's night alternate both hold 6, and code 6 gets DDR
// number 1234 through the map and the tables. After the move those fields read 20, so they hold
// the slot and follow the number. Group 1's 7 refers to another number and must stay.
TEST(ChangeExtensionNumber, MovesTheNumberWithItsTrunkGroupAndDdrNumber) {
    PabxConfig config = NumberedConfig(130, {8, 1, 1});
    config.SetTrunkGroupDayAttendant(0, 6);
    config.SetTrunkGroupNightAlternate(3, 6);
    config.SetTrunkGroupNightAttendant(1, 7); // another number: untouched
    config.DdrMap()[6] = {1234, 0xFFFF, 0xFFFF, 0xFFFF};
    config.WriteDdrTablesFromMap();
    ASSERT_EQ(config.GetExtensionDdrNumber(0, 0, 6), 1234);

    // 205 (code 6) from position 6 to position 20 (named 219).
    EXPECT_TRUE(ChangeExtensionNumber(config, 6, 0, "219"));

    // Slot 20 now holds code 6, and slot 6 holds 255 (no code). The DDR entry leaves slot 6 as
    // 0xFFFF and reappears at slot 20.
    EXPECT_EQ(config.ExtensionCode(20), 6);
    EXPECT_EQ(config.ExtensionCode(6), 255);
    EXPECT_EQ(config.SlotOfCode(6), 20);
    EXPECT_EQ(config.SlotOfCode(20), 255) << "the number position 20 had is freed";
    EXPECT_EQ(config.GetTrunkGroupDayAttendant(0), 20);
    EXPECT_EQ(config.GetTrunkGroupNightAlternate(3), 20);
    EXPECT_EQ(config.GetTrunkGroupNightAttendant(1), 7);
    EXPECT_EQ(config.GetExtensionDdrNumber(0, 0, 20), 1234);
    EXPECT_EQ(config.GetExtensionDdrNumber(0, 0, 6), 0xFFFF);
}

// Each text names no position of the model 130: dashes, empty, a lone dash, 271 (one past the last
// position, 270) and a non-number. Every one frees code 6 and still returns true. Each reference
// to slot 6 becomes 255, while group 2's alternate 0, which holds 5, is kept.
TEST(ChangeExtensionNumber, NoPositionFreesTheNumber) {
    for (const QString text : {"---", "", "-", "271", "abc"}) {
        PabxConfig config = NumberedConfig(130, {8, 1});
        config.SetTrunkGroupDayAttendant(0, 6);
        config.SetTrunkGroupDayAlternate(2, 1, 6);
        config.SetTrunkGroupDayAlternate(2, 0, 5);
        EXPECT_TRUE(ChangeExtensionNumber(config, 6, 0, text));
        EXPECT_EQ(config.SlotOfCode(6), 255) << text.toStdString();
        EXPECT_EQ(config.ExtensionCode(6), 255) << text.toStdString();
        EXPECT_EQ(config.GetTrunkGroupDayAttendant(0), 255) << text.toStdString();
        EXPECT_EQ(config.GetTrunkGroupDayAlternate(2, 1), 255) << text.toStdString();
        EXPECT_EQ(config.GetTrunkGroupDayAlternate(2, 0), 5) << text.toStdString();
    }
}

// Position names follow slots, not the dialled digits, so "210" is slot 199 + 11 = 11 even with 2
// and 5 swapped. The attendant that held 6 follows the number to 11.
TEST(ChangeExtensionNumber, RenumberedDestinationsAreMatchedByTheirCode) {
    PabxConfig config = NumberedConfig(130, {8, 1});
    test::SwapFirstDigits(config, 2, 5);
    config.SetTrunkGroupDayAttendant(0, 6);     // shown as "505"
    ChangeExtensionNumber(config, 6, 0, "210"); // positions are never renumbered
    EXPECT_EQ(config.ExtensionCode(11), 6);
    EXPECT_EQ(config.GetTrunkGroupDayAttendant(0), 11);
}

// Code 255 is no number. The call still reports true and leaves every byte of the image as it was.
TEST(ChangeExtensionNumber, NoNumberChangesNothing) {
    PabxConfig config = NumberedConfig(130, {8});
    const layout::Image before = config.Image();
    EXPECT_TRUE(ChangeExtensionNumber(config, 255, 0, "205"));
    EXPECT_EQ(config.Image(), before);
}

// "205" names slot 6 (199 + 6), where code 6 already is. A move onto its own slot must not clear
// the attendant reference or change any other byte.
TEST(ChangeExtensionNumber, SamePositionKeepsEverything) {
    PabxConfig config = NumberedConfig(130, {8});
    config.SetTrunkGroupDayAttendant(0, 6);
    const layout::Image before = config.Image();
    ChangeExtensionNumber(config, 6, 0, "205");
    EXPECT_EQ(config.Image(), before);
}

} // namespace
} // namespace rudavi
