// The transfer window offscreen, driven by a real transfer over a pseudo-terminal to the fake exchange:
// what it shows, its OK and Cancel buttons, and its close box during a write.
#include "shell/TDumpE2prom.h"
#include "link/TransferFixture.h"
#include "support/ManualIntervalTimer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace rudavi::test {
namespace {

// The read's watch for silence, fired by hand; it counts how often it was (re)started.
struct ManualReadWatch : ManualIntervalTimer {
    void SetEnabled(bool value) override {
        if (value) ++starts;
        ManualIntervalTimer::SetEnabled(value);
    }
    int starts = 0;
};

struct WindowFixture : TransferFixture {
    TDumpE2prom window{*transfer};
    ManualReadWatch* watch = nullptr;

    WindowFixture() {
        auto timer = std::make_unique<ManualReadWatch>();
        watch = timer.get();
        transfer->SetSilenceWatch(std::move(timer));
    }

    // The exchange answers command 14 with 15 once it is ready for the blocks.
    void ExchangeReady() {
        ASSERT_TRUE(WaitUntil([&] { return FramesOf(14) == 1 && link->SendQueue().empty(); }));
        exchange.SendFrame(15, 255, {});
    }
};

TEST(TDumpE2prom, AWriteFromTheMenuShowsItsProgressAndEndsWithOk) {
    WindowFixture f;
    EXPECT_FALSE(f.window.isVisible());
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_EQ(f.window.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(f.window.windowTitle(), "LeGrava7");
    EXPECT_EQ(f.window.Label1()->text(), "LeGrava8");
    EXPECT_EQ(f.window.Button1()->text(), "GMss1");
    EXPECT_FALSE(f.window.Button1()->isEnabled());
    EXPECT_TRUE(f.window.Button2()->isEnabled());
    EXPECT_TRUE(f.window.Animate1()->isVisible());
    EXPECT_EQ(f.window.CGauge1()->maximum(), 7312);
    EXPECT_EQ(f.window.CGauge1()->value(), 0);

    f.ExchangeReady();
    ASSERT_TRUE(WaitUntil([&] { return f.window.Button1()->isEnabled(); }, 5000));
    EXPECT_EQ(f.window.CGauge1()->value(), 7312);
    EXPECT_EQ(f.window.Label1()->text(), "LeGrava9");
    EXPECT_FALSE(f.window.Animate1()->isVisible());
    EXPECT_FALSE(f.window.Button2()->isEnabled()) << "nothing is left to cancel";

    f.window.Button1()->click();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_TRUE(f.Logged("RestauraTela1Click"));
    EXPECT_EQ(f.transfer->transferMode, 0);

    // The next transfer can be cancelled again, until it ends.
    ASSERT_TRUE(f.transfer->StartE2promRead());
    EXPECT_TRUE(f.window.Button2()->isEnabled());
    EXPECT_FALSE(f.window.Button1()->isEnabled());
}

// However a transfer ends - done, refused by the exchange, fallen silent, cancelled by the user -
// Cancelar has nothing left to cancel and is disabled. A window left open keeps OK, enabled, as its one
// button: it closes the window, and takes over only what was done whole (the image of a read, and the
// screen asked for again).
TEST(TDumpE2prom, EveryEndOfATransferLeavesOnlyOk) {
    struct Case {
        const char* name;
        // Starts the transfer and brings it to its end.
        std::function<void(WindowFixture&)> run;
        bool staysOpen;
        bool okRestoresTheScreen;
        bool okTakesTheImage;
    };
    const auto writeRefused = [](uint8_t command, int blocksAcked) {
        return [=](WindowFixture& f) {
            std::vector<uint8_t> answers(static_cast<size_t>(blocksAcked), kLinkAck);
            answers.push_back(kLinkEnd);
            f.exchange.ScriptAnswers(command, answers);
            ASSERT_TRUE(f.transfer->StartE2promWrite());
            if (command == 16) f.ExchangeReady();
            ASSERT_TRUE(WaitUntil([&] { return f.Logged("OnE2promWriteDone"); }, 5000));
            ASSERT_TRUE(f.RoundTrip());
        };
    };
    const auto writeHalfWay = [](WindowFixture& f) {
        ASSERT_TRUE(f.transfer->StartE2promWrite());
        f.ExchangeReady();
        ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) >= 2; }));
    };
    const Case cases[] = {
        {"a write done",
         [](WindowFixture& f) {
             ASSERT_TRUE(f.transfer->StartE2promWrite());
             f.ExchangeReady();
             ASSERT_TRUE(WaitUntil([&] { return f.window.Label1()->text() == "LeGrava9"; }, 5000));
         },
         true, true, false},
        {"a write refused at its start", writeRefused(14, 0), true, false, false},
        {"a write refused half-way", writeRefused(16, 20), true, false, false},
        {"a write fallen silent",
         [&](WindowFixture& f) {
             writeHalfWay(f);
             f.watch->Fire();
         },
         false, false, false},
        {"a write cancelled",
         [&](WindowFixture& f) {
             writeHalfWay(f);
             f.prompts.answers = {true};
             f.window.Button2()->click();
         },
         false, false, false},
        {"a read done",
         [](WindowFixture& f) {
             ASSERT_TRUE(f.transfer->StartE2promRead());
             ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
             ASSERT_TRUE(f.ServeImage(ExchangeImage()));
             ASSERT_TRUE(WaitUntil([&] { return f.window.Label1()->text() == "LeGrava2"; }));
         },
         true, true, true},
        {"a read refused",
         [](WindowFixture& f) {
             f.exchange.ScriptAnswers(77, {kLinkEnd});
             ASSERT_TRUE(f.transfer->StartE2promRead());
             ASSERT_TRUE(WaitUntil([&] { return f.Logged("OnE2promWriteDone"); }));
         },
         true, false, false},
        {"a read fallen silent",
         [](WindowFixture& f) {
             f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
             ASSERT_TRUE(f.transfer->StartE2promRead());
             ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(77) == 1; }));
             f.watch->Fire();
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        const QByteArray before = f.config.ImageBytes();
        c.run(f);
        if (::testing::Test::HasFatalFailure()) return;
        RunQueuedCalls();
        EXPECT_EQ(f.window.isVisible(), c.staysOpen);
        EXPECT_FALSE(f.window.Button2()->isEnabled());
        if (!c.staysOpen) continue;
        EXPECT_TRUE(f.window.Button1()->isEnabled());
        EXPECT_FALSE(f.window.Animate1()->isVisible());
        f.window.Button1()->click();
        EXPECT_FALSE(f.window.isVisible());
        EXPECT_EQ(f.transfer->transferMode, 0);
        EXPECT_EQ(f.Logged("RestauraTela1Click"), c.okRestoresTheScreen);
        EXPECT_EQ(f.config.ImageBytes(), c.okTakesTheImage ? ExchangeImage() : before);
        EXPECT_TRUE(f.prompts.boxes.empty()) << "OK asks nothing";
    }
}

