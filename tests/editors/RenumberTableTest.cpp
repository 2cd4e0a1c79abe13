// The renumbering table: what a position cell accepts while typing, one position per number, the
// restore, and the renumbering of the image with the trunk groups that ring the numbers.
#include "editors/RenumberTable.h"

#include "editors/ExtensionPositions.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using test::NumberedConfig;

// Each case pairs a cell text with whether a cell accepts it while typing against this reference
// list: whole texts pass only when listed ("205" yes, "206" no), "4", "1" and "0" fail at once, a
// fourth digit always fails, and texts made of dashes, even with a digit after them, pass.
TEST(RenumberTable, AcceptableTexts) {
    const QStringList reference{"---", "9", "200", "201", "205", "219"};
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        {"", true},     {"9", true},     {"2", true},   {"3", true},   {"4", false},  {"1", false},
        {"0", false},   {"20", true},    {"39", true},  {"40", false}, {"92", false}, {"205", true},
        {"206", false}, {"2050", false}, {"---", true}, {"-", true},   {"-5", true},  {"abc", false},
    };
    // Each failure prints the text so the refused or wrongly accepted case can be read from the
    // output.
    for (const auto& c : cases)
        EXPECT_EQ(RenumberTable::IsAcceptableNumberText(c.text, reference), c.accepted)
            << c.text.toStdString();
}

TEST(RenumberTable, RowsShowNumbersAndPositions) {
    PabxConfig config = NumberedConfig(130, {8, 1});
    test::SwapFirstDigits(config, 2, 5);
    config.SetExtensionCode(6, 15); // 205 (shown 505) on position 15, named 214
    // Rows are indexed by extension; CurrentText shows the number as the swapped first digits
    // display it, while NewText shows the name of the position the row is proposed for.
    const RenumberTable table(config, PositionList(config));
    EXPECT_EQ(table.CurrentText(0), "9");
    EXPECT_EQ(table.NewText(0), "9");
    EXPECT_EQ(table.CurrentText(6), "505");
    EXPECT_EQ(table.NewText(6), "214");
    EXPECT_EQ(table.NewText(15), "---") << "the number position 15 had is freed";
    EXPECT_EQ(table.NewText(100), "---") << "no extension has the number 299";
}

// EditText returns what the cell holds after the edit, so a refused text comes back as the text
// the cell held before it.
TEST(RenumberTable, TypingDigitByDigit) {
    const PabxConfig config = NumberedConfig(130, {8, 1});
    RenumberTable table(config, PositionList(config));
    // Row 3 starts as "202" (row n of the plain numbering is 199 + n), and that is the text the
    // first refusal returns.
    table.BeginEdit(3);
    EXPECT_EQ(table.EditText(3, "4"), "202") << "a refused text puts the previous text back";
    EXPECT_EQ(table.EditText(3, "2"), "2");
    EXPECT_EQ(table.EditText(3, "21"), "21");
    EXPECT_EQ(table.EditText(3, "211"), "211") << "position 12, listed";
    // Four digits never fit, so "211" stays.
    EXPECT_EQ(table.EditText(3, "2110"), "211");
    EXPECT_EQ(table.EditText(3, "21"), "21");
    // "219" is a whole, listed-looking number, but its position has no board, so the cell keeps
    // the last accepted "21".
    EXPECT_EQ(table.EditText(3, "219"), "21") << "position 20 is on no board";
    EXPECT_EQ(table.NewText(3), "21");
    // A single dash is completed to the full "---", freeing the row.
    EXPECT_EQ(table.EditText(3, "-"), "---");
    EXPECT_EQ(table.NewText(3), "---");
}

// Row 6 (205) takes 207, the text row 8 proposed, so the table must move row 8 to "---" and leave
// row 7 with its own 206.
TEST(RenumberTable, APositionBelongsToOneRow) {
    const PabxConfig config = NumberedConfig(130, {8, 1});
    RenumberTable table(config, PositionList(config));
    table.BeginEdit(6);
    // The number is typed one digit at a time because every step must be accepted on its own.
    table.EditText(6, "2");
    table.EditText(6, "20");
    EXPECT_EQ(table.EditText(6, "207"), "207");
    EXPECT_EQ(table.NewText(8), "---") << "the row that proposed 207 gives it up";
    EXPECT_EQ(table.NewText(7), "206");
    int proposing = 0;
    // Counting every row proves no two rows end up proposing the same position.
    for (int c = 0; c < RenumberTable::kRows; ++c) proposing += table.NewText(c) == "207";
    EXPECT_EQ(proposing, 1);
}

