// The configuration image transfer against the fake exchange over a pseudo-terminal, with the
// program's serial component, link and dispatcher: the read of the link-up, the write of an edited
// image, the exchange's refusals and a lost acknowledgement.
#include "TransferFixture.h"
#include "link/PabxCommands.h"
#include "link/ReplyTimer.h"
#include "support/LinkStates.h"
#include "support/ManualIntervalTimer.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using Kind = ScriptedPrompts::Kind;

// --- the read ---------------------------------------------------------------------------------------

TEST(E2promRead, TheLinkUpReadTakesTheImageAndGoesOnWithTheLinkUp) {
    TransferFixture f;
    const QByteArray image = ExchangeImage();
    f.transferHost.stationId = f.config.ExtensionNumberText(7); // before the read: slot 7 in the PC's plan
    PabxConfig exchangePlan;
    exchangePlan.SetModelLimits(130);
    exchangePlan.SetImageBytes(image);
    exchangePlan.RebuildCodeIndex();
    const uint8_t expectedSlot = exchangePlan.FindExtensionSlot(f.transferHost.stationId);
    ASSERT_NE(expectedSlot, 7);
    ASSERT_LT(expectedSlot, 130);
    // A call record held while capture is off, as at any link-up.
    ASSERT_EQ(f.dispatcher->DispatchCallRecord(*f.link, ReceivedFrame{27, kBroadcastAddress, Hex("01 02")}),
              CallRecordAnswer::Acknowledge);
    ASSERT_EQ(f.dispatcher->PendingBilhetes().size(), 1u);

    f.transfer->SetDumpStartedAutomatically();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    EXPECT_EQ(f.flags.e2pRelayActive, 1);
    EXPECT_EQ(f.flags.e2pOwner, kServerStationAddress);
    EXPECT_EQ(f.link->ConfigCurrent(), 0);
    EXPECT_TRUE(f.view.shown);
    EXPECT_FALSE(f.view.modal);
    EXPECT_EQ(f.view.caption, "LeGrava0");
    EXPECT_EQ(f.view.status, "LeGrava1");

    ASSERT_TRUE(
        WaitUntil([&] { return f.link->SendQueue().empty() && f.link->E2pBlock() == kSignatureBlock; }));
    EXPECT_EQ(f.exchange.Frames().front(), (ExchangeFrame{77, kServerStationAddress, {}}));
    ASSERT_TRUE(f.ServeImage(image));
    EXPECT_EQ(f.view.gauge, 7312);
    // The program presses OK itself, from the event loop; then the link-up goes on: 10, 70, 28 for
    // the station's own extension slot, and 56, queued behind them by the ACK of 10.
    ASSERT_TRUE(WaitUntil(
        [&] { return f.transfer->transferMode == 0 && f.FramesOf(56) == 1 && f.link->SendQueue().empty(); }));
    EXPECT_EQ(f.config.ImageBytes(), image);
    EXPECT_EQ(f.link->OwnAddress(), expectedSlot);
    std::vector<uint8_t> commands;
    for (const ExchangeFrame& frame : f.exchange.Frames()) {
        commands.push_back(frame.command);
        if (frame.command != 77) {
            EXPECT_EQ(frame.address, expectedSlot) << int(frame.command);
        }
    }
    EXPECT_EQ(commands, (std::vector<uint8_t>{77, 10, 70, 28, 56}));
    EXPECT_TRUE(f.Logged("ShowOpenLinkWindow"));
    EXPECT_TRUE(f.Logged("SendE2pToClients"));
    EXPECT_TRUE(f.Logged("ReplayBilhetes"));
    EXPECT_TRUE(f.Logged("OnCallRecord 01 02"));
    EXPECT_TRUE(f.Logged("DrawLinkStateIcon Image2 38"));
    EXPECT_EQ(f.flags.billingCapture, 1);
    EXPECT_EQ(f.flags.e2pRelayActive, 0);
    EXPECT_FALSE(f.view.shown);
    // Every block was acknowledged, none refused.
    EXPECT_EQ(std::count(f.exchange.Controls().begin(), f.exchange.Controls().end(), kLinkEnd), 0);
}

