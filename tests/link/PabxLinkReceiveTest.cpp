// The receive state machine: byte streams from the exchange in, answers, dispatches and relays out.
#include "LinkFixture.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

struct ReceiveCase {
    const char* name;
    const char* input;
    EventLog expected;
    int extensionCount = 72;
    uint8_t ownAddress = kServerStationAddress;
    bool serialMaster = true;
    bool onLine = false;
    bool remoteLink = false;
};

const EventLog kAck{"write FB", "write FE"};

EventLog AckThen(std::initializer_list<std::string> more) {
    EventLog log = kAck;
    log.insert(log.end(), more);
    return log;
}

class ReceiveTest : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(ReceiveTest, AnswersDispatchesAndRelays) {
    const ReceiveCase& c = GetParam();
    LinkFixture f;
    f.host.extensionCount = c.extensionCount;
    f.host.serialMaster = c.serialMaster;
    f.host.network.remoteLinkConnected = c.remoteLink;
    PabxLink& link = f.Open(c.ownAddress);
    c.onLine ? link.GoOnLine() : link.GoOffLine();
    f.TakeLog();

    f.Feed(Hex(c.input));

    EXPECT_EQ(f.host.log, c.expected);
    EXPECT_EQ(link.RxState(), LinkRxState::Idle) << "the machine must be back waiting for a frame";
}

