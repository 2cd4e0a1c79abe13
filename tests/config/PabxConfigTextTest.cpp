// The display texts of the image's fields as the editors and the report show them, and the text
// inputs (DISA table, phone book, times, dedicated access) with their refusals.
#include "config/PabxConfig.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

// Model 130 (72 extensions, trunks from 72, groups from 136), identity renumbering, slot 3 dials 205.
PabxConfig SampleConfig() {
    PabxConfig config;
    config.SetModelLimits(130);
    for (int i = 0; i < 10; ++i) config.Image()[layout::kFirstDigitMap + i] = static_cast<uint8_t>(i + 1);
    // Extension records are 10 bytes long with the code at byte 1; 255 marks each slot as having
    // no number before the index is built.
    for (int e = 0; e < layout::kExtensionMax; ++e) config.Image()[layout::kExtensions + 10 * e + 1] = 255;
    config.RebuildCodeIndex();
    // Slot 3 gets code 6 (dialled 205) and slot 0 gets code 0 (dialled 9).
    config.SetExtensionCode(6, 3);
    config.SetExtensionCode(0, 0);
    return config;
}

TEST(Texts, DestinationOfATrunkGroup) {
    PabxConfig config = SampleConfig();
    const struct {
        int value;
        const char* text;
    } cases[] = {{3, "205"},   {0, "9"},        {5, "---"},     {255, "---"},    {136, "G0"},
                 {150, "G14"}, {151, "------"}, {72, "------"}, {100, "------"}, {71, "---"}};
    // Values 0 to 71 are slots, shown by their number or as --- when the slot has none (5, 71).
    // Values 72 to 135 are trunk codes and 151 lies past the groups; both show ------. 136 + g
    // shows as Gg, up to G14, and 255 shows ---.
    for (const auto& c : cases) {
        config.SetTrunkGroupDayAttendant(10, c.value);
        config.SetTrunkGroupNightAttendant(0, c.value);
        config.SetTrunkGroupDayAlternate(4, 1, c.value);
        config.SetTrunkGroupNightAlternate(7, c.value);
        EXPECT_EQ(config.GetTrunkGroupDayAttendantText(10), c.text) << c.value;
        EXPECT_EQ(config.GetTrunkGroupNightAttendantText(0), c.text) << c.value;
        EXPECT_EQ(config.GetTrunkGroupDayAlternateText(4, 1), c.text) << c.value;
        EXPECT_EQ(config.GetTrunkGroupNightAlternateText(7), c.text) << c.value;
    }
}

TEST(Texts, TrunkGroupOfTrunk) {
    PabxConfig config = SampleConfig();
    config.SetTrunkAssociatedGroup(3, 10);
    config.SetTrunkAssociatedGroup(4, 11);
    config.SetTrunkAssociatedGroup(63, 0);
    config.SetTrunkAssociatedGroup(40, 2);
    // Group 11 lies past the 11 trunk groups (0 to 10), and trunk 64 lies past the 130's 64
    // trunks; both show ------.
    EXPECT_EQ(config.TrunkGroupOfTrunkText(3), "10");
    EXPECT_EQ(config.TrunkGroupOfTrunkText(4), "------");
    EXPECT_EQ(config.TrunkGroupOfTrunkText(63), "0");
    EXPECT_EQ(config.TrunkGroupOfTrunkText(64), "------");
    config.SetModelLimits(72); // 34 trunks
    // With the 72's 34 trunks, trunk 40 is out of range, so its group text and its enabled flag
    // both read as unset.
    EXPECT_EQ(config.TrunkGroupOfTrunkText(40), "------");
    EXPECT_EQ(config.GetTrunkEnabled(40), 255);
}

TEST(Texts, ExtensionGroups) {
    PabxConfig config = SampleConfig();
    config.SetExtensionGroup(2, 15);
    config.SetExtensionOutGroup(2, 0);
    // Group 15 lies past the 15 extension groups (0 to 14), while out-group 0 is valid; slot 255
    // also shows ---.
    EXPECT_EQ(config.GetExtensionGroupText(2), "---");
    EXPECT_EQ(config.GetExtensionOutGroupText(2), "0");
    EXPECT_EQ(config.GetExtensionGroupText(255), "---");
}

