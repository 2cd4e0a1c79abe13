// The transfer window offscreen, driven by a real transfer over a pseudo-terminal to the fake exchange:
// what it shows, its OK button, and its close box during a write.
#include "shell/TDumpE2prom.h"
#include "link/TransferFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

struct WindowFixture : TransferFixture {
    TDumpE2prom window{*transfer};

    // The exchange answers command 14 with 15 once it is ready for the blocks.
    void ExchangeReady() {
        ASSERT_TRUE(WaitUntil([&] { return FramesOf(14) == 1 && link->sendQueue.empty(); }));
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
    EXPECT_TRUE(f.window.Animate1()->isVisible());
    EXPECT_EQ(f.window.CGauge1()->maximum(), 7312);
    EXPECT_EQ(f.window.CGauge1()->value(), 0);

    f.ExchangeReady();
    ASSERT_TRUE(WaitUntil([&] { return f.window.Button1()->isEnabled(); }, 5000));
    EXPECT_EQ(f.window.CGauge1()->value(), 7312);
    EXPECT_EQ(f.window.Label1()->text(), "LeGrava9");
    EXPECT_FALSE(f.window.Animate1()->isVisible());

    f.window.Button1()->click();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_TRUE(f.Logged("RestauraTela1Click"));
    EXPECT_EQ(f.transfer->transferMode, 0);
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
    ASSERT_TRUE(WaitUntil([&] { return f.FramesOf(16) == 58 && f.link->sendQueue.empty(); }, 5000));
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
    ASSERT_TRUE(WaitUntil([&] { return f.link->e2pBlock == kSignatureBlock; }));
    ASSERT_TRUE(f.ServeImage(ExchangeImage()));
    ASSERT_TRUE(WaitUntil([&] { return !f.window.isVisible(); }));
    EXPECT_EQ(f.config.ImageBytes(), ExchangeImage());
    EXPECT_TRUE(f.prompts.boxes.empty());
}

TEST(TDumpE2prom, ARefusedReadClosesTheWindow) {
    WindowFixture f;
    ASSERT_TRUE(f.transfer->StartE2promRead());
    ASSERT_TRUE(WaitUntil([&] { return f.link->e2pBlock == kSignatureBlock; }));
    ASSERT_TRUE(f.ExchangeSends(13, ReadBlock(0x7F, "no signature")));
    ASSERT_TRUE(WaitUntil([&] { return !f.window.isVisible(); }));
    EXPECT_TRUE(f.prompts.boxes.empty()); // the refusal box is the link's, not the close box's
    EXPECT_TRUE(f.Logged("error LeGrava5 | LeGrava6"));
}

} // namespace
} // namespace rudavi::test
