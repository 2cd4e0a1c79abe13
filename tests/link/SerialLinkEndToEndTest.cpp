// The link object on a real serial port: the fake exchange sits on the far end of a pseudo-terminal,
// the port's event thread announces what arrives, and the main window's received-data handler gives it
// to the link, as in the program.
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TSerialPort.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/FakeExchange.h"
#include "support/LineClock.h"
#include "support/LinkTestHost.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace rudavi::test {
namespace {

class SerialLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The main window's port and its received-data handler.
        line.WirePort(port, link);
        host.extensionCount = 72;
        // On the server station the link opens the port itself.
        link = std::make_unique<PabxLink>(host, host.frames, host.transfers, &port, kServerStationAddress,
                                          false);
    }
    void TearDown() override {
        link.reset();
        port.Close();
    }

    ExchangeLine line;
    PtyPair& pty = line.pty;
    FakeExchange& exchange = line.exchange;
    FakeLinkHost host;
    TSerialPort port;
    std::unique_ptr<PabxLink> link;
};

TEST_F(SerialLinkTest, TheLinkOpensThePortWithTheExchangeLineSettings) {
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(link->OnLine(), 1);
    EXPECT_EQ(pty.SlaveSpeed(), 38400);
    const termios tio = pty.SlaveSettings();
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t(CS8));
}