TEST(TDumpE2prom, TheCloseBoxDuringAWriteAsksAndNoKeepsTheWriteGoing) {
    WindowFixture f;
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    f.ExchangeReady();
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) >= 2; }));

    f.prompts.answers = {false};
    EXPECT_FALSE(f.window.close());
    EXPECT_TRUE(f.window.isVisible());
    ASSERT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_EQ(f.prompts.boxes[0].text, "LeGrava24");
    EXPECT_EQ(f.prompts.boxes[0].caption, "LeGrava7");
    // The write goes on to its end, and the window then closes without a question.
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == 58 && f.link->SendQueue().empty(); }, 5000));
    EXPECT_TRUE(f.window.close());
    EXPECT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_EQ(f.transfer->transferMode, 0);
}

TEST(TDumpE2prom, EscapeDuringAWriteAsksTooAndYesStopsIt) {
    WindowFixture f;
    ASSERT_TRUE(f.transfer->StartE2promWrite());
    f.ExchangeReady();
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) >= 2; }));
    f.prompts.answers = {true};
    f.window.reject();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_EQ(f.transfer->transferMode, 0);
    RunEventLoopFor(100);
    const size_t sent = f.FramesOf(16);
    RunEventLoopFor(100);
    EXPECT_EQ(f.FramesOf(16), sent);
    EXPECT_LT(sent, 58u);
}

