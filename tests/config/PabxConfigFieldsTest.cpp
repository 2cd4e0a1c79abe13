// Every setter of the configuration image against its byte map: each row writes one field into a
// patterned image, checks that exactly the expected bits changed, and reads the field back. The last
// index of each array is used wherever there is one, so a wrong stride or an off-by-one lands outside
// the expected bytes. Then every family is called with indexes outside its arrays.
#include "config/PabxConfig.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace rudavi {
namespace {

using test::ByteExpect;

// Requires the whole byte to hold value after the write, because mask 0xFF leaves no bit free. It
// is used for fields that own their byte. For example, the accept mask of outgoing group 14 starts
// at 1845 + 51·14 + 48 = 2607, so 0xBEEF lands little-endian as 0xEF at 2607 and 0xBE at 2608.
ByteExpect Full(int offset, uint8_t value) {
    return {offset, 0xFF, value};
}
// Requires only the bits of mask to hold value; every other bit of that byte must keep its pattern
// value. ExpectOnlyChanged ORs together the entries that share an offset, so two Bits entries can
// cover the two nibbles of one byte. Example: board slot 3 lies in byte 1 + 3/2 = 2, and odd slots
// use the low nibble, so SetBoardType(3, 9) expects mask 0x0F with value 0x09.
ByteExpect Bits(int offset, uint8_t mask, uint8_t value) {
    return {offset, mask, value};
}

// One row of the table: a named write, the bits it may touch, and a read-back of the same field
// through the getters.
struct FieldCase {
    // Handed to SCOPED_TRACE so that every failure inside the row carries this label.
    std::string name;
    // Performs the single write under test. Rows whose setter returns bool also assert that result
    // here.
    std::function<void(PabxConfig&)> set;
    // Lists each byte or bit the write may change, with the value it must end with. Anything not
    // listed must compare equal to the image taken before the write.
    std::vector<ByteExpect> expects;
    // Runs after the write on both the plain and the inverted image, so the value it expects must
    // not depend on the pattern.
    std::function<void(const PabxConfig&)> check;
};

// Appends a whole-byte zero expectation for each offset from from to to, inclusive, onto head and
// returns the result; nothing is added when from > to. The phone-book rows use it for 70-bit
// entries with index 10g + n. Group 14 entry 9 is index 149, and 149·70 = 10430 bits = 1303 bytes
// and 6 bits past 4055. That gives bits 0xC0 of 5358, whole bytes 5359..5366 and bits 0x0F of
// 5367. The same index puts its IP address at 5368 + 4·149 = 5964.
std::vector<ByteExpect> Zeros(int from, int to, std::vector<ByteExpect> head = {}) {
    for (int i = from; i <= to; ++i) head.push_back(Full(i, 0));
    return head;
}

// Builds the table afresh on each call. Rows use the last index of each array, so a wrong stride
// moves the write off the listed bytes. Trunk t owns byte 13 + t: enable in bit 0, dial type in
// bit 1, bcc in bit 2, caller id in bit 3, and the associated group in the high nibble. So trunk
// 63 is byte 76, and 0x1A keeps only its low nibble 0xA, expected as 0xA0.
std::vector<FieldCase> FieldCases() {
    using C = PabxConfig;
    // Extension e starts at 165 + 10e, which is 1835 for e = 167. Offset +0 holds the group in the
    // low nibble and the outgoing group in the high nibble. Each trunk group g has a two-bit day
    // category at byte +2 + g/4, shift 2(g % 4). Night categories begin at +5, and the flag bytes
    // are +8 and +9. For e = 3, g = 5 this gives byte 195 + 3 = 198 with mask 0x0C, and value 6
    // masked to two bits is 2, stored as 0x08.
    return {
        // Trunk bytes (13 + t).
        {"TrunkEnabled",
         [](C& c) { c.SetTrunkEnabled(63, 1); },
         {Bits(76, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkEnabled(63), 1); }},
        {"TrunkDialType",
         [](C& c) { c.SetTrunkDialType(0, 1); },
         {Bits(13, 0x02, 0x02)},
         [](const C& c) { EXPECT_EQ(layout::GetBit(c.Image(), 13, 1), 1); }},
        {"TrunkBcc",
         [](C& c) { c.SetTrunkBcc(63, 1); },
         {Bits(76, 0x04, 0x04)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkBcc(63), 1); }},
        {"TrunkCallerId",
         [](C& c) { c.SetTrunkCallerId(63, 0); },
         {Bits(76, 0x08, 0x00)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkCallerId(63), 0); }},
        {"TrunkAssociatedGroup masked to a nibble",
         [](C& c) { c.SetTrunkAssociatedGroup(63, 0x1A); },
         {Bits(76, 0xF0, 0xA0)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkAssociatedGroup(63), 10); }},

        // Trunk-group records (77 + 8g), last group g = 10 at 157.
        {"TrunkGroupDayAttendant",
         [](C& c) { c.SetTrunkGroupDayAttendant(10, 17); },
         {Full(157, 17)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkGroupDayAttendant(10), 17); }},
        {"TrunkGroupNightAttendant",
         [](C& c) { c.SetTrunkGroupNightAttendant(10, 18); },
         {Full(158, 18)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkGroupNightAttendant(10), 18); }},
        {"TrunkGroupDayAlternate 0",
         [](C& c) { c.SetTrunkGroupDayAlternate(10, 0, 19); },
         {Full(159, 19)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkGroupDayAlternate(10, 0), 19); }},
        {"TrunkGroupDayAlternate 1",
         [](C& c) { c.SetTrunkGroupDayAlternate(10, 1, 20); },
         {Full(160, 20)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkGroupDayAlternate(10, 1), 20); }},
        {"TrunkGroupNightAlternate",
         [](C& c) { c.SetTrunkGroupNightAlternate(10, 21); },
         {Full(161, 21)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkGroupNightAlternate(10), 21); }},
        {"TrunkGroupDayAnswerMode",
         [](C& c) { c.SetTrunkGroupDayAnswerMode(10, 2); },
         {Bits(162, 0x03, 0x02)},
         [](const C& c) {
             // Trunk group g starts at 77 + 8g, which is 157 for g = 10. Its two answer modes
             // share byte +5: day in bits 0-1 and night in bits 2-3.
             EXPECT_EQ(c.GetTrunkGroupDayAnswerMode(10), 2);
             // The day pre-answer getter must report the 2 that the answer-mode setter wrote.
             // Reading 2 on both the plain and the inverted image shows the value comes from the
             // written bits of byte 162.
             EXPECT_EQ(c.GetTrunkGroupDayPreAnswer(10), 2);
         }},
        {"TrunkGroupNightAnswerMode",
         [](C& c) { c.SetTrunkGroupNightAnswerMode(10, 1); },
         {Bits(162, 0x0C, 0x04)},
         [](const C& c) {
             // Night answer mode 1 lands as 0x04 in bits 2-3 of the same byte 162, and the day
             // bits keep their pattern value.
             EXPECT_EQ(c.GetTrunkGroupNightAnswerMode(10), 1);
             // As on the day side, the night pre-answer getter must agree with the night answer
             // mode just written.
             EXPECT_EQ(c.GetTrunkGroupNightPreAnswer(10), 1);
         }},
        {"TrunkGroupVia0",
         [](C& c) { c.SetTrunkGroupVia0(10, 1); },
         {Bits(163, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkGroupVia0(10), 1); }},
        {"TrunkGroupFlag1",
         [](C& c) { c.SetTrunkGroupFlag1(10, 1); },
         {Bits(163, 0x02, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkGroupFlag1(10), 1); }},
        {"TrunkGroupHoldMode",
         [](C& c) { c.SetTrunkGroupHoldMode(10, 3); },
         {Bits(163, 0x0C, 0x0C)},
         [](const C& c) {
             // Byte +6 of trunk group 10 is 163. It holds via-0 in bit 0, flag 1 in bit 1, hold
             // mode in bits 2-3, and direction in bits 6-7; a direction of 2 is stored as 0x80.
             EXPECT_EQ(c.GetTrunkGroupHoldMode(10), 3);
             // The hold-music getter must return the full two-bit hold mode, 3, rather than one of
             // its bits.
             EXPECT_EQ(c.GetTrunkGroupHoldMusic(10), 3);
             // The hold-message getter must also return 3, so all three hold getters read the same
             // field.
             EXPECT_EQ(c.GetTrunkGroupHoldMessage(10), 3);
         }},
        {"TrunkGroupDirection",
         [](C& c) { c.SetTrunkGroupDirection(10, 2); },
         {Bits(163, 0xC0, 0x80)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkGroupDirection(10), 2); }},
        {"TrunkGroupPolarityReversal",
         [](C& c) { c.SetTrunkGroupPolarityReversal(10, 1); },
         {Bits(164, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkGroupPolarityReversal(10), 1); }},

        // Extension records (165 + 10e), last slot e = 167 at 1835.
        {"ExtensionGroup",
         [](C& c) { c.SetExtensionGroup(167, 9); },
         {Bits(1835, 0x0F, 0x09)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionGroupText(167), "9"); }},
        {"ExtensionOutGroup",
         [](C& c) { c.SetExtensionOutGroup(167, 14); },
         {Bits(1835, 0xF0, 0xE0)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionOutGroupText(167), "14"); }},
        {"ExtensionDayCategory last trunk group",
         [](C& c) { c.SetExtensionDayCategory(167, 10, 3); },
         {Bits(1839, 0x30, 0x30)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionDayCategory(167, 10), 3); }},
        {"ExtensionDayCategory masked to two bits",
         [](C& c) { c.SetExtensionDayCategory(3, 5, 6); },
         {Bits(198, 0x0C, 0x08)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionDayCategory(3, 5), 2); }},
        {"ExtensionNightCategory",
         [](C& c) { c.SetExtensionNightCategory(167, 0, 1); },
         {Bits(1840, 0x03, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionNightCategory(167, 0), 1); }},
        {"ExtensionDayCategoryDisabled",
         [](C& c) { c.SetExtensionDayCategoryDisabled(167, 1); },
         {Bits(1839, 0x40, 0x40)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionDayCategoryDisabled(167), 1); }},
        {"ExtensionNightCategoryDisabled",
         [](C& c) { c.SetExtensionNightCategoryDisabled(167, 1); },
         {Bits(1842, 0x40, 0x40)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionNightCategoryDisabled(167), 1); }},
        {"ExtensionInternalRing",
         [](C& c) { c.SetExtensionInternalRing(167, 1); },
         {Bits(1843, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionInternalRing(167), 1); }},
        {"ExtensionTiming",
         [](C& c) { c.SetExtensionTiming(167, 1); },
         {Bits(1843, 0x02, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionTiming(167), 1); }},
        {"ExtensionReceivesIntrusion",
         [](C& c) { c.SetExtensionReceivesIntrusion(167, 1); },
         {Bits(1843, 0x08, 0x08)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionReceivesIntrusion(167), 1); }},
        {"ExtensionHoldTone",
         [](C& c) { c.SetExtensionHoldTone(167, 1); },
         {Bits(1843, 0x10, 0x10)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionHoldTone(167), 1); }},
        {"ExtensionCallerId",
         [](C& c) { c.SetExtensionCallerId(167, 1); },
         {Bits(1843, 0x20, 0x20)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionCallerId(167), 1); }},
        {"ExtensionBcc",
         [](C& c) { c.SetExtensionBcc(167, 1); },
         {Bits(1843, 0x40, 0x40)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionBcc(167), 1); }},
        {"ExtensionDdrWait",
         [](C& c) { c.SetExtensionDdrWait(167, 1); },
         {Bits(1843, 0x80, 0x80)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionDdrWait(167), 1); }},
        {"ExtensionFlash",
         [](C& c) { c.SetExtensionFlash(167, 1); },
         {Bits(1844, 0x02, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionFlash(167), 1); }},
        {"ExtensionHotLine",
         [](C& c) { c.SetExtensionHotLine(167, 2); },
         {Bits(1844, 0x0C, 0x08)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionHotLine(167), 2); }},
        {"ExtensionReceivesDdr",
         [](C& c) { c.SetExtensionReceivesDdr(167, 1); },
         {Bits(1844, 0x10, 0x10)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionReceivesDdr(167), 1); }},
        {"ExtensionIntrusion without beep",
         [](C& c) { c.SetExtensionIntrusion(167, 2); },
         {Bits(1843, 0x04, 0x04), Bits(1844, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionIntrusion(167), 2); }},
        {"ExtensionIntrusion with beep",
         [](C& c) { c.SetExtensionIntrusion(167, 3); },
         {Bits(1843, 0x04, 0x04), Bits(1844, 0x01, 0x00)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionIntrusion(167), 3); }},
        {"ExtensionIntrusion off keeps the beep bit",
         [](C& c) { c.SetExtensionIntrusion(167, 0); },
         {Bits(1843, 0x04, 0x00)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionIntrusion(167), 0); }},
        {"ExtensionVoiceMail slot 9 is bit 1 of 3283",
         [](C& c) { c.SetExtensionVoiceMail(9, 1); },
         {Bits(3283, 0x02, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionVoiceMail(9), 1); }},
        {"ExtensionVoiceMail last slot",
         [](C& c) { c.SetExtensionVoiceMail(167, 1); },
         {Bits(3302, 0x80, 0x80)},
         [](const C& c) { EXPECT_EQ(c.GetExtensionVoiceMail(167), 1); }},

        // Outgoing groups (1845 + 51k), last group k = 14 at 2559.
        {"OutGroupPrefix odd entry in the high nibbles",
         [](C& c) { c.SetOutGroupPrefix(14, 15, "12*#09"); },
         {Bits(2601, 0xF0, 0x10), Bits(2602, 0xF0, 0x20), Bits(2603, 0xF0, 0xB0), Bits(2604, 0xF0, 0xC0),
          Bits(2605, 0xF0, 0xA0), Bits(2606, 0xF0, 0x90)},
         [](const C& c) { EXPECT_EQ(c.GetOutGroupPrefixText(14, 15), "12*#09"); }},
        {"OutGroupPrefix even entry padded",
         [](C& c) { c.SetOutGroupPrefix(0, 0, "7"); },
         {Bits(1845, 0x0F, 0x07), Bits(1846, 0x0F, 0), Bits(1847, 0x0F, 0), Bits(1848, 0x0F, 0),
          Bits(1849, 0x0F, 0), Bits(1850, 0x0F, 0)},
         [](const C& c) { EXPECT_EQ(c.GetOutGroupPrefixText(0, 0), "7     "); }},
        {"OutGroupAcceptMask",
         [](C& c) { c.SetOutGroupAcceptMask(14, 0xBEEF); },
         {Full(2607, 0xEF), Full(2608, 0xBE)},
         [](const C& c) { EXPECT_EQ(c.GetOutGroupAcceptMask(14), 0xBEEF); }},
        {"OutGroupTimeLimit",
         [](C& c) { c.SetOutGroupTimeLimit(14, 30); },
         {Full(2609, 30)},
         [](const C& c) { EXPECT_EQ(c.GetOutGroupTimeLimitText(14), "30"); }},

        // Hunt groups (2610 + 2x), last group x = 14 at 2638.
        {"GroupOverflow",
         [](C& c) { c.SetGroupOverflow(14, 7); },
         {Full(2638, 7)},
         [](const C& c) { EXPECT_EQ(c.GetGroupOverflowText(14), "7"); }},
        {"GroupTransferReturn",
         [](C& c) { c.SetGroupTransferReturn(14, 2); },
         {Bits(2639, 0x03, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetGroupTransferReturn(14), 2); }},
        {"GroupPickup",
         [](C& c) { c.SetGroupPickup(14, 1); },
         {Bits(2639, 0x08, 0x08)},
         [](const C& c) { EXPECT_EQ(c.GetGroupPickup(14), 1); }},
        {"GroupMode",
         [](C& c) { c.SetGroupMode(14, 1); },
         {Bits(2639, 0x40, 0x40)},
         [](const C& c) { EXPECT_EQ(c.GetGroupMode(14), 1); }},

        // Call-distribution records (3635 + 28d), last record d = 14 at 4027, last service j = 3.
        {"DacGroupServiceMessage",
         [](C& c) { c.SetDacGroupServiceMessage(14, 3, 50); },
         {Full(4039, 50)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupServiceMessageText(14, 3), "50"); }},
        {"DacGroupServiceNumber",
         [](C& c) { c.SetDacGroupServiceNumber(14, 3, 205); },
         {Full(4040, 205)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupServiceNumberText(14, 3), "Feixe 4"); }},
        {"DacGroupServiceDigits",
         [](C& c) { c.SetDacGroupServiceDigits(14, 3, 4); },
         {Full(4041, 4)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupServiceDigitsText(14, 3), "4"); }},
        {"DacGroupServicePriority",
         [](C& c) { c.SetDacGroupServicePriority(14, 3, 1); },
         {Bits(4042, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupServicePriority(14, 3), 1); }},
        {"DacGroupMessage",
         [](C& c) { c.SetDacGroupMessage(14, 3, 47); },
         {Full(4043, 47)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupMessageText(14), "47"); }},
        {"DacGroupNightMessage",
         [](C& c) { c.SetDacGroupNightMessage(14, 0, 48); },
         {Full(4044, 48)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupNightMessageText(14), "48"); }},
        {"DacGroupPreAnswerMessage",
         [](C& c) { c.SetDacGroupPreAnswerMessage(14, 0, 49); },
         {Full(4045, 49)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupPreAnswerMessageText(14), "49"); }},
        {"DacGroupInstitutionalMessage",
         [](C& c) { c.SetDacGroupInstitutionalMessage(14, 0, 95); },
         {Full(4046, 95)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupInstitutionalMessageText(14), "95"); }},
        {"DacGroupWaitTime",
         [](C& c) { c.SetDacGroupWaitTime(14, 0, 50); },
         {Full(4047, 50)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupWaitTimeText(14), "50"); }},
        {"DacGroupGeneralKey",
         [](C& c) { c.SetDacGroupGeneralKey(14, 0, 202); },
         {Full(4048, 202)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupGeneralKey(14), 202); }},
        {"DacGroupPriority",
         [](C& c) { c.SetDacGroupPriority(14, 0, 7); },
         {Full(4049, 7)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupPriorityText(14), "7"); }},
        {"DacGroupSupervisor",
         [](C& c) { c.SetDacGroupSupervisor(14, 0, 200); },
         {Full(4050, 200)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupSupervisorText(14), "200"); }},
        {"DacGroupMode and DacGroupOwner share byte +24",
         [](C& c) { c.SetDacGroupMode(14, 0, 1); },
         {Full(4051, 1)},
         [](const C& c) {
             // Call-distribution record d starts at 3635 + 28d, which is 4027 for d = 14. Service
             // j takes four bytes at +4j: message, number, digits, and priority in bit 0. Service
             // 3 therefore sits at 4039..4042. The group-wide bytes run from +16 (message, at
             // 4043) to +25, which holds the DefaultPa and fax detection bits.
             EXPECT_EQ(c.GetDacGroupMode(14), 1);
             // Mode and owner share the whole byte +24, so writing mode 1 must also read back as
             // owner 1. The next row writes owner 14 into the same byte.
             EXPECT_EQ(c.GetDacGroupOwner(14), 1);
         }},
        {"DacGroupOwner",
         [](C& c) { c.SetDacGroupOwner(14, 0, 14); },
         {Full(4051, 14)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupOwner(14), 14); }},
        {"DacGroupDefaultPa",
         [](C& c) { c.SetDacGroupDefaultPa(14, 0, 1); },
         {Bits(4052, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupDefaultPa(14), 1); }},
        {"DacGroupFaxDetection",
         [](C& c) { c.SetDacGroupFaxDetection(14, 0, 1); },
         {Bits(4052, 0x02, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetDacGroupFaxDetection(14), 1); }},

        // Board slots (bytes 1..8, even slots high).
        {"BoardType slot 0 high nibble of byte 1",
         [](C& c) { c.SetBoardType(0, 4); },
         {Bits(1, 0xF0, 0x40)},
         [](const C& c) { EXPECT_EQ(c.BoardType(0), 4); }},
        {"BoardType slot 3 low nibble of byte 2",
         [](C& c) { c.SetBoardType(3, 9); },
         {Bits(2, 0x0F, 0x09)},
         [](const C& c) { EXPECT_EQ(c.BoardType(3), 9); }},
        {"BoardType last slot masked",
         [](C& c) { c.SetBoardType(15, 0x1C); },
         {Bits(8, 0x0F, 0x0C)},
         [](const C& c) { EXPECT_EQ(c.BoardType(15), 12); }},

        // Digital trunk board 1 (3364), base 1 (3377).
        {"DigitalTrunkPublicNumber",
         [](C& c) { c.SetDigitalTrunkPublicNumber(1, 1, "0800123"); },
         {Full(3377, 0xA8), Full(3378, 0xAA), Full(3379, 0x12), Full(3380, 0x30), Full(3381, 0),
          Full(3382, 0)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkPublicNumberText(1, 1), "0800123"); }},
        {"DigitalTrunkAreaCode",
         [](C& c) { c.SetDigitalTrunkAreaCode(1, 1, "11"); },
         {Full(3383, 0x11), Full(3384, 0), Full(3385, 0)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkAreaCodeText(1, 1), "11"); }},
        {"DigitalTrunkChannelMask",
         [](C& c) { c.SetDigitalTrunkChannelMask(1, 1, 0x3FFFFFFF); },
         {Full(3386, 0xFF), Full(3387, 0xFF), Full(3388, 0xFF), Full(3389, 0x3F)},
         [](const C& c) { EXPECT_EQ(c.DigitalChannelMask(1, 1), 0x3FFFFFFFu); }},
        {"DigitalTrunkLineSignalling incoming high",
         [](C& c) { c.SetDigitalTrunkLineSignalling(1, 1, 2); },
         {Bits(3390, 0xF0, 0x20)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkLineSignalling(1, 1), 2); }},
        {"DigitalTrunkLineSignalling outgoing low",
         [](C& c) { c.SetDigitalTrunkLineSignalling(1, 0, 2); },
         {Bits(3390, 0x0F, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkLineSignalling(1, 0), 2); }},
        {"DigitalTrunkRegisterSignalling incoming low",
         [](C& c) { c.SetDigitalTrunkRegisterSignalling(1, 1, 1); },
         {Bits(3391, 0x0F, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkRegisterSignalling(1, 1), 1); }},
        {"DigitalTrunkRegisterSignalling outgoing high",
         [](C& c) { c.SetDigitalTrunkRegisterSignalling(1, 0, 1); },
         {Bits(3391, 0xF0, 0x10)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkRegisterSignalling(1, 0), 1); }},
        {"DigitalTrunkOwnGroup",
         [](C& c) { c.SetDigitalTrunkOwnGroup(1, 1); },
         {Bits(3392, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(layout::GetBit(c.Image(), 3392, 0), 1); }},
        {"DigitalTrunkVariantFlag1",
         [](C& c) { c.SetDigitalTrunkVariantFlag1(1, 1); },
         {Bits(3392, 0x02, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkVariantFlag1(1), 1); }},
        {"DigitalTrunkVariantFlag2",
         [](C& c) { c.SetDigitalTrunkVariantFlag2(1, 1); },
         {Bits(3392, 0x04, 0x04)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkVariantFlag2(1), 1); }},
        {"DigitalTrunkVariantFlag3",
         [](C& c) { c.SetDigitalTrunkVariantFlag3(1, 1); },
         {Bits(3392, 0x08, 0x08)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkVariantFlag3(1), 1); }},
        {"DigitalTrunkDigitCount",
         [](C& c) { c.SetDigitalTrunkDigitCount(1, 4); },
         {Full(3393, 4)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkDigitCount(1), 4); }},
        {"DigitalTrunkDdr",
         [](C& c) { c.SetDigitalTrunkDdr(1, 1); },
         {Bits(3394, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkDdr(1), 1); }},
        {"DigitalTrunkCallerId",
         [](C& c) { c.SetDigitalTrunkCallerId(1, 1); },
         {Bits(3394, 0x02, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetDigitalTrunkCallerId(1), 1); }},
        {"Board 0 incoming signalling",
         [](C& c) {
             // The signalling bytes of digital trunk boards are 31 apart: 3390/3391 for board 1
             // and 3359/3360 for board 0. Line signalling puts incoming in the high nibble and
             // outgoing in the low nibble; register signalling uses the reverse order.
             c.SetDigitalTrunkLineSignalling(0, 1, 2);
             // Writing outgoing 0 is what lets the row pin whole bytes. On the plain pattern, 3359
             // holds (7·3359 + 3) mod 256 = 0xDC, so incoming 2 alone would leave 0x2C; this write
             // clears the low nibble and gives 0x20.
             c.SetDigitalTrunkLineSignalling(0, 0, 0);
             // Incoming register signalling goes to the low nibble of 3360, so the pattern's high
             // nibble stays until the next write.
             c.SetDigitalTrunkRegisterSignalling(0, 1, 1);
             // After this write, byte 3360 is exactly 0x01. The check can stay empty because the
             // two whole-byte expectations already fix both bytes on each image.
             c.SetDigitalTrunkRegisterSignalling(0, 0, 0);
         },
         {Full(3359, 0x20), Full(3360, 0x01)},
         [](const C&) {}},

        // General options.
        {"RelayActivation",
         [](C& c) { c.SetRelayActivation(170); },
         {Full(2640, 170)},
         [](const C& c) { EXPECT_EQ(c.GetRelayActivation(), 170); }},
        {"TimingMinutes",
         [](C& c) { c.SetTimingMinutes(12); },
         {Full(3262, 12)},
         [](const C& c) { EXPECT_EQ(c.GetTimingMinutesText(), "12"); }},
        {"FaxExtension",
         [](C& c) { c.SetFaxExtension(233); },
         {Full(3264, 233)},
         [](const C& c) { EXPECT_EQ(c.GetFaxExtensionText(), "G1"); }},
        {"FaxTrunk",
         [](C& c) { c.SetFaxTrunk(170); },
         {Full(3265, 170)},
         [](const C& c) { EXPECT_EQ(c.GetFaxTrunkText(), "3"); }},
        {"NightService",
         [](C& c) { c.SetNightService(1); },
         {Bits(3266, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.IsNightService(), 1); }},
        {"BillingFullLock",
         [](C& c) { c.SetBillingFullLock(1); },
         {Bits(3266, 0x02, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetBillingFullLock(), 1); }},
        {"LogOutput",
         [](C& c) { c.SetLogOutput(1); },
         {Bits(3266, 0x04, 0x04)},
         [](const C& c) { EXPECT_EQ(c.GetLogOutput(), 1); }},
        {"CollisionProtection",
         [](C& c) { c.SetCollisionProtection(1); },
         {Bits(3266, 0x08, 0x08)},
         [](const C& c) { EXPECT_EQ(c.GetCollisionProtection(), 1); }},
        {"Trexec",
         [](C& c) { c.SetTrexec(1); },
         {Bits(3266, 0x10, 0x10)},
         [](const C& c) { EXPECT_EQ(c.IsTrexecOn(), 1); }},
        {"SerialOutput",
         [](C& c) { c.SetSerialOutput(2); },
         {Bits(3266, 0x60, 0x40)},
         [](const C& c) { EXPECT_EQ(c.GetSerialOutput(), 2); }},
        {"IncomingBilling",
         [](C& c) { c.SetIncomingBilling(1); },
         {Bits(3266, 0x80, 0x80)},
         [](const C& c) { EXPECT_EQ(c.GetIncomingBilling(), 1); }},
        {"DacOutput",
         [](C& c) { c.SetDacOutput(1); },
         {Bits(3267, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetDacOutput(), 1); }},
        {"NoDefaultMessages",
         [](C& c) { c.SetNoDefaultMessages(1); },
         {Bits(3267, 0x04, 0x04)},
         [](const C& c) { EXPECT_EQ(c.GetNoDefaultMessages(), 1); }},
        {"AutoServiceMode",
         [](C& c) { c.SetAutoServiceMode(1); },
         {Bits(3267, 0x08, 0x08)},
         [](const C& c) { EXPECT_EQ(c.GetAutoServiceMode(), 1); }},
        {"MailboxLayout on model 200",
         [](C& c) { EXPECT_TRUE(c.SetMailboxLayout(3)); },
         {Full(3281, 3)},
         [](const C& c) { EXPECT_EQ(c.GetMailboxLayout(), 3); }},
        {"ModemPhone",
         [](C& c) { c.SetModemPhone("12345678901"); },
         {Full(3303, 0x11), Full(3304, 0x02), Full(3305, 0x03), Full(3306, 0x04), Full(3307, 0x05),
          Full(3308, 0x06), Full(3309, 0x07), Full(3310, 0x08), Full(3311, 0x09), Full(3312, 0x0A)},
         [](const C& c) { EXPECT_EQ(c.GetModemPhoneText(), "12345678901"); }},
        {"ModemTime",
         [](C& c) { EXPECT_TRUE(c.SetModemTime("07:45")); },
         {Full(3313, 0xD1), Full(3314, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetModemTimeText(), "07:45"); }},
        {"PabxId masked to five bits",
         [](C& c) { c.SetPabxId(63); },
         {Bits(3315, 0x1F, 0x1F)},
         [](const C& c) { EXPECT_EQ(c.GetPabxIdText(), "31"); }},
        {"ModemEnabled raw bit",
         [](C& c) { c.SetModemEnabled(1); },
         {Bits(3315, 0x80, 0x80)},
         [](const C& c) {
             // The modem time, the two changeover times and the business hours are stored as
             // minutes since midnight, little-endian. For example, "07:45" is 7·60 + 45 = 465 =
             // 0x01D1, written as 0xD1 then 0x01, and "18:00" is 1080 = 0x0438. This row writes
             // bit 7 of 3315 and leaves the id in bits 0-4 alone.
             EXPECT_EQ(c.GetModemEnabled(), 1);
             // The disabled getter must report the same raw bit: after 1 is written, both getters
             // return 1, and the next row shows both return 0 after the bit is cleared.
             EXPECT_EQ(c.GetModemDisabled(), 1);
         }},
        {"ModemDisabled raw bit",
         [](C& c) { c.SetModemDisabled(0); },
         {Bits(3315, 0x80, 0x00)},
         [](const C& c) { EXPECT_EQ(c.GetModemEnabled(), 0); }},
        {"DayToNightTime",
         [](C& c) { EXPECT_TRUE(c.SetDayToNightTime("18:00")); },
         {Full(3317, 0x38), Full(3318, 0x04)},
         [](const C& c) { EXPECT_EQ(c.GetDayToNightTimeText(), "18:00"); }},
        {"NightToDayTime",
         [](C& c) { EXPECT_TRUE(c.SetNightToDayTime("06:30")); },
         {Full(3319, 0x86), Full(3320, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetNightToDayTimeText(), "06:30"); }},

        // Carrier routing.
        {"RegionRecord last region",
         [](C& c) { c.SetRegionRecord(24, 42, 1, 3, 2, 1, 0); },
         {Full(3443, 0x55), Full(3444, 0xE4)},
         [](const C& c) {
             // Region 24 uses bytes 3443 and 3444. The first byte holds the code shifted left one
             // bit, with the flag in bit 0: 42·2 + 1 = 85 = 0x55.
             EXPECT_EQ(c.GetRegionCodeText(24), "42");
             // The flag comes back from bit 0 of 0x55.
             EXPECT_EQ(c.GetRegionFlag(24), 1);
             // The second byte packs four two-bit selectors, with selector 0 in the top bits: 3,
             // 2, 1, 0 give 11 10 01 00 = 0xE4.
             EXPECT_EQ(c.GetRegionSelector(24, 0), 3);
             // Selector 3 is the lowest two bits, which are 0 here; reading the selectors in the
             // reverse order would give 3.
             EXPECT_EQ(c.GetRegionSelector(24, 3), 0);
         }},
        {"CarrierCode",
         [](C& c) { c.SetCarrierCode(3, 253); },
         {Full(3448, 253)},
         [](const C& c) { EXPECT_EQ(c.GetCarrierCodeText(3), "#"); }},
        {"TrunkGroupMask",
         [](C& c) { c.SetTrunkGroupMask(10, 0x21); },
         {Full(3459, 0x21)},
         [](const C& c) { EXPECT_EQ(c.GetTrunkGroupMask(10), 0x21); }},
        {"RoutingEnabled",
         [](C& c) { c.SetRoutingEnabled(1); },
         {Bits(3460, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.IsRoutingEnabled(), 1); }},
        {"RoutingExclusive and RoutingPreferential share bit 1",
         [](C& c) { c.SetRoutingPreferential(1); },
         {Bits(3460, 0x02, 0x02)},
         [](const C& c) {
             // Byte 3460 holds routing enabled in bit 0 and the shared exclusive/preferential bit
             // in bit 1. Cell 0's local enabled, local exclusive and DDD enabled bits follow in
             // bits 2-4, and cell 1's in bits 5-7. The DDD exclusive bits of both cells continue
             // in bits 0-1 of 3461, with the dial option in bit 2.
             EXPECT_EQ(c.IsRoutingPreferential(), 1);
             // The exclusive getter reads the same bit as the preferential one. The cell rows
             // below likewise check an exclusive write through the preferential getter, and a
             // preferential write through the exclusive one.
             EXPECT_EQ(c.IsRoutingExclusive(), 1);
         }},
        {"RoutingExclusive",
         [](C& c) { c.SetRoutingExclusive(0); },
         {Bits(3460, 0x02, 0x00)},
         [](const C& c) { EXPECT_EQ(c.IsRoutingPreferential(), 0); }},
        {"CellLocalEnabled 0",
         [](C& c) { c.SetCellLocalEnabled(0, 1); },
         {Bits(3460, 0x04, 0x04)},
         [](const C& c) { EXPECT_EQ(c.IsCellLocalEnabled(0), 1); }},
        {"CellLocalExclusive 0",
         [](C& c) { c.SetCellLocalExclusive(0, 1); },
         {Bits(3460, 0x08, 0x08)},
         [](const C& c) { EXPECT_EQ(c.IsCellLocalPreferential(0), 1); }},
        {"CellDddEnabled 0",
         [](C& c) { c.SetCellDddEnabled(0, 1); },
         {Bits(3460, 0x10, 0x10)},
         [](const C& c) { EXPECT_EQ(c.IsCellDddEnabled(0), 1); }},
        {"CellLocalEnabled 1",
         [](C& c) { c.SetCellLocalEnabled(1, 1); },
         {Bits(3460, 0x20, 0x20)},
         [](const C& c) { EXPECT_EQ(c.IsCellLocalEnabled(1), 1); }},
        {"CellLocalPreferential 1",
         [](C& c) { c.SetCellLocalPreferential(1, 1); },
         {Bits(3460, 0x40, 0x40)},
         [](const C& c) { EXPECT_EQ(c.IsCellLocalExclusive(1), 1); }},
        {"CellDddEnabled 1",
         [](C& c) { c.SetCellDddEnabled(1, 1); },
         {Bits(3460, 0x80, 0x80)},
         [](const C& c) { EXPECT_EQ(c.IsCellDddEnabled(1), 1); }},
        {"CellDddExclusive 0",
         [](C& c) { c.SetCellDddExclusive(0, 1); },
         {Bits(3461, 0x01, 0x01)},
         [](const C& c) { EXPECT_EQ(c.IsCellDddPreferential(0), 1); }},
        {"CellDddPreferential 1",
         [](C& c) { c.SetCellDddPreferential(1, 1); },
         {Bits(3461, 0x02, 0x02)},
         [](const C& c) { EXPECT_EQ(c.IsCellDddExclusive(1), 1); }},
        {"DialOption only for 1",
         [](C& c) { c.SetDialOption(2); },
         {Bits(3461, 0x04, 0x00)},
         [](const C& c) { EXPECT_EQ(c.GetDialOption(), 0); }},
        {"DialOption",
         [](C& c) { c.SetDialOption(1); },
         {Bits(3461, 0x04, 0x04)},
         [](const C& c) { EXPECT_EQ(c.GetDialOption(), 1); }},
        {"BusinessHour1",
         [](C& c) { EXPECT_TRUE(c.SetBusinessHour1("08:00")); },
         {Full(3462, 0xE0), Full(3463, 0x01)},
         [](const C& c) { EXPECT_EQ(c.GetBusinessHour1Text(), "08:00"); }},
        {"BusinessHour2",
         [](C& c) { EXPECT_TRUE(c.SetBusinessHour2("12:00")); },
         {Full(3464, 0xD0), Full(3465, 0x02)},
         [](const C& c) { EXPECT_EQ(c.GetBusinessHour2Text(), "12:00"); }},
        {"BusinessHour3",
         [](C& c) { EXPECT_TRUE(c.SetBusinessHour3("13:30")); },
         {Full(3466, 0x2A), Full(3467, 0x03)},
         [](const C& c) { EXPECT_EQ(c.GetBusinessHour3Text(), "13:30"); }},
        {"BusinessHour4",
         [](C& c) { EXPECT_TRUE(c.SetBusinessHour4("23:59")); },
         {Full(3468, 0x9F), Full(3469, 0x05)},
         [](const C& c) { EXPECT_EQ(c.GetBusinessHour4Text(), "23:59"); }},
        {"DedicatedNumber in the high nibbles",
         [](C& c) { c.SetDedicatedNumber("1234567890"); },
         {Bits(3470, 0xF0, 0x10), Bits(3471, 0xF0, 0x20), Bits(3472, 0xF0, 0x30), Bits(3473, 0xF0, 0x40),
          Bits(3474, 0xF0, 0x50), Bits(3475, 0xF0, 0x60), Bits(3476, 0xF0, 0x70), Bits(3477, 0xF0, 0x80),
          Bits(3478, 0xF0, 0x90), Bits(3479, 0xF0, 0xA0), Bits(3480, 0xF0, 0x00), Bits(3481, 0xF0, 0x00)},
         [](const C& c) { EXPECT_EQ(c.GetDedicatedNumberText(), "1234567890"); }},
        {"DedicatedPassword in the low nibbles",
         [](C& c) { c.SetDedicatedPassword("*12#"); },
         {Bits(3470, 0x0F, 0x0B), Bits(3471, 0x0F, 0x01), Bits(3472, 0x0F, 0x02), Bits(3473, 0x0F, 0x0C),
          Bits(3474, 0x0F, 0), Bits(3475, 0x0F, 0), Bits(3476, 0x0F, 0), Bits(3477, 0x0F, 0),
          Bits(3478, 0x0F, 0), Bits(3479, 0x0F, 0), Bits(3480, 0x0F, 0), Bits(3481, 0x0F, 0)},
         [](const C& c) { EXPECT_EQ(c.GetDedicatedPasswordText(), "*12#"); }},
        {"DedicatedPause 1 high",
         [](C& c) { EXPECT_TRUE(c.SetDedicatedPause(0, "15")); },
         {Bits(3482, 0xF0, 0xF0)},
         [](const C& c) { EXPECT_EQ(c.GetDedicatedPauseText(0), "15"); }},
        {"DedicatedPause 2 low",
         [](C& c) { EXPECT_TRUE(c.SetDedicatedPause(1, "7")); },
         {Bits(3482, 0x0F, 0x07)},
         [](const C& c) { EXPECT_EQ(c.GetDedicatedPauseText(1), "7"); }},
        {"CellLocalDigits last pattern",
         [](C& c) { c.SetCellLocalDigits(1, 3, 10, 2, 9); },
         {Bits(3490, 0xF0, 0xA0), Full(3494, 0x92)},
         [](const C& c) {
             // Both cell-local rows fit a six-byte block per cell starting at 3483. Pattern p's
             // first digit is a nibble of byte base + p/2, high for odd p. Its from/to byte is
             // base + 2 + p, with to in the high nibble. So cell 1 pattern 3 uses the high nibble
             // of 3489 + 1 = 3490 and the whole byte 3489 + 5 = 3494 = 0x92.
             uint8_t raw = 0;
             // raw is zero before the call, so seeing 10 afterwards shows the getter filled the
             // out-parameter. A stored 10 reads as the text "0".
             EXPECT_EQ(c.GetCellLocalFirstDigitText(1, 3, &raw), "0");
             EXPECT_EQ(raw, 10);
             // From is the low nibble of 0x92, which is 2.
             EXPECT_EQ(c.GetCellLocalFromDigitText(1, 3), "2");
             // To is the high nibble of 0x92, which is 9.
             EXPECT_EQ(c.GetCellLocalToDigitText(1, 3), "9");
         }},
        {"CellLocalDigits first pattern",
         [](C& c) { c.SetCellLocalDigits(0, 0, 9, 1, 5); },
         {Bits(3483, 0x0F, 0x09), Full(3485, 0x51)},
         [](const C& c) { EXPECT_EQ(c.GetCellLocalFirstDigitText(0, 0), "9"); }},
        {"CellRegionDigits last region",
         [](C& c) { c.SetCellRegionDigits(1, 9, 0, 5, 0, 9); },
         {Bits(3628, 0x0F, 0x05), Full(3630, 0x90)},
         [](const C& c) {
             // The region variant puts first digit 5 in the low nibble of 3628. The from/to byte
             // 3630 holds to 9 in the high nibble and from 0 in the low nibble, giving 0x90.
             uint8_t raw = 0;
             EXPECT_EQ(c.GetCellRegionFirstDigitText(1, 9, 0), "5");
             // A stored from digit of 0 reads as the text "-", while the raw value 0 is still
             // handed back.
             EXPECT_EQ(c.GetCellRegionFromDigitText(1, 9, 0, &raw), "-");
             EXPECT_EQ(raw, 0);
             // To comes from the high nibble of 0x90.
             EXPECT_EQ(c.GetCellRegionToDigitText(1, 9, 0), "9");
         }},
        {"CellRegionCode",
         [](C& c) { c.SetCellRegionCode(1, 9, "21"); },
         {Full(3634, 21)},
         [](const C& c) { EXPECT_EQ(c.GetCellRegionCodeText(1, 9), "21"); }},

        // Phone book of the groups: bit stream at 4055, addresses at 5368.
        {"GroupAgendaNumber first entry", [](C& c) { c.SetGroupAgendaNumber(0, 0, "0123"); },
         Zeros(4057, 4062, {Full(4055, 0x81), Full(4056, 0x0B), Bits(4063, 0x3F, 0)}),
         [](const C& c) { EXPECT_EQ(c.GetGroupAgendaNumberText(0, 0).trimmed(), "0123"); }},
        {"GroupAgendaNumber last entry", [](C& c) { c.SetGroupAgendaNumber(14, 9, "5"); },
         Zeros(5360, 5366, {Bits(5358, 0xC0, 0x40), Full(5359, 0x1A), Bits(5367, 0x0F, 0)}),
         [](const C& c) { EXPECT_EQ(c.GetGroupAgendaNumberText(14, 9).trimmed(), "5"); }},
        {"GroupAgendaIpAddress last entry",
         [](C& c) { EXPECT_TRUE(c.SetGroupAgendaIpAddress(14, 9, "192.168.0.1")); },
         {Full(5964, 192), Full(5965, 168), Full(5966, 0), Full(5967, 1)},
         [](const C& c) { EXPECT_EQ(c.GetGroupAgendaIpAddressText(14, 9), "192.168.0.1"); }},
    };
}

