// The send queue: one frame on the wire at a time, repeated until the exchange answers, and the
// follow-ups of the answered commands.
#include "LinkFixture.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

class SendQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
        f.Open(5);
        f.TakeLog();
    }
    LinkFixture f;
    PabxLink& link() { return *f.link; }
};

TEST_F(SendQueueTest, FirstCommandGoesOutAtOnceTheSecondWaits) {
    EXPECT_TRUE(SendToPabx(&link(), 35, Hex("18 40")));
    EXPECT_EQ(f.TakeLog(), EventLog{"write 02 23 05 18 40 7E FE"}) << "address 255 becomes the own address";
    EXPECT_TRUE(f.host.timer.enabled);

    SendToPabx(&link(), 36, {});
    EXPECT_TRUE(f.host.log.empty());
    EXPECT_EQ(link().sendQueue.size(), 2u);
}

TEST_F(SendQueueTest, NakAndTimeoutRepeatTheHeadAckAndEndMoveOn) {
    SendToPabx(&link(), 35, Hex("01"));
    SendToPabx(&link(), 36, Hex("02"));
    SendToPabx(&link(), 37, Hex("03"));
    f.TakeLog();
    const std::string first = LinkFixture::WriteOf(35, 5, "01");

    OnLinkAckNak(link(), kLinkNak);
    EXPECT_EQ(f.TakeLog(), EventLog{first});
    EXPECT_TRUE(f.host.timer.enabled);

    OnLinkAckNak(link(), 0);
    EXPECT_EQ(f.TakeLog(), EventLog{first});

    OnLinkAckNak(link(), kLinkAck);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(36, 5, "02")});
    EXPECT_EQ(link().lastCommand, 35);

    OnLinkAckNak(link(), kLinkEnd);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(37, 5, "03")});

    OnLinkAckNak(link(), kLinkAck);
    EXPECT_TRUE(f.TakeLog().empty());
    EXPECT_TRUE(link().sendQueue.empty());
    EXPECT_FALSE(f.host.timer.enabled) << "an answered last frame leaves nothing to repeat";
}

TEST_F(SendQueueTest, TimeoutWithEmptyQueueRearmsAndWritesNothing) {
    OnLinkAckNak(link(), 0);
    EXPECT_TRUE(f.host.log.empty());
    EXPECT_TRUE(f.host.timer.enabled);
}

TEST_F(SendQueueTest, TimeoutOverModemResetsTheReceiveMachine) {
    f.Feed(Hex("03 07"));
    ASSERT_EQ(link().rxState, 2);
    OnLinkAckNak(link(), kLinkNak);
    EXPECT_EQ(link().rxState, 2) << "a rejection keeps a frame being received";
    OnLinkAckNak(link(), 0);
    EXPECT_EQ(link().rxState, 2) << "only over the modem does the time-out drop a half frame";
    f.host.modemMode = true;
    OnLinkAckNak(link(), 0);
    EXPECT_EQ(link().rxState, 0);
}

TEST_F(SendQueueTest, ExchangeAnswersDriveTheQueueEndToEnd) {
    f.exchange.SetDefaultAnswer(0xFB);
    f.exchange.ScriptAnswers(36, {0xFC, 0xFC});
    SendToPabx(&link(), 35, Hex("01"));
    SendToPabx(&link(), 36, Hex("02"));
    for (int i = 0; i < 5 && !link().sendQueue.empty(); ++i) f.Pump();

    const std::vector<ExchangeFrame> expected{{35, 5, Hex("01")}, {36, 5, Hex("02")}, {36, 5, Hex("02")},
                                              {36, 5, Hex("02")}};
    EXPECT_EQ(f.exchange.Frames(), expected);
    EXPECT_TRUE(link().sendQueue.empty());
}

TEST_F(SendQueueTest, AckForAClientsCommandIsRelayedBeforeTheNextGoesOut) {
    SendPabxCommand(link(), 35, Hex("01"), 17);
    SendToPabx(&link(), 36, {});
    f.TakeLog();
    OnLinkAckNak(link(), kLinkAck);
    EXPECT_EQ(f.TakeLog(), (EventLog{"net 2 to 17: FB", LinkFixture::WriteOf(36, 5)}));
    OnLinkAckNak(link(), kLinkEnd);
    EXPECT_TRUE(f.TakeLog().empty()) << "the server's own commands are not relayed";
}

