// Network frames: layout, the sender station, and payloads the length byte cannot say.
#include "network/NetFrame.h"
#include "support/Bytes.h"
#include "support/LinkTestHost.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

TEST(NetFrameTest, LayoutAndStationByte) {
    FakeLinkHost host;
    host.serialMaster = false;
    PabxLink link(host, host.frames, host.transfers, nullptr, 17, false);

    EXPECT_EQ(ToHex(*BuildNetFrame(&link, 9, {})), "5A 00 09 00 A5") << "off line: station 0";
    EXPECT_EQ(ToHex(*BuildNetFrame(nullptr, 9, {})), "5A 00 09 00 A5") << "no link: station 0";
    link.onLine = 1;
    EXPECT_EQ(ToHex(*BuildNetFrame(&link, 4, "7312")), "5A 11 04 04 37 33 31 32 A5");
}

TEST(NetFrameTest, PayloadLongerThanItsLengthByteIsRefused) {
    const auto longest = BuildNetFrame(uint8_t{3}, 2, QByteArray(255, '\xA5'));
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->size(), 260);
    EXPECT_EQ(static_cast<uint8_t>(longest->at(3)), 255);
    EXPECT_FALSE(BuildNetFrame(uint8_t{3}, 2, QByteArray(256, '\x01')));
}

} // namespace
} // namespace rudavi::test