TEST(TDumpE2prom, TheLinkUpReadShowsItModelessAndClosesItself) {
    WindowFixture f;
    f.transferHost.stationId = f.config.ExtensionNumberText(3);
    f.transfer->SetDumpStartedAutomatically();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_EQ(f.window.windowModality(), Qt::NonModal);
    EXPECT_EQ(f.window.windowTitle(), "LeGrava0");
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(f.ServeImage(ExchangeImage()));
    ASSERT_TRUE(WaitUntil([&] { return !f.window.isVisible(); }));
    EXPECT_EQ(f.config.ImageBytes(), ExchangeImage());
    EXPECT_TRUE(f.prompts.boxes.empty());
}

TEST(TDumpE2prom, ARefusedReadClosesTheWindow) {
    WindowFixture f;
    ASSERT_TRUE(f.transfer->StartE2promRead());
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(f.ExchangeSends(13, ReadBlock(0x7F, "no signature")));
    ASSERT_TRUE(WaitUntil([&] { return !f.window.isVisible(); }));
    EXPECT_TRUE(f.prompts.boxes.empty()); // the refusal box is the link's, not the close box's
    EXPECT_TRUE(f.Logged("error LeGrava5 | LeGrava6"));
}

// The link-up's read the exchange never answers: the link repeats its request at every reply time-out,
// the window stays at 0 % with OK disabled, until the watch runs out after 15 s without an image block;
// the link-up then ends with the link.
TEST(TDumpE2prom, AReadTheExchangeNeverAnswersEndsAfterItsSilence) {
    WindowFixture f;
    f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
    f.transferHost.stationId = f.config.ExtensionNumberText(3);
    const QByteArray before = f.config.ImageBytes();
    f.transfer->SetDumpStartedAutomatically();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_EQ(f.watch->Interval(), 15000);
    EXPECT_TRUE(f.watch->Enabled());
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(77) == 1; }));
    f.FireComTimer();
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(77) == 2; }));
    EXPECT_EQ(f.window.CGauge1()->value(), 0);
    EXPECT_FALSE(f.window.Button1()->isEnabled());

    f.watch->Fire();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_EQ(f.transfer->transferMode, 0);
    EXPECT_FALSE(f.watch->Enabled());
    // The read was the link-up's: the box says that the link closed, and the link is closed as the
    // open-link window's Cancel closes it (here only asked of the shell, which keeps the link), with
    // nothing of the read left to repeat.
    EXPECT_TRUE(f.Logged("error LeGrava35 | LeGrava6"));
    EXPECT_TRUE(f.Logged("CloseCommunication 0"));
    ASSERT_NE(f.link, nullptr);
    EXPECT_EQ(f.link->OnLine(), 1);
    EXPECT_EQ(f.link->OwnAddress(), kServerStationAddress);
    EXPECT_TRUE(f.link->SendQueue().empty());
    EXPECT_FALSE(f.host.timer.enabled);
    EXPECT_EQ(f.config.ImageBytes(), before);
    EXPECT_EQ(f.flags.e2pRelayActive, 0);
    // No link-up after a failed read.
    RunEventLoopFor(100);
    EXPECT_EQ(f.FramesOf(10), 0u);
    EXPECT_EQ(f.FramesOf(77), 2u);
}