const ReceiveCase kReceiveCases[] = {
    {"GoodFrameWithinExtensionCount", "00 05 03 F8 FE", AckThen({"dispatch 5 @3: "}), 3},
    {"AddressAboveExtensionCountDropped", "00 05 03 F8 FE", {}, 2},
    {"AddressesOfStationsPassTheCount", "00 05 FC FF FE", AckThen({"dispatch 5 @252: "}), 3},
    {"LengthThenTerminatorDropped", "05 FE", {}},
    {"CommandWithoutAddressByte", "02 26 11 22 A5 FE", AckThen({"dispatch 38 @255: 11 22"})},
    {"CommandWithoutAddressAccepts255", "02 26 FF 11 22 A6 FE", AckThen({"dispatch 38 @255: 11 22"})},
    {"BadChecksumRejected", "00 05 03 F7 FE", {"write FC", "write FE"}},
    {"MissingTerminatorIgnored", "00 05 03 F8 FD", {}},
    {"ControlBytesInsideDataAreData", "03 07 01 FE FB FC 00 FE", AckThen({"dispatch 7 @1: FE FB FC"})},
    {"ChecksumEqualToTerminator", "00 00 02 FE FE", AckThen({"dispatch 0 @2: "})},
    {"CommandOf78OrMoreDropped", "00 4E 03 AF FE", {}},
    {"NoiseBetweenFramesSkipped", "FA FE FF 00 05 03 F8 FE FF", AckThen({"dispatch 5 @3: "})},
    {"ResynchronisesAfterDroppedFrame", "FA 05 FE 00 05 03 F8 FE", AckThen({"dispatch 5 @3: "})},
    {"TwoFramesBackToBack", "00 05 03 F8 FE 01 06 04 AA 4B FE",
     AckThen({"dispatch 5 @3: ", "write FB", "write FE", "dispatch 6 @4: AA"})},
    {"OtherStationsFrameNotDispatchedOnClient", "00 05 11 EA FE", kAck, 72, kClientStationAddress},
    {"ServerBeforeLinkUpTakesEveryFrameAndRelays", "00 05 11 EA FE",
     AckThen({"dispatch 5 @17: ", "net 2 to 17: 05"}), 72, kServerStationAddress, true, true},
    {"NoRelayBeforeOnLine", "00 05 11 EA FE", AckThen({"dispatch 5 @17: "})},
    {"BroadcastRelayedToEveryClient", "01 1F FF 09 D8 FE",
     AckThen({"dispatch 31 @255: 09", "net 2 to all: 1F 09"}), 72, 5, true, true},
    {"OwnFrameNotRelayedWithoutRemoteLink", "00 05 05 F6 FE", AckThen({"dispatch 5 @5: "}), 72, 5, true,
     true},
    {"OwnFrameRelayedToRemoteLink", "00 05 05 F6 FE", AckThen({"dispatch 5 @5: ", "net 2 to 5: 05"}), 72, 5,
     true, true, true},
    {"OtherStationOnServerRelayedNotDispatched", "00 05 11 EA FE", AckThen({"net 2 to 17: 05"}), 72, 5, true,
     true},
    {"ClientStationWritesNothing",
     "01 1F FF 09 D8 FE",
     {"dispatch 31 @255: 09"},
     72,
     kClientStationAddress,
     false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Link, ReceiveTest, ::testing::ValuesIn(kReceiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiveTest, FramesSplitAcrossReadsAreAssembled) {
    LinkFixture f;
    f.Open();
    f.TakeLog();
    f.exchange.SendRaw(Hex("02 26 11"));
    f.Pump();
    EXPECT_TRUE(f.host.log.empty());
    f.exchange.SendRaw(Hex("22 A5 FE"));
    f.Pump();
    EXPECT_EQ(f.host.log, AckThen({"dispatch 38 @255: 11 22"}));
    EXPECT_EQ(f.exchange.Controls(), std::vector<uint8_t>{0xFB});
}

// After each read the link tells its port how many bytes complete the frame it is receiving, so that the
// port can let them gather on the line: the rest of the frame as far as its bytes so far tell, and between
// frames the two bytes of an answer, the shortest frame.
TEST(ReceiveTest, TheLinkTellsThePortTheBytesThatCompleteTheFrame) {
    struct Row {
        const char* received;
        int expected;
    };
    const Row rows[] = {
        {"", 2},
        {"FB", 1},                   // an answer: its terminator
        {"02", 6},                   // a length: command, address, two data bytes, checksum, terminator
        {"02 05", 5},                // command 5 has an address byte
        {"02 26", 4},                // command 38 has none
        {"02 05 03", 4},             // the address
        {"02 05 03 11", 3},          // one data byte of two
        {"02 05 03 11 22", 2},       // the data: checksum and terminator
        {"02 05 03 11 22 C3", 1},    // the checksum: the terminator
        {"02 05 03 11 22 C3 FE", 2}, // the whole frame: the next one may be an answer
        {"00 05 03", 2},             // no data: checksum and terminator
    };
    for (const Row& row : rows) {
        LinkFixture f;
        f.Open();
        f.exchange.SendRaw(Hex(row.received));
        f.Pump();
        EXPECT_EQ(f.port.expected, row.expected) << row.received;
        EXPECT_EQ(f.link->LinkBytesToFrameEnd(), row.expected) << row.received;
    }
}

// A frame begun and then left unfinished (noise, a cut line) is dropped once the line has been silent
// for longer than the reply time; a frame split by a shorter pause is still assembled. Over a serial
// line and over the modem alike.
TEST(ReceiveTest, AnUnfinishedFrameIsDroppedAfterTheReplyTimeOfSilence) {
    struct Row {
        const char* name;
        bool modem;
        int64_t silenceMs;
        const char* rest;
        EventLog expected;
    };
    const Row rows[] = {
        {"serial, silence, a good frame", false, 1501, "00 05 03 F8 FE", AckThen({"dispatch 5 @3: "})},
        {"modem, silence, a good frame", true, 1501, "00 05 03 F8 FE", AckThen({"dispatch 5 @3: "})},
        {"serial, a pause of the reply time, the rest", false, 1500, "22 A5 FE",
         AckThen({"dispatch 38 @255: 11 22"})},
        {"modem, a short pause, the rest", true, 200, "22 A5 FE", AckThen({"dispatch 38 @255: 11 22"})},
    };
    for (const Row& row : rows) {
        LinkFixture f;
        f.host.modemMode = row.modem;
        f.host.nowMs = 10000;
        f.Open();
        f.TakeLog();
        f.exchange.SendRaw(Hex("02 26 11"));
        f.Pump();
        f.host.nowMs += row.silenceMs;
        f.exchange.SendRaw(Hex(row.rest));
        f.Pump();
        EXPECT_EQ(f.host.log, row.expected) << row.name;
        EXPECT_EQ(f.link->RxState(), LinkRxState::Idle) << row.name;
    }
}

TEST(ReceiveTest, LongestFrameIsReceivedWhole) {
    LinkFixture f;
    f.Open();
    const QByteArray data(249, '\xFE');
    f.exchange.SendFrame(13, 255, data);
    f.Pump();
    ASSERT_EQ(f.host.log.size(), 3u);
    EXPECT_EQ(f.host.log[2], "dispatch 13 @255: " + ToHex(data));
}

TEST(ReceiveTest, ControlLengthNotFollowedByTerminatorStartsAFrame) {
    // 0xFB followed by a command byte is a frame of 251 data bytes.
    LinkFixture f;
    f.Open();
    f.TakeLog();
    QByteArray frame = Hex("FB 09 03") + QByteArray(251, '\x01');
    frame.append(static_cast<char>(FrameChecksum(frame)));
    frame.append('\xFE');
    f.Feed(frame);
    ASSERT_EQ(f.host.log.size(), 3u);
    EXPECT_EQ(f.host.log[2].substr(0, 14), "dispatch 9 @3:");
}

TEST(ReceiveTest, FeedLinkStringDispatchesOrAnswers) {
    LinkFixture f;
    f.host.serialMaster = false;
    PabxLink& link = f.Open(kClientStationAddress);
    // The last frame taken off the line was addressed to station 42 (another station's: not handed on).
    f.Feed(AssemblePabxFrame(9, 42, {}));
    f.TakeLog();
    link.FeedLinkString({});
    EXPECT_TRUE(f.host.log.empty());

    link.FeedLinkString(Hex("1F 01 02"));
    EXPECT_EQ(f.TakeLog(), EventLog{"dispatch 31 @42: 01 02"}) << "the address is left as it was";

    // A control code from the server reaches the acknowledgement handler: the timer is stopped.
    f.host.timer.enabled = true;
    link.FeedLinkString(Hex("FB"));
    EXPECT_FALSE(f.host.timer.enabled);
    EXPECT_TRUE(f.host.log.empty());
}

} // namespace
} // namespace rudavi::test
