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

    // Before GoOnLine the station byte is 0 whether a link is passed or not; the layout is start
    // 5A, station, type, length, payload, trailer A5.
    EXPECT_EQ(ToHex(*BuildNetFrame(&link, 9, {})), "5A 00 09 00 A5") << "off line: station 0";
    EXPECT_EQ(ToHex(*BuildNetFrame(nullptr, 9, {})), "5A 00 09 00 A5") << "no link: station 0";
    link.GoOnLine();
    // After GoOnLine the station byte is 0x11, the 17 given to the link; payload "7312" gives
    // length 04.
    EXPECT_EQ(ToHex(*BuildNetFrame(&link, 4, "7312")), "5A 11 04 04 37 33 31 32 A5");
}

TEST(NetFrameTest, PayloadLongerThanItsLengthByteIsRefused) {
    const auto longest = BuildNetFrame(uint8_t{3}, 2, QByteArray(255, '\xA5'));
    ASSERT_TRUE(longest);
    // 1 start + 1 station + 1 type + 1 length + 255 payload + 1 trailer = 260 bytes.
    EXPECT_EQ(longest->size(), 260);
    EXPECT_EQ(static_cast<uint8_t>(longest->at(3)), 255);
    // A payload of 256 bytes cannot fit in the one length byte, so no frame is built.
    EXPECT_FALSE(BuildNetFrame(uint8_t{3}, 2, QByteArray(256, '\x01')));
}

// Every way the head of a receive buffer can stand, and what the parser makes of it.
TEST(NetFrameTest, ParseTable) {
    struct Case {
        const char* name;
        const char* bytes;
        NetParse result;
        int length = 0;
        const char* payload = "";
    };
    // Type 16 still waits for more bytes, while type 17 is invalid as soon as its type byte
    // arrives, before any length.
    const Case cases[] = {
        {"empty", "", NetParse::Incomplete},
        {"start byte alone", "5A", NetParse::Incomplete},
        {"not the start byte", "5B 01 02 00 A5", NetParse::Invalid},
        {"garbage after nothing", "00", NetParse::Invalid},
        {"type 16 waits", "5A 01 10", NetParse::Incomplete},
        {"type 17", "5A 01 11 00 A5", NetParse::Invalid},
        {"type 17 known before its length", "5A 01 11", NetParse::Invalid},
        {"no length yet", "5A 01 02", NetParse::Incomplete},
        {"payload cut", "5A 01 02 03 41 42", NetParse::Incomplete},
        {"trailer missing", "5A 01 02 03 41 42 43", NetParse::Incomplete},
        {"wrong trailer", "5A 01 02 03 41 42 43 A4", NetParse::Invalid},
        {"empty payload", "5A 07 09 00 A5", NetParse::Frame, 5},
        {"payload with frame bytes", "5A 07 02 03 5A A5 00 A5 FF", NetParse::Frame, 8, "5A A5 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These sentinels show that any result other than Frame leaves both outputs unwritten.
        NetPacket packet;
        packet.Payload = "untouched";
        int length = -1;
        EXPECT_EQ(ParseNetFrameAt(Hex(c.bytes), packet, length), c.result);
        if (c.result == NetParse::Frame) {
            // The length counts the whole frame: 5 for an empty payload, 8 for three payload
            // bytes, with the trailing FF not consumed.
            EXPECT_EQ(length, c.length);
            EXPECT_EQ(ToHex(packet.Payload), ToHex(Hex(c.payload)));
        } else {
            EXPECT_EQ(length, -1);
            EXPECT_EQ(packet.Payload, "untouched");
        }
    }
}

TEST(NetFrameTest, RefusalLeavesTheBuffer) {
    // One cut frame and three invalid ones: ParseNetFrame refuses each without dropping any byte,
    // so invalid input stays at the buffer's head.
    for (const char* bytes : {"5A 01 02 03 41", "5B 01 02 00 A5", "5A 01 11 00 A5", "5A 01 02 00 00"}) {
        QByteArray buffer = Hex(bytes);
        NetPacket message;
        EXPECT_FALSE(ParseNetFrame(message, buffer)) << bytes;
        EXPECT_EQ(ToHex(buffer), ToHex(Hex(bytes)));
    }
}

TEST(NetFrameTest, ThreeFramesThenGarbage) {
    QByteArray buffer = Hex("5A 01 00 00 A5  5A 02 0D 02 41 42 A5  5A 03 10 01 00 A5  5A 04 05");
    std::vector<std::string> seen;
    NetPacket message;
    // Each call takes the frame at the front of the buffer, so the loop stops at the unfinished
    // fourth frame, which has no length byte yet.
    while (ParseNetFrame(message, buffer))
        seen.push_back(std::to_string(message.Station) + "/" + std::to_string(message.Type) + ":" +
                       ToHex(message.Payload));
    EXPECT_EQ(seen, (std::vector<std::string>{"1/0:", "2/13:41 42", "3/16:00"}));
    EXPECT_EQ(ToHex(buffer), "5A 04 05") << "the unfinished frame stays";
}

} // namespace
} // namespace rudavi::test