// For each row, the write runs on two fresh model-200 configs: one holding the pattern and one
// holding its complement.
TEST(PabxConfigFields, EachSetterChangesExactlyItsBitsAndReadsBack) {
    for (const FieldCase& row : FieldCases()) {
        SCOPED_TRACE(row.name);
        // An example of why both images are needed: trunk 63's byte 76 holds (7·76 + 3) mod 256 =
        // 0x17 on the plain image. Bit 0 is already 1 there, so SetTrunkEnabled(63, 1) changes
        // nothing. On the inverted image the byte is 0xE8, and the same write sets the bit.
        bool changedSomewhere = false;
        // The same write on the pattern and on its complement: whichever value the field had, one of
        // the two images must show the write.
        for (const bool inverted : {false, true}) {
            // PatternConfig sets the model limits first, then expects SetImageBytes to accept the
            // image, then rebuilds the code index, so every pass starts from the same state.
            PabxConfig config = test::PatternConfig(200, inverted);
            // Held by value, so the later write leaves this copy as it was.
            const layout::Image before = config.Image();
            row.set(config);
            // Fails the row if any unlisted bit moved or a listed bit has the wrong value. The
            // returned flag says only whether any byte differs.
            changedSomewhere |= test::ExpectOnlyChanged(before, config.Image(), row.expects);
            // The read-back runs after every write, so a getter that depends on the pattern fails
            // on one of the two images.
            row.check(config);
        }
        // Every bit differs between the pattern and its complement, so a bit that is really
        // written changes at least one of the images. False here means the setter wrote nothing at
        // all.
        EXPECT_TRUE(changedSomewhere) << "the write never changed the image";
    }
}

