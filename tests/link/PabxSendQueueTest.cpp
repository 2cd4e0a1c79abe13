// The send queue: one frame on the wire at a time, repeated until the exchange answers, and the
// follow-ups of the answered commands.
#include "LinkFixture.h"
#include "support/LinkStates.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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
    EXPECT_EQ(link().SendQueue().size(), 2u);
}

TEST_F(SendQueueTest, NakAndTimeoutRepeatTheHeadAckAndEndMoveOn) {
    SendToPabx(&link(), 35, Hex("01"));
    SendToPabx(&link(), 36, Hex("02"));
    SendToPabx(&link(), 37, Hex("03"));
    f.TakeLog();
    const std::string first = LinkFixture::WriteOf(35, 5, "01");

    link().OnLinkAckNak(kLinkNak);
    EXPECT_EQ(f.TakeLog(), EventLog{first});
    EXPECT_TRUE(f.host.timer.enabled);

    link().OnLinkAckNak(0);
    EXPECT_EQ(f.TakeLog(), EventLog{first});

    // The rejected copy is answered; the repeat on the time-out may still be answered after this ACK,
    // so the next frame waits for that answer or the end of its window.
    link().OnLinkAckNak(kLinkAck);
    EXPECT_TRUE(f.TakeLog().empty());
    EXPECT_EQ(link().LastCommand(), 35);
    EXPECT_EQ(link().SendQueue().size(), 2u);
    EXPECT_TRUE(f.host.timer.enabled);
    link().OnLinkAckNak(0);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(36, 5, "02")});

    link().OnLinkAckNak(kLinkEnd);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(37, 5, "03")});

    link().OnLinkAckNak(kLinkAck);
    EXPECT_TRUE(f.TakeLog().empty());
    EXPECT_TRUE(link().SendQueue().empty());
    EXPECT_FALSE(f.host.timer.enabled) << "an answered last frame leaves nothing to repeat";
}

// An exchange that refuses a frame again and again: the first refusals get a copy at once, every later
// one a copy only when the reply timer has ended a pause, and the command is held - the host told what
// it is, and how many commands wait behind it - until the exchange takes it.
TEST_F(SendQueueTest, ARefusedFrameIsRepeatedAtOnceOnlyAFewTimesThenAfterAPause) {
    SendToPabx(&link(), 54, Hex("0D 01"));
    SendToPabx(&link(), 35, Hex("01"));
    f.TakeLog();
    const std::string facility = LinkFixture::WriteOf(54, 5, "0D 01");
    for (uint32_t n = 1; n <= PabxLink::kRefusalsRepeatedAtOnce; ++n) {
        link().OnLinkAckNak(kLinkNak);
        EXPECT_EQ(f.TakeLog(), EventLog{facility}) << n;
        EXPECT_FALSE(f.host.held) << n;
    }
    EXPECT_EQ(f.host.timer.pauses, 0);
    for (int n = 1; n <= 5; ++n) {
        link().OnLinkAckNak(kLinkNak);
        EXPECT_TRUE(f.TakeLog().empty()) << "the copy waits for the pause " << n;
        ASSERT_TRUE(f.host.timer.enabled);
        EXPECT_EQ(f.host.timer.pauses, n);
        EXPECT_EQ(f.host.timer.pauseMs, PabxLink::kRefusedRepeatPauseMs);
        f.host.timer.Disable();
        link().OnLinkAckNak(0); // the pause ends
        EXPECT_EQ(f.TakeLog(), EventLog{facility}) << n;
        EXPECT_TRUE(f.host.timer.enabled) << "a whole reply window for the copy";
        EXPECT_EQ(f.host.timer.pauses, n);
    }
    EXPECT_EQ(link().HeadRefusals(), PabxLink::kRefusalsRepeatedAtOnce + 5);
    ASSERT_TRUE(f.host.held);
    EXPECT_EQ(*f.host.held,
              (HeldCommand{.command = 54, .firstDataByte = 0x0D, .refused = true, .waiting = 1}));
    EXPECT_EQ(f.host.holdReports, 1) << "told once while nothing changes";

    // A key pressed meanwhile waits behind it, and the host hears of it.
    SendToPabx(&link(), 36, Hex("02"));
    EXPECT_TRUE(f.TakeLog().empty());
    EXPECT_EQ(f.host.held->waiting, 2u);
    EXPECT_EQ(f.host.holdReports, 2);

    // Taken at last: the hold ends and the next goes out at once; its first refusal gets a copy at once.
    link().OnLinkAckNak(kLinkAck);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(35, 5, "01")});
    EXPECT_FALSE(f.host.held);
    EXPECT_EQ(f.host.releases, 1);
    EXPECT_FALSE(link().HeadHeld());
    link().OnLinkAckNak(kLinkNak);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(35, 5, "01")});
}

