// The number plan (codes, dialled numbers, the code-to-slot index), first-digit renumbering, digit
// packing, the direct-dial map, the model limits and the board and trunk arithmetic.
#include "config/PabxConfig.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using layout::kExtensions;
using layout::kExtensionSize;

// A model-130 configuration with a blank image, the identity renumbering table and no numbers.
PabxConfig BlankConfig(int model = 130) {
    PabxConfig config;
    config.SetModelLimits(model);
    // Cell i holds i + 1, so cells 0 to 8 hold digits 1 to 9 and cell 9 holds 10, which reads back
    // as digit 0 (see the "1 2 3 4 5 6 7 8 9 0 " text checked in the renumbering tests).
    for (int i = 0; i < 10; ++i) config.Image()[layout::kFirstDigitMap + i] = static_cast<uint8_t>(i + 1);
    // Byte 1 of each extension record is its code, and 255 marks a slot that dials no number;
    // every record up to kExtensionMax is cleared, not just those of the chosen model.
    for (int e = 0; e < layout::kExtensionMax; ++e)
        config.Image()[kExtensions + kExtensionSize * e + 1] = 255;
    // The code-to-slot index is derived from the image, so it has to be rebuilt after raw image
    // writes like those above, or lookups would still see the old codes.
    config.RebuildCodeIndex();
    return config;
}

// Writes the code byte straight into the image and leaves the index alone, unlike
// SetExtensionCode; every caller rebuilds the index itself afterwards.
void SetCodeByte(PabxConfig& config, int slot, int code) {
    config.Image()[kExtensions + kExtensionSize * slot + 1] = static_cast<uint8_t>(code);
}

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values) out.append(static_cast<char>(v));
    return out;
}

// --- number plan ----------------------------------------------------------------------------------------

TEST(NumberPlan, NumberTextToCode) {
    const PabxConfig config = BlankConfig();
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"9", 0},     {"199", 0},   {"200", 1},   {"205", 6},  {"399", 200}, {"400", 255},  {"455", 255},
        {"654", 255}, {"150", 255}, {"abc", 255}, {"", 255},   {"-", 255},   {"---", 255},  {"0", 255},
        {"8", 255},   {"10", 255},  {"2x0", 255}, {" 205", 6}, {"205 ", 6},  {"-205", 255},
    };
    // Dialled 200 to 399 become codes 1 to 200 (205 gives 6, 399 gives 200), and 9 and 199 both
    // give code 0. Surrounding blanks are trimmed; signs, letters, 0, 8, 10 and anything from 400
    // up give 255.
    for (const auto& c : cases)
        EXPECT_EQ(config.NumberTextToCode(c.text, true), c.code) << '"' << c.text << '"';
}

TEST(NumberPlan, CodeToNumberText) {
    const PabxConfig config = BlankConfig();
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "9"}, {1, "200"}, {6, "205"}, {200, "399"}, {201, "400"}, {255, "---"}};
    // The same arithmetic runs backwards: code 6 is 6 + 199 = 205, and code 201 formats as 400;
    // code 255 prints as ---.
    for (const auto& c : cases) EXPECT_EQ(config.CodeToNumberText(c.code, false), c.text) << c.code;
}

TEST(NumberPlan, SlotLookups) {
    PabxConfig config = BlankConfig(130);
    SetCodeByte(config, 0, 0);
    SetCodeByte(config, 4, 6);
    SetCodeByte(config, 71, 200);
    SetCodeByte(config, 80, 7); // beyond the 130's 72 extensions: not in use
    config.RebuildCodeIndex();

    EXPECT_EQ(config.ExtensionNumberText(0), "9");
    EXPECT_EQ(config.ExtensionNumberText(4), "205");
    EXPECT_EQ(config.ExtensionNumberText(5), "---");
    // Slot 80 carries code 7 in the image but lies past ExtensionCount, so both its text and its
    // code read as having no number.
    EXPECT_EQ(config.ExtensionNumberText(80), "---");
    EXPECT_EQ(config.ExtensionCode(71), 200);
    EXPECT_EQ(config.ExtensionCode(80), 255);
    EXPECT_EQ(config.SlotOfCode(6), 4);
    EXPECT_EQ(config.SlotOfCode(7), 255);
    EXPECT_EQ(config.SlotOfCode(201), 255);
    EXPECT_EQ(config.FindExtensionSlot("205"), 4);
    EXPECT_EQ(config.FindExtensionSlot("9"), 0);
    // 199 parses to code 0, the same code as 9, so it also finds slot 0.
    EXPECT_EQ(config.FindExtensionSlot("199"), 0);
    EXPECT_EQ(config.FindExtensionSlot("399"), 71);
    // 455 is 256 past 199; held in a byte that would become code 0, which is slot 0.
    EXPECT_EQ(config.FindExtensionSlot("455"), 255); // must not wrap to the operator
    EXPECT_EQ(config.FindExtensionSlot("abc"), 255);
    EXPECT_EQ(config.FindExtensionSlot(""), 255);

    // Changing the model rebuilds the index over the new extension range.
    config.SetModelLimits(200);
    // SetModelLimits rebuilds the index itself. The 200's 168 extensions bring slot 80 in, while
    // the 72's 40 extensions drop slot 71 (code 200) but keep slot 4.
    EXPECT_EQ(config.SlotOfCode(7), 80);
    config.SetModelLimits(72);
    EXPECT_EQ(config.SlotOfCode(200), 255);
    EXPECT_EQ(config.SlotOfCode(6), 4);
}