TEST_F(SerialLinkTest, SentCommandsArriveAndTheExchangesAckMovesTheQueueOn) {
    ASSERT_TRUE(SendToPabx(link.get(), 35, Hex("18 40")));
    ASSERT_TRUE(SendToPabx(link.get(), 36, Hex("01")));
    ASSERT_TRUE(SendToPabx(link.get(), 28, {}));

    ASSERT_TRUE(WaitUntil([&] { return exchange.Frames().size() == 3 && link->SendQueue().empty(); }))
        << exchange.Frames().size();
    const ExchangeFrame expected[] = {
        {35, kServerStationAddress, Hex("18 40")},
        {36, kServerStationAddress, Hex("01")},
        {28, kServerStationAddress, {}},
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(exchange.Frames()[i], expected[i]) << i;
    EXPECT_FALSE(host.timer.enabled); // the last frame was answered: nothing to repeat
}

TEST_F(SerialLinkTest, ARejectedFrameIsSentAgain) {
    exchange.ScriptAnswers(36, {kLinkNak});
    SendToPabx(link.get(), 36, Hex("07"));
    ASSERT_TRUE(WaitUntil([&] { return exchange.Frames().size() == 2 && link->SendQueue().empty(); }));
    EXPECT_EQ(exchange.Frames()[0], exchange.Frames()[1]);
}

TEST_F(SerialLinkTest, AFrameFromTheExchangeIsAcknowledgedAndDispatched) {
    host.log.clear();
    exchange.SendFrame(5, 3, Hex("01 02 FE FB"));
    ASSERT_TRUE(WaitUntil([&] { return !exchange.Controls().empty() && host.log.size() == 2; }));
    EXPECT_EQ(exchange.Controls(), std::vector<uint8_t>{kLinkAck});
    // The server station on line also passes the frame on to the station it is addressed to.
    EXPECT_EQ(host.log, (EventLog{"dispatch 5 @3: 01 02 FE FB", "net 2 to 3: 05 01 02 FE FB"}));
}

TEST_F(SerialLinkTest, ABadChecksumIsRejectedAndNotDispatched) {
    host.log.clear();
    exchange.SendRaw(Hex("00 05 03 00 FE")); // checksum should be F8
    ASSERT_TRUE(WaitUntil([&] { return !exchange.Controls().empty(); }));
    EXPECT_EQ(exchange.Controls(), std::vector<uint8_t>{kLinkNak});
    EXPECT_TRUE(host.log.empty());
}

TEST_F(SerialLinkTest, FramesSplitAcrossReadsAreAssembled) {
    host.log.clear();
    const QByteArray frame = *BuildPabxFrame(57, 255, Hex("01 02 03 04 05 06"));
    for (char byte : frame) {
        pty.Write(QByteArray(1, byte));
        RunEventLoopFor(2);
    }
    // The acknowledgement travels back over the line: wait for the exchange to have read it too.
    ASSERT_TRUE(WaitUntil([&] { return host.log.size() == 2 && !exchange.Controls().empty(); }));
    EXPECT_EQ(host.log,
              (EventLog{"dispatch 57 @255: 01 02 03 04 05 06", "net 2 to all: 39 01 02 03 04 05 06"}));
    EXPECT_EQ(exchange.Controls(), std::vector<uint8_t>{kLinkAck});
}

// However the line splits a frame between two announcements of received bytes, the link assembles it
// once: split after each of its bytes in turn, the frame is dispatched and acknowledged exactly once.
TEST_F(SerialLinkTest, AFrameSplitAtAnyByteIsAssembledOnce) {
    const QByteArray frame = *BuildPabxFrame(57, 255, Hex("01 02 03 04 05 06"));
    for (int split = 1; split < frame.size(); ++split) {
        host.log.clear();
        const size_t acksBefore = exchange.Controls().size();
        pty.Write(frame.left(split));
        // The first part has been read into the link's receive machine, which now waits for the rest.
        ASSERT_TRUE(WaitUntil([&] { return link->RxState() != LinkRxState::Idle && port.InputCount() == 0; }))
            << split;
        EXPECT_TRUE(host.log.empty()) << split;
        pty.Write(frame.mid(split));
        ASSERT_TRUE(WaitUntil([&] {
            return host.log.size() == 2 && exchange.Controls().size() == acksBefore + 1;
        })) << split;
        EXPECT_EQ(host.log.front(), "dispatch 57 @255: 01 02 03 04 05 06") << split;
        EXPECT_EQ(exchange.Controls().back(), kLinkAck) << split;
        EXPECT_EQ(link->RxState(), LinkRxState::Idle) << split;
    }
}

// Several frames arriving together are each taken in turn: a frame, the answer to the PC's outstanding
// command and another frame in one write.
TEST_F(SerialLinkTest, FramesArrivingTogetherAreEachTaken) {
    exchange.SetDefaultAnswer(FakeExchange::kSilent);
    ASSERT_TRUE(SendToPabx(link.get(), 35, Hex("18 40")));
    ASSERT_TRUE(WaitUntil([&] { return exchange.Frames().size() == 1; }));
    host.log.clear();
    pty.Write(*BuildPabxFrame(5, 3, Hex("01 02")) + LinkControlFrame(kLinkAck) +
              *BuildPabxFrame(57, 255, Hex("0A 0B 0C")));
    ASSERT_TRUE(WaitUntil([&] { return exchange.Controls().size() == 2 && link->SendQueue().empty(); }));
    EXPECT_EQ(host.log, (EventLog{"dispatch 5 @3: 01 02", "net 2 to 3: 05 01 02",
                                  "dispatch 57 @255: 0A 0B 0C", "net 2 to all: 39 0A 0B 0C"}));
    EXPECT_EQ(exchange.Controls(), (std::vector<uint8_t>{kLinkAck, kLinkAck}));
    EXPECT_FALSE(host.timer.enabled); // the command was answered: nothing to repeat
}

// The link on a line paced at 38400 bit/s whose reply timer runs on the line's own clock, against an
// exchange that answers each frame 1 ms after it has arrived.
class PacedSerialLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        LinkPort& side = line.WirePort(port, link);
        link = std::make_unique<PabxLink>(host, host.frames, host.transfers, &side, kServerStationAddress,
                                          false);
        line.Pace(clock, 38400, 1);
        const auto at = [this](int64_t micros) {
            clock.Cancel(tick);
            tick = clock.After(micros, [this] {
                host.timer.Disable();
                link->OnLinkAckNak(0);
            });
        };
        host.timer.onEnable = [at](int lineMs) { at((lineMs + ReplyTimer::kReplyMs) * 1000LL); };
        host.timer.onPause = [at](int ms) { at(ms * 1000LL); };
        host.timer.onDisable = [this] { clock.Cancel(tick); };
    }
    void TearDown() override {
        link.reset();
        port.Close();
    }
    // Runs the line for `lineMs` of its time (or until more than `mostFrames` have been heard), noting
    // the moment each frame was heard and the first moment the link held its head.
    bool RunFor(int64_t lineMs, size_t mostFrames) {
        const LineClock::Micros end = clock.Now() + lineMs * 1000;
        return line.RunPacedUntil(
            [&] {
                while (heardAt.size() < exchange.Frames().size()) heardAt.push_back(clock.Now());
                if (host.held && heldAt < 0) heldAt = clock.Now();
                return clock.Now() >= end || exchange.Frames().size() > mostFrames;
            },
            60000, lineMs + 2000);
    }

    LineClock clock;
    LineClock::Id tick = 0;
    ExchangeLine line;
    FakeExchange& exchange = line.exchange;
    FakeLinkHost host;
    TSerialPort port;
    std::unique_ptr<PabxLink> link;
    std::vector<LineClock::Micros> heardAt;
    LineClock::Micros heldAt = -1;
};