// A read that stops half-way: each block counts the silence again, and the silence after the last
// block that came ends it without taking the part that came.
TEST(TDumpE2prom, AReadThatStopsHalfWayEndsAfterTheSilenceAndTakesNothing) {
    WindowFixture f;
    const QByteArray before = f.config.ImageBytes();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    EXPECT_EQ(f.watch->starts, 1);
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(f.ExchangeSends(13, ReadBlock(0x7F, "%!P_ZVK!%")));
    ASSERT_TRUE(f.ExchangeSends(13, ReadBlock(0x00, ExchangeImage().left(128))));
    ASSERT_TRUE(f.ExchangeSends(13, ReadBlock(0x01, ExchangeImage().mid(128, 128))));
    ASSERT_TRUE(WaitUntil([&] { return f.window.CGauge1()->value() == 256; }));
    EXPECT_EQ(f.watch->starts, 3); // the start, then each image block
    EXPECT_TRUE(f.window.isVisible());

    f.watch->Fire();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_EQ(f.transfer->transferMode, 0);
    EXPECT_TRUE(f.Logged("error LeGrava36 | LeGrava6"));
    EXPECT_EQ(f.config.ImageBytes(), before);
    EXPECT_TRUE(f.prompts.boxes.empty());
    // Nothing of the read is left on the link to repeat.
    EXPECT_TRUE(f.link->SendQueue().empty());
}

// A read that ends by itself stops its watch; a tick that comes anyway changes nothing.
TEST(TDumpE2prom, AFinishedReadIsNotEndedByItsWatch) {
    WindowFixture f;
    ASSERT_TRUE(f.transfer->StartE2promRead());
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(f.ServeImage(ExchangeImage()));
    ASSERT_TRUE(WaitUntil([&] { return f.window.Button1()->isEnabled(); }));
    EXPECT_FALSE(f.watch->Enabled());
    f.watch->enabled = true; // a tick already on its way
    f.watch->Fire();
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_FALSE(f.Logged("error LeGrava36 | LeGrava6"));
    f.window.Button1()->click();
    EXPECT_EQ(f.config.ImageBytes(), ExchangeImage());
}

// The close box during a read asks; No keeps the read waiting, Yes ends it and the link stops repeating
// its request.
TEST(TDumpE2prom, TheCloseBoxDuringAReadAsksAndYesEndsIt) {
    WindowFixture f;
    f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
    ASSERT_TRUE(f.transfer->StartE2promRead());
    EXPECT_EQ(f.window.windowModality(), Qt::ApplicationModal); // a read from the menu
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(77) == 1; }));

    f.prompts.answers = {false};
    EXPECT_FALSE(f.window.close());
    EXPECT_TRUE(f.window.isVisible());
    ASSERT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_EQ(f.prompts.boxes[0].kind, ScriptedPrompts::Kind::Question);
    EXPECT_EQ(f.prompts.boxes[0].text, "LeGrava25");
    EXPECT_EQ(f.prompts.boxes[0].caption, "LeGrava0");
    EXPECT_EQ(f.transfer->transferMode, 2);
    EXPECT_TRUE(f.watch->Enabled());
    EXPECT_EQ(f.link->SendQueue().size(), 1u);

    f.prompts.answers = {true};
    EXPECT_TRUE(f.window.close());
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_EQ(f.prompts.boxes.size(), 2u);
    EXPECT_EQ(f.transfer->transferMode, 0);
    EXPECT_FALSE(f.watch->Enabled());
    EXPECT_TRUE(f.link->SendQueue().empty());
    EXPECT_FALSE(f.host.timer.enabled);
    EXPECT_EQ(f.link->OnLine(), 1);
    EXPECT_FALSE(f.Logged("error LeGrava36 | LeGrava6")); // the user ended it: no error box
}

} // namespace
} // namespace rudavi::test