TEST(NumberPlan, LaterSlotWinsWhenAnImageCarriesACodeTwice) {
    PabxConfig config = BlankConfig();
    SetCodeByte(config, 2, 10);
    SetCodeByte(config, 7, 10);
    config.RebuildCodeIndex();
    // The index is filled in slot order, so slot 7 overwrites slot 2's entry for code 10, while
    // slot 2 still carries 10 in the image.
    EXPECT_EQ(config.SlotOfCode(10), 7);
}

// --- renumbering ----------------------------------------------------------------------------------------

TEST(Renumbering, IdentityTableChangesNothing) {
    const PabxConfig config = BlankConfig();
    for (const char* text : {"200", "9", "399", " 250", "*12", "#1", "G3"}) {
        // With every cell mapping a digit to itself, both directions return the text as given,
        // including feature codes, group texts and text with a leading blank.
        EXPECT_EQ(config.RenumberFirstDigit(text), text);
        EXPECT_EQ(config.UnrenumberFirstDigit(text), text);
    }
    EXPECT_EQ(config.GetFirstDigitMapText(), "1 2 3 4 5 6 7 8 9 0 ");
}

TEST(Renumbering, SwappedDigitsTwoAndThree) {
    PabxConfig config = BlankConfig();
    // Cells 1 and 2 now hold 3 and 2, so first digits 2 and 3 trade places between the dialled and
    // the internal form.
    config.SetFirstDigitMap("1 3 2 4 5 6 7 8 9 0 ");
    EXPECT_EQ(config.Image()[layout::kFirstDigitMap + 1], 3);
    EXPECT_EQ(config.Image()[layout::kFirstDigitMap + 2], 2);
    EXPECT_EQ(config.GetFirstDigitMapText(), "1 3 2 4 5 6 7 8 9 0 ");

    const struct {
        const char* internal;
        const char* dialled;
    } cases[] = {{"300", "200"}, {"200", "300"}, {"9", "9"},     {" 301", " 201"}, {"", ""},
                 {"-", "-"},     {"---", "---"}, {"   ", "   "}, {"*3", "*3"},     {"G2", "G2"}};
    for (const auto& c : cases) {
        // Only the first digit after leading blanks is mapped. Empty text, dashes, blanks, * codes
        // and G texts pass through unchanged in both directions.
        EXPECT_EQ(config.RenumberFirstDigit(c.internal), c.dialled) << c.internal;
        EXPECT_EQ(config.UnrenumberFirstDigit(c.dialled), c.internal) << c.dialled;
    }
    // Code 101 is internal number 300 (101 + 199). The flag true converts to or from the dialled
    // form 200, and false works on the internal number.
    EXPECT_EQ(config.CodeToNumberText(101, true), "200");
    EXPECT_EQ(config.CodeToNumberText(101, false), "300");
    EXPECT_EQ(config.NumberTextToCode("200", true), 101);
    EXPECT_EQ(config.NumberTextToCode("200", false), 1);
    // With the flag true, the dialled form 200 is packed: nibbles 2, 10, 10 and a zero pad give
    // 0x2A 0xA0.
    EXPECT_EQ(config.PackDigits("300", true), Bytes({0x2A, 0xA0}));
}

