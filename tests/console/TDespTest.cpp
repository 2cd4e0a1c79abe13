// The wake-up and recall dialogs offscreen, over the console's facility queue ticked by hand on a link
// object that keeps what it is handed: the commands each Ok and each recall action queue, in order, one
// per tick, the hook state they leave, and the wake-up times refused.
#include "console/TDesp.h"
#include "OnLineConsole.h"
#include "config/ScriptedPrompts.h"
#include "console/TRechama.h"
#include "support/LinkStates.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace rudavi::test {
namespace {

// OnLineConsole supplies the host, the facility queue, its hand-ticked timer, the link and Handed
// used throughout; ScriptedPrompts records each box raised as its kind, text and caption.
class WakeUpAndRecallTest : public ::testing::Test, protected OnLineConsole {
protected:
    // Every test starts with the link already open, with slot 5.
    WakeUpAndRecallTest() { OpenLink(5); }

    // The commands handed to the link after `ticks` ticks of the queue, as "cc: data".
    std::vector<std::string> HandedAfter(int ticks) {
        // One Fire is one tick of the queue. Handed reads everything the link holds since the last
        // EmptySendQueue, so the result is cumulative: HandedAfter(1) and then HandedAfter(3)
        // report four ticks' worth, and HandedAfter(0) only reads.
        for (int i = 0; i < ticks; ++i) timer.Fire();
        return Handed();
    }
    // The dialog reaches the fixture's queue through the callback, and `seed` is the time it
    // starts with in its field. It is shown before being returned, so the visibility checks mean
    // something.
    std::unique_ptr<TDesp> WakeUp(const QString& seed) {
        auto dialog = std::make_unique<TDesp>(
            host, [this]() -> FacilityQueue& { return queue; }, &WakeUpAndRecallTest::Text, prompts, seed);
        dialog->show();
        return dialog;
    }

