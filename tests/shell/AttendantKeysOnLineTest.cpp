// The attendant's keys from the main window's menu, over a pseudo-terminal against the fake exchange:
// the program comes on line with the exchange, and each key's frames reach the exchange - the single
// commands at once, the sequences one tick of the facility queue apart (the tick fired by the test).
#include "FakeWindows.h"
#include "OnLineMainWindowFixture.h"
#include "config/PabxConfig.h"
#include "console/TDial.h"
#include "console/TTransf.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "report/TRelat.h"
#include "shell/TAbreCom.h"
#include "shell/TTextReport.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include "console/FakeConsoleHost.h"
#include "support/LinkStates.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace rudavi::test {
namespace {

class AttendantKeysOnLineTest : public OnLineMainWindowFixture {
protected:
    AttendantKeysOnLineTest() : OnLineMainWindowFixture({.facilityTimer = true, .passwordPrompt = true}) {}

    // The link-up, the exchange's record of it cleared.
    void LinkUp(TMainForm& form) {
        OnLineMainWindowFixture::LinkUp(form);
        exchange.ClearRecords();
    }
    void Press(TMainForm& form, const char* item) {
        QAction* action = form.MenuItem(QString::fromLatin1(item));
        ASSERT_TRUE(action && action->isEnabled()) << item;
        action->trigger();
    }
    ExchangeFrame Frame(uint8_t command, const char* hex) const { return {command, kStationSlot, Hex(hex)}; }
};

TEST_F(AttendantKeysOnLineTest, TheSingleCommandKeysReachTheExchangeAtOnce) {
    TMainForm& form = StartServer();
    LinkUp(form);
    ASSERT_EQ(form.LinkControl().Link()->OwnAddress(), kStationSlot);
    // The compulsory-attendance key is offered to an attendant station only; its handler is the same.
    for (int i = 0; i < 3; ++i) form.ConsolePart().Keys().Atcompu1Click();
    for (int i = 0; i < 2; ++i) Press(form, "mute1");
    form.Config().SetFirstDigitMap("5 2 3 4 1 6 7 8 9 0 "); // the first digit 1 is dialled 5
    Press(form, "hora1");
    Press(form, "msgaux1");
    Press(form, "grava1");
    Press(form, "cancela1");
    // The service keys belong to the operator's own extension; this station is another one.
    form.Config().SetNightService(1);
    form.Config().SetTrexec(0);
    form.ConsolePart().Keys().noturno1Click();
    form.ConsolePart().Keys().trexec1Click();
    const std::vector<ExchangeFrame> expected = {
        Frame(54, "0D 01"), Frame(54, "0D 0A"), Frame(54, "0D 01"), Frame(35, "69"),
        Frame(35, "A0"),    Frame(35, "58 40"), Frame(35, "C9"),    Frame(63, "05"),
        Frame(23, ""),      Frame(54, "0B 0A"), Frame(54, "0C 01"),
    };
    ASSERT_TRUE(Heard(form, expected.size()));
    EXPECT_EQ(exchange.Frames(), expected);
    EXPECT_EQ(form.Config().IsNightService(), 0);
    EXPECT_NE(form.Config().IsTrexecOn(), 0);
    EXPECT_EQ(form.LinkControl().Link()->ConfigCurrent(), 0);
    EXPECT_FALSE(timer.enabled) << "no key of these goes through the facility queue";
}

// The lock key behind the password: the own extension's flag changes and the status events derive its
// state again, so that its cell shows it locked and then idle.
TEST_F(AttendantKeysOnLineTest, TheLockKeyShowsTheOwnExtensionLockedAndThenIdle) {
    TMainForm& form = StartServer();
    LinkUp(form);
    const uint8_t code = form.Config().ExtensionCode(kStationSlot);
    ASSERT_LT(code, StateTables::kExtensionCodes);
    ExtensionState& own = form.Tables().ExtensionStateTable[code];
    own = {kExtStateIdle, 0};
    form.ConsolePart().Keys().cadeado1Click();
    EXPECT_EQ(own.state, kExtStateLocked);
    form.ConsolePart().Keys().cadeado1Click();
    EXPECT_EQ(own.state, kExtStateIdle);
    EXPECT_EQ(password.modes, (std::vector<int>{1, 2}));
}

TEST_F(AttendantKeysOnLineTest, TheTrunkTestLeavesThroughTheQueueBehindThePassword) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.State().hookState = 1;
    password.ok = false;
    form.ConsolePart().Keys().tsttron1Click();
    EXPECT_EQ(form.State().hookState, 0) << "on hook at once";
    EXPECT_TRUE(exchange.Frames().empty());
    timer.Fire();
    ASSERT_TRUE(Heard(form, 1));
    EXPECT_EQ(exchange.Frames(), std::vector<ExchangeFrame>{Frame(34, "00")});