TEST(Renumbering, DigitWithoutInternalDigit) {
    PabxConfig config = BlankConfig();
    // The cell of internal digit 0 is empty: no dialled digit leads to it.
    config.SetFirstDigitMap("1 2 3 4 5 6 7 8 9 - ");
    // A dash is stored as 11, and 11 reads back as *.
    EXPECT_EQ(config.Image()[layout::kFirstDigitMap + 9], 11);
    EXPECT_EQ(config.GetFirstDigitMapText(), "1 2 3 4 5 6 7 8 9 * ");
    // A feature code beginning with "*" is not captured by the "no digit" entry.
    EXPECT_EQ(config.RenumberFirstDigit("*0"), "*0");
    // Dialling the orphan digit leads nowhere.
    EXPECT_EQ(config.NumberTextToCode("0", true), 255);
}

TEST(Renumbering, UninitialisedTableKeepsNumbers) {
    PabxConfig config = BlankConfig();
    // When all ten cells are zero the table counts as not set up, and numbers pass through
    // unrenumbered.
    for (int i = 0; i < 10; ++i) config.Image()[layout::kFirstDigitMap + i] = 0;
    EXPECT_EQ(config.UnrenumberFirstDigit("205"), "205");
    EXPECT_EQ(config.NumberTextToCode("205", true), 6);
}

// --- codes change hands ---------------------------------------------------------------------------------

TEST(ExtensionCodes, GivingASlotTheCodeOfAnother) {
    PabxConfig config = BlankConfig();
    config.SetExtensionCode(50, 3);
    config.SetExtensionCode(60, 5);
    // Moving code 50 to slot 5 takes the number from slot 3 and also drops slot 5's previous code
    // 60 from the index.
    config.SetExtensionCode(50, 5);
    EXPECT_EQ(config.ExtensionCode(3), 255);
    EXPECT_EQ(config.ExtensionCode(5), 50);
    EXPECT_EQ(config.SlotOfCode(50), 5);
    EXPECT_EQ(config.SlotOfCode(60), 255); // slot 5's old code is free
}

TEST(ExtensionCodes, FreeingACodeWithSlot255) {
    PabxConfig config = BlankConfig();
    config.SetExtensionCode(50, 3);
    // A target slot of 255 only frees the code from its current holder.
    config.SetExtensionCode(50, 255);
    EXPECT_EQ(config.ExtensionCode(3), 255);
    EXPECT_EQ(config.SlotOfCode(50), 255);
}

TEST(ExtensionCodes, CodesOutsideThePlanMeanNoNumber) {
    PabxConfig config = BlankConfig();
    config.SetExtensionCode(50, 3);
    for (const int code : {201, 230, 254, -1, 300}) {
        // Each code outside 0 to 200, including negatives, leaves slot 3 without a number and also
        // releases its previous code 50.
        config.SetExtensionCode(code, 3);
        EXPECT_EQ(config.ExtensionCode(3), 255) << code;
        EXPECT_EQ(config.SlotOfCode(50), 255);
    }
}

TEST(ExtensionCodes, OldEntryFreedOnlyWhenItStillNamesTheSlot) {
    PabxConfig config = BlankConfig();
    SetCodeByte(config, 2, 10);
    SetCodeByte(config, 7, 10);
    config.RebuildCodeIndex(); // index[10] = 7
    // Slot 2's old code 10 is indexed to slot 7, so renumbering slot 2 must leave that index entry
    // alone.
    config.SetExtensionCode(20, 2);
    EXPECT_EQ(config.SlotOfCode(10), 7);
    EXPECT_EQ(config.SlotOfCode(20), 2);
    EXPECT_EQ(config.ExtensionCode(7), 10);
}

TEST(ExtensionCodes, ClearExtensionCodeFreesTheIndexEntry) {
    PabxConfig config = BlankConfig();
    config.SetExtensionCode(50, 3);
    config.ClearExtensionCode(3);
    EXPECT_EQ(config.ExtensionCode(3), 255);
    EXPECT_EQ(config.SlotOfCode(50), 255);
    // The number now goes to another slot without the old one being written again.
    config.SetExtensionCode(50, 4);
    EXPECT_EQ(config.SlotOfCode(50), 4);
    EXPECT_EQ(config.ExtensionCode(3), 255);
    const layout::Image before = config.Image();
    // Clearing slot 255 changes nothing, so the whole image still compares equal.
    config.ClearExtensionCode(255);
    EXPECT_EQ(config.Image(), before);
}