// A frame left without an answer for a whole reply window is held from that time-out on (still repeated
// at each one); a refusal then says so, and a withdrawal ends the hold as an answer does.
TEST_F(SendQueueTest, AFrameUnansweredForAWholeWindowIsHeldUntilItLeavesTheQueue) {
    SendToPabx(&link(), 35, Hex("01"));
    EXPECT_FALSE(f.host.held);
    link().OnLinkAckNak(0);
    ASSERT_TRUE(f.host.held);
    EXPECT_EQ(*f.host.held, (HeldCommand{.command = 35, .firstDataByte = 1, .refused = false, .waiting = 0}));
    link().OnLinkAckNak(0);
    EXPECT_EQ(f.host.holdReports, 1);
    EXPECT_EQ(f.TakeLog().size(), 3u) << "written, and repeated at each time-out";
    link().OnLinkAckNak(kLinkNak);
    ASSERT_TRUE(f.host.held);
    EXPECT_TRUE(f.host.held->refused);
    EXPECT_EQ(f.host.holdReports, 2);
    SendToPabx(&link(), 28, {});
    EXPECT_EQ(f.host.held->waiting, 1u);
    f.TakeLog();

    link().WithdrawQueuedCommand(35, Hex("01"));
    EXPECT_FALSE(f.host.held);
    EXPECT_EQ(f.host.releases, 1);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(28, 5)});
    // A time-out over the modem drops a half frame; the end of a pause is no time-out and does not.
    f.host.modemMode = true;
    for (uint32_t n = 0; n <= PabxLink::kRefusalsRepeatedAtOnce; ++n) link().OnLinkAckNak(kLinkNak);
    f.Feed(Hex("03 07"));
    ASSERT_EQ(link().RxState(), LinkRxState::Command);
    f.host.timer.Disable();
    link().OnLinkAckNak(0);
    EXPECT_EQ(link().RxState(), LinkRxState::Command);
    link().OnLinkAckNak(0);
    EXPECT_EQ(link().RxState(), LinkRxState::Idle);
}

TEST_F(SendQueueTest, TimeoutWithEmptyQueueWritesNothingAndLeavesTheTimerStopped) {
    link().OnLinkAckNak(0);
    EXPECT_TRUE(f.host.log.empty());
    EXPECT_FALSE(f.host.timer.enabled);
}

TEST_F(SendQueueTest, TimeoutOverModemResetsTheReceiveMachine) {
    SendToPabx(&link(), 35, Hex("01"));
    f.Feed(Hex("03 07"));
    ASSERT_EQ(link().RxState(), LinkRxState::Command);
    link().OnLinkAckNak(kLinkNak);
    EXPECT_EQ(link().RxState(), LinkRxState::Command) << "a rejection keeps a frame being received";
    link().OnLinkAckNak(0);
    EXPECT_EQ(link().RxState(), LinkRxState::Command)
        << "only over the modem does the time-out drop a half frame";
    f.host.modemMode = true;
    link().OnLinkAckNak(0);
    EXPECT_EQ(link().RxState(), LinkRxState::Idle);
}