TEST(E2promRead, AStationNumberOfNoExtensionStopsTheLinkUpButReplaysTheRecords) {
    TransferFixture f;
    f.transferHost.stationId = QStringLiteral("5"); // no extension carries it, and it is not "9"
    f.transfer->SetDumpStartedAutomatically();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(f.ServeImage(ExchangeImage()));
    ASSERT_TRUE(WaitUntil([&] { return f.transfer->transferMode == 0; }));
    // Whatever the taking-over queued has run, and whatever it sent has been heard.
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_TRUE(f.RoundTrip());
    EXPECT_TRUE(f.Logged("error GMss21 | Rudavi"));
    EXPECT_TRUE(f.Logged("ReplayBilhetes"));
    EXPECT_EQ(f.FramesOf(10), 0u);
    EXPECT_EQ(f.link->OwnAddress(), kServerStationAddress);
    EXPECT_EQ(f.config.ImageBytes(), ExchangeImage()); // the image itself was taken
}

TEST(E2promRead, OverTheModemTheReadAsksForCallRecordsAndBoards) {
    TransferFixture f;
    f.host.modemMode = true;
    Identified(*f.link);
    f.transfer->SetDumpStartedAutomatically();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(f.ServeImage(ExchangeImage()));
    ASSERT_TRUE(WaitUntil(
        [&] { return f.transfer->transferMode == 0 && f.FramesOf(70) == 1 && f.link->SendQueue().empty(); }));
    std::vector<ExchangeFrame> after;
    for (const ExchangeFrame& frame : f.exchange.Frames())
        if (frame.command != 77) after.push_back(frame);
    EXPECT_EQ(after, (std::vector<ExchangeFrame>{{25, kServerStationAddress, Hex("01")},
                                                 {70, kServerStationAddress, {}}}));
    EXPECT_TRUE(f.Logged("EnableReportsMenu"));
    EXPECT_TRUE(f.Logged("ReplayBilhetes"));
    EXPECT_FALSE(f.Logged("ShowOpenLinkWindow"));
    // The day/night picture is left alone over the modem.
    EXPECT_FALSE(f.Logged("DrawLinkStateIcon Image2 38"));
}

TEST(E2promRead, TheNumberNineOnAClientStationKeepsAddress255) {
    TransferFixture f;
    f.host.serialMaster = false; // the commands travel to the server station
    f.transferHost.stationId = QStringLiteral("9");
    f.transfer->SetDumpStartedAutomatically();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    const QByteArray image = ExchangeImage();
    for (int n = 0; n < 58; ++n) f.transfer->OnE2promDataReceived(image.mid(n * 128, 128), n == 57);
    ASSERT_TRUE(WaitUntil([&] { return f.transfer->transferMode == 0; }));
    EXPECT_EQ(f.link->OwnAddress(), 255);
    EXPECT_TRUE(f.Logged("net 2 to 255: 0A"));  // command 10, through the server station
    EXPECT_FALSE(f.Logged("net 2 to 255: 46")); // 70 and 28 only on the server station
    EXPECT_TRUE(f.exchange.Frames().empty());
}

TEST(E2promRead, AManualReadWaitsForTheUsersOk) {
    TransferFixture f;
    f.link->ReloadQuestionAsked();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    EXPECT_TRUE(f.view.modal);
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(f.ServeImage(ExchangeImage()));
    // A press of OK by the program would have been queued while the last block was handled: it would
    // have run before this.
    ASSERT_TRUE(RunQueuedCalls());
    EXPECT_EQ(f.transfer->transferMode, 2); // nothing taken before OK
    EXPECT_TRUE(f.view.okEnabled);
    EXPECT_FALSE(f.view.cancelEnabled);
    EXPECT_TRUE(f.view.okFocused);
    EXPECT_EQ(f.view.status, "LeGrava2");
    EXPECT_NE(f.config.ImageBytes(), ExchangeImage());

    f.transfer->Button1Click();
    EXPECT_EQ(f.config.ImageBytes(), ExchangeImage());
    EXPECT_TRUE(f.Logged("RestauraTela1Click"));
    EXPECT_EQ(f.link->AskingReload(), 0);
    EXPECT_EQ(f.link->ConfigCurrent(), 1);
    EXPECT_FALSE(f.view.shown);
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(70) == 1 && f.link->SendQueue().empty(); }));
    EXPECT_EQ(f.FramesOf(10), 0u); // no link-up
}

