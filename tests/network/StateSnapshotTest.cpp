// The state snapshot's bytes from known tables.
#include "network/StateSnapshot.h"
#include "link/StateTables.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// Entries are fixed-width and little-endian: 8 bytes per extension from byte 0 (4 for state, 2 for
// flags, then 2 zero), so extension 200 starts at 1600; 4 bytes per trunk from 1608, so trunk 63
// is at 1860; hunt groups from 1864, so 14 is at 1920; trunk group icons from 1924, so 10 is at
// 1964; queue slots from 1968; panels of 24 from 1988, so [10][23] is at 2251; the ringing trunk
// fills the last 4.
TEST(StateSnapshotTest, RefreshLayout) {
    StateTables t;
    t.ExtensionStateTable[0] = {0x04030201, 0x0605};
    t.ExtensionStateTable[200] = {kExtStateQueued, kExtFlagQueued | kExtFlagAbsent};
    t.TrunkStateTable[0] = kTrunkStateSeized;
    t.TrunkStateTable[63] = 0xA1B2C3D4;
    t.HuntGroupState[14] = 1;
    t.TrunkGroupIcon[0] = kTrunkStateIdleDigital;
    t.TrunkGroupIcon[10] = kTrunkStateIdleAnalogue;
    t.QueueSlots[0] = 12;
    t.GroupPanel[0][0] = 7;
    t.GroupPanel[10][23] = 9;
    t.ringingTrunk = 33;
    const QByteArray b = RefreshSnapshot(t);
    ASSERT_EQ(b.size(), 2256);
    EXPECT_EQ(ToHex(b.first(16)), "01 02 03 04 05 06 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(ToHex(b.mid(1600, 8)), "15 00 00 00 08 01 00 00");
    EXPECT_EQ(ToHex(b.mid(1608, 4)), "10 00 00 00");
    EXPECT_EQ(ToHex(b.mid(1860, 4)), "D4 C3 B2 A1");
    EXPECT_EQ(ToHex(b.mid(1864 + 56, 4)), "01 00 00 00");
    EXPECT_EQ(ToHex(b.mid(1924, 4)), "17 00 00 00");
    EXPECT_EQ(ToHex(b.mid(1964, 4)), "0F 00 00 00");
    // An unset queue slot reads FF, as slot 1 shows here.
    EXPECT_EQ(ToHex(b.mid(1968, 2)), "0C FF");
    // An unset panel slot reads FF on both sides of panel [0][0] at 1988.
    EXPECT_EQ(ToHex(b.mid(1987, 3)), "FF 07 FF");
    EXPECT_EQ(ToHex(b.mid(2251, 5)), "09 21 00 00 00");
    EXPECT_EQ(ToHex(b.mid(1000, 8)), "00 00 00 00 00 00 00 00") << "an idle extension is all zero";
}

// The snapshot has one byte per slot, 201 in all. The first 168 slots carry their hunt group, or
// FF where none is set, as slot 1 shows. The last 33 slots are zero whatever the table holds.
TEST(StateSnapshotTest, RefreshPaIsTheHuntGroupOfEverySlot) {
    StateTables t;
    t.ExtensionHuntGroups[0] = 3;
    t.ExtensionHuntGroups[167] = 14;
    t.ExtensionHuntGroups[170] = 5; // no extension's: not sent
    const QByteArray b = RefreshPaSnapshot(t);
    ASSERT_EQ(b.size(), 201);
    EXPECT_EQ(ToHex(b.first(2)), "03 FF");
    EXPECT_EQ(ToHex(b.mid(166, 3)), "FF 0E 00");
    EXPECT_EQ(b.mid(168), QByteArray(33, '\0'));
}

} // namespace
} // namespace rudavi::test