TEST(ExtensionCodes, ClearingOneOfTwoHoldersKeepsTheOthersIndexEntry) {
    PabxConfig config = BlankConfig();
    SetCodeByte(config, 2, 10);
    SetCodeByte(config, 7, 10);
    config.RebuildCodeIndex(); // index[10] = 7
    // Slot 2 is not the indexed holder of 10, so clearing it keeps index[10]; clearing slot 7 then
    // frees it.
    config.ClearExtensionCode(2);
    EXPECT_EQ(config.SlotOfCode(10), 7);
    config.ClearExtensionCode(7);
    EXPECT_EQ(config.SlotOfCode(10), 255);
}

// --- direct-dial numbers --------------------------------------------------------------------------------

int DdrAt(int board, int base, int slot) {
    // Each board takes 672 bytes as two bases of 336, and each slot a 16-bit entry. For example,
    // board 1, base 1, slot 4 is 5968 + 672 + 336 + 8 = 6984.
    return 5968 + 672 * board + 336 * base + 2 * slot;
}

TEST(DirectDial, NumbersFollowTheirExtensionNumber) {
    PabxConfig config = BlankConfig();
    SetCodeByte(config, 4, 6);
    // Filling the tables with 0xFF makes every entry read 65535, the value a slot without a number
    // keeps.
    std::fill(config.Image().begin() + 5968, config.Image().end(), uint8_t{0xFF});
    layout::SetU16(config.Image(), DdrAt(0, 0, 4), 1234);
    layout::SetU16(config.Image(), DdrAt(0, 1, 4), 2345);
    layout::SetU16(config.Image(), DdrAt(1, 0, 4), 3456);
    layout::SetU16(config.Image(), DdrAt(1, 1, 4), 4567);
    config.RebuildCodeIndex();
    // RebuildCodeIndex also reads the four tables into DdrMap, keyed by code, so slot 4's four
    // values land under code 6.
    ASSERT_EQ(config.DdrMap().count(6), 1u);
    EXPECT_EQ(config.DdrMap().at(6), (PabxConfig::DdrNumbers{1234, 2345, 3456, 4567}));

    // Number 205 (code 6) moves from slot 4 to slot 20.
    config.SetExtensionCode(6, 20);
    // SetExtensionCode moves the map entry with its code: the four values are written at slot 20,
    // and slot 4's entries return to 65535.
    EXPECT_EQ(config.GetExtensionDdrNumber(0, 0, 20), 1234);
    EXPECT_EQ(config.GetExtensionDdrNumber(0, 1, 20), 2345);
    EXPECT_EQ(config.GetExtensionDdrNumber(1, 0, 20), 3456);
    EXPECT_EQ(config.GetExtensionDdrNumber(1, 1, 20), 4567);
    EXPECT_EQ(config.GetExtensionDdrNumber(0, 0, 4), 0xFFFF);
    EXPECT_EQ(config.GetExtensionDdrNumber(1, 1, 4), 0xFFFF);

    // A new number without an entry gets zeros; slots without a number keep 65535.
    config.SetExtensionCode(9, 30);
    // A code with no map entry gets an all-zero entry, which is written at its slot and stored in
    // the map.
    EXPECT_EQ(config.GetExtensionDdrNumber(0, 0, 30), 0);
    EXPECT_EQ(config.GetExtensionDdrNumber(1, 1, 30), 0);
    EXPECT_EQ(config.DdrMap().at(9), (PabxConfig::DdrNumbers{0, 0, 0, 0}));
    EXPECT_EQ(config.GetExtensionDdrNumber(0, 0, 31), 0xFFFF);
}

TEST(DirectDial, EditedMapIsWrittenToEveryTable) {
    PabxConfig config = BlankConfig();
    config.SetExtensionCode(100, 71);
    config.DdrMap()[100] = {11, 22, 33, 44};
    // Edits to DdrMap reach the image only through WriteDdrTablesFromMap, which writes each code's
    // four values at its holder's slot in all four tables.
    config.WriteDdrTablesFromMap();
    EXPECT_EQ(layout::GetU16(config.Image(), DdrAt(0, 0, 71)), 11);
    EXPECT_EQ(layout::GetU16(config.Image(), DdrAt(0, 1, 71)), 22);
    EXPECT_EQ(layout::GetU16(config.Image(), DdrAt(1, 0, 71)), 33);
    EXPECT_EQ(layout::GetU16(config.Image(), DdrAt(1, 1, 71)), 44);
}

// --- digits ---------------------------------------------------------------------------------------------

