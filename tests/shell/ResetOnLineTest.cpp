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
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include <QApplication>

namespace rudavi::test {
namespace {

constexpr int kWindowLimitMs = 5000;

class ResetOnLineTest : public MainWindowFixture {
protected:
    TMainForm& StartServer() {
        SetUpStation(QStringLiteral("[CFG]\nPabx=130\nLanguage=0\nrede=0\n[Serial]\nPort=%1\n")
                         .arg(line.PortPath())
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
    EXPECT_EQ(prompts_.boxes[1].text, Text(form, 13));
    EXPECT_FALSE(form.Post()->isVisible());
}

} // namespace
} // namespace rudavi::test
