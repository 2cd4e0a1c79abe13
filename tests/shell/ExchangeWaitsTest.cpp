// The waits on the exchange's answer, on the program's real serial port against the fake exchange on a
// pseudo-terminal: an exchange that falls silent ends each wait within the bound written in the code,
// with a box that names the silence, and the line is free for the next command. The bounds are the
// dialogs' own timers, fired by hand.
#include "LinkControlHarness.h"
#include "console/PasswordDialogHost.h"
#include "console/TSenha.h"
#include "link/E2promTransfer.h"
#include "link/PabxCommands.h"
#include "shell/TAbreCom.h"
#include "support/ManualIntervalTimer.h"

#include <QLineEdit>
#include <QPushButton>

namespace rudavi::test {
namespace {

using Kind = ScriptedPrompts::Kind;
constexpr int kLimitMs = LinkControlHarness::kLimitMs;

class ExchangeWaitsTest : public ::testing::Test, public PasswordDialogHost {
protected:
    ExchangeWaitsTest() {
        password.SetAcceptTimer(&accept);
        password.SetReplyLimitTimer(&replyLimit);
    }
    PabxLink* CurrentLink() override { return h.Link(); }
    bool ModemMode() const override { return false; }
    bool WaitFor(const std::function<bool()>& done) { return WaitUntil(done, kLimitMs); }
    // The programming password typed and sent with OK, as the write of the configuration asks it.
    void SendPassword() {
        password.SetMode(0);
        password.show();
        password.EBsenha->setText(QStringLiteral("1234"));
        password.Button2->click();
    }