// --- out-of-range indexes -------------------------------------------------------------------------------

TEST(PabxConfigFields, OutOfRangeSettersChangeNothing) {
    // -1 and INT_MIN are negative, 255 equals the value the byte getters return for none, and
    // INT_MAX is the largest int. None of them is a valid index into any array exercised here.
    const int bad[] = {-1, INT_MIN, 255, INT_MAX};
    // Each family bundles every setter of one record kind. Besides the bad value, each family also
    // tries one past its last valid index, or a bad second index or value alongside a valid first
    // one.
    std::vector<std::pair<std::string, std::function<void(PabxConfig&, int)>>> setters = {
        {"trunk",
         [](PabxConfig& c, int i) {
             c.SetTrunkEnabled(i, 1);
             c.SetTrunkDialType(i, 1);
             c.SetTrunkBcc(i, 1);
             c.SetTrunkCallerId(i, 1);
             c.SetTrunkAssociatedGroup(i, 3);
             // 64 is one past trunk 63, the last trunk used in the field rows.
             c.SetTrunkEnabled(64, 1);
         }},
        {"trunk group",
         [](PabxConfig& c, int i) {
             c.SetTrunkGroupDayAttendant(i, 1);
             c.SetTrunkGroupNightAttendant(i, 1);
             c.SetTrunkGroupDayAlternate(i, 0, 1);
             // The alternate index is tried with the bad value here and with 2 on the next call,
             // since only alternates 0 and 1 exist.
             c.SetTrunkGroupDayAlternate(0, i, 1);
             c.SetTrunkGroupDayAlternate(0, 2, 1);
             c.SetTrunkGroupNightAlternate(i, 1);
             c.SetTrunkGroupDayAnswerMode(i, 1);
             c.SetTrunkGroupNightAnswerMode(i, 1);
             c.SetTrunkGroupVia0(i, 1);
             c.SetTrunkGroupFlag1(i, 1);
             c.SetTrunkGroupHoldMode(i, 1);
             c.SetTrunkGroupDirection(i, 1);
             c.SetTrunkGroupPolarityReversal(i, 1);
             // 11 is one past trunk group 10.
             c.SetTrunkGroupDayAttendant(11, 1);
         }},
        {"extension",
         [](PabxConfig& c, int i) {
             c.SetExtensionGroup(i, 1);
             c.SetExtensionOutGroup(i, 1);
             c.SetExtensionDayCategory(i, 0, 1);
             c.SetExtensionDayCategory(0, i, 1);
             // Trunk group 11 is one past the last category. Value 3 fits the two bits, so only
             // the index can cause the rejection.
             c.SetExtensionDayCategory(0, 11, 3);
             c.SetExtensionNightCategory(0, 11, 3);
             c.SetExtensionNightCategory(i, 0, 1);
             c.SetExtensionDayCategoryDisabled(i, 1);
             c.SetExtensionNightCategoryDisabled(i, 1);
             c.SetExtensionInternalRing(i, 1);
             c.SetExtensionTiming(i, 1);
             c.SetExtensionIntrusion(i, 2);
             // On the valid extension 0, intrusion values 1 and 7 must also leave the image
             // untouched; the field rows show that 0, 2 and 3 are accepted.
             c.SetExtensionIntrusion(0, 1);
             c.SetExtensionIntrusion(0, 7);
             c.SetExtensionReceivesIntrusion(i, 1);
             c.SetExtensionHoldTone(i, 1);
             c.SetExtensionCallerId(i, 1);
             c.SetExtensionBcc(i, 1);
             c.SetExtensionDdrWait(i, 1);
             c.SetExtensionFlash(i, 1);
             c.SetExtensionHotLine(i, 1);
             c.SetExtensionReceivesDdr(i, 1);
             c.SetExtensionVoiceMail(i, 1);
             // 168 is one past slot 167. In the voice-mail bitmap it would fall at byte 3282 +
             // 168/8 = 3303, the first modem-phone byte.
             c.SetExtensionVoiceMail(168, 1);
             c.SetExtensionGroup(168, 1);
             c.ClearExtensionCode(i);
             c.ClearExtensionCode(168);
             // 5 with 168 as the second argument must change nothing either.
             c.SetExtensionCode(5, 168);
             // In this one call, 255 is replaced by -1; every other bad value is passed as it is.
             c.SetExtensionCode(5, i == 255 ? -1 : i);
         }},
        {"outgoing group",
         [](PabxConfig& c, int i) {
             c.SetOutGroupPrefix(i, 0, "123");
             c.SetOutGroupPrefix(0, i, "123");
             // Entry 16 is one past prefix entries 0..15.
             c.SetOutGroupPrefix(0, 16, "1");
             c.SetOutGroupAcceptMask(i, 1);
             c.SetOutGroupTimeLimit(i, 1);
             // Outgoing group 15 is one past group 14.
             c.SetOutGroupTimeLimit(15, 1);
         }},
        {"hunt group",
         [](PabxConfig& c, int i) {
             c.SetGroupOverflow(i, 1);
             c.SetGroupTransferReturn(i, 1);
             c.SetGroupPickup(i, 1);
             c.SetGroupMode(i, 1);
             // Hunt group 15 is one past group 14.
             c.SetGroupOverflow(15, 1);
         }},
        {"call distribution",
         [](PabxConfig& c, int i) {
             // Four pairs: the bad value as record, the bad value as service, record 15 (one past
             // 14), and service 4 (one past 3). Every setter takes both indexes, including the
             // group-wide ones, and each must reject either index when it is out of range.
             for (const auto& [d, j] :
                  {std::pair{i, 0}, std::pair{0, i}, std::pair{15, 0}, std::pair{0, 4}}) {
                 c.SetDacGroupServiceMessage(d, j, 1);
                 c.SetDacGroupServiceNumber(d, j, 1);
                 c.SetDacGroupServiceDigits(d, j, 1);
                 c.SetDacGroupServicePriority(d, j, 1);
                 c.SetDacGroupMessage(d, j, 1);
                 c.SetDacGroupNightMessage(d, j, 1);
                 c.SetDacGroupPreAnswerMessage(d, j, 1);
                 c.SetDacGroupInstitutionalMessage(d, j, 1);
                 c.SetDacGroupWaitTime(d, j, 1);
                 c.SetDacGroupGeneralKey(d, j, 1);
                 c.SetDacGroupPriority(d, j, 1);
                 c.SetDacGroupSupervisor(d, j, 1);
                 c.SetDacGroupMode(d, j, 1);
                 c.SetDacGroupOwner(d, j, 1);
                 c.SetDacGroupDefaultPa(d, j, 1);
                 c.SetDacGroupFaxDetection(d, j, 1);
             }
         }},
        {"boards",
         [](PabxConfig& c, int i) {
             c.SetBoardType(i, 2);
             // 16 is one past the slots 0..15 packed into bytes 1..8.
             c.SetBoardType(16, 2);
         }},
        {"digital trunk",
         [](PabxConfig& c, int i) {
             // Boards 0 and 1 and sides 0 and 1 are valid, so 2 probes one past each.
             for (const auto& [b, k] : {std::pair{i, 0}, std::pair{0, i}, std::pair{2, 0}, std::pair{0, 2}}) {
                 c.SetDigitalTrunkPublicNumber(b, k, "123");
                 c.SetDigitalTrunkAreaCode(b, k, "11");
                 c.SetDigitalTrunkChannelMask(b, k, 7);
                 c.SetDigitalTrunkLineSignalling(b, k, 2);
                 c.SetDigitalTrunkRegisterSignalling(b, k, 1);
             }
             // These setters take only the board index.
             c.SetDigitalTrunkOwnGroup(i, 1);
             c.SetDigitalTrunkVariantFlag1(i, 1);
             c.SetDigitalTrunkVariantFlag2(i, 1);
             c.SetDigitalTrunkVariantFlag3(i, 1);
             c.SetDigitalTrunkDigitCount(i, 3);
             c.SetDigitalTrunkDdr(i, 1);
             c.SetDigitalTrunkCallerId(i, 1);
         }},
        {"carrier routing",
         [](PabxConfig& c, int i) {
             // 25 is one past region 24.
             c.SetRegionRecord(i, 1, 1, 0, 0, 0, 0);
             c.SetRegionRecord(25, 1, 1, 0, 0, 0, 0);
             // A selector of 4 does not fit its two bits, and neither does -1 in the last
             // selector; either must leave the whole record unwritten.
             c.SetRegionRecord(0, 1, 1, 4, 0, 0, 0);
             c.SetRegionRecord(0, 1, 1, 0, 0, 0, -1);
             c.SetCarrierCode(i, 1);
             // 4 is one past carrier 3.
             c.SetCarrierCode(4, 1);
             c.SetTrunkGroupMask(i, 1);
             // 11 is one past trunk group 10.
             c.SetTrunkGroupMask(11, 1);
             c.SetCellLocalEnabled(i, 1);
             c.SetCellLocalExclusive(i, 1);
             // Cell 2 is one past cells 0 and 1.
             c.SetCellLocalPreferential(2, 1);
             c.SetCellDddEnabled(i, 1);
             c.SetCellDddExclusive(i, 1);
             c.SetCellDddPreferential(2, 1);
             // SetDedicatedPause returns false for a bad pause index, for "16" (beyond the
             // nibble's 15), for empty text, for a non-digit, and for a negative number.
             EXPECT_FALSE(c.SetDedicatedPause(i, "3"));
             EXPECT_FALSE(c.SetDedicatedPause(0, "16"));
             EXPECT_FALSE(c.SetDedicatedPause(1, ""));
             EXPECT_FALSE(c.SetDedicatedPause(1, "x"));
             EXPECT_FALSE(c.SetDedicatedPause(1, "-1"));
             c.SetCellLocalDigits(i, 0, 1, 1, 1);
             c.SetCellLocalDigits(0, i, 1, 1, 1);
             c.SetCellRegionDigits(i, 0, 0, 1, 1, 1);
             c.SetCellRegionDigits(0, i, 0, 1, 1, 1);
             c.SetCellRegionDigits(0, 0, i, 1, 1, 1);
             // Region 10 is one past region 9.
             c.SetCellRegionDigits(0, 10, 0, 1, 1, 1);
             c.SetCellRegionCode(i, 0, "1");
             c.SetCellRegionCode(0, i, "1");
             c.SetCellRegionCode(0, 10, "1");
         }},
        {"phone book",
         [](PabxConfig& c, int i) {
             c.SetGroupAgendaNumber(i, 0, "123");
             c.SetGroupAgendaNumber(0, i, "123");
             // Group 15 and, on the next call, entry 10 are each one past the last phone-book
             // index.
             c.SetGroupAgendaNumber(15, 0, "123");
             c.SetGroupAgendaNumber(0, 10, "123");
             // The IP-address setter also returns false when the group or entry is out of range.
             EXPECT_FALSE(c.SetGroupAgendaIpAddress(i, 0, "1.2.3.4"));
             EXPECT_FALSE(c.SetGroupAgendaIpAddress(0, i, "1.2.3.4"));
             EXPECT_FALSE(c.SetGroupAgendaIpAddress(15, 0, "1.2.3.4"));
         }},
        {"options",
         [](PabxConfig& c, int) {
             // The time setters return false for non-digits, empty text, a value without a colon,
             // and a negative minute, and the image must stay unchanged.
             EXPECT_FALSE(c.SetModemTime("ab:cd"));
             EXPECT_FALSE(c.SetModemTime(""));
             EXPECT_FALSE(c.SetDayToNightTime("__:__"));
             EXPECT_FALSE(c.SetNightToDayTime("7"));
             EXPECT_FALSE(c.SetBusinessHour1("xx:00"));
             EXPECT_FALSE(c.SetBusinessHour4("08:-1"));
             // The mailbox layout accepts 3, as the field row shows, but rejects 4 and -1.
             EXPECT_FALSE(c.SetMailboxLayout(4));
             EXPECT_FALSE(c.SetMailboxLayout(-1));
         }},
    };
    // Each family runs once per bad index, each time on a fresh plain-pattern config.
    for (const auto& [family, set] : setters) {
        for (const int index : bad) {
            SCOPED_TRACE(family + " index " + std::to_string(index));
            PabxConfig config = test::PatternConfig(200);
            const layout::Image before = config.Image();
            set(config, index);
            // The empty list means no bit of any byte may differ from before. The returned flag is
            // not needed, since any change is already reported as a failure.
            test::ExpectOnlyChanged(before, config.Image(), {});
        }
    }
}