TEST(Texts, FaxDestinations) {
    PabxConfig config = SampleConfig();
    const struct {
        int value;
        const char* text;
    } extension[] = {{255, "---"}, {3, "205"}, {138, "G2"}, {100, "---"}, {151, "---"}};
    for (const auto& c : extension) {
        // The fax extension accepts slots and group codes (138 shows as G2); trunk codes and 151
        // show ---.
        config.SetFaxExtension(c.value);
        EXPECT_EQ(config.GetFaxExtensionText(), c.text) << c.value;
    }
    const struct {
        int value;
        const char* text;
    } trunk[] = {{72, "1"},      {135, "64"},     {0, "F0"},      {10, "F10"},
                 {11, "------"}, {136, "------"}, {255, "------"}};
    for (const auto& c : trunk) {
        // The fax trunk shows trunk codes 72 to 135 one-based (72 is 1, 135 is 64), and 0 to 10 as
        // trunk groups F0 to F10; anything else shows ------.
        config.SetFaxTrunk(c.value);
        EXPECT_EQ(config.GetFaxTrunkText(), c.text) << c.value;
    }
}

TEST(Texts, MinutesAndOverflow) {
    PabxConfig config = SampleConfig();
    const struct {
        int minutes;
        const char* text;
    } cases[] = {{0, "---"}, {1, "1"}, {30, "30"}, {31, "---"}, {255, "---"}};
    for (const auto& c : cases) {
        // Minutes 1 to 30 show as numbers, and 0 or anything above 30 shows ---.
        config.SetTimingMinutes(c.minutes);
        config.SetOutGroupTimeLimit(3, c.minutes);
        EXPECT_EQ(config.GetTimingMinutesText(), c.text);
        EXPECT_EQ(config.GetOutGroupTimeLimitText(3), c.text);
    }
    config.SetGroupOverflow(2, 255);
    EXPECT_EQ(config.GetGroupOverflowText(2), "------");
    config.SetGroupOverflow(2, 9);
    EXPECT_EQ(config.GetGroupOverflowText(2), "9");
}

TEST(Texts, OutgoingPrefixUsesTheDigitTable) {
    PabxConfig config = SampleConfig();
    // The prefix text is six places wide: 0 and # survive, while C and T come back blank, unlike
    // NibbleToDigit, which shows 13 as C.
    config.SetOutGroupPrefix(5, 6, "0CT#");
    EXPECT_EQ(config.GetOutGroupPrefixText(5, 6), "0  #  ");
}

TEST(Texts, CallDistribution) {
    PabxConfig config = SampleConfig();
    const struct {
        int value;
        const char* text;
    } numbers[] = {{0, "Ramal 9"},    {6, "Ramal 205"}, {200, "Ramal 399"}, {201, "Feixe 0"},
                   {211, "Feixe 10"}, {212, "------"},  {254, "------"},    {255, "------"}};
    for (const auto& c : numbers) {
        // Values 0 to 200 are extension codes shown as Ramal plus the dialled number; 201 to 211
        // are trunk groups 0 to 10 shown as Feixe. The pointer receives the stored byte unchanged.
        config.SetDacGroupServiceNumber(2, 1, c.value);
        uint8_t raw = 0;
        EXPECT_EQ(config.GetDacGroupServiceNumberText(2, 1, &raw), c.text) << c.value;
        EXPECT_EQ(raw, c.value);
    }
    const struct {
        int value;
        const char* text;
    } supervisors[] = {{255, "---"}, {3, "205"}, {5, "---"}, {72, "72"}, {200, "200"}};
    for (const auto& c : supervisors) {
        // Supervisors 3 and 5 go through the number plan, while 72 and 200, past the 130's 72
        // slots, show their raw value.
        config.SetDacGroupSupervisor(2, 0, c.value);
        EXPECT_EQ(config.GetDacGroupSupervisorText(2), c.text) << c.value;
    }
    config.SetDacGroupMessage(2, 0, 255);
    config.SetDacGroupWaitTime(2, 0, 0);
    EXPECT_EQ(config.GetDacGroupMessageText(2), "------");
    EXPECT_EQ(config.GetDacGroupWaitTimeText(2), "0");
}