TEST_F(SendQueueTest, AllStationsAddressIsNeverQueuedOnTheServer) {
    EXPECT_TRUE(SendPabxCommand(link(), 35, {}, kAllStations));
    EXPECT_TRUE(link().sendQueue.empty());
    EXPECT_TRUE(f.host.log.empty());
}

TEST_F(SendQueueTest, DataTheLengthByteCannotSayIsRefused) {
    EXPECT_FALSE(SendToPabx(&link(), 16, QByteArray(250, '\x01')));
    EXPECT_TRUE(link().sendQueue.empty());
    EXPECT_TRUE(f.host.log.empty());
    EXPECT_FALSE(f.host.timer.enabled);

    ASSERT_TRUE(SendToPabx(&link(), 16, QByteArray(249, '\x01')));
    ASSERT_EQ(f.exchange.Frames().size(), 1u);
    EXPECT_EQ(f.exchange.Frames()[0].data.size(), 249);
}

TEST_F(SendQueueTest, ClosedPortQueuesAndRepeatsWithoutWriting) {
    f.port.open = false;
    SendToPabx(&link(), 35, {});
    OnLinkAckNak(link(), 0);
    EXPECT_TRUE(f.host.log.empty());
    EXPECT_EQ(link().sendQueue.size(), 1u);
    EXPECT_TRUE(f.host.timer.enabled);
}

TEST_F(SendQueueTest, FailedWriteKeepsTheHeadForTheNextRepeat) {
    f.port.failWrites = true;
    SendToPabx(&link(), 35, Hex("01"));
    EXPECT_EQ(link().sendQueue.size(), 1u);
    EXPECT_TRUE(f.host.timer.enabled);
    f.port.failWrites = false;
    OnLinkAckNak(link(), 0);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(35, 5, "01")});
}

TEST(SendQueueClientTest, ClientStationSendsToTheServerInsteadOfTheLine) {
    LinkFixture f;
    f.host.serialMaster = false;
    PabxLink& link = f.Open(kClientStationAddress);
    SendToPabx(&link, 35, Hex("18 40"));
    EXPECT_EQ(f.host.log, EventLog{"net 2 to 255: 23 18 40"});
    EXPECT_TRUE(link.sendQueue.empty());
    EXPECT_FALSE(f.host.timer.enabled);

    // Answers relayed by the server run no follow-up on a client: its queue is never used.
    OnLinkAckNak(link, kLinkAck);
    EXPECT_EQ(link.lastCommand, 0);
    EXPECT_EQ(f.host.log.size(), 1u);
}

TEST(SendQueueClientTest, NoLinkObjectNothingSent) { EXPECT_FALSE(SendToPabx(nullptr, 35, {})); }

// Follow-ups: which command was answered, with which code, and what happens next.
struct FollowUpCase {
    const char* name;
    uint8_t command;
    const char* data;
    uint8_t code;
    EventLog expected;            // events after the answer, beside the writes of later commands
    bool timerEnabled = false;
    std::vector<uint8_t> queued;  // commands left in the queue afterwards
    bool requestingClient = false;
};

class FollowUpTest : public ::testing::TestWithParam<FollowUpCase> {};

TEST_P(FollowUpTest, RunsTheFollowUpOfTheAnsweredCommand) {
    const FollowUpCase& c = GetParam();
    LinkFixture f;
    f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
    f.host.network.hasRequestingClient = c.requestingClient;
    PabxLink& link = f.Open(5);
    SendToPabx(&link, c.command, Hex(c.data));
    f.TakeLog();

    OnLinkAckNak(link, c.code);

    EventLog effects;
    for (const auto& e : f.host.log)
        if (e.rfind("write", 0) != 0) effects.push_back(e);
    EXPECT_EQ(effects, c.expected);
    EXPECT_EQ(f.host.timer.enabled, c.timerEnabled);
    std::vector<uint8_t> queued;
    for (const auto& entry : link.sendQueue) queued.push_back(entry.command);
    EXPECT_EQ(queued, c.queued);
}