TEST_F(SendQueueTest, ExchangeAnswersDriveTheQueueEndToEnd) {
    f.exchange.SetDefaultAnswer(0xFB);
    f.exchange.ScriptAnswers(36, {0xFC, 0xFC});
    SendToPabx(&link(), 35, Hex("01"));
    SendToPabx(&link(), 36, Hex("02"));
    for (int i = 0; i < 5 && !link().SendQueue().empty(); ++i) f.Pump();

    const std::vector<ExchangeFrame> expected{
        {35, 5, Hex("01")}, {36, 5, Hex("02")}, {36, 5, Hex("02")}, {36, 5, Hex("02")}};
    EXPECT_EQ(f.exchange.Frames(), expected);
    EXPECT_TRUE(link().SendQueue().empty());
}

TEST_F(SendQueueTest, AckForAClientsCommandIsRelayedBeforeTheNextGoesOut) {
    link().SendPabxCommand(35, Hex("01"), 17);
    SendToPabx(&link(), 36, {});
    f.TakeLog();
    link().OnLinkAckNak(kLinkAck);
    EXPECT_EQ(f.TakeLog(), (EventLog{"net 2 to 17: FB", LinkFixture::WriteOf(36, 5)}));
    link().OnLinkAckNak(kLinkEnd);
    EXPECT_TRUE(f.TakeLog().empty()) << "the server's own commands are not relayed";
}

// A console's hello, relayed when it registers: its answer goes to the console, and the server does not
// ask the exchange to identify itself for it (the console has the identification from the server).
// The server's own hello is followed by command 56 as ever.
TEST_F(SendQueueTest, AConsolesHelloIsAnsweredToItAndNotFollowedUp) {
    f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
    link().SendPabxCommand(10, {}, 17);
    f.TakeLog();
    link().OnLinkAckNak(kLinkAck);
    EXPECT_EQ(f.TakeLog(), EventLog{"net 2 to 17: FB"});
    EXPECT_TRUE(link().SendQueue().empty());

    SendToPabx(&link(), 10, {});
    link().OnLinkAckNak(kLinkAck);
    ASSERT_EQ(link().SendQueue().size(), 1u);
    EXPECT_EQ(link().SendQueue().front().command, 56);
}

TEST_F(SendQueueTest, AllStationsAddressIsNeverQueuedOnTheServer) {
    EXPECT_TRUE(link().SendPabxCommand(35, {}, kAllStations));
    EXPECT_TRUE(link().SendQueue().empty());
    EXPECT_TRUE(f.host.log.empty());
}

TEST_F(SendQueueTest, DataTheLengthByteCannotSayIsRefused) {
    EXPECT_FALSE(SendToPabx(&link(), 16, QByteArray(250, '\x01')));
    EXPECT_TRUE(link().SendQueue().empty());
    EXPECT_TRUE(f.host.log.empty());
    EXPECT_FALSE(f.host.timer.enabled);

    ASSERT_TRUE(SendToPabx(&link(), 16, QByteArray(249, '\x01')));
    ASSERT_EQ(f.exchange.Frames().size(), 1u);
    EXPECT_EQ(f.exchange.Frames()[0].data.size(), 249);
}

TEST_F(SendQueueTest, ClosedPortQueuesAndRepeatsWithoutWriting) {
    f.port.open = false;
    SendToPabx(&link(), 35, {});
    link().OnLinkAckNak(0);
    EXPECT_TRUE(f.host.log.empty());
    EXPECT_EQ(link().SendQueue().size(), 1u);
    EXPECT_TRUE(f.host.timer.enabled);
}

