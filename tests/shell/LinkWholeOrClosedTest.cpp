// The link is up or closed, never between: the main window on a pseudo-terminal against the fake
// exchange, with its own windows offscreen and its boxes scripted. A link-up that cannot finish ends as
// its Cancel ends it and says why and what to do; a dialog that needs the link goes with it; a transfer
// the user gives up leaves the line as its bound leaves it; the general reset leaves the port free.
#include "OperatorOnLineFixture.h"
#include "console/TFacilidades.h"
#include "console/TReset.h"
#include "console/TSenha.h"
#include "link/E2promTransfer.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "shell/MainWindowExchangeUtilities.h"
#include "shell/TDumpE2prom.h"
#include "shell/TTextReport.h"
#include "support/GrabbedBoxes.h"

#include <QLineEdit>
#include <QPushButton>

namespace rudavi::test {
namespace {

using Kind = ScriptedPrompts::Kind;

// The station is the operator position (the extension whose number-plan code is 0), which may read and
// write the configuration and reset the facilities.
class OperatorStationFixture : public OnLineMainWindowFixture {
protected:
    explicit OperatorStationFixture(OnLineOptions options) : OnLineMainWindowFixture(options) {}
    void SetUp() override {
        OnLineMainWindowFixture::SetUp();
        for (int slot = 0; slot < exchangeConfig.ExtensionCount(); ++slot)
            if (exchangeConfig.ExtensionCode(slot) == 0) return UseStation(slot);
        FAIL() << "no operator position in the image";
    }
};

class LinkWholeOrClosedTest : public OperatorOnLineFixture {
protected:
    TMainForm& StartWithWatch() {
        TMainForm& form = StartServer();
        auto owned = std::make_unique<ManualIntervalTimer>();
        transferWatch = owned.get();
        form.Transfer().SetSilenceWatch(std::move(owned));
        prompts_.boxes.clear();
        return form;
    }
    // The link is closed as the menus, the status bar and the port see it.
    void ExpectClosed(TMainForm& form) {
        EXPECT_EQ(form.LinkControl().Link(), nullptr);
        EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
        EXPECT_TRUE(form.MenuItem("AbreComunicacao1")->isEnabled());
        EXPECT_FALSE(form.MenuItem("Fecha1")->isEnabled());
        EXPECT_TRUE(form.StatusPanelText(1).isEmpty());
        EXPECT_FALSE(form.MenuItem("faciliades1")->isEnabled());
    }
    TDumpE2prom& DumpWindow(TMainForm& form) {
        auto* window = form.findChild<TDumpE2prom*>();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    ManualIntervalTimer* transferWatch = nullptr;
    // The facilities window's bound on the answer to its reset (it outlives the window).
    ManualIntervalTimer resetWait;
    BoxGrabber grabber{"LinkWholeOrClosed"};
};

// The link opens and the image read of the link-up goes out, but the exchange acknowledges it and
// never sends the image, or does not even acknowledge it; or the user gives the read up with the
// window's Cancel. Either way the link closes as the open-link window's Cancel closes it - "Abre
// Comunicação" enabled again, the port free, no console - and a silence is named in one error box that
// says what to do. The link then comes up as usual.
TEST_F(LinkWholeOrClosedTest, ALinkUpWhoseImageReadIsNotAnsweredEndsAsItsCancelEndsIt) {
    struct Row {
        const char* name;
        uint8_t answer; // to command 77
        bool cancel;
    };
    const Row rows[] = {
        {"acknowledged, never sent", kLinkAck, false},
        {"silent", FakeExchange::kSilent, false},
        {"cancelled by the user", kLinkAck, true},
    };
    TMainForm& form = StartWithWatch();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        exchange.ClearRecords();
        prompts_.boxes.clear();
        exchange.ScriptAnswers(kCmdImageReadStart, std::vector<uint8_t>(20, row.answer));
        form.MenuItem("AbreComunicacao1")->trigger();
        ASSERT_NE(form.LinkControl().Link(), nullptr);
        form.LinkControl().Timer1Timer();
        ASSERT_TRUE(WaitUntil([&] { return Sent(kCmdImageReadStart); }, kWindowLimitMs));
        TDumpE2prom& window = DumpWindow(form);
        ASSERT_TRUE(window.isVisible());
        ASSERT_NE(window.Button2(), nullptr);
        EXPECT_TRUE(window.Button2()->isEnabled());
        EXPECT_EQ(window.Button2()->text(), Text(form, 2, LangSection::GMss));
        grabber.Grab(window, std::string("read at link-up ") + row.name);
        EXPECT_TRUE(transferWatch->Enabled());
        EXPECT_EQ(transferWatch->Interval(), E2promTransfer::kSilenceMs);

        if (row.cancel) {
            prompts_.answers.push_back(true); // "interromper a leitura?"
            window.Button2()->click();
        } else {
            transferWatch->Fire();
        }
        ASSERT_TRUE(RunQueuedCalls());
        EXPECT_FALSE(window.isVisible());
        ExpectClosed(form);
        EXPECT_FALSE(form.LinkControl().AbreCom() && form.LinkControl().AbreCom()->isVisible());
        if (row.cancel) {
            ASSERT_EQ(prompts_.boxes.size(), 1u);
            EXPECT_EQ(prompts_.boxes[0].kind, Kind::Question);
        } else {
            ASSERT_EQ(prompts_.boxes.size(), 1u);
            const ScriptedPrompts::Box& box = prompts_.boxes[0];
            EXPECT_EQ(box.kind, Kind::Error);
            EXPECT_EQ(box.text, Text(form, 35, LangSection::LeGrava).arg(15));
            EXPECT_TRUE(box.text.contains("Abre Comunicação")) << box.text.toStdString();
            grabber.Grab(box, std::string("read at link-up unanswered ") + row.name);
        }
        // Nothing of the read is left on the line: the next opening is a link-up like any other.
        exchange.ClearRecords();
        LinkUp(form);
        EXPECT_FALSE(form.MenuItem("AbreComunicacao1")->isEnabled());
        EXPECT_TRUE(form.MenuItem("faciliades1")->isEnabled());
        form.MenuItem("Fecha1")->trigger();
        ASSERT_TRUE(RunQueuedCalls());
    }
}

// A write the exchange stops answering half-way, its third block never acknowledged: the user gives it
// up with the window's Cancel and says Yes, or waits out its bound. Either way the write leaves the
// line alike: the exchange is told that the transfer is over (0xFD 0xFE), the block is not sent again
// (nothing is left to repeat) and the next write goes out at once. The bound's box says what to do.
TEST_F(LinkWholeOrClosedTest, AStalledWriteTheUserCancelsLeavesTheLineAsItsBoundLeavesIt) {
    struct Row {
        const char* name;
        bool cancel;
    };
    TMainForm& form = StartWithWatch();
    LinkUp(form);
    for (const Row& row : {Row{"cancelled by the user", true}, Row{"its bound passed", false}}) {
        SCOPED_TRACE(row.name);
        exchange.ClearRecords();
        prompts_.boxes.clear();
        // The third block and every repeat of it unanswered.
        std::vector<uint8_t> answers(30, FakeExchange::kSilent);
        answers[0] = answers[1] = kLinkAck;
        exchange.ScriptAnswers(kCmdImageWriteBlock, answers);
        form.MenuItem("Gravaconfigurao1")->trigger();
        ASSERT_TRUE(WaitUntil([&] { return Sent(kCmdImageWriteStart); }, kWindowLimitMs));
        ASSERT_TRUE(line.ExchangeSends(kCmdTransferReady, {}, kWindowLimitMs)); // ready for the blocks
        ASSERT_TRUE(WaitUntil([&] { return line.FramesOf(kCmdImageWriteBlock) >= 3; }, kWindowLimitMs));
        TDumpE2prom& window = DumpWindow(form);
        ASSERT_TRUE(window.isVisible());
        EXPECT_TRUE(window.Button2()->isEnabled());
        EXPECT_EQ(window.Button2()->text(), Text(form, 2, LangSection::GMss));
        grabber.Grab(window, std::string("stalled write ") + row.name);

        if (row.cancel) {
            prompts_.answers.push_back(true); // "interromper assim mesmo?"
            window.Button2()->click();
        } else {
            transferWatch->Fire();
        }
        ASSERT_TRUE(RunQueuedCalls());
        ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(std::count(exchange.Controls().begin(), exchange.Controls().end(), kLinkEnd), 1);
        PabxLink* link = form.LinkControl().Link();
        ASSERT_NE(link, nullptr) << "the link stays up";
        EXPECT_TRUE(link->SendQueue().empty()) << "a block left to repeat every 1.5 s";
        EXPECT_FALSE(form.LinkControl().ComTimer().IsEnabled());
        EXPECT_FALSE(form.Transfer().WriteRunning());
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        if (row.cancel) {
            EXPECT_EQ(prompts_.boxes[0].kind, Kind::Question);
        } else {
            const ScriptedPrompts::Box& box = prompts_.boxes[0];
            EXPECT_EQ(box.kind, Kind::Error);
            EXPECT_EQ(box.text, Text(form, 37, LangSection::LeGrava).arg(15));
            EXPECT_TRUE(box.text.contains("Grava Configuração")) << box.text.toStdString();
            grabber.Grab(box, "stalled write, its bound passed");
        }

        // The next write goes out at once and runs to its end.
        exchange.ClearScript();
        exchange.ClearRecords();
        prompts_.boxes.clear();
        form.MenuItem("Gravaconfigurao1")->trigger();
        ASSERT_TRUE(Heard(form, 1));
        EXPECT_EQ(exchange.Frames().front().command, kCmdImageWriteStart);
        ASSERT_TRUE(line.ExchangeSends(kCmdTransferReady, {}, kWindowLimitMs));
        ASSERT_TRUE(WaitUntil([&] { return !form.Transfer().WriteRunning(); }, kWindowLimitMs));
        EXPECT_EQ(line.FramesOf(kCmdImageWriteBlock), 58u);
        // Done: nothing is left to cancel, and OK closes the window.
        EXPECT_TRUE(window.Button1()->isEnabled());
        EXPECT_FALSE(window.Button2()->isEnabled());
        grabber.Grab(window, std::string("the next write finished, after one ") + row.name);
        window.Button1()->click();
        EXPECT_FALSE(window.isVisible());
    }
}

// "Reiniciar" of the facilities window, answered Yes: the exchange takes the frame, refuses it, or says
// nothing. "As facilidades da central foram reiniciadas." comes only once the exchange has taken it; a
// refusal or the silence gets an error box instead, the silence after its bound, and the unanswered
// request leaves the line.
TEST_F(LinkWholeOrClosedTest, TheFacilitiesResetIsSaidDoneOnlyOnceTheExchangeHasTakenIt) {
    struct Row {
        const char* name;
        uint8_t answer; // to the reset's frame
        ScriptedPrompts::Kind kind;
        int text;
    };
    const Row rows[] = {
        {"taken", kLinkAck, Kind::Information, 73},
        {"refused", kLinkEnd, Kind::Error, 93},
        {"unanswered", FakeExchange::kSilent, Kind::Error, 92},
    };
    TMainForm& form = StartServer();
    LinkUp(form);
    TFacilidades* window = OpenFacilities(form);
    ASSERT_NE(window, nullptr);
    window->SetResetWaitTimer(&resetWait);
    const QByteArray reset(1, char(10));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        exchange.ClearScript();
        exchange.ClearRecords();
        prompts_.boxes.clear();
        exchange.ScriptAnswers(kCmdFacility, std::vector<uint8_t>(20, row.answer));
        prompts_.answers.push_back(true); // "reiniciar todas as facilidades?"
        window->Breset->click();
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Question);
        EXPECT_TRUE(resetWait.Enabled());
        EXPECT_EQ(resetWait.Interval(), TFacilidades::kResetAnswerLimitMs);
        timer.Fire(); // the facility queue's tick hands it to the link
        ASSERT_TRUE(WaitUntil([&] { return Sent(kCmdFacility); }, kWindowLimitMs));
        EXPECT_EQ(exchange.Frames().front(), Frame(kCmdFacility, reset));
        ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
        ASSERT_TRUE(RunQueuedCalls());
        if (row.answer == FakeExchange::kSilent) {
            EXPECT_EQ(prompts_.boxes.size(), 1u) << "nothing said before the exchange answered";
            resetWait.Fire();
            ASSERT_TRUE(RunQueuedCalls());
        }
        EXPECT_FALSE(resetWait.Enabled());
        ASSERT_EQ(prompts_.boxes.size(), 2u);
        const ScriptedPrompts::Box& box = prompts_.boxes[1];
        EXPECT_EQ(box.kind, row.kind);
        QString expected = Text(form, row.text, LangSection::Facilidades);
        if (row.text == 92) expected = expected.arg(5);
        EXPECT_EQ(box.text, expected);
        grabber.Grab(box, std::string("facilities reset ") + row.name);
        EXPECT_TRUE(form.LinkControl().Link()->SendQueue().empty());
        // Nothing waits on the line: the next command goes out at once.
        exchange.ClearScript();
        exchange.ClearRecords();
        SendToPabx(form.LinkControl().Link(), kCmdIdentify, {});
        ASSERT_TRUE(Heard(form, 1));
        while (timer.enabled) timer.Fire();
    }
}