    ScriptedPrompts prompts;
};

TEST_F(WakeUpAndRecallTest, TheWakeUpDialogShowsTheKindsAndTheFacilitiesWindowsTime) {
    auto dialog = WakeUp(QStringLiteral("06:45"));
    EXPECT_EQ(dialog->windowTitle(), "27 34");
    // The four kinds are texts of section 27; only the first and last captions are checked.
    ASSERT_EQ(dialog->CBdespertador->count(), 4);
    EXPECT_EQ(dialog->CBdespertador->itemText(0), "27 35");
    EXPECT_EQ(dialog->CBdespertador->itemText(3), "27 38");
    EXPECT_EQ(dialog->CBdespertador->currentIndex(), 0);
    EXPECT_EQ(dialog->EBdespertador->text(), "06:45");
    // Ok and Cancel take their captions from section 0, as the recall dialog's cancel does.
    EXPECT_EQ(dialog->Button1->text(), "0 1");
    EXPECT_EQ(dialog->Button2->text(), "0 2");
}

TEST_F(WakeUpAndRecallTest, EveryOkSendsTheTimeUnlessByPhoneThenTheKind) {
    struct Row {
        const char* name;
        int kind;
        const char* time;
        std::vector<std::string> sent;
        std::vector<int> hookStates;
    };
    // Each row is a kind index, the time seeded into the field, the commands expected once the
    // queue is drained, and the hook states recorded. Only kind 3 changes the hook: it takes the
    // line and queues "22: 01" where the others queue the time, so its "99:99" is never checked.
    const Row rows[] = {
        {"off at 07:30", 0, "07:30", {"36: 07 AA 07 03", "36: 08 0A"}, {}},
        {"once at 23:59", 1, "23:59", {"36: 07 92 03 05", "36: 08 01"}, {}},
        {"every day at 00:00", 2, "00:00", {"36: 07 AA 0A 0A", "36: 08 02"}, {}},
        {"by phone: the line taken, no time", 3, "99:99", {"22: 01", "36: 08 03"}, {1}},
    };
    for (const Row& row : rows) {
        // The link's queue and the hook record are emptied first, so each row sees only its own
        // commands.
        EmptySendQueue(*link);
        host.hookStates.clear();
        auto dialog = WakeUp(QString::fromLatin1(row.time));
        dialog->CBdespertador->setCurrentIndex(row.kind);
        dialog->Button1->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << row.name;
        EXPECT_FALSE(dialog->isVisible()) << row.name;
        // Ok only queues: nothing reaches the link until the timer ticks.
        EXPECT_TRUE(HandedAfter(0).empty()) << row.name << ": nothing leaves before the first tick";
        // The queue hands over one command per tick, so exactly one has arrived after the first
        // tick.
        EXPECT_EQ(HandedAfter(1).size(), 1u) << row.name;
        // Three more ticks, four in all, are enough to drain both commands of any row.
        EXPECT_EQ(HandedAfter(3), row.sent) << row.name;
        EXPECT_EQ(host.hookStates, row.hookStates) << row.name;
        EXPECT_EQ(link->FacilityReplyTag(), 0u) << row.name;
    }
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(WakeUpAndRecallTest, ATimeThatIsNoTimeOfDayIsRefusedAndNothingIsQueued) {
    // The refused times are hours 25 and 24, minute 60, a one-digit hour, an empty field and
    // letters. Hour 24 is refused even though 00:00 is accepted in the Ok test.
    for (const char* time : {"25:00", "24:00", "12:60", "7:30", "", "ab:cd"}) {
        prompts.boxes.clear();
        auto dialog = WakeUp(QString::fromLatin1(time));
        // This is kind 1, which the Ok test sends with a time, so here the time has to be valid.
        dialog->CBdespertador->setCurrentIndex(1);
        dialog->Button1->click();
        ASSERT_EQ(prompts.boxes.size(), 1u) << time;
        EXPECT_EQ(prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(prompts.boxes[0].text, "29 3") << time;
        // The caption is text 5 of section 26, not the "Rudavi" caption the date-and-time picker
        // uses.
        EXPECT_EQ(prompts.boxes[0].caption, "26 5") << time;
        EXPECT_TRUE(dialog->isVisible()) << time;
        EXPECT_EQ(queue.Waiting(), 0u) << time;
        // After a refusal nothing is queued and the queue's timer is never started.
        EXPECT_FALSE(timer.enabled) << time;
    }
}

// Switching the wake-up off needs no time: with none in the field the kind alone goes out.
TEST_F(WakeUpAndRecallTest, SwitchingOffWithoutATimeSendsTheKindAlone) {
    // With kind 0, both an empty field and "25:00", which kind 1 refuses, are accepted without a
    // box.
    for (const char* time : {"", "25:00"}) {
        EmptySendQueue(*link);
        auto dialog = WakeUp(QString::fromLatin1(time));
        dialog->CBdespertador->setCurrentIndex(0);
        dialog->Button1->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << time;
        // Two ticks drain the single command; no time command precedes it.
        EXPECT_EQ(HandedAfter(2), std::vector<std::string>{"36: 08 0A"}) << time;
    }
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(WakeUpAndRecallTest, CancellingTheWakeUpSendsNothing) {
    auto dialog = WakeUp(QStringLiteral("07:30"));
    dialog->Button2->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_TRUE(host.hookStates.empty());
}

TEST_F(WakeUpAndRecallTest, EachRecallActionSendsItsCommandThenReleasesTheLine) {
    struct Row {
        const char* name;
        // A pointer to member, so each row clicks its own button on the dialog built inside the
        // loop.
        QPushButton* TRechama::*button;
        std::string first;
    };
    // The map is set before any row, so the first dialled digit of each dial row goes through it.
    host.config.SetFirstDigitMap("1 2 3 4 5 7 6 8 9 0 "); // the first digit 6 is dialled 7
    const Row rows[] = {
        {"6", &TRechama::Button1, "23: 70"},
        {"666", &TRechama::Button3, "23: 76 60"},
        {"the exchange's recall", &TRechama::Button2, "36: 02"},
    };
    for (const Row& row : rows) {
        EmptySendQueue(*link);
        host.hookStates.clear();
        // The dialog is built fresh for each row and destroyed at the end of the iteration; it
        // gets the queue through the same callback TDesp uses.
        TRechama dialog(
            host, [this]() -> FacilityQueue& { return queue; }, &WakeUpAndRecallTest::Text);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "27 87");
        (dialog.*row.button)->click();
        // The line is put on hook (state 0) at the click, before any tick has sent the action's
        // command.
        EXPECT_EQ(host.hookStates, std::vector<int>{0}) << row.name << ": on hook at once";
        EXPECT_FALSE(dialog.isVisible()) << row.name;
        EXPECT_EQ(HandedAfter(1), std::vector<std::string>{row.first}) << row.name;
        // The second tick adds the release "22: 00" after the action's command, so the release
        // always follows the action.
        EXPECT_EQ(HandedAfter(1), (std::vector<std::string>{row.first, "22: 00"})) << row.name;
        EXPECT_EQ(link->FacilityReplyTag(), 0u) << row.name;
        timer.Fire(); // the queue runs dry
    }
}

TEST_F(WakeUpAndRecallTest, TheRecallDialogsCancelSendsNothing) {
    TRechama dialog(
        host, [this]() -> FacilityQueue& { return queue; }, &WakeUpAndRecallTest::Text);
    dialog.show();
    EXPECT_EQ(dialog.Button1->text(), "27 88");
    EXPECT_EQ(dialog.Button2->text(), "27 89");
    EXPECT_EQ(dialog.Button3->text(), "27 90");
    // Button4 is the cancel, captioned from section 0 like TDesp's Button2.
    EXPECT_EQ(dialog.Button4->text(), "0 2");
    dialog.Button4->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_TRUE(host.hookStates.empty());
}

} // namespace
} // namespace rudavi::test