TEST_F(SendQueueTest, FailedWriteKeepsTheHeadForTheNextRepeat) {
    f.port.failWrites = true;
    SendToPabx(&link(), 35, Hex("01"));
    EXPECT_EQ(link().SendQueue().size(), 1u);
    EXPECT_TRUE(f.host.timer.enabled);
    f.port.failWrites = false;
    link().OnLinkAckNak(0);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(35, 5, "01")});
}

// Answers around a repeat. The reply timer repeats a frame whose answer may only be late, so the
// exchange can answer both copies; an answer that can still belong to a copy of the frame just answered
// must never be taken for the next frame's (a block acknowledged without having been seen by the
// exchange would be skipped). Frames: A (35), B (36), C (37), queued together; A is on the wire.
struct AckTimingCase {
    const char* name;
    std::vector<const char*> steps; // "ack", "nak", "end", "tick" (the reply timer fires)
    const char* written;            // frames written after A went out, by letter
    const char* queued;             // the queue afterwards, head first
    bool timerEnabled = true;
};

class AckTimingTest : public ::testing::TestWithParam<AckTimingCase> {};

TEST_P(AckTimingTest, NoAnswerOfAnEarlierCopyAcknowledgesTheNextFrame) {
    const AckTimingCase& c = GetParam();
    LinkFixture f;
    f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
    PabxLink& link = f.Open(5);
    const std::map<std::string, std::string> letters{{LinkFixture::WriteOf(35, 5, "01"), "A"},
                                                     {LinkFixture::WriteOf(36, 5, "02"), "B"},
                                                     {LinkFixture::WriteOf(37, 5, "03"), "C"}};
    SendToPabx(&link, 35, Hex("01"));
    SendToPabx(&link, 36, Hex("02"));
    SendToPabx(&link, 37, Hex("03"));
    ASSERT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(35, 5, "01")});

    const std::map<std::string, uint8_t> codes{{"ack", kLinkAck}, {"nak", kLinkNak}, {"end", kLinkEnd}};
    for (const std::string step : c.steps) {
        if (step == "tick") {
            // The main window's handler: the timer stops, then the link hears of the time-out.
            ASSERT_TRUE(f.host.timer.enabled) << step;
            f.host.timer.Disable();
            link.OnLinkAckNak(0);
        } else {
            link.OnLinkAckNak(codes.at(step));
        }
    }

    std::string written, queued;
    for (const std::string& event : f.TakeLog()) {
        ASSERT_TRUE(letters.count(event)) << event;
        written += (written.empty() ? "" : " ") + letters.at(event);
    }
    for (const PabxQueueEntry& entry : link.SendQueue()) queued += char('A' + entry.command - 35);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(queued, c.queued);
    EXPECT_EQ(f.host.timer.enabled, c.timerEnabled);
}

const AckTimingCase kAckTimings[] = {
    {"AckBeforeTheRepeat", {"ack"}, "B", "BC"},
    {"RepeatOnTimeOut", {"tick"}, "A", "ABC"},
    // One answer after the repeat may be the first copy's: the second copy's may follow.
    {"AckOfTheFirstCopyAfterTheRepeatHoldsTheNext", {"tick", "ack"}, "A", "BC"},
    {"AcksOfBothCopiesThenTheNext", {"tick", "ack", "ack"}, "A B", "BC"},
    {"AcksOfBothCopiesThenTheNextsOwn", {"tick", "ack", "ack", "ack"}, "A B C", "C"},
    {"NoSecondAnswerWithinTheWindow", {"tick", "ack", "tick"}, "A B", "BC"},
    {"AnAckAfterTheWindowIsTheNextFrames", {"tick", "ack", "tick", "ack"}, "A B C", "C"},
    {"TwoRepeatsThreeAcks", {"tick", "tick", "ack", "ack", "ack"}, "A A B", "BC"},
    {"TwoRepeatsTwoAcksStillWait", {"tick", "tick", "ack", "ack"}, "A A", "BC"},
    {"NakOfTheSecondCopyAfterTheFirstsAck", {"tick", "ack", "nak"}, "A B", "BC"},
    {"EndOfTheFirstCopyThenAckOfTheSecond", {"tick", "end", "ack"}, "A B", "BC"},
    // A rejected copy is answered: only the copy sent after it can still be.
    {"NakThenAck", {"nak", "ack"}, "A B", "BC"},
    {"NakThenAckThenTheNextsAck", {"nak", "ack", "ack"}, "A B C", "C"},
    {"NakTimeOutThenAckWaitsForTheRepeat", {"nak", "tick", "ack"}, "A A", "BC"},
    {"AllAnsweredLeavesNothingToTime", {"ack", "ack", "ack"}, "B C", "", false},
    {"TheLastFramesLateAnswerStopsTheTimer", {"ack", "ack", "tick", "ack", "ack"}, "B C C", "", false},
};

