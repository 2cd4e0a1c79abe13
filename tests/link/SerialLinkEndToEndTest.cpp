// The link object on a real serial port: the fake exchange sits on the far end of a pseudo-terminal,
// the port's event thread announces what arrives, and the main window's received-data handler gives it
// to the link, as in the program.
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TSerialPort.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/FakeExchange.h"
#include "support/LinkTestHost.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <memory>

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

} // namespace
} // namespace rudavi::test