    exchange.ClearRecords();
    timer.Fire(); // the queue runs dry
    password.ok = true;
    form.ConsolePart().Keys().tsttron1Click();
    timer.Fire();
    ASSERT_TRUE(Heard(form, 1));
    EXPECT_EQ(exchange.Frames(), std::vector<ExchangeFrame>{Frame(35, "B9 A0")});
    timer.Fire();
    ASSERT_TRUE(Heard(form, 2));
    EXPECT_EQ(exchange.Frames(), (std::vector<ExchangeFrame>{Frame(35, "B9 A0"), Frame(34, "00")}));
    EXPECT_EQ(password.modes, (std::vector<int>{0, 0}));
}

TEST_F(AttendantKeysOnLineTest, ClosingThePostWindowOnLineGreetsTheExchangeOneTickLater) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.Shell().ShowPostWindow();
    form.Post()->Button1->click();
    QApplication::processEvents();
    EXPECT_TRUE(exchange.Frames().empty());
    EXPECT_TRUE(timer.enabled);
    timer.Fire();
    ASSERT_TRUE(Heard(form, 1));
    EXPECT_EQ(exchange.Frames().front().command, 10);
}

TEST_F(AttendantKeysOnLineTest, TheLockAndTrunkTestKeysAreOfferedWithThePasswordDialog) {
    TMainForm& form = StartServer();
    const auto built = [&](const char* item) {
        return form.MenuItem(QString::fromLatin1(item))->property("built").toBool();
    };
    form.ConsolePart().SetPasswordPrompt(nullptr); // the console's own password dialog
    EXPECT_TRUE(form.ConsolePart().Password().PasswordAvailable());
    EXPECT_TRUE(built("cadeado1"));
    EXPECT_TRUE(built("tsttron1"));
    for (const char* item : {"mute1", "hora1", "grava1", "Atcompu1", "noturno1", "msgaux1", "rmovext1"})
        EXPECT_TRUE(built(item)) << item;
    // The dial pad, the quick transfer, the facilities window and the divert are the program's own from
    // the start.
    EXPECT_TRUE(built("discagem1"));
    EXPECT_TRUE(built("transf1"));
    EXPECT_TRUE(built("faciliades1"));
    for (const char* item : {"despertador1", "volume1", "desvio1"}) EXPECT_TRUE(built(item)) << item;
    form.ConsolePart().SetPasswordPrompt(&password);
    EXPECT_TRUE(built("cadeado1"));
    EXPECT_TRUE(built("tsttron1"));
}

TEST_F(AttendantKeysOnLineTest, WithoutALinkTheKeysDoNothing) {
    TMainForm& form = StartServer();
    ASSERT_EQ(form.LinkControl().Link(), nullptr);
    form.ConsolePart().Keys().Atcompu1Click();
    form.ConsolePart().Keys().mute1Click();
    form.ConsolePart().Keys().hora1Click();
    form.ConsolePart().Keys().grava1Click();
    form.ConsolePart().Keys().rmovext1Click();
    form.ConsolePart().Keys().tsttron1Click();
    EXPECT_TRUE(password.modes.empty());
    EXPECT_FALSE(timer.enabled);
    EXPECT_EQ(form.State().facilityToggles, (std::array<uint8_t, 4>{1, 1, 1, 1}));
}

TEST_F(AttendantKeysOnLineTest, TypingOnTheMainWindowFillsTheDialPadAndAReleaseClosesThePopup) {
    TMainForm& form = StartServer();
    FakeDialPad pad;
    FakePopup popup;
    form.ConsolePart().SetDialWindow(&pad);
    form.ConsolePart().SetDetailPopup(&popup);
    QKeyEvent early(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(&form, &early);
    EXPECT_TRUE(pad.number.isEmpty()) << "no link yet";

    LinkUp(form);
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    QApplication::sendEvent(&form, &two);
    EXPECT_TRUE(pad.shown);
    EXPECT_EQ(pad.number, "2");

    const QPointF at(10, 10);
    QMouseEvent release(QEvent::MouseButtonRelease, at, form.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&form, &release);
    EXPECT_FALSE(popup.shown);
    form.ConsolePart().SetDialWindow(nullptr);
    form.ConsolePart().SetDetailPopup(nullptr);
}

// Digits typed while the configuration report has the focus dial, as in the main window: the report
// window's keys reach the dial pad through the program's own report host.
TEST_F(AttendantKeysOnLineTest, KeysTypedInTheReportWindowReachTheDialPad) {
    TMainForm& form = StartServer();
    auto* pad = dynamic_cast<TDial*>(form.ConsolePart().DialPad());
    ASSERT_NE(pad, nullptr);
    LinkUp(form);
    Press(form, "CfgTroncos1");
    auto* report = qobject_cast<TRelat*>(form.Views().ReportWindow());
    ASSERT_NE(report, nullptr);
    for (const char* digit : {"2", "0", "5"}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QString::fromLatin1(digit));
        QApplication::sendEvent(report, &key);
    }
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(pad->NumberText(), "205");
    // Several characters in one key event (pasted, or from an input method) all go, in order.
    QKeyEvent pasted(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("31#"));
    QApplication::sendEvent(report, &pasted);
    EXPECT_EQ(pad->NumberText(), "20531#");
}