INSTANTIATE_TEST_SUITE_P(Link, AckTimingTest, ::testing::ValuesIn(kAckTimings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendQueueTest, TheReplyWindowStartsWhenTheFrameHasLeftTheLine) {
    // A line of 8 ms a byte (about 1200 bit/s): a 128-byte image block frame (134 bytes) takes 1072 ms.
    f.port.lineMsPerByte = 8;
    const QByteArray block(129, '\x05');
    SendToPabx(&link(), 16, block);
    EXPECT_TRUE(f.host.timer.enabled);
    EXPECT_EQ(f.host.timer.lineMs, 134 * 8);
    SendToPabx(&link(), 35, Hex("01")); // waits behind the block
    EXPECT_EQ(f.host.timer.starts, 1);

    link().OnLinkAckNak(kLinkNak); // the repeat gets its own window
    EXPECT_EQ(f.host.timer.starts, 2);
    EXPECT_EQ(f.host.timer.lineMs, 134 * 8);
    f.host.timer.Disable();
    link().OnLinkAckNak(0);
    EXPECT_EQ(f.host.timer.lineMs, 134 * 8);
    f.TakeLog();

    // The ACK of one copy runs the block's follow-up; the other copy's answer may come within one window
    // after the block has left, and the next frame waits for it.
    link().OnLinkAckNak(kLinkAck);
    EXPECT_EQ(f.TakeLog(), EventLog{"OnE2promBlockAcked next"});
    EXPECT_EQ(f.host.timer.lineMs, 134 * 8);
    link().OnLinkAckNak(kLinkAck);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(35, 5, "01")});
    EXPECT_EQ(f.host.timer.lineMs, 6 * 8);
}

TEST_F(SendQueueTest, ALateAnswerIsNeitherRelayedNorFollowedUpAgain) {
    f.host.network.hasRequestingClient = true;
    link().SendPabxCommand(20, Hex("01"), 17); // a voice-message block for station 17
    SendToPabx(&link(), 35, Hex("02"));
    f.host.timer.Disable();
    link().OnLinkAckNak(0);
    f.TakeLog();
    link().OnLinkAckNak(kLinkAck);
    EXPECT_EQ(f.TakeLog(),
              (EventLog{"net 2 to 17: FB", "SendNextMessageBlock", "net 5 to requester: ntSendMsgP"}));
    link().OnLinkAckNak(kLinkAck);
    EXPECT_EQ(f.TakeLog(), EventLog{LinkFixture::WriteOf(35, 5, "02")});
}

// An answer with nothing outstanding (a stray ACK or END, an answer of a frame already answered) is
// ignored: the last command's follow-up does not run again, nothing is written, no timer runs.
struct StrayAnswerCase {
    const char* name;
    uint8_t command;
    const char* data;
    uint8_t code;
    EventLog followUp; // of the real answer
};

class StrayAnswerTest : public ::testing::TestWithParam<StrayAnswerCase> {};

