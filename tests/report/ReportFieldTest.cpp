// The report's vocabulary: which text each field id gives for each value of the image, read through
// the getters of a synthetic image and a language lookup whose texts name their own keys.
#include "report/ReportField.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace rudavi {
namespace {

using test::BlankConfig;
using test::KeyTexts;

// Builds the exact text the test lookup returns for a key of the Config section, so an expectation
// names the language key rather than a word; for example C(5) is "Config#5" and C(85) is
// "Config#85".
QString C(int key) {
    return QStringLiteral("Config#%1").arg(key);
}

// Every test starts from a blank model 130 image and one context built over it. Setters write into
// config_, and the following Field call must already see the change, which the tests rely on
// throughout.
class ReportFieldTest : public ::testing::Test {
protected:
    // Forwards to FormatReportField with the fixture's context, so the same id and index pair can
    // be read again after each setter call.
    QString Field(ReportFieldId id, int index) const { return FormatReportField(window_, id, index); }
    // Replaces the image in place rather than rebuilding window_. The model 72 tests show that the
    // context then reads the new model's rules, for example no voice mail and a different relay
    // range.
    void UseModel(int model) { config_ = BlankConfig(model); }

    // Must stay declared before window_, because members are initialised in declaration order and
    // window_ is built from config_.
    PabxConfig config_ = BlankConfig(130);
    ReportContext window_{config_, KeyTexts()};
};

// One value written into the image and the text one field shows for it.
struct Row {
    // Passed unchanged to the setter under test, so it may lie outside the range the field knows;
    // the rows ending in dashes check exactly that.
    int value;
    // The whole expected output, compared for equality: a key text, digits, a mix of both, or
    // dashes.
    QString text;
};

// Writes each row's value and then reads the field back. Rows run in order and each overwrites the
// last, so a row never depends on an earlier one. EXPECT_EQ keeps going after a mismatch, and the
// message names the field and the value, so one run lists every failing row.
void ExpectRows(const char* what, const std::vector<Row>& rows, const std::function<void(int)>& set,
                const std::function<QString()>& read) {
    for (const Row& row : rows) {
        set(row.value);
        EXPECT_EQ(read(), row.text) << what << ", value " << row.value;
    }
}

// Fields 0, 2 and 3 each turn 0 and 1 into a pair of keys. Enabled uses keys 0 and 1, while BCC
// and caller id share keys 5 and 6. Index 63 is the last trunk that still reads a stored value.
TEST_F(ReportFieldTest, TrunkEnabledBccAndCallerId) {
    ExpectRows(
        "enabled", {{0, C(0)}, {1, C(1)}}, [&](int v) { config_.SetTrunkEnabled(5, v); },
        [&] { return Field(0, 5); });
    ExpectRows(
        "BCC", {{0, C(5)}, {1, C(6)}}, [&](int v) { config_.SetTrunkBcc(5, v); },
        [&] { return Field(2, 5); });
    ExpectRows(
        "caller id", {{0, C(5)}, {1, C(6)}}, [&](int v) { config_.SetTrunkCallerId(63, v); },
        [&] { return Field(3, 63); });
    // Past the model's trunks the getters give 255, which no word stands for.
    EXPECT_EQ(Field(0, 64), "------");
    // Trunk 64 is past the model's trunks for BCC as well, so field 2 shows six dashes just as
    // field 0 does.
    EXPECT_EQ(Field(2, 64), "------");
}

TEST_F(ReportFieldTest, DialTypeOfAnAnalogueAndADigitalTrunk) {
    // Slot 1 of the model 130 holds the digital board; its base 0 brings channels 1 and 2, which are
    // trunks 0 and 1 (slot 0 holds extensions). Trunk 2 is the first of the four-trunk board in slot 2.
    config_.SetBoardType(0, 8);
    config_.SetBoardType(1, 4);
    config_.SetBoardType(2, 3);
    // Mask 0x3 sets bits 0 and 1 of base 0 on board 0. Since bit n lists as channel n+1, as the
    // channel-list test shows, these are channels 1 and 2.
    config_.SetDigitalTrunkChannelMask(0, 0, 0x3);
    ExpectRows(
        "analogue", {{0, C(2)}, {1, C(3)}}, [&](int v) { config_.SetTrunkDialType(2, v); },
        [&] { return Field(1, 2); });
    // The setter leaves a digital channel's dial type at 255. Field 1 turns every value other than
    // 0 and 1 into key 4, so a digital trunk, trunk 0 and a trunk past the model all share that
    // text.
    config_.SetTrunkDialType(1, 1);
    EXPECT_EQ(config_.GetTrunkDialType(1), 255);
    EXPECT_EQ(Field(1, 1), C(4)) << "a channel of the digital board";
    EXPECT_EQ(Field(1, 0), C(4));
    EXPECT_EQ(Field(1, 64), C(4)) << "any value other than 0 and 1";
}

// RebuildCodeIndex follows the code change so that fields which show a slot as its dialled number
// find slot 3 as 205.
TEST_F(ReportFieldTest, TrunkGroupOfTrunkAndDestinations) {
    config_.SetExtensionCode(6, 3); // slot 3 dials 205
    config_.RebuildCodeIndex();
    config_.SetTrunkAssociatedGroup(7, 10);
    config_.SetTrunkAssociatedGroup(8, 11);
    EXPECT_EQ(Field(4, 7), "10");
    // A group of 11 is past the trunk groups and is not shown as a number.
    EXPECT_EQ(Field(4, 8), "------");
    config_.SetTrunkGroupDayAttendant(2, 3);
    config_.SetTrunkGroupDayAlternate(2, 0, 137);
    config_.SetTrunkGroupDayAlternate(2, 1, 255);
    config_.SetTrunkGroupNightAttendant(2, 100);
    config_.SetTrunkGroupNightAlternate(2, 150);
    // The day attendant is slot 3, shown by its number 205. On model 130 destinations from 136 are
    // hunt groups, so 137 shows as G1 and 150 as G14. A value of 255 gives three dashes, while
    // 100, which is neither a slot nor a group, gives six.
    EXPECT_EQ(Field(5, 2), "205");
    EXPECT_EQ(Field(6, 2), "G1");
    EXPECT_EQ(Field(7, 2), "---");
    EXPECT_EQ(Field(8, 2), "------");
    EXPECT_EQ(Field(9, 2), "G14");
}

TEST_F(ReportFieldTest, TrunkGroupDirection) {
    // Directions 0 to 2 take keys 19 to 21; a value of 3 has no word and gives dashes.
    ExpectRows(
        "direction", {{0, C(19)}, {1, C(20)}, {2, C(21)}, {3, "------"}},
        [&](int v) { config_.SetTrunkGroupDirection(4, v); }, [&] { return Field(10, 4); });
    EXPECT_EQ(Field(10, 11), "------") << "past the trunk groups";
}

TEST_F(ReportFieldTest, AnswerModesSplitIntoDisaAndPreAnswer) {
    // Bit 1 of the answer field is DISA (ids 11, 12), bit 0 the pre-answer message (ids 13, 14).
    const std::vector<Row> disa = {{0, C(5)}, {1, C(5)}, {2, C(6)}, {3, C(6)}};
    const std::vector<Row> preAnswer = {{0, C(5)}, {1, C(6)}, {2, C(5)}, {3, C(6)}};
    ExpectRows(
        "day DISA", disa, [&](int v) { config_.SetTrunkGroupDayAnswerMode(3, v); },
        [&] { return Field(11, 3); });
    ExpectRows(
        "night DISA", disa, [&](int v) { config_.SetTrunkGroupNightAnswerMode(3, v); },
        [&] { return Field(12, 3); });
    ExpectRows(
        "day pre-answer", preAnswer, [&](int v) { config_.SetTrunkGroupDayAnswerMode(3, v); },
        [&] { return Field(13, 3); });
    ExpectRows(
        "night pre-answer", preAnswer, [&](int v) { config_.SetTrunkGroupNightAnswerMode(3, v); },
        [&] { return Field(14, 3); });
    // Group index 11 lies past the trunk groups for all four answer fields.
    for (int id = 11; id <= 14; ++id) EXPECT_EQ(Field(id, 11), "------") << id;
}

TEST_F(ReportFieldTest, TrunkGroupSwitches) {
    ExpectRows(
        "via 0", {{0, C(7)}, {1, C(8)}}, [&](int v) { config_.SetTrunkGroupVia0(0, v); },
        [&] { return Field(15, 0); });
    // Flag 1 and polarity reverse the order used by via 0: 0 gives key 8 and 1 gives key 7.
    ExpectRows(
        "flag 1", {{0, C(8)}, {1, C(7)}}, [&](int v) { config_.SetTrunkGroupFlag1(0, v); },
        [&] { return Field(16, 0); });
    ExpectRows(
        "polarity", {{0, C(8)}, {1, C(7)}}, [&](int v) { config_.SetTrunkGroupPolarityReversal(10, v); },
        [&] { return Field(17, 10); });
}

TEST_F(ReportFieldTest, HoldTreatment) {
    // Bit 0 external music, bit 1 institutional message; the hold tone only when neither is chosen.
    ExpectRows(
        "tone", {{0, C(6)}, {1, C(5)}, {2, C(5)}, {3, C(5)}},
        [&](int v) { config_.SetTrunkGroupHoldMode(6, v); }, [&] { return Field(18, 6); });
    // Music follows bit 0, so values 1 and 3 give key 6.
    ExpectRows(
        "music", {{0, C(5)}, {1, C(6)}, {2, C(5)}, {3, C(6)}},
        [&](int v) { config_.SetTrunkGroupHoldMode(6, v); }, [&] { return Field(19, 6); });
    // The message follows bit 1, so values 2 and 3 give key 6.
    ExpectRows(
        "message", {{0, C(5)}, {1, C(5)}, {2, C(6)}, {3, C(6)}},
        [&](int v) { config_.SetTrunkGroupHoldMode(6, v); }, [&] { return Field(20, 6); });
    // Only field 18 is checked past the groups; group 11 gives dashes.
    EXPECT_EQ(Field(18, 11), "------");
}

TEST_F(ReportFieldTest, ExtensionGroupsAndNumberOfACode) {
    config_.SetExtensionGroup(4, 14);
    config_.SetExtensionOutGroup(4, 15);
    // The extension group is shown as plain digits. An out group of 15 is shown as three dashes,
    // not as a number.
    EXPECT_EQ(Field(21, 4), "14");
    EXPECT_EQ(Field(116, 4), "---");
    // Id 22 reads no extension: the index is the number code, shown without renumbering.
    config_.SetFirstDigitMap(QStringLiteral("1 5 3 4 2 6 7 8 9 0 "));
    // The results trace as 0 shows 9, 1 shows 200, 200 shows 399 and 255 gives three dashes. Codes
    // from 1 therefore count up from 200, so code 7 in the call-distribution test is 206.
    EXPECT_EQ(Field(22, 0), "9");
    EXPECT_EQ(Field(22, 1), "200");
    EXPECT_EQ(Field(22, 200), "399");
    EXPECT_EQ(Field(22, 255), "---");
}

TEST_F(ReportFieldTest, CategoriesShowTheGridSwitchFirst) {
    // Extension 9 gets day category g % 4 and night category 3 - g % 4 for each of the 11 trunk
    // groups, so neighbouring columns differ.
    for (int g = 0; g < 11; ++g) {
        config_.SetExtensionDayCategory(9, g, g % 4);
        config_.SetExtensionNightCategory(9, g, 3 - g % 4);
    }
    for (int g = 0; g < 11; ++g) {
        // A category c shows as key 9 + c. For example, g = 6 gives a day category of 2, which is
        // C(11), and a night category of 1, which is C(10), that is C(12 - 2).
        EXPECT_EQ(Field(23 + g, 9), C(9 + g % 4)) << "day, trunk group " << g;
        EXPECT_EQ(Field(34 + g, 9), C(12 - g % 4)) << "night, trunk group " << g;
    }
    // The disabled flag overrides all eleven day columns with key 85, whatever category each one
    // holds. The night columns keep their values until the night flag is set as well.
    config_.SetExtensionDayCategoryDisabled(9, 1);
    for (int id = 23; id <= 33; ++id) EXPECT_EQ(Field(id, 9), C(85)) << id;
    for (int id = 34; id <= 44; ++id) EXPECT_EQ(Field(id, 9), C(12 - (id - 34) % 4)) << "night untouched";
    config_.SetExtensionNightCategoryDisabled(9, 1);
    for (int id = 34; id <= 44; ++id) EXPECT_EQ(Field(id, 9), C(85)) << id;
}

TEST_F(ReportFieldTest, ExtensionSwitches) {
    // Slot 71 is the last of model 130's 72 extensions, so every value below is read at the edge
    // of the range.
    const int e = 71;
    ExpectRows(
        "caller id", {{0, C(5)}, {1, C(6)}}, [&](int v) { config_.SetExtensionCallerId(e, v); },
        [&] { return Field(45, e); });
    ExpectRows(
        "hold tone", {{0, C(7)}, {1, C(8)}}, [&](int v) { config_.SetExtensionHoldTone(e, v); },
        [&] { return Field(46, e); });
    // The keys of the hot line do not follow the value's order: 2 gives key 84, between keys 17
    // and 18.
    ExpectRows(
        "hot line", {{0, C(8)}, {1, C(17)}, {2, C(84)}, {3, C(18)}},
        [&](int v) { config_.SetExtensionHotLine(e, v); }, [&] { return Field(47, e); });
    ExpectRows(
        "voice mail", {{0, C(8)}, {1, C(7)}}, [&](int v) { config_.SetExtensionVoiceMail(e, v); },
        [&] { return Field(48, e); });
    // The ring is shown as the digit 1 or 2, not as a key text.
    ExpectRows(
        "ring", {{0, "1"}, {1, "2"}}, [&](int v) { config_.SetExtensionInternalRing(e, v); },
        [&] { return Field(49, e); });
    ExpectRows(
        "DDR wait", {{0, C(6)}, {1, C(5)}}, [&](int v) { config_.SetExtensionDdrWait(e, v); },
        [&] { return Field(50, e); });
    ExpectRows(
        "timing", {{0, C(5)}, {1, C(6)}}, [&](int v) { config_.SetExtensionTiming(e, v); },
        [&] { return Field(51, e); });
    // Only values 0, 2 and 3 are checked for intrusion.
    ExpectRows(
        "intrusion", {{0, C(8)}, {2, C(13)}, {3, C(14)}}, [&](int v) { config_.SetExtensionIntrusion(e, v); },
        [&] { return Field(52, e); });
    ExpectRows(
        "receives intrusion", {{0, C(7)}, {1, C(8)}},
        [&](int v) { config_.SetExtensionReceivesIntrusion(e, v); }, [&] { return Field(53, e); });
    ExpectRows(
        "flash", {{0, C(15)}, {1, C(16)}}, [&](int v) { config_.SetExtensionFlash(e, v); },
        [&] { return Field(54, e); });
    ExpectRows(
        "BCC", {{0, C(8)}, {1, C(7)}}, [&](int v) { config_.SetExtensionBcc(e, v); },
        [&] { return Field(117, e); });
    ExpectRows(
        "receives DDR", {{0, C(6)}, {1, C(5)}}, [&](int v) { config_.SetExtensionReceivesDdr(e, v); },
        [&] { return Field(118, e); });
    // A slot past the image's records: every getter answers 255.
    for (int id : {45, 46, 47, 49, 50, 51, 52, 53, 54, 117, 118}) EXPECT_EQ(Field(id, 255), "------") << id;
}

TEST_F(ReportFieldTest, TheModel72HasNoVoiceMail) {
    UseModel(72);
    config_.SetExtensionVoiceMail(3, 1);
    // Field 48 shows dashes on model 72 even after the setter has written 1.
    EXPECT_EQ(Field(48, 3), "------");
}

TEST_F(ReportFieldTest, HuntGroups) {
    config_.SetExtensionCode(6, 3); // slot 3 dials 205
    config_.RebuildCodeIndex();
    config_.SetGroupOverflow(2, 7);
    // The overflow destination is shown as its plain number.
    EXPECT_EQ(Field(55, 2), "7");
    ExpectRows(
        "return", {{0, C(22)}, {1, C(23)}, {2, C(8)}, {3, "------"}},
        [&](int v) { config_.SetGroupTransferReturn(2, v); }, [&] { return Field(56, 2); });
    ExpectRows(
        "mode", {{0, C(27)}, {1, C(28)}}, [&](int v) { config_.SetGroupMode(2, v); },
        [&] { return Field(57, 2); });
    // Record 4 serves group 2: its mode 1 hunts for the extension free the longest, and the group's
    // supervisor is the record's (record 2 serves group 0, as every record of a blank image does).
    config_.SetDacGroupOwner(4, 0, 2);
    // Once record 4 serves group 2, mode 1 changes from key 28 to key 87, while mode 0 stays key
    // 27.
    ExpectRows(
        "mode with call distribution", {{0, C(27)}, {1, C(87)}}, [&](int v) { config_.SetGroupMode(2, v); },
        [&] { return Field(57, 2); });
    ExpectRows(
        "pickup", {{0, C(30)}, {1, C(31)}}, [&](int v) { config_.SetGroupPickup(2, v); },
        [&] { return Field(59, 2); });
    // Record 2 holds supervisor 0 and record 4 holds slot 3. The result 205 therefore comes from
    // record 4, the record that serves group 2, and not from the record at the group's own number.
    config_.SetDacGroupSupervisor(2, 0, 0);
    config_.SetDacGroupSupervisor(4, 0, 3);
    EXPECT_EQ(Field(58, 2), "205");
    config_.SetDacGroupOwner(4, 0, 255);
    EXPECT_EQ(Field(58, 2), "---"); // no record serves the group
    // Group 15 is past the hunt groups. Field 58 gives three dashes there, and the other fields
    // give six.
    for (int id : {55, 56, 57, 59}) EXPECT_EQ(Field(id, 15), "------") << id;
    EXPECT_EQ(Field(58, 15), "---");
}

TEST_F(ReportFieldTest, CallDistributionModeAndGeneralKey) {
    // Index = group x 16 + service.
    config_.SetDacGroupMode(2, 0, 3);
    config_.SetDacGroupGeneralKey(2, 0, 7);
    // Every service 0 to 3 of a group reads the group's one general key, so index 2 × 16 + 3 shows
    // the key written for group 2.
    EXPECT_EQ(Field(60, 2 * 16), "3");
    // The key as the call-distribution dialog shows it: number code 7 is extension 206, 201 + 3 is
    // trunk group 3.
    EXPECT_EQ(Field(66, 2 * 16 + 3), "Ramal 206");
    config_.SetDacGroupGeneralKey(2, 0, 201 + 3);
    EXPECT_EQ(Field(66, 2 * 16), "Feixe 3");
    config_.SetDacGroupMode(2, 0, 255);
    config_.SetDacGroupGeneralKey(2, 0, 255);
    // A mode of 255 gives three dashes, and a key of 255 gives six.
    EXPECT_EQ(Field(60, 2 * 16), "---");
    EXPECT_EQ(Field(66, 2 * 16), "------");
    // Group 15 and above, or a service above 3, have no record.
    EXPECT_EQ(Field(60, 15 * 16), "---");
    EXPECT_EQ(Field(60, 255), "---");
    EXPECT_EQ(Field(60, 2 * 16 + 4), "---");
    EXPECT_EQ(Field(66, 255), "------");
}

TEST_F(ReportFieldTest, CallDistributionTexts) {
    config_.SetExtensionCode(6, 3); // slot 3 dials 205
    config_.RebuildCodeIndex();
    // Index 65 is group 4, service 1.
    const int index = 4 * 16 + 1; // group 4, service 1
    config_.SetDacGroupSupervisor(4, 0, 3);
    config_.SetDacGroupMessage(4, 0, 50);
    config_.SetDacGroupNightMessage(4, 0, 51);
    config_.SetDacGroupPreAnswerMessage(4, 0, 52);
    config_.SetDacGroupInstitutionalMessage(4, 0, 97);
    config_.SetDacGroupPriority(4, 0, 5);
    config_.SetDacGroupWaitTime(4, 0, 255);
    config_.SetDacGroupServiceNumber(4, 1, 201 + 3);
    config_.SetDacGroupServiceMessage(4, 1, 60);
    config_.SetDacGroupServiceDigits(4, 1, 4);
    // The supervisor shows slot 3 as 205 and the messages and priority as plain numbers. A wait
    // time of 255 gives dashes.
    EXPECT_EQ(Field(61, index), "205");
    EXPECT_EQ(Field(62, index), "50");
    EXPECT_EQ(Field(63, index), "51");
    EXPECT_EQ(Field(64, index), "52");
    EXPECT_EQ(Field(65, index), "97");
    EXPECT_EQ(Field(67, index), "5");
    EXPECT_EQ(Field(68, index), "------");
    // The service number takes the same forms as the general key: 201 + 3 is trunk group 3, and
    // code 1 is extension 200.
    EXPECT_EQ(Field(71, index), "Feixe 3");
    EXPECT_EQ(Field(72, index), "60");
    EXPECT_EQ(Field(73, index), "4");
    config_.SetDacGroupServiceNumber(4, 1, 1);
    EXPECT_EQ(Field(71, index), "Ramal 200");
    config_.SetDacGroupServiceNumber(4, 1, 255);
    EXPECT_EQ(Field(71, index), "------");
    ExpectRows(
        "default PA", {{0, C(8)}, {1, C(7)}}, [&](int v) { config_.SetDacGroupDefaultPa(4, 0, v); },
        [&] { return Field(69, index); });
    ExpectRows(
        "fax", {{0, C(8)}, {1, C(7)}}, [&](int v) { config_.SetDacGroupFaxDetection(4, 0, v); },
        [&] { return Field(70, index); });
    ExpectRows(
        "service priority", {{0, C(7)}, {1, C(8)}},
        [&](int v) { config_.SetDacGroupServicePriority(4, 1, v); }, [&] { return Field(74, index); });
    // Index 255 is past the records. Field 61 gives three dashes and every other field gives six.
    for (int id : {62, 63, 64, 65, 67, 68, 69, 70, 71, 72, 73, 74}) EXPECT_EQ(Field(id, 255), "------") << id;
    EXPECT_EQ(Field(61, 255), "---");
}

TEST_F(ReportFieldTest, GroupPhoneBooks) {
    // Fields 75 to 89 are the phone books of groups 0 to 14, and the index is the entry from 0 to
    // 9.
    config_.SetGroupAgendaNumber(0, 0, QStringLiteral("0123"));
    config_.SetGroupAgendaNumber(14, 9, QStringLiteral("5"));
    EXPECT_EQ(Field(75, 0), "0123");
    EXPECT_EQ(Field(89, 9), "5");
    for (int id = 75; id <= 89; ++id) {
        EXPECT_EQ(Field(id, 1), "") << "an empty entry is empty, not blanks: " << id;
        EXPECT_EQ(Field(id, 10), "") << "past the ten entries: " << id;
    }
}

TEST_F(ReportFieldTest, BoardTable) {
    // All 16 board values are listed. Values 7, 14 and 15 have no name. Several types share key 23
    // or 24 followed by a count, for example 8 gives key 23 then "12".
    const std::vector<Row> boards = {
        {0, C(34)},         {1, C(23) + "8"},  {2, C(24) + "8"},  {3, C(24) + "4"},
        {4, C(36)},         {5, C(35)},        {6, C(37)},        {7, "------"},
        {8, C(23) + "12"},  {9, C(24) + "2"},  {10, C(23) + "4"}, {11, C(23) + "6"},
        {12, C(23) + "10"}, {13, C(24) + "6"}, {14, "------"},    {15, "------"}};
    ExpectRows(
        "board", boards, [&](int v) { config_.SetBoardType(5, v); }, [&] { return Field(90, 5); });
    // Slot 16 is past the board slots.
    EXPECT_EQ(Field(90, 16), "------") << "past the board slots";
}

TEST_F(ReportFieldTest, DigitalTrunkBoards) {
    // Line signalling keeps incoming in the high nibble, register signalling in the low one: the
    // fields follow the direction, not the nibble.
    ExpectRows(
        "line in", {{0, C(38)}, {2, C(39)}, {1, "------"}},
        [&](int v) { config_.SetDigitalTrunkLineSignalling(1, 1, v); }, [&] { return Field(91, 1); });
    // The outgoing line field accepts 0 and 2 like the incoming one, so 3 is used as its unnamed
    // value.
    ExpectRows(
        "line out", {{0, C(38)}, {2, C(39)}, {3, "------"}},
        [&](int v) { config_.SetDigitalTrunkLineSignalling(1, 0, v); }, [&] { return Field(92, 1); });
    // Register signalling names 0 and 1 only; index 0 is board 0.
    ExpectRows(
        "register in", {{0, C(40)}, {1, C(41)}, {2, "------"}},
        [&](int v) { config_.SetDigitalTrunkRegisterSignalling(0, 1, v); }, [&] { return Field(93, 0); });
    ExpectRows(
        "register out", {{0, C(40)}, {1, C(41)}, {2, "------"}},
        [&](int v) { config_.SetDigitalTrunkRegisterSignalling(0, 0, v); }, [&] { return Field(94, 0); });
    ExpectRows(
        "digits", {{3, "3"}, {4, "4"}, {0, "3"}, {5, "3"}}, // the E1 dialog reads all but 4 as 3
        [&](int v) { config_.SetDigitalTrunkDigitCount(0, v); }, [&] { return Field(95, 0); });
    // Board index 2 is past the digital boards.
    EXPECT_EQ(Field(95, 2), "------");
    ExpectRows(
        "DDR", {{0, C(5)}, {1, C(6)}}, [&](int v) { config_.SetDigitalTrunkDdr(1, v); },
        [&] { return Field(97, 1); });
    ExpectRows(
        "caller id", {{0, C(5)}, {1, C(6)}}, [&](int v) { config_.SetDigitalTrunkCallerId(1, v); },
        [&] { return Field(98, 1); });
    // The own-group bit means something only while a digital board is fitted.
    config_.SetBoardType(1, 4);
    ExpectRows(
        "own group", {{0, C(8)}, {1, C(7)}}, [&](int v) { config_.SetDigitalTrunkOwnGroup(0, v); },
        [&] { return Field(119, 0); });
    // Index 2 is past the digital boards for every field, the own group included.
    for (int id : {91, 92, 93, 94, 95, 97, 98, 119}) EXPECT_EQ(Field(id, 2), "------") << id;
}

TEST_F(ReportFieldTest, ChannelListOfABase) {
    // Index = board x 16 + base.
    config_.SetDigitalTrunkChannelMask(1, 1, (1u << 0) | (1u << 29));
    // Index 17 is board 1, base 1. Bit 0 lists as channel 1 and bit 29 as channel 30, each
    // followed by a blank, so the list ends in a space.
    EXPECT_EQ(Field(96, 1 * 16 + 1), "1 30 ");
    config_.SetDigitalTrunkChannelMask(0, 1, 0xC0000000u | (1u << 4) | (1u << 5));
    // Index 1 is board 0, base 1. Bits 4 and 5 list as channels 5 and 6, and the top two bits add
    // nothing.
    EXPECT_EQ(Field(96, 1), "5 6 ") << "bits 30 and 31 are no channels";
    EXPECT_EQ(Field(96, 0), "") << "an empty mask";
    EXPECT_EQ(Field(96, 2 * 16), "") << "no third board";
}

TEST_F(ReportFieldTest, RelayOnTheModel130) {
    // 72 extensions: 72..76 are the fixed modes; hunt groups start at 136.
    config_.SetExtensionCode(6, 3); // slot 3 dials 205
    config_.RebuildCodeIndex();
    // Values 72 to 75 take keys 44 to 47 and 76 takes key 83. Values 77 to 135 show one blank.
    // Values 136 to 150 name hunt groups 0 to 14, and 255 is key 48. Value 3 is a slot shown by
    // its number 205, while slot 4 has no code and shows "---".
    const std::vector<Row> rows = {{72, C(44)},          {73, C(45)}, {74, C(46)},  {75, C(47)},
                                   {76, C(83)},          {77, " "},   {135, " "},   {136, C(50) + " 0"},
                                   {150, C(50) + " 14"}, {151, " "},  {255, C(48)}, {3, C(49) + " 205"},
                                   {4, C(49) + " ---"}};
    ExpectRows(
        "relay", rows, [&](int v) { config_.SetRelayActivation(v); }, [&] { return Field(100, 0); });
}

TEST_F(ReportFieldTest, RelayOnTheModel72) {
    UseModel(72); // 40 extensions, hunt groups from 74
    // The same scheme is shifted to 40 extensions. Value 40 is key 44 and 44 is key 83, hunt
    // groups run from 74 to 88, and slot 39 has no code.
    const std::vector<Row> rows = {{40, C(44)},        {44, C(83)},         {45, " "}, {73, " "},
                                   {74, C(50) + " 0"}, {88, C(50) + " 14"}, {89, " "}, {39, C(49) + " ---"}};
    ExpectRows(
        "relay", rows, [&](int v) { config_.SetRelayActivation(v); }, [&] { return Field(100, 0); });
}

TEST_F(ReportFieldTest, SerialOutputs) {
    const struct {
        int dac, log;
        QString text;
    } others[] = {{0, 0, ""}, {1, 0, C(65) + " "}, {0, 1, C(66)}, {1, 1, C(65) + " " + C(66)}};
    // Models 130 and 200 share one text per bit pair: Dac gives key 65 followed by a blank, log
    // gives key 66, and both give the two joined.
    for (int model : {130, 200}) {
        UseModel(model);
        for (const auto& c : others) {
            config_.SetDacOutput(c.dac);
            config_.SetLogOutput(c.log);
            EXPECT_EQ(Field(107, 0), c.text) << model << " dac " << c.dac << " log " << c.log;
        }
    }
    // The model 72 never shows the Dac bit.
    UseModel(72);
    config_.SetDacOutput(1);
    config_.SetLogOutput(0);
    EXPECT_EQ(Field(107, 0), C(64));
    config_.SetLogOutput(1);
    EXPECT_EQ(Field(107, 0), C(86));
}

TEST_F(ReportFieldTest, ExchangeOptions) {
    // Each exchange option reads index 0 and maps 0 and 1 to a pair of keys. Serial output alone
    // has a third value, and 3 gives dashes.
    ExpectRows(
        "modem", {{0, C(42)}, {1, C(43)}}, [&](int v) { config_.SetModemEnabled(v); },
        [&] { return Field(99, 0); });
    ExpectRows(
        "lock", {{0, C(51)}, {1, C(52)}}, [&](int v) { config_.SetBillingFullLock(v); },
        [&] { return Field(101, 0); });
    ExpectRows(
        "incoming", {{0, C(53)}, {1, C(54)}}, [&](int v) { config_.SetIncomingBilling(v); },
        [&] { return Field(102, 0); });
    ExpectRows(
        "serial", {{0, C(55)}, {1, C(56)}, {2, C(57)}, {3, "------"}},
        [&](int v) { config_.SetSerialOutput(v); }, [&] { return Field(103, 0); });
    ExpectRows(
        "collision", {{0, C(58)}, {1, C(59)}}, [&](int v) { config_.SetCollisionProtection(v); },
        [&] { return Field(104, 0); });
    ExpectRows(
        "messages", {{0, C(60)}, {1, C(61)}}, [&](int v) { config_.SetNoDefaultMessages(v); },
        [&] { return Field(105, 0); });
    ExpectRows(
        "trexec", {{0, C(62)}, {1, C(63)}}, [&](int v) { config_.SetTrexec(v); },
        [&] { return Field(106, 0); });
    ExpectRows(
        "night", {{0, C(68)}, {1, C(69)}}, [&](int v) { config_.SetNightService(v); },
        [&] { return Field(108, 0); });
    ExpectRows(
        "automatic", {{0, C(70)}, {1, C(71)}}, [&](int v) { config_.SetAutoServiceMode(v); },
        [&] { return Field(109, 0); });
}

TEST_F(ReportFieldTest, CarrierRouting) {
    ExpectRows(
        "routing", {{0, C(73)}, {1, C(72)}}, [&](int v) { config_.SetRoutingEnabled(v); },
        [&] { return Field(110, 0); });
    ExpectRows(
        "preferential", {{0, C(74)}, {1, C(75)}}, [&](int v) { config_.SetRoutingPreferential(v); },
        [&] { return Field(111, 0); });
    // Index c is the cell. Each cell's local and long-distance pairs follow the same inverted
    // order as routing, where 0 is key 73 and 1 is key 72.
    for (int c = 0; c < 2; ++c) {
        ExpectRows(
            "local", {{0, C(73)}, {1, C(72)}}, [&](int v) { config_.SetCellLocalEnabled(c, v); },
            [&] { return Field(112, c); });
        ExpectRows(
            "local preferential", {{0, C(74)}, {1, C(75)}},
            [&](int v) { config_.SetCellLocalPreferential(c, v); }, [&] { return Field(113, c); });
        ExpectRows(
            "long distance", {{0, C(73)}, {1, C(72)}}, [&](int v) { config_.SetCellDddEnabled(c, v); },
            [&] { return Field(114, c); });
        ExpectRows(
            "long distance preferential", {{0, C(74)}, {1, C(75)}},
            [&](int v) { config_.SetCellDddPreferential(c, v); }, [&] { return Field(115, c); });
    }
    // The dial option is the one field here whose texts come from the Relat section.
    ExpectRows(
        "dial option", {{0, "Relat#133"}, {1, "Relat#132"}}, [&](int v) { config_.SetDialOption(v); },
        [&] { return Field(121, 0); });
}

TEST_F(ReportFieldTest, OutgoingGroupTimeLimit) {
    // Limits from 1 to 30 are shown as numbers. Both 0 and 31 fall outside and give three dashes.
    ExpectRows(
        "limit", {{0, "---"}, {1, "1"}, {30, "30"}, {31, "---"}},
        [&](int v) { config_.SetOutGroupTimeLimit(14, v); }, [&] { return Field(120, 14); });
}

TEST_F(ReportFieldTest, UnknownIdsGiveDashes) {
    // Ids below 0 and from 122 up give dashes for every index, including indices that known fields
    // accept.
    for (int id : {-1, 122, 123, 200, 255, 1000})
        for (int index : {0, 5, 255}) EXPECT_EQ(Field(id, index), "------") << id << " " << index;
}

TEST_F(ReportFieldTest, AMissingTextGivesAnEmptyValue) {
    // The context reads an empty lookup, so every key text comes back empty.
    const ReportContext silent(config_, {});
    EXPECT_EQ(FormatReportField(silent, 0, 0), "");
    EXPECT_EQ(FormatReportField(silent, 90, 0), "");
    config_.SetBoardType(0, 8);
    // Board type 8 is key 23 followed by "12". With no texts only the count remains, which shows
    // that the digits are appended outside the lookup.
    EXPECT_EQ(FormatReportField(silent, 90, 0), "12");
}

TEST(RemoveSpaces, DropsEveryBlankAndNothingElse) {
    EXPECT_EQ(RemoveSpaces(""), "");
    EXPECT_EQ(RemoveSpaces("   "), "");
    // Only the space character is dropped. The tab stays, and non-ASCII letters come through
    // unchanged.
    EXPECT_EQ(RemoveSpaces(" 1 2\t3 "), "12\t3");
    EXPECT_EQ(RemoveSpaces(QStringLiteral(u" Dígito  ")), QStringLiteral(u"Dígito"));
}

} // namespace
} // namespace rudavi