TEST_F(AttendantKeysOnLineTest, TheHookKeyDialsTheNumberOnThePadOnce) {
    TMainForm& form = StartServer();
    auto* pad = dynamic_cast<TDial*>(form.ConsolePart().DialPad());
    ASSERT_NE(pad, nullptr) << "the program's own dial pad";
    LinkUp(form);
    form.State().hookState = 0;
    Press(form, "discagem1");
    ASSERT_TRUE(pad->isVisible());
    // At the lower right of the main window's work area, above the soft keys and the status bar.
    EXPECT_EQ(pad->frameGeometry().bottomRight(), form.WorkArea().bottomRight());
    EXPECT_LT(pad->frameGeometry().bottom(), form.statusBar()->mapToGlobal(QPoint(0, 0)).y());
    for (const char* digit : {"2", "0", "5"}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QString::fromLatin1(digit));
        QApplication::sendEvent(&form, &key);
    }
    ASSERT_EQ(pad->NumberText(), "205");

    Press(form, "Gancho1");
    EXPECT_FALSE(pad->isVisible());
    EXPECT_TRUE(pad->NumberText().isEmpty());
    ASSERT_TRUE(Heard(form, 1));
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    // The number and its end mark, as typed; neither the pad nor the hook sends anything more.
    EXPECT_EQ(exchange.Frames(), std::vector<ExchangeFrame>{Frame(35, "2A 5E")});
    EXPECT_EQ(form.State().hookState, 0);

    // With the pad closed the key takes the line again.
    Press(form, "Gancho1");
    ASSERT_TRUE(Heard(form, 2));
    EXPECT_EQ(exchange.Frames().back(), Frame(34, "01"));
}

TEST_F(AttendantKeysOnLineTest, TheTransferKeyDialsAnExtensionOrAHuntGroup) {
    TMainForm& form = StartServer();
    LinkUp(form);
    std::function<void(TTransf&)> choose;
    form.RunModal = [&](QDialog& dialog) {
        auto* transfer = dynamic_cast<TTransf*>(&dialog);
        if (!transfer) {
            ADD_FAILURE() << "not the quick transfer";
            return 0;
        }
        dialog.show();
        choose(*transfer);
        return dialog.result();
    };
    const auto listed = [](const TTransf& dialog) {
        QStringList items;
        for (int i = 0; i < dialog.ComboBox1->count(); ++i) items << dialog.ComboBox1->itemText(i);
        return items;
    };
    choose = [&](TTransf& dialog) {
        EXPECT_FALSE(listed(dialog).contains(stationId)) << "the station's own extension";
        EXPECT_TRUE(listed(dialog).contains("205"));
        dialog.ComboBox1->setEditText("205");
        dialog.Button2->click();
    };
    Press(form, "transf1");
    ASSERT_TRUE(Heard(form, 1));

    choose = [&](TTransf& dialog) {
        dialog.RadioButton2->click();
        ASSERT_EQ(listed(dialog).size(), form.Config().GroupCount());
        dialog.ComboBox1->setEditText(QString::number(form.Config().GroupCount()));
        dialog.Button2->click();
        EXPECT_TRUE(dialog.isVisible()) << "a group the image does not have";
        dialog.ComboBox1->setEditText("3");
        dialog.Button2->click();
    };
    Press(form, "transf1");
    ASSERT_TRUE(Heard(form, 2));
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    // Number and end mark; hunt group 3 answers on 733.
    EXPECT_EQ(exchange.Frames(), (std::vector<ExchangeFrame>{Frame(35, "2A 5E"), Frame(35, "73 3E")}));
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, form.Shell().GetLangText(78, int(LangSection::Facilidades)));
    EXPECT_FALSE(prompts_.boxes[0].text.isEmpty());
}

// The post window closed once the exchange has finished starting: the exchange is asked for its state
// again and, on a station that stores call records, told again to send them. Both leave through the
// facility queue in use (the one this test ticks), which the console network reaches as well.
TEST_F(AttendantKeysOnLineTest, ThePostWindowClosedOnLineAsksAgainForTheCallRecordsThroughTheQueue) {
    TMainForm& form = StartServer({}, [](TMainForm& f) { f.Settings().Bilhet = true; });
    LinkUp(form);
    Identified(*form.LinkControl().Link());
    form.Post()->show();
    form.Post()->close();
    EXPECT_TRUE(timer.enabled);
    for (int tick = 0; tick < 4; ++tick) timer.Fire();
    ASSERT_TRUE(Heard(form, 2));
    const std::vector<ExchangeFrame> heard = exchange.Frames();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], Frame(kCmdLinkHello, ""));
    EXPECT_EQ(heard[1], Frame(kCmdCallRecordOutput, "01"));
}

} // namespace
} // namespace rudavi::test