TEST_P(StrayAnswerTest, RunsNoFollowUpAgain) {
    const StrayAnswerCase& c = GetParam();
    LinkFixture f;
    f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
    PabxLink& link = f.Open(5);
    SendToPabx(&link, c.command, Hex(c.data));
    f.TakeLog();
    link.OnLinkAckNak(c.code);
    EXPECT_EQ(f.TakeLog(), c.followUp);
    ASSERT_TRUE(link.SendQueue().empty());
    EXPECT_FALSE(f.host.timer.enabled);

    for (uint8_t stray : {kLinkAck, kLinkEnd, kLinkNak, uint8_t(0)}) {
        link.OnLinkAckNak(stray);
        EXPECT_TRUE(f.TakeLog().empty()) << int(stray);
        EXPECT_FALSE(f.host.timer.enabled) << int(stray);
    }
    EXPECT_EQ(link.LastCommand(), c.command);
}

const StrayAnswerCase kStrayAnswers[] = {
    {"AfterTheLastImageBlock", 16, "B9 01 02", 0xFB, {"OnE2promBlockAcked finish"}},
    {"AfterAnImageBlock", 16, "05 01 02", 0xFB, {"OnE2promBlockAcked next"}},
    {"AfterTheLinkUpsLastCommand", 28, "", 0xFB, {"init state tables redraw"}},
    {"AfterAVoiceMessageBlock", 20, "01", 0xFB, {"SendNextMessageBlock"}},
    {"AfterARefusedImageRead", 77, "", 0xFD, {"OnE2promWriteDone"}},
    {"AfterAMessageRequestEnded", 17, "", 0xFD, {"OnMessageUploadDone"}},
};

INSTANTIATE_TEST_SUITE_P(Link, StrayAnswerTest, ::testing::ValuesIn(kStrayAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendQueueTest, AStrayAnswerLeavesTheImageReadsBlockCountAlone) {
    SendToPabx(&link(), 77, {});
    link().OnLinkAckNak(kLinkAck);
    ASSERT_EQ(link().E2pBlock(), kSignatureBlock);
    ExpectImageBlock(link(), 12); // blocks have come since
    link().OnLinkAckNak(kLinkAck);
    EXPECT_EQ(link().E2pBlock(), 12u);
}

TEST(SendQueueClientTest, ClientStationSendsToTheServerInsteadOfTheLine) {
    LinkFixture f;
    f.host.serialMaster = false;
    PabxLink& link = f.Open(kClientStationAddress);
    SendToPabx(&link, 35, Hex("18 40"));
    EXPECT_EQ(f.host.log, EventLog{"net 2 to 255: 23 18 40"});
    EXPECT_TRUE(link.SendQueue().empty());
    EXPECT_FALSE(f.host.timer.enabled);

    // Answers relayed by the server run no follow-up on a client: its queue is never used.
    link.OnLinkAckNak(kLinkAck);
    EXPECT_EQ(link.LastCommand(), 0);
    EXPECT_EQ(f.host.log.size(), 1u);
}

// The server relays the exchange's answer to each command a client sends through it: that answer is
// the one the client asked for, and is taken quietly; only an answer to nothing is logged.
TEST(SendQueueClientTest, TheRelayedAnswerToItsOwnCommandIsNoStray) {
    LinkFixture f;
    f.host.serialMaster = false;
    PabxLink& link = f.Open(kClientStationAddress);
    std::vector<QString> lines;
    static std::vector<QString>* captured = nullptr;
    captured = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (captured) captured->push_back(text);
        });
    SendToPabx(&link, 10, {});
    link.OnLinkAckNak(kLinkAck);
    const size_t afterAsked = lines.size();
    link.OnLinkAckNak(kLinkAck);
    qInstallMessageHandler(previous);
    captured = nullptr;
    EXPECT_EQ(afterAsked, 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].contains("nothing sent")) << lines[0].toStdString();
}