TEST(Texts, DisaTable) {
    PabxConfig config = SampleConfig();
    // Numbers are stored as codes (200 gives 1, 399 gives 200, 205 gives 6), Gn as 201 + n (G3
    // gives 204, G14 gives 215), and dashes as 255.
    config.SetDisaDigits("200 G3 --- 9 399 G14 --- --- 205 --- ");
    const int expected[] = {1, 204, 255, 0, 200, 215, 255, 255, 6, 255};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(config.GetDisaDestination(i), expected[i]) << i;
    EXPECT_EQ(config.GetDisaDigitsText(), "200 G3 --- 9 399 G14 --- --- 205 --- ");

    // Missing entries, groups out of range and bad numbers name nothing.
    config.SetDisaDigits("G15 Gx 150 ");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(config.GetDisaDestination(i), 255) << i;

    // A stored value that is neither a number nor a group keeps its place in the text.
    config.Image()[layout::kDisaDestinations + 0] = 230;
    config.Image()[layout::kDisaDestinations + 1] = 6;
    // 230 shows as ---, so a round trip through the text turns it into 255, while 6 keeps its
    // place as 205.
    EXPECT_EQ(config.GetDisaDigitsText().left(8), "--- 205 ");
    config.SetDisaDigits(config.GetDisaDigitsText());
    EXPECT_EQ(config.GetDisaDestination(0), 255);
    EXPECT_EQ(config.GetDisaDestination(1), 6);

    // Entries are dialled numbers: the first-digit table applies.
    config.SetFirstDigitMap("1 3 2 4 5 6 7 8 9 0 ");
    config.SetDisaDigits("300 ");
    // With 2 and 3 swapped, dialled 300 stores code 1, the internal 200, and reads back as 300.
    EXPECT_EQ(config.GetDisaDestination(0), 1);
    EXPECT_EQ(config.GetDisaDigitsText().left(4), "300 ");
}

TEST(Texts, AgendaNumbers) {
    PabxConfig config = SampleConfig();
    const struct {
        const char* text;
        const char* digits;
        int firstPair;
    } cases[] = {
        {"0123", "0123", 1},
        {"5", "5", 105},
        {"00", "00", 100},
        {"0", "0", 110},
        {"10", "10", 10},
        {"12345678901234567890", "12345678901234567890", 12},
        {"1234567890123456789012345", "12345678901234567890", 12},
        {"(11) 3456-7890", "1134567890", 11},
        {"*1#", "1", 101},
        {"", "", 0},
    };
    // The text is stored as 21 blanks followed by at most 20 digits; other characters, * and #
    // included, are dropped, and longer input is cut.
    for (const auto& c : cases) {
        config.SetGroupAgendaNumber(7, 3, c.text);
        const QString text = config.GetGroupAgendaNumberText(7, 3);
        EXPECT_EQ(text, QString(21, u' ') + c.digits) << c.text;
        // The first seven-bit field of entry 3 in group 7 starts at bit 700 × 7 + 70 × 3. It holds
        // the first two digits as a decimal pair (0123 gives 1, 10 gives 10). The exceptions are
        // 00, which gives 100, a lone digit, which gives 100 plus its nibble (5 gives 105, 0 gives
        // 110), and empty text, which gives 0.
        const int bit = 700 * 7 + 70 * 3;
        EXPECT_EQ(
            layout::GetBitField(config.Image(), layout::kAgendaNumbers, layout::kAgendaNumbersBytes, bit, 7),
            unsigned(c.firstPair))
            << c.text;
    }
    // Neighbouring entries are untouched.
    config.SetGroupAgendaNumber(7, 2, "99");
    config.SetGroupAgendaNumber(7, 4, "88");
    config.SetGroupAgendaNumber(7, 3, "12345678901234567890");
    EXPECT_EQ(config.GetGroupAgendaNumberText(7, 2).trimmed(), "99");
    EXPECT_EQ(config.GetGroupAgendaNumberText(7, 4).trimmed(), "88");
}