// Out-of-range indexes get a fixed "none" value from the getters: 255 for byte fields, 0xFFFF for
// the DDR number, 0 for masks, categories, channel counts and cell flags, and dashes, spaces or
// empty text for the text getters. The config is const, so only const getters are reached.
TEST(PabxConfigFields, OutOfRangeGettersReadNone) {
    const PabxConfig c = test::PatternConfig(200);
    // The same four bad values as in the setter test.
    for (const int i : {-1, INT_MIN, 255, INT_MAX}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.GetTrunkEnabled(i), 255);
        EXPECT_EQ(c.GetTrunkDialType(i), 255);
        EXPECT_EQ(c.GetTrunkBcc(i), 255);
        EXPECT_EQ(c.GetTrunkCallerId(i), 255);
        EXPECT_EQ(c.TrunkGroupOfTrunkText(i), "------");
        EXPECT_EQ(c.GetTrunkGroupDayAttendant(i), 255);
        EXPECT_EQ(c.GetTrunkGroupDayAlternate(0, i), 255);
        EXPECT_EQ(c.GetTrunkGroupDayAttendantText(i), "---");
        EXPECT_EQ(c.GetTrunkGroupDirection(i), 255);
        EXPECT_EQ(c.GetTrunkGroupHoldMode(i), 255);
        EXPECT_EQ(c.GetTrunkGroupVia0(i), 255);
        EXPECT_EQ(c.GetTrunkGroupPolarityReversal(i), 255);
        EXPECT_EQ(c.GetTrunkGroupDayAnswerMode(i), 255);
        // Both lookups between slot and code return 255 for a bad argument.
        EXPECT_EQ(c.ExtensionCode(i), 255);
        EXPECT_EQ(c.ExtensionNumberText(i), "---");
        EXPECT_EQ(c.SlotOfCode(i), 255);
        EXPECT_EQ(c.GetExtensionGroupText(i), "---");
        EXPECT_EQ(c.GetExtensionOutGroupText(i), "---");
        // The category getters answer with 0 rather than 255.
        EXPECT_EQ(c.GetExtensionDayCategory(i, 0), 0);
        EXPECT_EQ(c.GetExtensionDayCategory(0, i), 0);
        EXPECT_EQ(c.GetExtensionNightCategoryDisabled(i), 0);
        EXPECT_EQ(c.GetExtensionCallerId(i), 255);
        EXPECT_EQ(c.GetExtensionHotLine(i), 255);
        EXPECT_EQ(c.GetExtensionIntrusion(i), 255);
        EXPECT_EQ(c.GetExtensionVoiceMail(i), 255);
        // The first and the third index are each tried out of range.
        EXPECT_EQ(c.GetExtensionDdrNumber(i, 0, 0), 0xFFFF);
        EXPECT_EQ(c.GetExtensionDdrNumber(0, 0, i), 0xFFFF);
        EXPECT_EQ(c.GetOutGroupPrefixText(i, 0), "------");
        EXPECT_EQ(c.GetOutGroupPrefixText(0, i), "------");
        EXPECT_EQ(c.GetOutGroupTimeLimitText(i), "---");
        EXPECT_EQ(c.GetOutGroupAcceptMask(i), 0);
        EXPECT_EQ(c.GetGroupOverflowText(i), "------");
        EXPECT_EQ(c.GetGroupTransferReturn(i), 255);
        EXPECT_EQ(c.GetGroupPickup(i), 255);
        EXPECT_EQ(c.GetGroupMode(i), 255);
        EXPECT_EQ(c.GetDacGroupServiceMessageText(i, 0), "------");
        EXPECT_EQ(c.GetDacGroupServiceMessageText(0, i), "------");
        // raw starts at 0, so reading 255 afterwards shows that the getter also sets the
        // out-parameter on rejection.
        uint8_t raw = 0;
        EXPECT_EQ(c.GetDacGroupServiceNumberText(i, 0, &raw), "------");
        EXPECT_EQ(raw, 255);
        EXPECT_EQ(c.GetDacGroupSupervisorText(i), "---");
        EXPECT_EQ(c.GetDacGroupMode(i), 255);
        EXPECT_EQ(c.GetDacGroupGeneralKey(0, i), 255);
        EXPECT_EQ(c.GetDacGroupServicePriority(0, i), 255);
        EXPECT_EQ(c.GetDacGroupDefaultPa(i), 255);
        EXPECT_EQ(c.BoardType(i), 255);
        // The channel mask and the channel count both answer with 0.
        EXPECT_EQ(c.DigitalChannelMask(i, 0), 0u);
        EXPECT_EQ(c.DigitalChannelCount(i), 0);
        EXPECT_EQ(c.GetDigitalTrunkPublicNumberText(i, 0), "");
        EXPECT_EQ(c.GetDigitalTrunkLineSignalling(0, i), 255);
        EXPECT_EQ(c.GetDigitalTrunkRegisterSignalling(i, 0), 255);
        EXPECT_EQ(c.GetDigitalTrunkDigitCount(i), 255);
        EXPECT_EQ(c.GetDigitalTrunkOwnGroup(i), 255);
        EXPECT_EQ(c.GetDigitalTrunkGroupText(i), "");
        EXPECT_EQ(c.GetRegionCodeText(i), "--");
        EXPECT_EQ(c.GetRegionFlag(i), 255);
        EXPECT_EQ(c.GetRegionCarrierText(i, 0, 0), "--");
        EXPECT_EQ(c.GetRegionCarrierText(0, i, 0), "--");
        EXPECT_EQ(c.GetCarrierCodeText(i), "--");
        EXPECT_EQ(c.GetTrunkGroupMask(i), 0);
        // The row trunk-group text answers with a single space.
        EXPECT_EQ(c.GetRowTrunkGroupsText(i), " ");
        EXPECT_EQ(c.IsCellLocalEnabled(i), 0);
        EXPECT_EQ(c.IsCellDddExclusive(i), 0);
        EXPECT_EQ(c.GetCellLocalFirstDigitText(i, 0), "-");
        EXPECT_EQ(c.GetCellRegionToDigitText(0, i, 0, &raw), "-");
        EXPECT_EQ(raw, 255);
        EXPECT_EQ(c.GetCellRegionCodeText(0, i), "--");
        EXPECT_EQ(c.GetDedicatedPauseText(i), "--");
        // Twenty-one spaces, the same width as the agenda number text; this is why the field rows
        // trim before comparing.
        EXPECT_EQ(c.GetGroupAgendaNumberText(i, 0), QString(21, u' '));
        EXPECT_EQ(c.GetGroupAgendaIpAddressText(0, i), "");
        EXPECT_EQ(c.GetDisaDestination(i), 255);
    }
    // The array ends, one past the last index.
    EXPECT_EQ(c.GetTrunkEnabled(64), 255);
    // 11 is one past trunk group 10.
    EXPECT_EQ(c.GetTrunkGroupDirection(11), 255);
    EXPECT_EQ(c.GetExtensionCallerId(168), 255);
    // A category index one past the end also gives 0.
    EXPECT_EQ(c.GetExtensionDayCategory(0, 11), 0);
    EXPECT_EQ(c.GetGroupMode(15), 255);
    EXPECT_EQ(c.GetDacGroupMessageText(15), "------");
    // The two-argument form is checked with service 4, one past service 3.
    EXPECT_EQ(c.GetDacGroupMessageText(0, 4), "------");
    EXPECT_EQ(c.BoardType(16), 255);
    // Board 2 is one past board 1.
    EXPECT_EQ(c.GetDigitalTrunkDdr(2), 255);
    EXPECT_EQ(c.GetCellRegionCodeText(0, 10), "--");
    EXPECT_EQ(c.GetCarrierCodeText(4), "--");
    // The mask getter answers with 0 for trunk group 11.
    EXPECT_EQ(c.GetTrunkGroupMask(11), 0);
}

} // namespace
} // namespace rudavi