TEST(SendQueueClientTest, NoLinkObjectNothingSent) {
    EXPECT_FALSE(SendToPabx(nullptr, 35, {}));
}

// Follow-ups: which command was answered, with which code, and what happens next.
struct FollowUpCase {
    const char* name;
    uint8_t command;
    const char* data;
    uint8_t code;
    EventLog expected; // events after the answer, beside the writes of later commands
    bool timerEnabled = false;
    std::vector<uint8_t> queued; // commands left in the queue afterwards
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

    link.OnLinkAckNak(c.code);

    EventLog effects;
    for (const auto& e : f.host.log)
        if (e.rfind("write", 0) != 0) effects.push_back(e);
    EXPECT_EQ(effects, c.expected);
    EXPECT_EQ(f.host.timer.enabled, c.timerEnabled);
    std::vector<uint8_t> queued;
    for (const auto& entry : link.SendQueue()) queued.push_back(entry.command);
    EXPECT_EQ(queued, c.queued);
}

const FollowUpCase kFollowUps[] = {
    {"HelloAckQueues56", 10, "", 0xFB, {}, true, {56}},
    {"HelloEndQueues56", 10, "", 0xFD, {}, true, {56}},
    // The exchange answers 14 and 19 with command 15 when it is ready: nothing is queued meanwhile, so
    // no reply timer runs.
    {"ImageWriteStartAck", 14, "", 0xFB, {}},
    {"ImageWriteStartRefused", 14, "", 0xFD, {"OnE2promWriteDone"}},
    {"ImageBlockAckNext", 16, "05 AA", 0xFB, {"OnE2promBlockAcked next"}},
    {"ImageBlockAckLast", 16, "80 AA", 0xFB, {"OnE2promBlockAcked finish"}},
    {"ImageBlockAckNoData", 16, "", 0xFB, {}},
    {"ImageBlockEnd", 16, "05", 0xFD, {"OnE2promWriteDone"}},
    {"MessageRequestEnd", 17, "", 0xFD, {"OnMessageUploadDone"}},
    {"MessageRequestAck", 17, "", 0xFB, {}},
    {"MessageSendStartAck", 19, "", 0xFB, {}},
    {"MessageSendStartEnd", 19, "", 0xFD, {"FinishMessageSending"}},
    {"MessageBlockAck", 20, "01", 0xFB, {"SendNextMessageBlock"}},
    {"MessageBlockAckForClient",
     20,
     "01",
     0xFB,
     {"SendNextMessageBlock", "net 5 to requester: ntSendMsgP"},
     false,
     {},
     true},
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
    ExpectImageBlock(link, 7);
    SendToPabx(&link, 77, {});
    link.OnLinkAckNak(kLinkAck);
    EXPECT_EQ(link.E2pBlock(), kSignatureBlock);
}

TEST(FollowUpTest, EndOf69AsksForEveryNumberCodeOneByOne) {
    LinkFixture f;
    f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
    PabxLink& link = f.Open(5);
    SendToPabx(&link, 69, {});
    link.OnLinkAckNak(kLinkEnd);
    ASSERT_EQ(link.SendQueue().size(), 201u);
    EXPECT_EQ(f.exchange.Frames().size(), 2u) << "only the first command 11 is on the wire";

    f.exchange.SetDefaultAnswer(0xFB);
    link.OnLinkAckNak(kLinkAck);
    while (!link.SendQueue().empty()) f.Pump();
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
    EXPECT_EQ(link.OnLine(), 1);
    EXPECT_EQ(f.host.log, (EventLog{"open", "clear", LinkFixture::WriteOf(10, kServerStationAddress)}));
    EXPECT_EQ(link.ConfigCurrent(), 1);
    for (uint8_t type : link.BoardTypes()) EXPECT_EQ(type, 255);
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
    EXPECT_EQ(link.OnLine(), 0);
    EXPECT_TRUE(f.host.log.empty());
}

} // namespace
} // namespace rudavi::test