TEST(Texts, AgendaAddresses) {
    PabxConfig config = SampleConfig();
    const struct {
        const char* text;
        bool accepted;
        const char* stored;
    } cases[] = {
        {"192.168.0.1", true, "192.168.0.1"},
        {" 10. 0 .__1.2_", true, "10.0.1.2"},
        {"255.255.255.255", true, "255.255.255.255"},
        {"___.___.___.___", true, ""},
        {"", true, ""},
        {"256.1.1.1", false, nullptr},
        {"1.2.3", false, nullptr},
        {"1.2.3.4.5", false, nullptr},
        {"a.b.c.d", false, nullptr},
        {"1..2.3", false, nullptr},
        {"-1.2.3.4", false, nullptr},
        {"+1.2.3.4", false, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(config.SetGroupAgendaIpAddress(4, 9, "9.8.7.6"));
        EXPECT_EQ(config.SetGroupAgendaIpAddress(4, 9, c.text), c.accepted) << c.text;
        EXPECT_EQ(config.GetGroupAgendaIpAddressText(4, 9), c.accepted ? c.stored : "9.8.7.6") << c.text;
    }
}

TEST(Texts, TimesOfDay) {
    PabxConfig config = SampleConfig();
    ASSERT_TRUE(config.SetModemTime("23:59"));
    EXPECT_EQ(config.GetModemTimeText(), "23:59");
    // Blanks and underscores are stripped before parsing, and an all-blank address clears the
    // entry. Each of the four parts must be 0 to 255 with no sign and no empty part.
    ASSERT_TRUE(config.SetModemTime("24:30"));
    EXPECT_EQ(config.GetModemTimeText(), "24:30");
    ASSERT_TRUE(config.SetBusinessHour2("24:30"));
    EXPECT_EQ(config.GetBusinessHour2Text(), "00:30"); // business hours past midnight show hour 00
    ASSERT_TRUE(config.SetNightToDayTime("00:00"));
    EXPECT_EQ(config.GetNightToDayTimeText(), "00:00");
    EXPECT_FALSE(config.SetDayToNightTime("ab:cd"));
}

TEST(Texts, ModemPhone) {
    PabxConfig config = SampleConfig();
    config.SetModemPhone("12345678901234567890");
    EXPECT_EQ(config.GetModemPhoneText(), "12345678901234567890");
    config.SetModemPhone("*#0");
    EXPECT_EQ(config.GetModemPhoneText(), "*#0");
    // Only the first 20 places are kept.
    config.SetModemPhone("1234567890123456789012");
    EXPECT_EQ(config.GetModemPhoneText(), "12345678901234567890");
}

TEST(Texts, DedicatedAccess) {
    PabxConfig config = SampleConfig();
    config.SetDedicatedNumber("123456789012");
    config.SetDedicatedPassword("*12#");
    // A shorter number clears the remaining number digits and leaves the password alone.
    config.SetDedicatedNumber("12");
    EXPECT_EQ(config.GetDedicatedNumberText(), "12");
    EXPECT_EQ(config.GetDedicatedPasswordText(), "*12#");
    // A shorter password leaves the number alone.
    config.SetDedicatedPassword("5");
    EXPECT_EQ(config.GetDedicatedNumberText(), "12");
    EXPECT_EQ(config.GetDedicatedPasswordText(), "5");
    // The same nibbles 11, 1, 2, 12 read on the number side as decimal numbers.
    const int nibbles[] = {11, 1, 2, 12};
    // Writes the number's twelve nibbles straight into the image: 11, 1, 2, 12, then zeros.
    for (int k = 0; k < 12; ++k) layout::SetNibble(config.Image(), 3470 + k, true, k < 4 ? nibbles[k] : 0);
    // 11, 1, 2 and 12 concatenate to 111212, and the zero nibbles add nothing.
    EXPECT_EQ(config.GetDedicatedNumberText(), "111212");
    // "*" and "#" are not digits of the access number.
    config.SetDedicatedNumber("1*#2");
    EXPECT_EQ(config.GetDedicatedNumberText(), "12");

    EXPECT_TRUE(config.SetDedicatedPause(0, "3"));
    EXPECT_TRUE(config.SetDedicatedPause(1, "12"));
    // Pause 0 takes the high nibble and pause 1 the low nibble, so 3 and 12 make 0x3C; values
    // above 15 are refused and the byte is kept.
    EXPECT_EQ(config.Image()[3482], 0x3C);
    EXPECT_FALSE(config.SetDedicatedPause(0, "16"));
    EXPECT_EQ(config.GetDedicatedPauseText(0), "3");
    EXPECT_EQ(config.GetDedicatedPauseText(1), "12");

    config.Image()[layout::kDedicatedAccessPresent] = 0;
    // Zero means absent, and any nonzero byte counts as present.
    EXPECT_EQ(config.IsDedicatedAccessPresent(), 0);
    config.Image()[layout::kDedicatedAccessPresent] = 7;
    EXPECT_NE(config.IsDedicatedAccessPresent(), 0);

    const int digits[] = {1, 10, 11, 12, 0, 13, 0, 0, 0, 0, 0, 9};
    for (int i = 0; i < 12; ++i)
        config.Image()[layout::kDigitString2641 + i] = static_cast<uint8_t>(digits[i]);
    // Zeros are skipped, 10 reads as 0, 11 as *, 12 as # and 13 as 13, so 1, 10, 11, 12, 13, 9
    // give 10*#139.
    EXPECT_EQ(config.GetDigitString2641Text(), "10*#139");
}

TEST(Texts, RegionsAndCarriers) {
    PabxConfig config = SampleConfig();
    const struct {
        int code;
        const char* text;
    } codes[] = {{0, "0"},   {11, "11"},  {99, "99"},  {100, "0"},
                 {109, "9"}, {110, "--"}, {127, "--"}, {255, "--"}};
    for (const auto& c : codes) {
        config.SetRegionRecord(5, c.code, 0, 0, 0, 0, 0);
        // Region codes 0 to 99 show as they are, 100 to 109 show their last digit, and 110 and
        // above show --.
        EXPECT_EQ(config.GetRegionCodeText(5), c.text) << c.code;
    }

    const struct {
        int code;
        const char* text;
    } carriers[] = {{0, "--"},   {1, "1"},   {99, "99"},  {100, "--"},
                    {252, "--"}, {253, "#"}, {254, "--"}, {255, "--"}};
    for (const auto& c : carriers) {
        config.SetCarrierCode(2, c.code);
        // Carrier codes 1 to 99 show as they are and 253 shows #; 0, 100 to 252, 254 and 255 show
        // --.
        EXPECT_EQ(config.GetCarrierCodeText(2), c.text) << c.code;
    }

    config.SetCarrierCode(0, 21);
    config.SetCarrierCode(1, 253);
    config.SetCarrierCode(2, 255);
    config.SetCarrierCode(3, 0);
    config.SetRegionRecord(0, 11, 0, 0, 1, 2, 3);
    // With carriers 21, 253, 255 and 0 in indexes 0 to 3, items 0, 1 and 2 read 21, # and --, and
    // item 4 is out of range.
    EXPECT_EQ(config.GetRegionCarrierText(0, 0, 0), "21");
    EXPECT_EQ(config.GetRegionCarrierText(0, 1, 0), "#");
    EXPECT_EQ(config.GetRegionCarrierText(0, 2, 0), "--");
    EXPECT_EQ(config.GetRegionCarrierText(0, 4, 0), "--");
    config.SetRegionRecord(0, 11, 1, 0, 1, 2, 3);
    // A third argument of 1 turns items 0 and 1 of variant 0 into *, while variant 1 still shows
    // the carriers.
    EXPECT_EQ(config.GetRegionCarrierText(0, 0, 0), "*");
    EXPECT_EQ(config.GetRegionCarrierText(0, 1, 0), "*");
    EXPECT_EQ(config.GetRegionCarrierText(0, 3, 0), "--");
    EXPECT_EQ(config.GetRegionCarrierText(0, 0, 1), "21");
    EXPECT_EQ(config.GetRegionCarrierText(0, 1, 1), "#");
    // 255 passed for "no region" is stored as 127: the region is not in use.
    config.SetRegionRecord(0, 255, 0, 0, 1, 2, 3);
    EXPECT_EQ(config.GetRegionCode(0), 127);
    EXPECT_EQ(config.GetRegionCarrierText(0, 0, 1), "--");
    // A selector above 3 refuses the whole record.
    config.SetRegionRecord(0, 11, 0, 0, 0, 0, 4);
    EXPECT_EQ(config.GetRegionCode(0), 127);

    config.SetCarrierCode(3, 21);
    // The first match wins, so 21 in indexes 0 and 3 gives 0; an absent carrier such as 42 also
    // gives 0.
    EXPECT_EQ(config.IndexOfCarrier(21), 0);
    EXPECT_EQ(config.IndexOfCarrier(253), 1);
    EXPECT_EQ(config.IndexOfCarrier(255), 2);
    EXPECT_EQ(config.IndexOfCarrier(42), 0);
}

TEST(Texts, RoutingRows) {
    PabxConfig config = SampleConfig();
    for (int g = 0; g < 11; ++g) config.SetTrunkGroupMask(g, 0);
    config.SetTrunkGroupMask(0, 0x01);
    config.SetTrunkGroupMask(3, 0x81);
    config.SetTrunkGroupMask(10, 0x01);
    // Each trunk group's mask has one bit per row: row 0 lists groups 0, 3 and 10, and row 7 only
    // group 3 (0x81). An empty row 1 gives empty text, while row 8 gives a single blank.
    EXPECT_EQ(config.GetRowTrunkGroupsText(0), "0 3 10 ");
    EXPECT_EQ(config.GetRowTrunkGroupsText(7), "3 ");
    EXPECT_EQ(config.GetRowTrunkGroupsText(1), "");
    EXPECT_EQ(config.GetRowTrunkGroupsText(8), " ");
}

TEST(Texts, CellularDigits) {
    PabxConfig config = SampleConfig();
    const struct {
        int nibble;
        const char* text;
    } cases[] = {{0, "-"}, {1, "1"}, {9, "9"}, {10, "0"}, {11, "-"}, {15, "-"}};
    for (const auto& c : cases) {
        // Nibbles 1 to 9 show as digits and 10 as 0, while 0, 11 and 15 show -. The pointer
        // getters also return the raw nibble.
        config.SetCellLocalDigits(0, 1, c.nibble, c.nibble, c.nibble);
        config.SetCellRegionDigits(1, 4, 2, c.nibble, c.nibble, c.nibble);
        uint8_t first = 0, from = 0, to = 0;
        EXPECT_EQ(config.GetCellLocalFirstDigitText(0, 1, &first), c.text);
        EXPECT_EQ(config.GetCellLocalFromDigitText(0, 1, &from), c.text);
        EXPECT_EQ(config.GetCellLocalToDigitText(0, 1, &to), c.text);
        EXPECT_EQ(first, c.nibble);
        EXPECT_EQ(from, c.nibble);
        EXPECT_EQ(to, c.nibble);
        EXPECT_EQ(config.GetCellRegionFirstDigitText(1, 4, 2), c.text);
        EXPECT_EQ(config.GetCellRegionFromDigitText(1, 4, 2), c.text);
        EXPECT_EQ(config.GetCellRegionToDigitText(1, 4, 2), c.text);
    }
    const struct {
        const char* text;
        int code;
        const char* shown;
    } codes[] = {{"7", 7, "7"},    {"21", 21, "21"}, {"", 255, "--"},
                 {"-", 255, "--"}, {"x", 255, "--"}, {"300", 255, "--"}};
    for (const auto& c : codes) {
        // 7 and 21 are stored as given; 300, empty text, a dash and letters store 255 and show --.
        config.SetCellRegionCode(0, 2, c.text);
        EXPECT_EQ(config.GetCellRegionCode(0, 2), c.code) << c.text;
        EXPECT_EQ(config.GetCellRegionCodeText(0, 2), c.shown) << c.text;
    }
}

TEST(Texts, DigitalTrunkNumbers) {
    PabxConfig config = SampleConfig();
    config.SetDigitalTrunkPublicNumber(0, 0, "1234567890123456");
    // The public number keeps 12 digits and drops blanks, and the area code is a separate field
    // that leaves it untouched.
    EXPECT_EQ(config.GetDigitalTrunkPublicNumberText(0, 0), "123456789012");
    config.SetDigitalTrunkPublicNumber(0, 0, "3 21");
    EXPECT_EQ(config.GetDigitalTrunkPublicNumberText(0, 0), "321");
    config.SetDigitalTrunkAreaCode(0, 1, "011");
    EXPECT_EQ(config.GetDigitalTrunkAreaCodeText(0, 1), "011");
    EXPECT_EQ(config.GetDigitalTrunkPublicNumberText(0, 0), "321");
}

TEST(Texts, PabxIdAndModemBit) {
    PabxConfig config = SampleConfig();
    config.SetModemDisabled(1);
    config.SetPabxId(5);
    EXPECT_EQ(config.GetPabxIdText(), "5");
    EXPECT_EQ(config.GetModemDisabled(), 1);
    // Modem-disabled sets bit 7 and the id 5 fills the low bits of the same byte, so under mask
    // 0x9F both show as 0x85.
    EXPECT_EQ(config.Image()[layout::kExchangeFlags] & 0x9F, 0x85);
}

} // namespace
} // namespace rudavi