// The exchange repeats a block whose ACK it did not hear: the repeat is acknowledged again and dropped,
// and the link-up's read goes on to its end. A signature block or an image block may come twice.
TEST(E2promRead, ABlockRepeatedAfterALostAckIsAcknowledgedAgainAndDropped) {
    TransferFixture f;
    const QByteArray image = ExchangeImage();
    f.transferHost.stationId = QStringLiteral("9");
    f.transfer->SetDumpStartedAutomatically();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    const QByteArray signature = ReadBlock(0x7F, "%!P_ZVK!%");
    ASSERT_TRUE(f.ExchangeSends(13, signature));
    ASSERT_TRUE(f.ExchangeSends(13, signature));
    for (int n = 0; n < 58; ++n) {
        const QByteArray block = ReadBlock(uint8_t(n | (n == 57 ? 0x80 : 0)), image.mid(n * 128, 128));
        ASSERT_TRUE(f.ExchangeSends(13, block)) << n;
        if (n == 3) {
            ASSERT_TRUE(f.ExchangeSends(13, block)) << "the repeat of " << n;
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return f.transfer->transferMode == 0 && f.FramesOf(10) == 1; }));
    EXPECT_EQ(f.config.ImageBytes(), image);
    EXPECT_EQ(f.exchange.Controls(), std::vector<uint8_t>(61, kLinkAck));
    EXPECT_FALSE(f.Logged("error LeGrava4 | LeGrava6"));
}

// Only a real gap ends the read: a block that repeats the number of the one before with other bytes,
// or one that skips a number.
TEST(E2promRead, ABlockOutOfOrderStillEndsTheRead) {
    const QByteArray image = ExchangeImage();
    for (const QByteArray& wrong :
         {ReadBlock(0x00, QByteArray(128, 'x')), ReadBlock(0x02, image.mid(256, 128))}) {
        TransferFixture f;
        ASSERT_TRUE(f.transfer->StartE2promRead());
        ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
        ASSERT_TRUE(f.ExchangeSends(13, ReadBlock(0x7F, "%!P_ZVK!%")));
        ASSERT_TRUE(f.ExchangeSends(13, ReadBlock(0x00, image.left(128))));
        ASSERT_TRUE(f.ExchangeSends(13, wrong));
        ASSERT_TRUE(WaitUntil([&] { return f.exchange.Controls().back() == kLinkEnd; }));
        EXPECT_TRUE(f.Logged("error LeGrava4 | LeGrava6"));
        EXPECT_EQ(f.transfer->transferMode, 0);
    }
}

TEST(E2promRead, AnImageThatEndsShortIsNotTaken) {
    TransferFixture f;
    const QByteArray before = f.config.ImageBytes();
    f.transfer->SetDumpStartedAutomatically();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(f.ExchangeSends(13, ReadBlock(0x7F, "%!P_ZVK!%")));
    ASSERT_TRUE(f.ExchangeSends(13, ReadBlock(0x00, ExchangeImage().left(128))));
    ASSERT_TRUE(f.ExchangeSends(13, ReadBlock(0x81, ExchangeImage().mid(128, 128)))); // last after 256 bytes
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_TRUE(f.RoundTrip());
    EXPECT_EQ(f.config.ImageBytes(), before);
    EXPECT_TRUE(f.Logged("error LeGrava3 | LeGrava6"));
    EXPECT_EQ(f.transfer->transferMode, 0);
    EXPECT_FALSE(f.view.shown);
    EXPECT_EQ(f.FramesOf(10), 0u);
}

// Each refusal of a read block: the box, 0xFD 0xFE to the exchange after the block's ACK, the window
// closed, the image unchanged.
struct RefusalCase {
    const char* name;
    QByteArray signature; // data of the first command-13 frame
    QByteArray second;    // data of a second frame, when the refusal comes there
    const char* box;
};