TEST(Digits, NibbleTables) {
    const struct {
        char c;
        int nibble;
    } toNibble[] = {{'1', 1},  {'9', 9},  {'0', 10}, {'*', 11}, {'#', 12}, {'C', 13}, {'T', 14},
                    {'G', 14}, {'E', 14}, {'F', 15}, {' ', 0},  {'A', 0},  {'c', 0}};
    // 0 becomes nibble 10, * 11, # 12, C 13, T, G and E 14, and F 15; any other character,
    // lowercase included, gives 0. Going back, 14, 15 and 0 become blanks, so T, G, E and F do not
    // round-trip.
    for (const auto& c : toNibble) EXPECT_EQ(PabxConfig::DigitToNibble(QChar(c.c)), c.nibble) << c.c;
    const struct {
        int nibble;
        char c;
    } toDigit[] = {{1, '1'},  {9, '9'},  {10, '0'}, {11, '*'}, {12, '#'},
                   {13, 'C'}, {14, ' '}, {15, ' '}, {0, ' '}};
    for (const auto& c : toDigit) EXPECT_EQ(PabxConfig::NibbleToDigit(c.nibble), QChar(c.c)) << c.nibble;
}

TEST(Digits, Packing) {
    const PabxConfig config = BlankConfig();
    // Two digits go in each byte, the first in the high nibble, and odd lengths are padded with a
    // zero nibble: 184 gives 0x18 0x40.
    EXPECT_EQ(config.PackDigits("184", false), Bytes({0x18, 0x40}));
    EXPECT_EQ(config.PackDigits("*#0", false), Bytes({0xBC, 0xA0}));
    EXPECT_EQ(config.PackDigits("2050", true), Bytes({0x2A, 0x5A}));
    EXPECT_EQ(config.PackDigits("", false), QByteArray());

    const struct {
        const char* text;
        QByteArray bytes;
    } split[] = {{"1234", Bytes({0x41, 0x02, 0x03})},
                 {"12345", Bytes({0x41, 0x52, 0x03})},
                 {"123", Bytes({0x31, 0x02})},
                 {"1", Bytes({0x01})},
                 {"", Bytes({0x00})},
                 {"0*", Bytes({0x0A, 0x0B})}};
    // PackDigitsSplit uses n/2 + 1 bytes for n digits. The first digits fill the low nibbles in
    // order, and the rest fill the high nibbles from byte 0 on. For example, 12345 has lows 1, 2,
    // 3 and highs 4, 5, giving 0x41 0x52 0x03. Empty text still yields one zero byte.
    for (const auto& c : split) EXPECT_EQ(PabxConfig::PackDigitsSplit(c.text), c.bytes) << c.text;
}

// --- model limits ---------------------------------------------------------------------------------------

TEST(ModelLimits, RowsOfTheThreeModels) {
    PabxConfig config;
    // Until a model is chosen, the 130's limits hold.
    EXPECT_EQ(config.Model(), 130);
    EXPECT_EQ(config.ExtensionCount(), 72);
    const struct {
        int model, firstTrunk, firstGroup, trunks, extensions, groups, trunkGroups, boardSlots;
    } rows[] = {{130, 72, 136, 64, 72, 15, 11, 7},
                {72, 40, 74, 34, 40, 15, 11, 1},
                {200, 168, 232, 64, 168, 15, 11, 16}};
    // In each row the first trunk code equals the extension count, and the first group code
    // follows the trunks: 72 + 64 = 136, 40 + 34 = 74 and 168 + 64 = 232.
    for (const auto& r : rows) {
        ASSERT_TRUE(config.SetModelLimits(r.model));
        EXPECT_EQ(config.Model(), r.model);
        EXPECT_EQ(config.FirstTrunkCode(), r.firstTrunk);
        EXPECT_EQ(config.FirstGroupCode(), r.firstGroup);
        EXPECT_EQ(config.TrunkCount(), r.trunks);
        EXPECT_EQ(config.ExtensionCount(), r.extensions);
        EXPECT_EQ(config.GroupCount(), r.groups);
        EXPECT_EQ(config.TrunkGroupCount(), r.trunkGroups);
        EXPECT_EQ(config.BoardSlotCount(), r.boardSlots);
    }
    // Unknown models are refused, and the last accepted model stays in force.
    EXPECT_FALSE(config.SetModelLimits(88));
    EXPECT_FALSE(config.SetModelLimits(0));
    EXPECT_EQ(config.Model(), 200);
}