// The password dialog of "Grava Configuração" has sent the digits when the line fails (the adapter
// pulled out). The dialog goes with the link: one box names the failed line, the wait for the
// exchange's answer ends with it (no second box when its bound would have passed) and nothing is
// written. Shown again with no link (a dialog opened as the link went), its OK says that it cannot
// act instead of doing nothing.
class PasswordUnderAFailingLineTest : public OperatorStationFixture {
protected:
    PasswordUnderAFailingLineTest() : OperatorStationFixture({}) {}
    // The dialog's bound on the exchange's answer (it outlives the dialog).
    ManualIntervalTimer replyLimit;
};

TEST_F(PasswordUnderAFailingLineTest, ThePasswordDialogGoesWithTheLink) {
    TMainForm& form = StartServer();
    LinkUp(form);
    prompts_.boxes.clear();
    BoxGrabber grabber("LinkWholeOrClosed");
    TSenha* senha = nullptr;
    bool shownAfterTheFailure = true;
    form.RunModal = [&](QDialog& dialog) {
        senha = dynamic_cast<TSenha*>(&dialog);
        if (!senha) {
            ADD_FAILURE() << "not the password dialog";
            return int(QDialog::Rejected);
        }
        senha->SetReplyLimitTimer(&replyLimit);
        dialog.show();
        senha->EBsenha->setText(QStringLiteral("1234"));
        senha->Button2->click();
        EXPECT_TRUE(WaitUntil([&] { return Sent(kCmdFacility); }, kWindowLimitMs));
        EXPECT_TRUE(replyLimit.Enabled());
        line.Detach();
        line.pty.CloseMaster();
        EXPECT_TRUE(WaitUntil([&] { return form.LinkControl().Link() == nullptr; }, kWindowLimitMs));
        EXPECT_TRUE(RunQueuedCalls());
        shownAfterTheFailure = dialog.isVisible();
        EXPECT_FALSE(replyLimit.Enabled());
        replyLimit.Fire(); // a tick already on its way says nothing
        EXPECT_TRUE(RunQueuedCalls());
        return dialog.result();
    };
    form.MenuItem("Gravaconfigurao1")->trigger();
    ASSERT_NE(senha, nullptr);
    EXPECT_FALSE(shownAfterTheFailure);
    EXPECT_FALSE(form.Transfer().WriteRunning());
    EXPECT_EQ(line.FramesOf(kCmdImageWriteStart), 0u);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
    EXPECT_TRUE(prompts_.boxes[0].text.contains("Abre Comunicação"));
    grabber.Grab(prompts_.boxes[0], "password dialog, the line failed");
    EXPECT_TRUE(form.MenuItem("AbreComunicacao1")->isEnabled());
    EXPECT_FALSE(form.MenuItem("Fecha1")->isEnabled());

    // Without a link the dialog's OK says so and the dialog ends.
    prompts_.boxes.clear();
    bool shownAfterOk = true;
    form.RunModal = [&](QDialog& dialog) {
        dialog.show();
        senha->EBsenha->setText(QStringLiteral("1234"));
        senha->Button2->click();
        shownAfterOk = dialog.isVisible();
        return dialog.result();
    };
    EXPECT_FALSE(form.ConsolePart().Password().AskPassword(0));
    EXPECT_FALSE(shownAfterOk);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
    EXPECT_EQ(prompts_.boxes[0].text, form.Shell().GetLangText(16, int(LangSection::Senha)));
    grabber.Grab(prompts_.boxes[0], "password dialog without a link");
}

} // namespace
} // namespace rudavi::test