const FollowUpCase kFollowUps[] = {
    {"HelloAckQueues56", 10, "", 0xFB, {}, true, {56}},
    {"HelloEndQueues56", 10, "", 0xFD, {}, true, {56}},
    {"ImageWriteStartAck", 14, "", 0xFB, {}, true},
    {"ImageWriteStartRefused", 14, "", 0xFD, {"OnE2promWriteDone"}, true},
    {"ImageBlockAckNext", 16, "05 AA", 0xFB, {"OnE2promBlockAcked next"}},
    {"ImageBlockAckLast", 16, "80 AA", 0xFB, {"OnE2promBlockAcked finish"}},
    {"ImageBlockAckNoData", 16, "", 0xFB, {}},
    {"ImageBlockEnd", 16, "05", 0xFD, {"OnE2promWriteDone"}},
    {"MessageRequestEnd", 17, "", 0xFD, {"OnMessageUploadDone"}},
    {"MessageRequestAck", 17, "", 0xFB, {}},
    {"MessageSendStartAck", 19, "", 0xFB, {}, true},
    {"MessageSendStartEnd", 19, "", 0xFD, {"FinishMessageSending"}, true},
    {"MessageBlockAck", 20, "01", 0xFB, {"SendNextMessageBlock"}},
    {"MessageBlockAckForClient", 20, "01", 0xFB, {"SendNextMessageBlock", "net 5 to requester: ntSendMsgP"},
     false, {}, true},
    {"MessageBlockEnd", 20, "01", 0xFD, {"FinishMessageSending"}},
    {"LinkUpLastAck", 28, "", 0xFB, {"init state tables redraw"}},
    {"LinkUpLastEnd", 28, "", 0xFD, {"init state tables redraw"}},
    {"ImageReadStartEnd", 77, "", 0xFD, {"OnE2promWriteDone"}},
    {"OtherCommandNothing", 35, "", 0xFB, {}},
    {"NakNoFollowUp", 10, "", 0xFC, {}, true, {10}},
    {"TimeoutNoFollowUp", 28, "", 0x00, {}, true, {28}},
};

INSTANTIATE_TEST_SUITE_P(Link, FollowUpTest, ::testing::ValuesIn(kFollowUps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FollowUpTest, ImageReadStartAckExpectsTheSignatureBlock) {
    LinkFixture f;
    PabxLink& link = f.Open(5);
    link.e2pBlock = 7;
    SendToPabx(&link, 77, {});
    OnLinkAckNak(link, kLinkAck);
    EXPECT_EQ(link.e2pBlock, kSignatureBlock);
}

TEST(FollowUpTest, EndOf69AsksForEveryNumberCodeOneByOne) {
    LinkFixture f;
    f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
    PabxLink& link = f.Open(5);
    SendToPabx(&link, 69, {});
    OnLinkAckNak(link, kLinkEnd);
    ASSERT_EQ(link.sendQueue.size(), 201u);
    EXPECT_EQ(f.exchange.Frames().size(), 2u) << "only the first command 11 is on the wire";

    f.exchange.SetDefaultAnswer(0xFB);
    OnLinkAckNak(link, kLinkAck);
    while (!link.sendQueue.empty()) f.Pump();
    const auto& frames = f.exchange.Frames();
    ASSERT_EQ(frames.size(), 202u);
    for (int address = 0; address <= 200; ++address) {
        EXPECT_EQ(frames[address + 1].command, 11);
        EXPECT_EQ(frames[address + 1].address, address);
    }
}

TEST(LinkObjectTest, ServerStationOpensAndEmptiesThePort) {
    LinkFixture f;
    PabxLink link(f.host, f.host.frames, f.host.transfers, &f.port, kServerStationAddress, true);
    EXPECT_EQ(link.onLine, 1);
    EXPECT_EQ(f.host.log, (EventLog{"open", "clear", LinkFixture::WriteOf(10, kServerStationAddress)}));
    EXPECT_EQ(link.configCurrent, 1);
    for (uint8_t type : link.boardTypes) EXPECT_EQ(type, 255);
    EXPECT_TRUE(link.LastBilhete.isEmpty());
}

TEST(LinkObjectTest, FailedOpenReachesTheCaller) {
    LinkFixture f;
    f.port.failOpen = true;
    EXPECT_THROW(PabxLink(f.host, f.host.frames, f.host.transfers, &f.port, kServerStationAddress, false),
                 std::runtime_error);
}

TEST(LinkObjectTest, ClientStationLeavesThePortAlone) {
    LinkFixture f;
    f.host.serialMaster = false;
    PabxLink link(f.host, f.host.frames, f.host.transfers, &f.port, kClientStationAddress, false);
    EXPECT_EQ(link.onLine, 0);
    EXPECT_TRUE(f.host.log.empty());
}

} // namespace
} // namespace rudavi::test