TEST(ModelLimits, MailboxLayoutPerModel) {
    const struct {
        int model, layout;
        bool stored;
    } cases[] = {{130, 2, true}, {130, 3, false}, {200, 3, true}, {200, 4, false}, {72, 0, false}};
    for (const auto& c : cases) {
        PabxConfig config = BlankConfig(c.model);
        config.Image()[layout::kMailboxLayout] = 9;
        // The byte is preset to 9 so that a refused layout shows as unchanged. The 130 accepts 2
        // but not 3, the 200 accepts 3 but not 4, and the 72 refuses even 0.
        EXPECT_EQ(config.SetMailboxLayout(c.layout), c.stored);
        EXPECT_EQ(config.GetMailboxLayout(), c.stored ? c.layout : 9) << c.model << " " << c.layout;
    }
}

TEST(ModelLimits, VoiceMailNotOnModel72) {
    PabxConfig config = BlankConfig(72);
    config.SetExtensionVoiceMail(3, 1);
    // On the 72 the setter still stores the value but the getter reports 255; switching to the 130
    // exposes the stored 1.
    EXPECT_EQ(config.GetExtensionVoiceMail(3), 255);
    config.SetModelLimits(130);
    EXPECT_EQ(config.GetExtensionVoiceMail(3), 1);
}

// --- boards and trunks ----------------------------------------------------------------------------------

constexpr uint32_t Channels(int n) {
    // Sets the low n bits; for n of 32 or more it returns all ones, so the shift never reaches the
    // word width.
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1;
}

TEST(Boards, ChannelCountJoinsBothBases) {
    PabxConfig config = BlankConfig();
    config.SetDigitalTrunkChannelMask(0, 0, Channels(10));
    config.SetDigitalTrunkChannelMask(0, 1, Channels(20));
    // The count is taken over the union of both bases' masks, so 10 and 20 low bits give 20, not
    // 30.
    EXPECT_EQ(config.DigitalChannelCount(0), 20);
    config.SetDigitalTrunkChannelMask(1, 0, 0xC0000001u); // bits 30 and 31 are not channels
    EXPECT_EQ(config.DigitalChannelCount(1), 1);
}

TEST(Boards, TrunkCapacity) {
    struct Case {
        const char* name;
        int model;
        std::vector<int> types;
        int ch0, ch1;
        int capacity;
    };
    const Case cases[] = {
        {"model 72 without digital board", 72, {0}, 0, 0, 10},
        {"model 72 ignores analogue slots", 72, {2, 2, 2}, 0, 0, 10},
        {"model 72 with E1 capped at the trunk count", 72, {4}, 30, 0, 34},
        {"model 72 with a few channels", 72, {4}, 8, 0, 18},
        {"model 130 analogue boards", 130, {9, 3, 2, 0, 1}, 0, 0, 14},
        {"model 130 single E1", 130, {2, 4}, 30, 0, 38},
        {"model 130 dual E1", 130, {6}, 30, 15, 45},
        {"model 130 counts only its seven slots", 130, {0, 0, 0, 0, 0, 0, 2, 2}, 0, 0, 8},
        {"model 200 saturates instead of wrapping", 200, std::vector<int>(16, 6), 30, 30, 255},
    };
    // Type 9 adds 2 trunks, 3 adds 4 and 2 adds 8, while types 4 and 6 add their masked channels.
    // The 72 has 10 trunks plus channels, capped at its 34 (10 + 30 = 40 becomes 34). The 130 sums
    // its first seven slots: 2 + 4 + 8 = 14, 8 + 30 = 38 and 30 + 15 = 45. Sixteen dual boards
    // overflow a byte and stop at 255.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PabxConfig config = BlankConfig(c.model);
        for (size_t s = 0; s < c.types.size(); ++s) config.SetBoardType(static_cast<int>(s), c.types[s]);
        config.SetDigitalTrunkChannelMask(0, 0, Channels(c.ch0));
        config.SetDigitalTrunkChannelMask(1, 0, Channels(c.ch1));
        EXPECT_EQ(config.TrunkCapacity(), c.capacity);
    }
}