// Restore drops the edits and proposes the list's positions in order, one per row, so rows past
// the 20 positions get none.
TEST(RenumberTable, RestoreProposesTheListInOrder) {
    const PabxConfig config = NumberedConfig(130, {8, 1}); // 20 positions
    RenumberTable table(config, PositionList(config));
    table.BeginEdit(0);
    table.EditText(0, "---");
    // Restore is called with row 0 emptied, and row 0 must come back as "9".
    table.Restore();
    EXPECT_EQ(table.NewText(0), "9");
    EXPECT_EQ(table.NewText(19), "218");
    EXPECT_EQ(table.NewText(20), "---");
    EXPECT_EQ(table.NewText(200), "---");
}

// Numbers 205 and 206 exchange positions; trunk group 0 rang 205 and trunk group 1 rang 206 on every
// destination. Afterwards each trunk group still rings its number.
void ExpectSwapKeepsTrunkGroups(PabxConfig config) {
    // Every destination of trunk group 0 points at extension code 6 (205) and of trunk group 1 at
    // code 7 (206).
    for (int which = 0; which < kTrunkGroupDestinations; ++which) {
        SetTrunkGroupDestination(config, 0, which, 6);
        SetTrunkGroupDestination(config, 1, which, 7);
    }
    SetTrunkGroupDestination(config, 2, 0, config.FirstGroupCode() + 3); // a hunt group: untouched
    // The snapshot lets the next check prove that building the table writes nothing.
    const layout::Image untouched = config.Image();
    RenumberTable table(config, PositionList(config));
    EXPECT_EQ(untouched, config.Image()) << "the table only reads the image";
    table.BeginEdit(6);
    table.EditText(6, "206");
    // Giving row 6 the number 206 takes it from row 7, which then has to be given 205 to complete
    // the swap.
    EXPECT_EQ(table.NewText(7), "---");
    table.BeginEdit(7);
    table.EditText(7, "205");
    // Only Apply writes; it must exchange the two codes and rewrite every trunk group destination
    // that named them.
    table.Apply(config);

    EXPECT_EQ(config.ExtensionCode(6), 7);
    EXPECT_EQ(config.ExtensionCode(7), 6);
    // Group 0 followed number 205 to code 7, group 1 followed 206 to code 6.
    for (int which = 0; which < kTrunkGroupDestinations; ++which) {
        EXPECT_EQ(TrunkGroupDestination(config, 0, which), 7) << which;
        EXPECT_EQ(TrunkGroupDestination(config, 1, which), 6) << which;
    }
    EXPECT_EQ(TrunkGroupDestination(config, 2, 0), config.FirstGroupCode() + 3);
    // Every other extension keeps the code equal to its index, as the plain numbering set it.
    for (int e = 0; e < config.ExtensionCount(); ++e) {
        if (e == 6 || e == 7) continue;
        EXPECT_EQ(config.ExtensionCode(e), e) << e;
    }
}

TEST(RenumberTable, SwappedNumbersKeepTheirTrunkGroups) {
    ExpectSwapKeepsTrunkGroups(NumberedConfig(130, {8, 1}));
}

// With the shown first digits swapped, display and names differ, yet the swap must keep the trunk
// groups the same way.
TEST(RenumberTable, SwappedNumbersUnderARenumberingTable) {
    PabxConfig config = NumberedConfig(130, {8, 1});
    test::SwapFirstDigits(config, 2, 3);
    ExpectSwapKeepsTrunkGroups(config);
}

// A table edit that moves one row must leave exactly the same image as ChangeExtensionNumber does
// for the same move, references included.
TEST(RenumberTable, ASingleMoveIsChangeExtensionNumber) {
    const struct {
        const char* name;
        uint8_t code;
        QString position;
    } cases[] = {
        {"onto another number's position", 6, "210"},
        {"onto a free position", 6, "215"},
        {"taken away", 6, "---"},
        {"the attendant", 0, "212"},
    };
    for (const auto& c : cases) {
        PabxConfig single = NumberedConfig(130, {8, 1});
        // Position 16 is emptied and the code index rebuilt, so "215" is a free position for the
        // second case.
        single.ClearExtensionCode(16); // position 16 (215) free
        single.RebuildCodeIndex();
        // The moved code is referenced by a day attendant, a day alternate and a direct-dial
        // entry, so both paths must rewrite the same references.
        single.SetTrunkGroupDayAttendant(0, c.code);
        single.SetTrunkGroupNightAttendant(0, 11); // the number displaced from position 11 (210)
        single.SetTrunkGroupDayAlternate(4, 1, c.code);
        single.DdrMap()[c.code] = {4321, 17, 0xFFFF, 99};
        single.WriteDdrTablesFromMap();
        // The copy is taken after all the setup, so both paths start from the same image.
        PabxConfig grid = single;

        ChangeExtensionNumber(single, c.code, 0, c.position);
        RenumberTable table(grid, PositionList(grid));
        table.BeginEdit(c.code);
        table.EditText(c.code, c.position);
        table.Apply(grid);
        // The whole image is compared, so any byte written by one path and not the other fails the
        // case.
        EXPECT_EQ(grid.Image(), single.Image()) << c.name;
    }
}

} // namespace
} // namespace rudavi
