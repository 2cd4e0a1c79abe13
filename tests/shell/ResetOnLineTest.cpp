// The general reset from the main window over a pseudo-terminal against the fake exchange: the reset
// window writes its one-byte request on the line at each tick of its 100 ms timer (ticked by the test),
// and the exchange's command 50 reaches it through the program's own link and dispatcher - 'R' stops
// the request, 'A' ends the window with the post window shown; with no answer the 30-second limit ends
// it.
#include "MainWindowFixture.h"
#include "console/TReset.h"
#include "link/LinkTexts.h"
#include "link/PabxLink.h"
#include "shell/TTextReport.h"
#include "support/ExchangeLine.h"
#include "support/GrabbedBoxes.h"
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace rudavi::test {
namespace {

constexpr int kWindowLimitMs = 5000;

class ResetOnLineTest : public MainWindowFixture {
protected:
    TMainForm& StartServer(const QString& port = {}) {
        SetUpStation(QStringLiteral("[CFG]\nPabx=130\nLanguage=0\nrede=0\n[Serial]\nPort=%1\n")
                         .arg(port.isEmpty() ? line.PortPath() : port)
                         .toUtf8());
        TMainForm& form = Start();
        form.show();
        QApplication::processEvents();
        prompts_.boxes.clear();
        return form;
    }
    // The reset window as the main window shows it, its timers the test's, the exchange detached from
    // the line while the window's requests are read off it; then `answer` runs while it still shows.
    void RunReset(TMainForm& form, const std::function<void(QDialog&)>& answer) {
        form.RunModal = [this, answer](QDialog& dialog) {
            auto* reset = dynamic_cast<TReset*>(&dialog);
            if (!reset) {
                ADD_FAILURE() << "not the reset window";
                return 0;
            }
            reset->SetTimers(&repeat, &limit);
            line.Detach();
            dialog.show();
            for (int i = 0; i < kTicks; ++i) repeat.Fire();
            WaitUntil(
                [&] {
                    heard += line.TakeHeard();
                    return heard.size() >= kTicks;
                },
                kWindowLimitMs);
            line.Attach();
            answer(dialog);
            return dialog.result();
        };
        form.ExchangeUtilities().ResetGeral1Click();
    }
    QString Text(TMainForm& form, int number) const { return form.Shell().GetLangText(number, kLangGMss); }

    static constexpr int kTicks = 10;
    ExchangeLine line;
    FakeExchange& exchange = line.exchange;
    ManualIntervalTimer repeat;
    ManualIntervalTimer limit;
    QByteArray heard;
};

TEST_F(ResetOnLineTest, TheExchangesCommand50StopsTheRequestAndEndsTheWindow) {
    TMainForm& form = StartServer();
    bool repeatingAfterTaken = true;
    bool shownAfterTaken = false;
    bool shownAfterDone = true;
    RunReset(form, [&](QDialog& dialog) {
        ASSERT_TRUE(line.ExchangeSends(50, QByteArray("R")));
        repeatingAfterTaken = repeat.enabled;
        shownAfterTaken = dialog.isVisible();
        repeat.Fire(); // a tick already queued goes nowhere
        ASSERT_TRUE(line.ExchangeSends(50, QByteArray("A")));
        shownAfterDone = !WaitUntil([&] { return !dialog.isVisible(); }, kWindowLimitMs);
    });
    ASSERT_NE(form.LinkControl().Link(), nullptr) << "a listening link carries the reset";
    EXPECT_EQ(form.LinkControl().Link()->OwnAddress(), kListeningAddress);
    // The request: one byte '1' a tick, not framed.
    EXPECT_EQ(heard, QByteArray(kTicks, '1'));
    EXPECT_FALSE(repeatingAfterTaken);
    EXPECT_TRUE(shownAfterTaken) << "'R' only stops the request";
    EXPECT_FALSE(shownAfterDone);
    EXPECT_FALSE(limit.enabled);
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_TRUE(exchange.Frames().empty()) << "no frame of the PC's own during the reset";
    QApplication::processEvents();
    // The wait box of the window, then the end of the reset from the link.
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[0].text, Text(form, 11));
    EXPECT_EQ(prompts_.boxes[1].text, Text(form, 12));
    EXPECT_FALSE(prompts_.boxes[1].text.isEmpty());
    ASSERT_NE(form.Post(), nullptr);
    EXPECT_TRUE(form.Post()->isVisible());
}

TEST_F(ResetOnLineTest, WithoutAnAnswerTheLimitEndsTheWindow) {
    TMainForm& form = StartServer();
    int result = -1;
    RunReset(form, [&](QDialog& dialog) {
        ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
        limit.Fire();
        result = dialog.result();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(heard, QByteArray(kTicks, '1'));
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(repeat.enabled);
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[1].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(prompts_.boxes[1].text, Text(form, 140).arg(30));
    EXPECT_FALSE(form.Post()->isVisible());
}

// The general reset ends - done ('A'), not done within its bound, or given up with the window's
// Cancel - and the exchange's adapter is then replaced: the same port name, a new device behind it.
// The first "Abre Comunicação" opens the new device, with no box: the reset's listening link held the
// old one only while the reset, or the post window that shows the exchange's start-up report after it,
// needed it. A reset that did not end leaves the port closed at once, and says so with an error box
// that says what to do.
class ResetThenNewDeviceTest : public ResetOnLineTest {
protected:
    enum class End { Done, NotDone, Cancelled };
    void ResetThenNewDevice(End end) {
        const QString portName = devices.path() + QStringLiteral("/ttyPABX");
        ASSERT_TRUE(QFile::link(line.PortPath(), portName));
        TMainForm& form = StartServer(portName);
        RunReset(form, [&](QDialog& dialog) {
            BoxGrabber("Reset").Grab(dialog, "the window waits");
            switch (end) {
            case End::Done:
                EXPECT_TRUE(line.ExchangeSends(50, QByteArray("A")));
                EXPECT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }, kWindowLimitMs));
                break;
            case End::NotDone:
                limit.Fire();
                break;
            case End::Cancelled:
                CancelReset(dynamic_cast<TReset&>(dialog));
                break;
            }
        });
        ASSERT_TRUE(RunQueuedCalls());
        if (end == End::Done) {
            EXPECT_TRUE(form.Post()->isVisible()) << "listening for the exchange's start-up report";
        } else {
            EXPECT_EQ(form.LinkControl().Link(), nullptr);
            EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
        }
        if (end == End::NotDone) {
            ASSERT_EQ(prompts_.boxes.size(), 2u);
            EXPECT_EQ(prompts_.boxes[1].kind, ScriptedPrompts::Kind::Error);
            EXPECT_EQ(prompts_.boxes[1].text, Text(form, 140).arg(30));
            BoxGrabber("Reset").Grab(prompts_.boxes[1], "not done");
        }

        // The adapter is pulled out and another one plugged in under the same name.
        line.Detach();
        line.pty.CloseMaster();
        ExchangeLine again;
        ASSERT_TRUE(QFile::remove(portName));
        ASSERT_TRUE(QFile::link(again.PortPath(), portName));
        RunEventLoopFor(50);
        ASSERT_TRUE(RunQueuedCalls());
        prompts_.boxes.clear();
        form.MenuItem("AbreComunicacao1")->trigger();
        ASSERT_TRUE(RunQueuedCalls());
        EXPECT_TRUE(prompts_.boxes.empty()) << prompts_.boxes[0].text.toStdString();
        ASSERT_NE(form.LinkControl().Link(), nullptr);
        EXPECT_EQ(form.LinkControl().Link()->OwnAddress(), kServerStationAddress);
        EXPECT_TRUE(form.LinkControl().ComPort1.Connected());
        ASSERT_TRUE(form.LinkControl().Timer1.isActive());
        form.LinkControl().Timer1Timer();
        EXPECT_TRUE(WaitUntil([&] { return again.FramesOf(77) > 0; }, kWindowLimitMs)); // the link-up's read
        EXPECT_FALSE(form.LinkControl().Link()->LineHasFailed());
        form.LinkControl().Fecha1Click();
        ASSERT_TRUE(RunQueuedCalls());
    }
    static void CancelReset(TReset& reset) {
        ASSERT_NE(reset.Button1, nullptr);
        reset.Button1->click();
    }

    QTemporaryDir devices;
};

TEST_F(ResetThenNewDeviceTest, Done) {
    ResetThenNewDevice(End::Done);
}
TEST_F(ResetThenNewDeviceTest, NotDone) {
    ResetThenNewDevice(End::NotDone);
}
TEST_F(ResetThenNewDeviceTest, Cancelled) {
    ResetThenNewDevice(End::Cancelled);
}

} // namespace
} // namespace rudavi::test