TEST(Boards, CountsPerBoardType) {
    PabxConfig config = BlankConfig(130);
    for (const auto& [slot, type] : {std::pair{0, 9}, std::pair{1, 9}, std::pair{2, 3}, std::pair{3, 2},
                                     std::pair{4, 4}, std::pair{5, 6}, std::pair{6, 6}, std::pair{7, 2}})
        config.SetBoardType(slot, type);
    EXPECT_EQ(config.CountTwoTrunkBoards(), 2);
    EXPECT_EQ(config.CountFourTrunkBoards(), 1);
    EXPECT_EQ(config.CountEightTrunkBoards(), 1); // slot 7 is beyond the 130's seven slots
    EXPECT_EQ(config.CountSingleE1Boards(), 1);
    EXPECT_EQ(config.CountDualE1Boards(), 2);
    // On the 72 only slot 0 counts, which holds the one two-trunk board.
    config.SetModelLimits(72);
    EXPECT_EQ(config.CountTwoTrunkBoards(), 1);
    EXPECT_EQ(config.CountFourTrunkBoards(), 0);
    EXPECT_EQ(config.CountEightTrunkBoards(), 0);
}

TEST(Boards, DigitalTrunksFollowTheSlotOrder) {
    PabxConfig config = BlankConfig(130);
    // Slot 0: 8 analogue trunks (0..7); slot 1: E1 with 10 channels (8..17); slot 2: 2 trunks (18..19).
    config.SetBoardType(0, 2);
    config.SetBoardType(1, 4);
    config.SetBoardType(2, 9);
    config.SetDigitalTrunkChannelMask(0, 0, Channels(10));
    const struct {
        int trunk, digital;
    } cases[] = {{0, 0}, {7, 0}, {8, 1}, {17, 1}, {18, 0}, {19, 0}, {20, 0}, {-1, 0}};
    // Trunks past the last board, and negative trunk numbers, count as not digital.
    for (const auto& c : cases) EXPECT_EQ(config.IsDigitalTrunk(c.trunk), c.digital) << c.trunk;

    config.SetTrunkDialType(8, 1);
    config.SetTrunkDialType(7, 1);
    EXPECT_EQ(config.GetTrunkDialType(8), 255); // dialling type means nothing on a digital channel
    EXPECT_EQ(config.GetTrunkDialType(7), 1);
}

TEST(Boards, DigitalBoardInTheLastSlot) {
    PabxConfig config = BlankConfig(130);
    for (int s = 0; s < 6; ++s) config.SetBoardType(s, 9); // trunks 0..11
    config.SetBoardType(6, 4);
    config.SetDigitalTrunkChannelMask(0, 0, Channels(30));
    // Six two-trunk boards take trunks 0 to 11, so the 30 channels run from 12 to 41.
    EXPECT_EQ(config.IsDigitalTrunk(11), 0);
    EXPECT_EQ(config.IsDigitalTrunk(12), 1);
    EXPECT_EQ(config.IsDigitalTrunk(41), 1);
    EXPECT_EQ(config.IsDigitalTrunk(42), 0);
}

TEST(Boards, Model72DigitalTrunks) {
    PabxConfig config = BlankConfig(72);
    config.SetDigitalTrunkChannelMask(0, 0, Channels(5));
    // Channels are masked, but nothing is digital until slot 0 holds a type-4 board. With five
    // channels, trunk 4 is then digital and trunk 5 is not.
    EXPECT_EQ(config.IsDigitalTrunk(0), 0);
    config.SetBoardType(0, 4);
    EXPECT_EQ(config.IsDigitalTrunk(4), 1);
    EXPECT_EQ(config.IsDigitalTrunk(5), 0);
}

TEST(Boards, OwnGroupDigitalChannels) {
    PabxConfig config = BlankConfig(130);
    config.SetDigitalTrunkChannelMask(0, 0, Channels(10));
    config.SetDigitalTrunkChannelMask(1, 1, Channels(5));
    config.SetDigitalTrunkOwnGroup(1, 1);
    // Without a digital board the flag is not in force.
    EXPECT_EQ(config.GetDigitalTrunkOwnGroup(1), 0);
    EXPECT_EQ(config.FindDigitalTrunkWithOwnGroup(), 0);
    config.SetBoardType(3, 6);
    EXPECT_EQ(config.GetDigitalTrunkOwnGroup(1), 1);
    // Find returns the board index plus one, or 0 for none. Board 1's five channels follow board
    // 0's ten, so they are trunks 10 to 14.
    EXPECT_EQ(config.FindDigitalTrunkWithOwnGroup(), 2);
    const struct { int trunk, own; } cases[] = {{9, 0}, {10, 1}, {14, 1}, {15, 0}};
    for (const auto& c : cases) EXPECT_EQ(config.IsOwnGroupDigitalChannel(c.trunk), c.own) << c.trunk;
    config.SetDigitalTrunkOwnGroup(0, 1);
    // With both boards flagged, Find reports board 0 first, and only that board's channels count
    // as own-group.
    EXPECT_EQ(config.FindDigitalTrunkWithOwnGroup(), 1);
    EXPECT_EQ(config.IsOwnGroupDigitalChannel(0), 1);
    EXPECT_EQ(config.IsOwnGroupDigitalChannel(10), 0);

    // The group text of board 1 is the group of its first trunk, trunk ch0.
    config.SetTrunkAssociatedGroup(10, 4);
    config.SetTrunkAssociatedGroup(0, 15);
    EXPECT_EQ(config.GetDigitalTrunkGroupText(1), "4");
    // Board 0's first trunk is trunk 0, whose group 15 lies past the 11 trunk groups, so its text
    // is empty.
    EXPECT_EQ(config.GetDigitalTrunkGroupText(0), "");
}

