// The loop-back test of the serial port, run from the settings dialog on a pseudo-terminal: the test
// plays the plug (echoing the text, staying silent, or echoing it twice); the two timers are fired by
// hand.
#include "FakeSettingsHost.h"
#include "config/ScriptedPrompts.h"
#include "shell/TCfg_Ini.h"
#include "shell/TTesteLoop.h"
#include "support/ManualIntervalTimer.h"
#include "support/PtyPair.h"
#include "support/Wait.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace rudavi;
using test::ManualIntervalTimer;
using test::ScriptedPrompts;

namespace {

const QByteArray kText = "01234567890ABCDEFGHIJKLMNOPQRSTUVXYWZabcdefghijklmnopqrstuvwxyz";

class LoopTestTest : public ::testing::Test {
protected:
    void Open(const QString& portName, bool answerOk = true) {
        host.settings.Rede = false;
        host.settings.Server = true;
        host.settings.SerialMaster = 1;
        host.settings.SerialPort = portName;
        dialog = std::make_unique<TCfg_Ini>(host, prompts);
        dialog->FormShow();
        dialog->PrepareLoopTest = [this](TTesteLoop& form) {
            auto t1 = std::make_unique<ManualIntervalTimer>();
            auto t2 = std::make_unique<ManualIntervalTimer>();
            timer1 = t1.get();
            timer2 = t2.get();
            form.SetTimers(std::move(t1), std::move(t2));
        };
        // The main window's received-data handler: the bytes go to the test while its window shows.
        host.port.OnRxChar = [this](TCustomSerialPort&, int count) {
            TTesteLoop* form = dialog->LoopTestForm();
            if (form && form->isVisible()) form->LoopTestReceive(count);
        };
        prompts.answers = {answerOk};
        dialog->Button5Click();
        form = dialog->LoopTestForm();
    }
    // The window has closed and gone.
    bool Gone() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog->LoopTestForm() == nullptr;
    }
    // Sends the text and, as the plug, echoes `echo`; then the 3 s pass and the result is shown.
    void RunWithEcho(const QList<QByteArray>& echo) {
        timer1->Fire(); // opens the port
        ASSERT_TRUE(host.port.Connected());
        EXPECT_EQ(pty.SlaveSpeed(), 38400);
        EXPECT_TRUE(timer2->enabled);
        timer1->Fire(); // sends the text
        EXPECT_EQ(pty.Read(kText.size()), kText);
        timer1->Fire(); // waiting
        QByteArray sent;
        for (const QByteArray& piece : echo) {
            pty.Write(piece);
            sent += piece;
            EXPECT_TRUE(test::WaitUntil([&] { return form->Received().size() >= sent.size(); }));
        }
        EXPECT_EQ(form->Received(), sent);
        test::RunEventLoopFor(50);
        timer2->Fire();
        EXPECT_FALSE(timer2->enabled);
        timer1->Fire(); // the result
        timer1->Fire(); // closes
        EXPECT_TRUE(Gone());
    }

    test::PtyPair pty;
    test::FakeSettingsHost host;
    ScriptedPrompts prompts;
    std::unique_ptr<TCfg_Ini> dialog;
    TTesteLoop* form = nullptr;
    ManualIntervalTimer* timer1 = nullptr;
    ManualIntervalTimer* timer2 = nullptr;
};

TEST_F(LoopTestTest, AnEchoedTextPasses) {
    Open(pty.SlavePath());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(dialog->isEnabled()); // the settings dialog is out of use while the test runs
    EXPECT_EQ(form->Panel1->text(), host.Text(34, LangSection::IniCfg));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, ScriptedPrompts::Kind::Question);
    EXPECT_EQ(prompts.boxes[0].text, host.Text(31, LangSection::IniCfg));
    EXPECT_TRUE(timer1->enabled);
    EXPECT_FALSE(timer2->enabled);

    RunWithEcho({kText.left(20), kText.mid(20)}); // the echo may come back in pieces
    ASSERT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(prompts.boxes[1].kind, ScriptedPrompts::Kind::Information);
    EXPECT_EQ(prompts.boxes[1].text, host.Text(32, LangSection::IniCfg));
}

TEST_F(LoopTestTest, TheResultFollowsWhatCameBack) {
    struct Case {
        const char* name;
        QByteArray echo;
        ScriptedPrompts::Kind kind;
        int number;
    };
    const Case cases[] = {
        {"echoed once", kText, ScriptedPrompts::Kind::Information, 32},
        {"no plug", {}, ScriptedPrompts::Kind::Error, 33},
        {"echoed twice", kText + kText, ScriptedPrompts::Kind::Error, 33},
        {"one byte changed", QByteArray(kText).replace(10, 1, "a"), ScriptedPrompts::Kind::Error, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pty.ReadAvailable();
        prompts.boxes.clear();
        Open(pty.SlavePath());
        ASSERT_NE(form, nullptr);
        RunWithEcho(c.echo.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{c.echo});
        ASSERT_EQ(prompts.boxes.size(), 2u);
        EXPECT_EQ(prompts.boxes[1].kind, c.kind);
        EXPECT_EQ(prompts.boxes[1].text, host.Text(c.number, LangSection::IniCfg));
        EXPECT_EQ(prompts.boxes[1].caption, "Rudavi");
        EXPECT_TRUE(dialog->isEnabled());
        // The port stays open on the tested port at 38400 bit/s.
        EXPECT_TRUE(host.port.Connected());
        EXPECT_EQ(host.port.Port(), pty.SlavePath());
        host.port.Close();
    }
}

TEST_F(LoopTestTest, CancelAtTheQuestionClosesWithoutTouchingThePort) {
    Open(pty.SlavePath(), false);
    ASSERT_NE(form, nullptr);
    timer1->Fire();
    EXPECT_TRUE(Gone());
    EXPECT_FALSE(host.port.Connected());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(prompts.boxes.size(), 1u);
}

TEST_F(LoopTestTest, APortThatCannotBeOpenedIsReportedOnceAndTheTestEnds) {
    Open(QStringLiteral("/dev/ttyRudaviMissing7"));
    ASSERT_NE(form, nullptr);
    timer1->Fire();
    ASSERT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(prompts.boxes[1].kind, ScriptedPrompts::Kind::Error);
    EXPECT_TRUE(prompts.boxes[1].text.contains("ttyRudaviMissing7"));
    EXPECT_FALSE(timer1->enabled);
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_FALSE(host.port.Connected());
}

} // namespace
