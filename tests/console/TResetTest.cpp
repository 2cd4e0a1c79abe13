// The general-reset window on the main window's serial port, opened on a pseudo-terminal whose far end
// reads what the window writes; its two timers are ticked by hand. The console hands the exchange's
// command 50 on to it while it shows.
#include "console/TReset.h"
#include "FakeConsoleHost.h"
#include "config/ScriptedPrompts.h"
#include "console/OperatorConsole.h"
#include "link/TSerialPort.h"
#include "support/ManualIntervalTimer.h"
#include "support/PtyPair.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

class TResetTest : public ::testing::Test {
protected:
    TResetTest() {
        port.SetPort(pty.SlavePath());
        port.SetBaudRate(br38400);
        window.SetTimers(&repeat, &limit);
        console.SetResetWindow(&window);
    }
    ~TResetTest() override { console.SetResetWindow(nullptr); }

    static QString Text(int number, LangSection section) {
        return QStringLiteral("%1 %2").arg(int(section)).arg(number);
    }
    void Tick(int times) {
        for (int i = 0; i < times; ++i) repeat.Fire();
    }

    PtyPair pty;
    TSerialPort port;
    ScriptedPrompts prompts;
    ManualIntervalTimer repeat;
    ManualIntervalTimer limit;
    TReset window{port, &TResetTest::Text, prompts};
    FakeConsoleHost host;
    OperatorConsole console{host};
    ConsoleDialogs& dialogs = console;
};

TEST_F(TResetTest, ShowingAsksTheOperatorToWaitAndStartsBothTimers) {
    port.Open();
    window.show();
    EXPECT_EQ(window.Panel1->text(), QStringLiteral("0 10"));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("0 11"));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Rudavi"));
    EXPECT_TRUE(repeat.enabled);
    EXPECT_TRUE(limit.enabled);
    EXPECT_EQ(repeat.interval, 100);
    EXPECT_EQ(limit.interval, 30000);
    window.reject();
}

TEST_F(TResetTest, EachTickWritesTheRequestUnframedUntilTheExchangeTakesIt) {
    port.Open();
    window.show();
    Tick(10);
    EXPECT_EQ(pty.Read(10), QByteArray(10, '1'));
    // Command 50 'R': the request is taken.
    dialogs.StopResetTimer1();
    Tick(3);
    EXPECT_TRUE(pty.ReadAvailable().isEmpty());
    EXPECT_TRUE(window.isVisible());
    // Command 50 'A': the reset is over and the window closes.
    dialogs.StopResetTimer2();
    dialogs.CloseResetWindow();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(limit.enabled);
    EXPECT_EQ(prompts.boxes.size(), 1u);
}

TEST_F(TResetTest, TheLimitEndsAResetThatNeverEnds) {
    port.Open();
    window.show();
    Tick(5);
    limit.Fire();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(repeat.enabled);
    ASSERT_EQ(prompts.boxes.size(), 2u);
    // A failure: the error icon, and the text that names the bound and what to do.
    EXPECT_EQ(prompts.boxes[1].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(prompts.boxes[1].text, QStringLiteral("0 140"));
    EXPECT_EQ(pty.Read(5), QByteArray(5, '1'));
}

// Cancel gives the wait up at once: the requests stop, the window closes as at its bound, and no box
// says anything more.
TEST_F(TResetTest, CancelEndsTheWaitWithoutABox) {
    port.Open();
    window.show();
    EXPECT_EQ(window.Button1->text(), QStringLiteral("0 2"));
    Tick(3);
    window.Button1->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(repeat.enabled);
    EXPECT_FALSE(limit.enabled);
    EXPECT_EQ(prompts.boxes.size(), 1u); // only the request to wait
    EXPECT_EQ(pty.Read(3), QByteArray(3, '1'));
    Tick(2);
    EXPECT_TRUE(pty.ReadAvailable().isEmpty());
}

TEST_F(TResetTest, AClosedPortGetsNoWritesAndNoBoxes) {
    window.show();
    Tick(10);
    EXPECT_TRUE(pty.ReadAvailable().isEmpty());
    EXPECT_EQ(prompts.boxes.size(), 1u); // only the request to wait
    limit.Fire();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(prompts.boxes.size(), 2u);
}

TEST_F(TResetTest, WithNoWindowShownTheExchangesAnswersAreDropped) {
    console.SetResetWindow(nullptr);
    dialogs.StopResetTimer1();
    dialogs.StopResetTimer2();
    dialogs.CloseResetWindow();
    EXPECT_FALSE(repeat.enabled);
}

} // namespace
} // namespace rudavi::test