// An exchange that refuses every frame: the facility command is sent again without end, identical, but
// after the copies sent at once only a few a second leave; the command is held from the first second
// on, what waits behind it counted; once the exchange takes it, the queue moves on.
TEST_F(PacedSerialLinkTest, AnExchangeThatRefusesEveryFrameGetsOnlyAFewCopiesASecond) {
    exchange.SetDefaultAnswer(kLinkNak);
    ASSERT_TRUE(SendToPabx(link.get(), kCmdFacility, Hex("0D 01")));
    constexpr int kSeconds = 10;
    ASSERT_TRUE(RunFor(kSeconds * 1000, 400));
    const auto& frames = exchange.Frames();
    ASSERT_FALSE(frames.empty());
    for (const ExchangeFrame& frame : frames)
        ASSERT_EQ(frame, (ExchangeFrame{kCmdFacility, kServerStationAddress, Hex("0D 01")}));
    // The first copy and the ones sent at once, then one a pause after each refusal.
    const size_t most =
        1 + PabxLink::kRefusalsRepeatedAtOnce + kSeconds * 1000 / PabxLink::kRefusedRepeatPauseMs;
    EXPECT_LE(frames.size(), most) << "copies in " << kSeconds << " s of line time";
    EXPECT_GE(frames.size(), most - 2) << "repeated without end";
    // After the first second, no second of the line carries more than a few.
    for (int second = 1; second < kSeconds; ++second) {
        const auto in = std::count_if(heardAt.begin(), heardAt.end(), [second](LineClock::Micros at) {
            return at >= second * 1000000LL && at < (second + 1) * 1000000LL;
        });
        EXPECT_LE(in, 1000 / PabxLink::kRefusedRepeatPauseMs + 1) << "second " << second;
    }
    ASSERT_TRUE(host.held);
    EXPECT_TRUE(host.held->refused);
    EXPECT_EQ(host.held->command, kCmdFacility);
    EXPECT_EQ(host.held->firstDataByte, 0x0D);
    EXPECT_GE(heldAt, 0);
    EXPECT_LT(heldAt, 1000000) << "held from the first second";

    // Keys pressed meanwhile wait behind it; the exchange takes everything again, and they go out.
    SendToPabx(link.get(), kCmdCancel, {});
    SendToPabx(link.get(), kCmdDial, Hex("69"));
    EXPECT_EQ(host.held->waiting, 2u);
    exchange.SetDefaultAnswer(kLinkAck);
    ASSERT_TRUE(line.RunPacedUntil([&] { return link->SendQueue().empty(); }));
    EXPECT_FALSE(host.held);
    EXPECT_EQ(host.releases, 1);
    EXPECT_EQ(line.FramesOf(kCmdCancel), 1u);
    EXPECT_EQ(line.FramesOf(kCmdDial), 1u);
}

// An exchange that says nothing: the command is repeated at each reply window, as before, and held from
// the first time-out on.
TEST_F(PacedSerialLinkTest, AnExchangeThatSaysNothingHoldsTheCommandFromTheFirstTimeOut) {
    exchange.SetDefaultAnswer(FakeExchange::kSilent);
    ASSERT_TRUE(SendToPabx(link.get(), kCmdFacility, Hex("0D 01")));
    ASSERT_TRUE(RunFor(10000, 400));
    EXPECT_EQ(exchange.Frames().size(), 7u) << "one copy every 1.5 s and the time its frame takes";
    ASSERT_TRUE(host.held);
    EXPECT_FALSE(host.held->refused);
    EXPECT_GT(heldAt, ReplyTimer::kReplyMs * 1000LL);
    EXPECT_LT(heldAt, 2000000);
}

} // namespace
} // namespace rudavi::test