class E2promReadRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(E2promReadRefusal, EndsTheReadWithEnd) {
    const RefusalCase& c = GetParam();
    TransferFixture f;
    const QByteArray before = f.config.ImageBytes();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(f.ExchangeSends(13, c.signature));
    if (!c.second.isEmpty()) {
        ASSERT_TRUE(f.ExchangeSends(13, c.second));
    }
    ASSERT_TRUE(WaitUntil([&] { return f.exchange.Controls().back() == kLinkEnd; }));
    const std::vector<uint8_t> expected = c.second.isEmpty()
                                              ? std::vector<uint8_t>{kLinkAck, kLinkEnd}
                                              : std::vector<uint8_t>{kLinkAck, kLinkAck, kLinkEnd};
    EXPECT_EQ(f.exchange.Controls(), expected);
    EXPECT_TRUE(f.Logged(c.box));
    EXPECT_EQ(f.transfer->transferMode, 0);
    EXPECT_FALSE(f.view.shown);
    EXPECT_EQ(f.flags.e2pRelayActive, 0);
    EXPECT_EQ(f.config.ImageBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, E2promReadRefusal,
    ::testing::Values(
        RefusalCase{"FirstBlockOfAnotherSize", ReadBlock(0x7F, "%!P_ZVK!%"),
                    ReadBlock(0x00, QByteArray(128, 'x'), 7000), "error LeGrava3 | LeGrava6"},
        RefusalCase{"BlockOutOfOrder", ReadBlock(0x7F, "%!P_ZVK!%"), ReadBlock(0x01, QByteArray(128, 'x')),
                    "error LeGrava4 | LeGrava6"},
        RefusalCase{"SignatureOfEightBytes", ReadBlock(0x7F, "%!P_ZVK!"), {}, "error LeGrava5 | LeGrava6"},
        RefusalCase{"WrongSignature", ReadBlock(0xFF, "%!P-ZVK!%"), {}, "error LeGrava5 | LeGrava6"}),
    [](const auto& info) { return std::string(info.param.name); });

// The window stays open saying that the exchange stopped the read; nothing is left to cancel, and OK
// closes it without taking anything.
TEST(E2promRead, TheExchangeRefusingTheReadLeavesTheWindowOpenWithOnlyOk) {
    TransferFixture f;
    f.exchange.ScriptAnswers(77, {kLinkEnd});
    ASSERT_TRUE(f.transfer->StartE2promRead());
    EXPECT_TRUE(f.view.cancelEnabled);
    ASSERT_TRUE(WaitUntil([&] { return f.Logged("OnE2promWriteDone"); }));
    EXPECT_EQ(f.view.status, "LeGrava10");
    EXPECT_TRUE(f.view.shown);
    EXPECT_TRUE(f.view.okEnabled);
    EXPECT_FALSE(f.view.cancelEnabled);
    EXPECT_EQ(f.flags.e2pRelayActive, 0);
    EXPECT_TRUE(f.transfer->QueryCloseWindow()); // no question: nothing is being written
    EXPECT_TRUE(f.prompts.boxes.empty());

    f.exchange.ScriptAnswers(77, {kLinkEnd});
    const QByteArray before = f.config.ImageBytes();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    ASSERT_TRUE(WaitUntil([&] { return f.view.status == "LeGrava10"; }));
    f.transfer->Button1Click();
    EXPECT_FALSE(f.view.shown);
    EXPECT_EQ(f.transfer->transferMode, 0);
    EXPECT_EQ(f.config.ImageBytes(), before);
    EXPECT_TRUE(f.prompts.boxes.empty());
}

// --- the write --------------------------------------------------------------------------------------

// The exchange answers command 14 with 15 once it is ready for the blocks.
void ExchangeReadyForBlocks(TransferFixture& f) {
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(14) == 1 && f.link->SendQueue().empty(); }));
    f.exchange.SendFrame(15, 255, {});
}

