// A command the exchange does not take, in the main window on line against the fake exchange over a
// pseudo-terminal: while the exchange refuses the attendant's facility frame, or says nothing to it, the
// window says under its window area which command it is, how many of the keys pressed since wait behind
// it, and that closing the link ends it; the notice goes once the exchange takes it or the link closes.
#include "OnLineMainWindowFixture.h"
#include "console/AttendantKeys.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "support/GrabbedBoxes.h"

#include <QLabel>

namespace rudavi::test {
namespace {

class HeldCommandOnLineTest : public OnLineMainWindowFixture {
protected:
    QString Text(TMainForm& form, int number, LangSection section) const {
        return form.Shell().GetLangText(number, int(section));
    }
    // The notice as the window shows it (empty: hidden).
    static QString Notice(TMainForm& form) {
        const QLabel* notice = form.HeldCommandNotice();
        return notice && notice->parentWidget()->isVisible() ? notice->text() : QString();
    }
    void Press(TMainForm& form, const char* item) {
        QAction* action = form.MenuItem(QString::fromLatin1(item));
        ASSERT_TRUE(action && action->isEnabled()) << item;
        action->trigger();
    }
    BoxGrabber grabber{"HeldCommand"};
};

TEST_F(HeldCommandOnLineTest, ARefusedFacilityIsShownWithWhatWaitsBehindItUntilTheExchangeTakesIt) {
    TMainForm& form = StartServer();
    LinkUp(form);
    exchange.ClearRecords();
    EXPECT_TRUE(Notice(form).isEmpty());
    // The exchange refuses every frame: the compulsory attendance key's facility frame (sub-code 13).
    exchange.SetDefaultAnswer(kLinkNak);
    form.ConsolePart().Keys().Atcompu1Click();
    ASSERT_TRUE(WaitUntil([&] { return !Notice(form).isEmpty(); }, kWindowLimitMs));
    const QString name = QStringLiteral("54 (%1)").arg(Text(form, 30, LangSection::Facilidades));
    const QString close = Text(form, 154, LangSection::GMss);
    EXPECT_EQ(Notice(form), Text(form, 150, LangSection::GMss).arg(name) + u' ' + close);
    EXPECT_TRUE(Notice(form).contains(QStringLiteral("Atendimento compulsório")))
        << Notice(form).toStdString();
    EXPECT_TRUE(close.contains(QStringLiteral("Fecha Comunicação"))) << close.toStdString();
    // Keys pressed meanwhile are shown waiting.
    Press(form, "cancela1");
    EXPECT_EQ(Notice(form), Text(form, 150, LangSection::GMss).arg(name) + u' ' +
                                Text(form, 152, LangSection::GMss) + u' ' + close);
    Press(form, "cancela1");
    const QString twoWaiting = Text(form, 150, LangSection::GMss).arg(name) + u' ' +
                               Text(form, 153, LangSection::GMss).arg(2) + u' ' + close;
    EXPECT_EQ(Notice(form), twoWaiting);
    QApplication::processEvents();
    const QLabel* notice = form.HeldCommandNotice();
    EXPECT_GE(notice->height(), notice->heightForWidth(notice->width())) << "the whole text has room";
    grabber.Grab(form, "refused facility, two keys waiting");
    EXPECT_EQ(line.FramesOf(kCmdCancel), 0u) << "the keys wait behind it";

    // The exchange takes it at last: the notice goes, and the keys go out.
    exchange.SetDefaultAnswer(kLinkAck);
    ASSERT_TRUE(
        WaitUntil([&] { return line.FramesOf(kCmdCancel) == 2 && Notice(form).isEmpty(); }, kWindowLimitMs));
    EXPECT_TRUE(WaitUntil([&] { return form.LinkControl().Link()->SendQueue().empty(); }, kWindowLimitMs));
    // Whatever the exchange refused, every copy was the same frame.
    for (const ExchangeFrame& frame : exchange.Frames())
        if (frame.command == kCmdFacility) EXPECT_EQ(frame.data, Hex("0D 01"));
}

TEST_F(HeldCommandOnLineTest, AnUnansweredCommandIsShownFromItsFirstTimeOutUntilTheLinkCloses) {
    TMainForm& form = StartServer();
    LinkUp(form);
    exchange.ClearRecords();
    exchange.SetDefaultAnswer(FakeExchange::kSilent);
    Press(form, "cancela1");
    ASSERT_TRUE(WaitUntil([&] { return Sent(kCmdCancel); }, kWindowLimitMs));
    EXPECT_TRUE(Notice(form).isEmpty()) << "a moment without an answer is no hold yet";
    // The reply window passes.
    form.LinkControl().ComTimerTimer();
    EXPECT_EQ(Notice(form),
              Text(form, 151, LangSection::GMss).arg(23) + u' ' + Text(form, 154, LangSection::GMss));
    grabber.Grab(form, "unanswered command");
    // Closing the link ends it.
    form.MenuItem("Fecha1")->trigger();
    ASSERT_TRUE(RunQueuedCalls());
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_TRUE(Notice(form).isEmpty());
}

} // namespace
} // namespace rudavi::test