// The public number shows nibble 13 as "C" (a digit the exchange can hold), and leaves out the blanks
// 0, 14 and 15.
TEST(Boards, PublicNumberShowsNibble13AsC) {
    PabxConfig config = BlankConfig();
    const uint8_t bytes[] = {0x1D, 0xE2, 0xFA, 0x0B, 0xC0, 0x00};
    // Nibbles are read high first: 0x1D gives 1 and C, 0xE2 drops 14 and gives 2, 0xFA drops 15
    // and gives 0, and 0xC0 gives # and drops the 0.
    for (int i = 0; i < 6; ++i) config.Image()[3333 + i] = bytes[i];
    EXPECT_EQ(config.GetDigitalTrunkPublicNumberText(0, 0), "1C20*#");
}

TEST(TrunkGroups, ActiveAttendantFollowsTheService) {
    PabxConfig config = BlankConfig(130);
    // All day and night attendants are cleared first, so only the two set below can match.
    for (int g = 0; g < 11; ++g) {
        config.SetTrunkGroupDayAttendant(g, 255);
        config.SetTrunkGroupNightAttendant(g, 255);
    }
    config.SetTrunkGroupDayAttendant(10, 3);
    config.SetTrunkGroupNightAttendant(2, 5);
    // Night service 0 consults the day attendants and 1 consults the night attendants.
    config.SetNightService(0);
    EXPECT_TRUE(config.IsActiveTrunkGroupAttendant(3));
    EXPECT_FALSE(config.IsActiveTrunkGroupAttendant(5));
    config.SetNightService(1);
    EXPECT_FALSE(config.IsActiveTrunkGroupAttendant(3));
    EXPECT_TRUE(config.IsActiveTrunkGroupAttendant(5));
}

// --- the image as a whole -------------------------------------------------------------------------------

TEST(Image, CopyCompareAndLoad) {
    PabxConfig config;
    const QByteArray pattern = test::PatternImage();
    // Arrays shorter or longer than the image are refused, and ImageDiffers treats a length
    // mismatch as a difference.
    EXPECT_FALSE(config.SetImageBytes(pattern.left(7311)));
    EXPECT_FALSE(config.SetImageBytes(pattern + 'x'));
    EXPECT_TRUE(config.ImageDiffers(pattern));
    ASSERT_TRUE(config.SetImageBytes(pattern));
    QByteArray copy;
    config.CopyImageTo(copy);
    EXPECT_EQ(copy, pattern);
    EXPECT_FALSE(config.ImageDiffers(copy));
    // Flipping one bit of one byte is enough for ImageDiffers to report a change.
    copy[7311] = static_cast<char>(copy[7311] ^ 1);
    EXPECT_TRUE(config.ImageDiffers(copy));
    EXPECT_TRUE(config.ImageDiffers(copy.left(100)));
}

TEST(Image, GenerationAdvancesOnlyWhenTheImageIsReplacedWhole) {
    PabxConfig config;
    const uint64_t start = config.ImageGeneration();
    EXPECT_FALSE(config.SetImageBytes(test::PatternImage().left(100)));
    EXPECT_EQ(config.ImageGeneration(), start);
    ASSERT_TRUE(config.SetImageBytes(test::PatternImage()));
    const uint64_t loaded = config.ImageGeneration();
    EXPECT_GT(loaded, start);
    // Field setters and index rebuilds edit the image in place, and only a successful whole-image
    // SetImageBytes advances the generation.
    config.SetTrunkGroupDayAttendant(0, 5);
    config.SetExtensionCode(3, 4);
    config.RebuildCodeIndex();
    EXPECT_EQ(config.ImageGeneration(), loaded);
}

} // namespace
} // namespace rudavi