TEST(E2promWrite, SendsTheImageIn58BlocksTheLastOne0xB9With16Bytes) {
    TransferFixture f;
    f.config.Image()[7311] = 0x77; // an edit before the write
    const QByteArray image = f.config.ImageBytes();
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    EXPECT_EQ(f.link->ConfigCurrent(), 0);
    EXPECT_TRUE(f.view.modal);
    EXPECT_EQ(f.view.caption, "LeGrava7");
    EXPECT_EQ(f.view.status, "LeGrava8");
    // Edits made while the write runs are not sent.
    f.config.Image()[0] = 0x00;
    f.config.Image()[7300] = 0x11;
    ExchangeReadyForBlocks(f);
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == 58 && f.link->SendQueue().empty(); }, 5000))
        << f.FramesOf(16);

    QByteArray written;
    int n = 0;
    for (const ExchangeFrame& frame : f.exchange.Frames()) {
        if (frame.command != 16) continue;
        ASSERT_FALSE(frame.data.isEmpty());
        const uint8_t number = uint8_t(frame.data[0]);
        if (n < 57) {
            EXPECT_EQ(number, n);
            EXPECT_EQ(frame.data.size(), 129);
        } else {
            EXPECT_EQ(number, 0xB9);
            EXPECT_EQ(frame.data.size(), 17);
        }
        EXPECT_EQ(frame.address, kServerStationAddress);
        written.append(frame.data.mid(1));
        ++n;
    }
    EXPECT_EQ(written, image);
    EXPECT_EQ(f.view.gaugeMax, 7312);
    EXPECT_FALSE(f.transfer->WriteRunning());
    EXPECT_TRUE(f.view.okEnabled);
    EXPECT_FALSE(f.view.cancelEnabled);
    EXPECT_EQ(f.view.status, "LeGrava9");
    EXPECT_TRUE(f.Logged("SendE2pToClients"));
    EXPECT_TRUE(f.Logged("SaveAllWindowPositions 1"));

    f.transfer->Button1Click();
    EXPECT_TRUE(f.Logged("RestauraTela1Click"));
    EXPECT_FALSE(f.view.shown);
    EXPECT_EQ(f.transfer->transferMode, 0);
}

TEST(E2promWrite, TheImageIsTakenWhenEachWriteStarts) {
    TransferFixture f;
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    ExchangeReadyForBlocks(f);
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == 58 && f.link->SendQueue().empty(); }, 5000));
    // The window is still open when the image is edited and written again.
    f.exchange.ClearRecords();
    f.config.Image()[200] = 0x42;
    const QByteArray edited = f.config.ImageBytes();
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    ExchangeReadyForBlocks(f);
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == 58 && f.link->SendQueue().empty(); }, 5000));
    QByteArray written;
    for (const ExchangeFrame& frame : f.exchange.Frames())
        if (frame.command == 16) written.append(frame.data.mid(1));
    EXPECT_EQ(written, edited);
}

TEST(E2promWrite, ALostAcknowledgementIsRepeatedAfterTheQueuesTimeOut) {
    TransferFixture f;
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    ExchangeReadyForBlocks(f);
    // The exchange takes block 3 but its acknowledgement is lost: nothing moves until the reply timer.
    f.exchange.ScriptAnswers(16, {kLinkAck, kLinkAck, kLinkAck, FakeExchange::kSilent});
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == 4; }));
    ASSERT_TRUE(f.RoundTrip());
    EXPECT_EQ(f.FramesOf(16), 4u);
    EXPECT_TRUE(f.host.timer.enabled);
    f.FireComTimer();
    // The repeat is acknowledged. The first copy's answer could still come (the link cannot tell a lost
    // answer from a late one), so block 4 waits one more window: taking that answer for block 4's would
    // leave block 4 unwritten.
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == 5; }));
    ASSERT_TRUE(f.RoundTrip());
    EXPECT_EQ(f.FramesOf(16), 5u);
    EXPECT_TRUE(f.host.timer.enabled);
    f.FireComTimer();
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == 59 && f.link->SendQueue().empty(); }, 5000));
    const auto& frames = f.exchange.Frames();
    std::vector<ExchangeFrame> blocks;
    for (const ExchangeFrame& frame : frames)
        if (frame.command == 16) blocks.push_back(frame);
    EXPECT_EQ(blocks[3], blocks[4]); // block 3 twice, identical
    EXPECT_EQ(uint8_t(blocks[5].data[0]), 4);
    EXPECT_EQ(uint8_t(blocks[58].data[0]), 0xB9);
}