    LinkControlHarness h;
    FakeExchange& exchange = h.exchange;
    ManualIntervalTimer accept;
    ManualIntervalTimer replyLimit;
    TSenha password{*this,
                    [this](int number, LangSection section) { return h.lang.GetLangText(number, section); },
                    h.prompts, h.notices};
};

// The exchange acknowledges the password's command 54 and then says nothing, or does not even
// acknowledge it: the dialog's wait ends at its bound with a box naming the silence, the dialog stays
// usable (OK sends the digits again, Cancel leaves), and the next command goes out.
TEST_F(ExchangeWaitsTest, ThePasswordDialogsWaitEndsAtItsBoundAndTheLineIsFree) {
    EXPECT_EQ(TSenha::kReplyLimitMs, 5000);
    struct Row {
        const char* name;
        uint8_t answer; // to command 54
    };
    h.LinkUp();
    for (const Row& row :
         {Row{"acknowledged, never answered", kLinkAck}, Row{"silent", FakeExchange::kSilent}}) {
        SCOPED_TRACE(row.name);
        exchange.ClearRecords();
        exchange.ScriptAnswers(kCmdFacility, {row.answer});
        h.prompts.boxes.clear();

        SendPassword();
        ASSERT_TRUE(WaitFor([&] { return h.Sent(kCmdFacility); }));
        ASSERT_TRUE(h.line.RoundTrip(kLimitMs));
        EXPECT_TRUE(password.RequestOutstanding());
        EXPECT_TRUE(replyLimit.Enabled());
        EXPECT_EQ(replyLimit.Interval(), TSenha::kReplyLimitMs);
        EXPECT_EQ(h.Link()->FacilityReplyTag(), 1u);

        replyLimit.Fire();
        EXPECT_FALSE(replyLimit.Enabled());
        EXPECT_FALSE(password.RequestOutstanding());
        EXPECT_EQ(h.Link()->FacilityReplyTag(), 0u);
        EXPECT_TRUE(h.Link()->SendQueue().empty()); // an unanswered request no longer holds the line
        ASSERT_TRUE(RunQueuedCalls());
        ASSERT_EQ(h.prompts.boxes.size(), 1u);
        EXPECT_EQ(h.prompts.boxes[0].kind, Kind::Error);
        EXPECT_EQ(h.prompts.boxes[0].text, h.lang.GetLangText(15, LangSection::Senha).arg(5));
        EXPECT_TRUE(password.isVisible());

        // The next command goes out at once.
        exchange.ClearRecords();
        SendToPabx(h.Link(), kCmdIdentify, {});
        ASSERT_TRUE(WaitFor([&] { return h.Sent(kCmdIdentify); }));
        ASSERT_TRUE(h.line.RoundTrip(kLimitMs));

        // OK sends the digits again, and a new wait starts; Cancel leaves.
        password.Button2->click();
        EXPECT_TRUE(password.RequestOutstanding());
        EXPECT_TRUE(replyLimit.Enabled());
        password.Button3->click();
        EXPECT_FALSE(password.isVisible());
        EXPECT_FALSE(replyLimit.Enabled());
        EXPECT_EQ(h.Link()->FacilityReplyTag(), 0u);
        ASSERT_TRUE(WaitFor([&] { return h.Link()->SendQueue().empty(); }));
    }
}

// Every wait of the link's own windows on an exchange that falls silent at once: each one's bound is
// the one written in the code, and when it passes one box says so, nothing of the wait is left on the
// line and the next command goes out.
TEST_F(ExchangeWaitsTest, EachWaitOnASilentExchangeEndsAtItsBound) {
    auto owned = std::make_unique<ManualIntervalTimer>();
    ManualIntervalTimer& transferWatch = *owned;
    h.transfer->SetSilenceWatch(std::move(owned));
    struct Row {
        const char* name;
        int boundMs;
        std::function<void()> start;
        ManualIntervalTimer& watch;
        uint8_t command; // what the wait sent
    };
    const Row rows[] = {
        {"programming password", TSenha::kReplyLimitMs, [this] { SendPassword(); }, replyLimit, kCmdFacility},
        {"image read", E2promTransfer::kSilenceMs, [this] { EXPECT_TRUE(h.transfer->StartE2promRead()); },
         transferWatch, kCmdImageReadStart},
        {"image write", E2promTransfer::kSilenceMs, [this] { EXPECT_TRUE(h.transfer->StartE2promWrite()); },
         transferWatch, kCmdImageWriteStart},
    };
    h.LinkUp();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        exchange.ClearRecords();
        exchange.SetDefaultAnswer(FakeExchange::kSilent);
        h.prompts.boxes.clear();
        h.TakeLog();
        row.start();
        ASSERT_TRUE(WaitFor([&] { return h.Sent(row.command); }));
        EXPECT_TRUE(row.watch.Enabled());
        EXPECT_EQ(row.watch.Interval(), row.boundMs);
        EXPECT_LE(row.boundMs, 15000);

        row.watch.Fire();
        ASSERT_TRUE(RunQueuedCalls());
        // The password dialog's box through the window's notices, the transfer's through its own.
        const EventLog log = h.TakeLog();
        const auto transferBoxes = std::count_if(
            log.begin(), log.end(), [](const std::string& event) { return event.rfind("error ", 0) == 0; });
        EXPECT_EQ(h.prompts.boxes.size() + size_t(transferBoxes), 1u);
        EXPECT_FALSE(row.watch.Enabled());
        EXPECT_TRUE(h.Link()->SendQueue().empty());

        exchange.SetDefaultAnswer(kLinkAck);
        exchange.ClearRecords();
        SendToPabx(h.Link(), kCmdIdentify, {});
        ASSERT_TRUE(WaitFor([&] { return h.Sent(kCmdIdentify) && h.Link()->SendQueue().empty(); }));
        password.Button3->click();
    }
}

// After the image read the open-link window waits for the exchange's identification (command 57)
// within its bound. The exchange acknowledges everything and never identifies itself, or falls silent
// at the greeting (command 10): when the bound passes one box names the silence, and the link closes as
// the window's Cancel closes it (the unanswered greeting goes with it, the port is free, the menus are
// those of a closed link); "Abre Comunicação" then brings the link up again. Cancel before the bound
// still closes the link at once, with no box.
TEST_F(ExchangeWaitsTest, TheOpenLinkWindowsWaitForTheIdentificationEndsAtItsBound) {
    EXPECT_EQ(MainWindowLinkControl::kIdentificationWaitMs, 10000);
    struct Row {
        const char* name;
        bool silentAtTheGreeting;
        bool cancel;
    };
    const Row rows[] = {
        {"cancelled", false, true},
        {"acknowledged, never identified", false, false},
        {"silent at the greeting", true, false},
    };
    MainWindowLinkControl& control = h.Control();
    ManualIntervalTimer& watch = *h.identificationWatch;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        exchange.ClearRecords();
        h.prompts.boxes.clear();
        h.TakeLog();
        if (row.silentAtTheGreeting)
            exchange.ScriptAnswers(kCmdLinkHello, std::vector<uint8_t>(50, FakeExchange::kSilent));
        control.AbreComunicacao1Click();
        ASSERT_NE(h.Link(), nullptr);
        control.Timer1Timer(); // the 200 ms tick: the image read
        ASSERT_TRUE(
            WaitFor([&] { return h.Sent(kCmdImageReadStart) && h.Link()->E2pBlock() == kSignatureBlock; }));
        EXPECT_FALSE(watch.Enabled()); // the image read has its own bound
        ASSERT_TRUE(h.line.ServeImage(h.image, kLimitMs));
        ASSERT_TRUE(WaitFor([&] { return h.Sent(row.silentAtTheGreeting ? kCmdLinkHello : kCmdIdentify); }));
        ASSERT_TRUE(control.AbreCom()->isVisible());
        EXPECT_TRUE(watch.Enabled());
        EXPECT_EQ(watch.Interval(), MainWindowLinkControl::kIdentificationWaitMs);

        if (row.cancel)
            control.AbreCom()->Button1->click();
        else
            watch.Fire();
        ASSERT_TRUE(RunQueuedCalls());
        EXPECT_FALSE(watch.Enabled());
        EXPECT_EQ(h.Link(), nullptr);
        EXPECT_FALSE(control.ComPort1.Connected());
        EXPECT_FALSE(control.AbreCom()->isVisible());
        EXPECT_TRUE(h.Logged("closeWindows"));
        EXPECT_FALSE(h.Logged("showViewsAtLinkUp redraw")); // the link-up did not finish
        EXPECT_TRUE(h.chrome.Wanted("AbreComunicacao1"));
        EXPECT_EQ(h.chrome.stationPanels, false);
        if (row.cancel) {
            EXPECT_TRUE(h.prompts.boxes.empty());
        } else {
            ASSERT_EQ(h.prompts.boxes.size(), 1u);
            EXPECT_EQ(h.prompts.boxes[0].kind, Kind::Error);
            EXPECT_EQ(h.prompts.boxes[0].text, h.lang.GetLangText(122, LangSection::GMss).arg(10));
        }
        if (row.silentAtTheGreeting) continue; // the exchange stays silent
        // The program is usable: the link comes up again, and its identification ends the watch.
        exchange.ClearRecords();
        h.LinkUp();
        EXPECT_FALSE(watch.Enabled());
        EXPECT_TRUE(h.Logged("showViewsAtLinkUp redraw"));
        EXPECT_EQ(h.prompts.boxes.size(), row.cancel ? 0u : 1u);
        control.Fecha1Click();
        ASSERT_TRUE(RunQueuedCalls());
    }
}

} // namespace
} // namespace rudavi::test