// Over a modem line at 1200 bit/s an image block needs more than a second to leave the line, and an
// exchange that takes 1.2 s more to answer it is still within its time: its answer must not meet a
// repeat of the block. The line is paced on a clock of its own; the reply timer runs on the same clock.
TEST(E2promWrite, OverA1200BitLineEveryBlockIsAnsweredBeforeTheNextAndTheWriteEndsOnTheLastOnesAck) {
    LineClock clock;
    TransferFixture f;
    f.port.SetBaudRate(br1200);
    f.line.Pace(clock, 1200, 1200);
    LineClock::Id tick = 0;
    f.host.timer.onEnable = [&](int lineMs) {
        clock.Cancel(tick);
        tick = clock.After((lineMs + ReplyTimer::kReplyMs) * 1000LL, [&] { f.FireComTimer(); });
    };
    f.host.timer.onDisable = [&] { clock.Cancel(tick); };
    const QByteArray image = f.config.ImageBytes();

    ASSERT_TRUE(f.transfer->StartE2promWrite());
    ASSERT_TRUE(f.line.RunPacedUntil([&] { return f.FramesOf(14) == 1 && f.link->SendQueue().empty(); }));
    f.exchange.SendFrame(kCmdTransferReady, 255, {});
    // The moment the write reports its end: what the exchange had heard and answered by then.
    bool ended = false;
    std::vector<ExchangeFrame> heardAtEnd;
    size_t answersAtEnd = 0;
    ASSERT_TRUE(f.line.RunPacedToTheEnd([&] {
        if (ended || f.transfer->WriteRunning()) return;
        ended = true;
        heardAtEnd = f.exchange.Frames();
        answersAtEnd = f.line.AnswersDelivered();
    })) << "line time "
        << clock.Now() / 1000 << " ms, blocks heard " << f.FramesOf(16);

    ASSERT_TRUE(ended);
    EXPECT_EQ(f.view.status, "LeGrava9"); // written
    // Every block once, in order: each was answered before the next went out.
    std::vector<ExchangeFrame> blocks;
    for (const ExchangeFrame& frame : f.exchange.Frames())
        if (frame.command == kCmdImageWriteBlock) blocks.push_back(frame);
    EXPECT_EQ(blocks.size(), 58u);
    QByteArray written;
    for (size_t n = 0; n < blocks.size(); ++n) {
        EXPECT_EQ(uint8_t(blocks[n].data.at(0)), n < 57 ? n : 0xB9) << n;
        written.append(blocks[n].data.mid(1));
    }
    EXPECT_EQ(written, image);
    ASSERT_FALSE(blocks.empty());
    // The exchange answered every frame it heard (14 and the blocks), and the PC every frame it sent.
    EXPECT_EQ(f.exchange.Frames().size(), 59u);
    EXPECT_EQ(f.line.AnswersDelivered(), 59u);
    EXPECT_EQ(f.exchange.Controls(), std::vector<uint8_t>{kLinkAck}); // the PC's answer to command 15
    // The end came with the last block's own answer: the exchange had heard the last block, and the PC
    // had received the answer to each frame up to it.
    ASSERT_FALSE(heardAtEnd.empty());
    EXPECT_EQ(heardAtEnd.back(), blocks.back());
    EXPECT_EQ(answersAtEnd, heardAtEnd.size());
    EXPECT_FALSE(f.host.timer.enabled);
    // At 1200 bit/s the write takes more than two minutes of line time.
    EXPECT_GT(clock.Now(), 58 * 2'300'000LL);
}

struct WriteRefusalCase {
    const char* name;
    uint8_t command;    // the command the exchange answers with 0xFD
    int blocksAnswered; // blocks of 16 acknowledged before the refusal
};

class E2promWriteRefusal : public ::testing::TestWithParam<WriteRefusalCase> {};

TEST_P(E2promWriteRefusal, StopsTheWriteWithLeGrava10) {
    const WriteRefusalCase& c = GetParam();
    TransferFixture f;
    f.flags.e2pRelayActive = 1; // a write run for client station 17
    f.flags.e2pOwner = 17;
    std::vector<uint8_t> answers(static_cast<size_t>(c.blocksAnswered), kLinkAck);
    answers.push_back(kLinkEnd);
    f.exchange.ScriptAnswers(c.command, answers);
    f.transfer->SetDumpStartedAutomatically();
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    if (c.command == 16) ExchangeReadyForBlocks(f);
    ASSERT_TRUE(WaitUntil([&] { return f.Logged("OnE2promWriteDone"); }));
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_TRUE(f.RoundTrip());
    EXPECT_EQ(f.view.status, "LeGrava10");
    // Nothing is left to cancel: OK closes the window.
    EXPECT_TRUE(f.view.okEnabled);
    EXPECT_FALSE(f.view.cancelEnabled);
    EXPECT_TRUE(f.view.shown);
    EXPECT_FALSE(f.transfer->WriteRunning());
    EXPECT_EQ(f.flags.e2pRelayActive, 0);
    EXPECT_TRUE(f.Logged("net 4 to 17: 41")); // "A": the client is told
    EXPECT_EQ(f.FramesOf(16), size_t(c.command == 16 ? c.blocksAnswered + 1 : 0));
    // Nothing more goes out: nothing is queued and no reply timer could repeat a frame.
    EXPECT_TRUE(f.link->SendQueue().empty());
    EXPECT_FALSE(f.host.timer.enabled);
    // OK closes the window; the screen is not asked for again, nothing having been written.
    f.transfer->Button1Click();
    EXPECT_FALSE(f.view.shown);
    EXPECT_EQ(f.transfer->transferMode, 0);
    EXPECT_FALSE(f.Logged("RestauraTela1Click"));
}

INSTANTIATE_TEST_SUITE_P(Commands, E2promWriteRefusal,
                         ::testing::Values(WriteRefusalCase{"Start", 14, 0},
                                           WriteRefusalCase{"FirstBlock", 16, 0},
                                           WriteRefusalCase{"MiddleBlock", 16, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// Between the announcement of the write and the exchange's "ready" the link may carry other commands
// (a console command relayed for a client station): the write still starts on the "ready".
TEST(E2promWrite, ReadyAfterAnotherCommandWasAcknowledgedStillStartsTheWrite) {
    TransferFixture f;
    const QByteArray image = f.config.ImageBytes();
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(14) == 1 && f.link->SendQueue().empty(); }));
    ASSERT_TRUE(SendToPabx(f.link.get(), 35, Hex("2A")));
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(35) == 1 && f.link->SendQueue().empty(); }));
    ASSERT_EQ(f.link->LastCommand(), 35);
    f.exchange.SendFrame(15, 255, {});
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == 58 && f.link->SendQueue().empty(); }, 5000));
    EXPECT_FALSE(f.transfer->WriteRunning());
    EXPECT_EQ(f.view.status, "LeGrava9");
    // A second "ready" sends no second block 0.
    f.exchange.SendFrame(15, 255, {});
    ASSERT_TRUE(f.RoundTrip());
    EXPECT_EQ(f.FramesOf(16), 58u);
}

// An exchange that never says it is ready, or stops acknowledging half-way, ends the write after 15 s
// without progress: the exchange is told the transfer is over, the window closes with the failure
// text, the client station that asked is told, and the link stays open and on line with nothing left
// to repeat.
TEST(E2promWrite, AWriteWithoutProgressEndsAfterItsSilence) {
    struct Row {
        const char* name;
        int blocksAnswered; // -1: the exchange never says it is ready
    };
    for (const Row& row : {Row{"never ready", -1}, Row{"silent after two blocks", 2}}) {
        SCOPED_TRACE(row.name);
        TransferFixture f;
        auto timer = std::make_unique<ManualIntervalTimer>();
        ManualIntervalTimer* watch = timer.get();
        f.transfer->SetSilenceWatch(std::move(timer));
        f.link->GoOnLine();
        f.flags.e2pRelayActive = 1;
        f.flags.e2pOwner = 17;
        const QByteArray before = f.config.ImageBytes();
        f.transfer->SetDumpStartedAutomatically();
        ASSERT_TRUE(f.transfer->StartE2promWrite());
        EXPECT_EQ(watch->Interval(), 15000);
        EXPECT_TRUE(watch->Enabled());
        if (row.blocksAnswered >= 0) {
            f.exchange.ScriptAnswers(16, std::vector<uint8_t>(size_t(row.blocksAnswered), kLinkAck));
            ExchangeReadyForBlocks(f);
            f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
            ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == size_t(row.blocksAnswered + 1); }));
        }
        ASSERT_TRUE(f.RoundTrip());
        EXPECT_TRUE(f.view.shown);

        watch->Fire();
        EXPECT_FALSE(f.view.shown);
        EXPECT_EQ(f.transfer->transferMode, 0);
        EXPECT_FALSE(f.transfer->WriteRunning());
        EXPECT_FALSE(watch->Enabled());
        // The box names the silence, not a refusal of the exchange.
        EXPECT_TRUE(f.Logged("error LeGrava37 | LeGrava7"));
        EXPECT_TRUE(f.Logged("net 4 to 17: 41")); // "A"
        EXPECT_EQ(f.flags.e2pRelayActive, 0);
        ASSERT_TRUE(WaitUntil(
            [&] { return !f.exchange.Controls().empty() && f.exchange.Controls().back() == kLinkEnd; }));
        EXPECT_EQ(f.link->OnLine(), 1);
        EXPECT_TRUE(f.link->SendQueue().empty());
        EXPECT_FALSE(f.host.timer.enabled);
        EXPECT_EQ(f.config.ImageBytes(), before);
        // Nothing more of the write goes out, and a late "ready" starts nothing.
        const size_t blocks = f.FramesOf(16);
        f.exchange.SendFrame(15, 255, {});
        ASSERT_TRUE(f.RoundTrip());
        EXPECT_EQ(f.FramesOf(16), blocks);
    }
}

TEST(E2promWrite, AWriteForAClientStationTellsItOnTheEndAndClosesByItself) {
    TransferFixture f;
    f.flags.e2pRelayActive = 1;
    f.flags.e2pOwner = 17;
    f.transfer->SetDumpStartedAutomatically();
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    EXPECT_FALSE(f.view.modal);
    ExchangeReadyForBlocks(f);
    ASSERT_TRUE(WaitUntil([&] { return f.transfer->transferMode == 0; }, 5000));
    EXPECT_TRUE(f.Logged("net 4 to 17: 4F")); // "O"
    EXPECT_TRUE(f.Logged("RestauraTela1Click"));
    EXPECT_EQ(f.flags.e2pRelayActive, 0);
    EXPECT_FALSE(f.view.shown);
}

// --- one transfer at a time, and closing the window --------------------------------------------------

TEST(E2promTransferWindow, AReadIsRefusedWhileAWriteRuns) {
    TransferFixture f;
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    ExchangeReadyForBlocks(f);
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) >= 3; }));
    EXPECT_FALSE(f.transfer->StartE2promRead());
    EXPECT_TRUE(f.Logged("error GMss65 | LeGrava6"));
    EXPECT_EQ(f.transfer->transferMode, 1);
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == 58 && f.link->SendQueue().empty(); }, 5000));
    EXPECT_EQ(f.FramesOf(77), 0u);
    // Once the write is over, a read may start.
    EXPECT_TRUE(f.transfer->StartE2promRead());
}

TEST(E2promTransferWindow, ClosingDuringAWriteAsksFirst) {
    TransferFixture f;
    f.flags.e2pRelayActive = 1;
    f.flags.e2pOwner = 17;
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    ExchangeReadyForBlocks(f);
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) >= 2; }));

    f.prompts.answers = {false};
    EXPECT_FALSE(f.transfer->QueryCloseWindow());
    ASSERT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_EQ(f.prompts.boxes[0].kind, Kind::Question);
    EXPECT_EQ(f.prompts.boxes[0].text, "LeGrava24");
    EXPECT_EQ(f.transfer->transferMode, 1);
    EXPECT_TRUE(f.transfer->WriteRunning());

    f.prompts.answers = {true};
    EXPECT_TRUE(f.transfer->QueryCloseWindow());
    EXPECT_EQ(f.transfer->transferMode, 0);
    EXPECT_TRUE(f.Logged("net 4 to 17: 41"));
    EXPECT_EQ(f.flags.e2pRelayActive, 0);
    // The block on its way is acknowledged; no further block is sent. A command sent now goes out right
    // after that block, and nothing follows it.
    SendToPabx(f.link.get(), kCmdDial, Hex("18 4E"));
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(kCmdDial) == 1 && f.link->SendQueue().empty(); }));
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_TRUE(f.RoundTrip());
    const std::vector<ExchangeFrame>& frames = f.exchange.Frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames.back(), (ExchangeFrame{kCmdDial, kServerStationAddress, Hex("18 4E")}));
    EXPECT_EQ(frames[frames.size() - 2].command, 16);
    EXPECT_LT(f.FramesOf(16), 58u);
    EXPECT_FALSE(f.host.timer.enabled);
}

TEST(E2promTransferWindow, ClosingAfterAFinishedWriteAsksNothing) {
    TransferFixture f;
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    ExchangeReadyForBlocks(f);
    ASSERT_TRUE(WaitUntil([&] { return !f.transfer->WriteRunning(); }, 5000));
    EXPECT_TRUE(f.transfer->QueryCloseWindow());
    EXPECT_TRUE(f.prompts.boxes.empty());
}

} // namespace
} // namespace rudavi::test
