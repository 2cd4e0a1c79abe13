// The facilities window offscreen over the standard image: which pages and controls each kind of
// station sees on each model, and the pages loaded from the image and the state tables without a
// change mark.
#include "console/TFacilidades.h"
#include "OnLineConsole.h"
#include "config/ScriptedPrompts.h"
#include "console/FacilityTargets.h"
#include "console/TDataHora.h"
#include "link/LinkNotices.h"
#include "link/PabxFrame.h"
#include "support/LinkStates.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

namespace rudavi::test {
namespace {

// StationIs turns these into slots: the operator is the first extension with code 0, the other two
// are the first with code 7, and the attendant is also made day attendant of trunk group 0.
enum class Role { Operator, Attendant, Other };

// The boxes the exchange's results raise, as "caption: text" ("i " information, "e " error).
class RecordedNotices : public LinkNotices {
public:
    // The close callback is run at once, so code that waits for the box to close goes on within
    // the same call.
    void ShowInformation(const QString& text, const QString& caption, std::function<void()> closed) override {
        boxes << "i " + caption + ": " + text;
        if (closed) closed();
    }
    void ShowError(const QString& text, const QString& caption) override {
        boxes << "e " + caption + ": " + text;
    }
    void AskYesNo(const QString&, const QString&, std::function<void(bool)> answered) override {
        // Every yes-or-no question from the exchange's results is answered no.
        answered(false);
    }
    QStringList boxes;
};

class TFacilidadesTest : public ::testing::Test, protected OnLineConsole {
protected:
    TFacilidadesTest() {
        // Model 130 is loaded before each test; a test that needs another model calls LoadModel
        // again.
        LoadModel(130);
        window.ConnectStatus(status);
    }

    void LoadModel(int model) {
        test::LoadStandardImage(host.config, model);
        // No trunk group has an attendant unless a test names one.
        for (int g = 0; g < host.config.TrunkGroupCount(); ++g) {
            // This is reapplied on every LoadModel, so an attendant named for one row of a table
            // does not carry into the next.
            host.config.SetTrunkGroupDayAttendant(g, 255);
            host.config.SetTrunkGroupNightAttendant(g, 255);
        }
    }
    // The slot of the first extension whose number-plan code is `code`.
    int SlotWithCode(uint8_t code) const {
        // The scan goes by slot order, so the lowest slot wins; -1 means no extension has the
        // code, and StationIs asserts against that.
        for (int slot = 0; slot < host.config.ExtensionCount(); ++slot)
            if (host.config.ExtensionCode(slot) == code) return slot;
        return -1;
    }
    // Opens a link for a station of `role`.
    void StationIs(Role role) {
        int slot = SlotWithCode(0);
        // Attendant and Other get the same slot; they differ only in the trunk group assignment
        // below.
        if (role != Role::Operator) slot = SlotWithCode(7);
        ASSERT_GE(slot, 0);
        if (role == Role::Attendant) host.config.SetTrunkGroupDayAttendant(0, slot);
        OpenLink(uint8_t(slot));
    }

    // Ticks the queue until it is empty; the commands the link was handed, as "cc: data".
    std::vector<std::string> Sent() {
        // Each tick hands one command. The timer is off once the queue is empty, so the loop stops
        // early; the bound of 64 stops a queue that never drains from looping forever.
        for (int i = 0; i < 64 && timer.enabled; ++i) timer.Fire();
        return Handed();
    }
    // A number of the plan that no extension of the image has.
    QString UnusedNumber() const {
        // FindExtensionSlot gives 255 for a number with no slot. An empty string means every
        // number from 200 to 399 is taken, and the test using this asserts against that.
        for (int n = 200; n <= 399; ++n)
            if (host.config.FindExtensionSlot(QString::number(n)) == 255) return QString::number(n);
        return {};
    }

    // Shows the window with the "Ramais" page active (an attendant opens on "Operador").
    void ShowExtensionPage() {
        window.show();
        window.PageControl1->setCurrentIndex(TFacilidades::kExtensionPage);
    }

    ScriptedPrompts prompts;
    RecordedNotices notices;
    // Boxes the window raises itself go to prompts, and those raised by the exchange's results go
    // to notices; the two are checked separately.
    TFacilidades window{host, [this]() -> FacilityQueue& { return queue; }, &TFacilidadesTest::Text, prompts,
                        notices};
};

TEST_F(TFacilidadesTest, EachStationSeesThePagesAndControlsOfItsRoleAndModel) {
    struct Row {
        const char* name;
        Role role;
        int model;
        bool operatorPage, mailboxPage;
        int activePage;
        bool operatorControls; // Breset, the service, mode and trunk buttons, the switch times' fields
        bool targets;          // divert, follow-me and presence
        bool busyTreatment;    // RBcxp, RBesp
        bool modelControls;    // Bhora, RBmens, RBtom
    };
    // Operator and attendant open on page 0 and the others on page 1, the extension page. On model
    // 72 no role gets the mailbox page, the busy treatment or the model controls.
    const Row rows[] = {
        {"operator on 130", Role::Operator, 130, true, false, 0, true, true, false, true},
        {"attendant on 130", Role::Attendant, 130, true, true, 0, false, true, true, true},
        {"other station on 130", Role::Other, 130, false, true, 1, false, false, true, true},
        {"operator on 72", Role::Operator, 72, true, false, 0, true, true, false, false},
        {"attendant on 72", Role::Attendant, 72, true, false, 0, false, true, false, false},
        {"other station on 72", Role::Other, 72, false, false, 1, false, false, false, false},
    };
    // Every dialog of the buttons is in the program: the roles alone decide.
    window.CanOpenDialog = [](FacilityDialog) { return true; };
    // OpenDialog does nothing, so no button this table checks can open a real dialog.
    window.OpenDialog = [](FacilityDialog) {};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadModel(row.model);
        StationIs(row.role);
        window.show();
        // Only the operator role sets the flag; the attendant role does not.
        EXPECT_EQ(window.OperatorFlag(), row.role == Role::Operator);
        EXPECT_EQ(window.PageVisible(TFacilidades::kOperatorPage), row.operatorPage);
        EXPECT_TRUE(window.PageVisible(TFacilidades::kExtensionPage));
        EXPECT_EQ(window.PageVisible(TFacilidades::kMailboxPage), row.mailboxPage);
        EXPECT_EQ(window.PageControl1->currentIndex(), row.activePage);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 window.Breset, window.Bdata, window.RBdiurno, window.RBnoturno, window.RBautomatico,
                 window.RBmanual, window.Bcadeado, window.RBativa, window.RBdesativa, window.Bteste,
                 window.Bsenhamodem, window.Baltera})
            EXPECT_EQ(w->isEnabled(), row.operatorControls) << w->objectName().toStdString();
        // Bmendef needs the operator's controls and also a model other than 72.
        EXPECT_EQ(window.Bmendef->isEnabled(), row.operatorControls && row.model != 72);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 window.RBdramal, window.RBdgrupo, window.EBdesvio, window.RBsramal, window.RBsgrupo,
                 window.EBsigame, window.Bsigameex, window.RBpresente, window.RBausente})
            EXPECT_EQ(w->isEnabled(), row.targets);
        EXPECT_EQ(window.RBcxp->isEnabled(), row.busyTreatment);
        EXPECT_EQ(window.RBesp->isEnabled(), row.busyTreatment);
        EXPECT_EQ(window.Bhora->isEnabled(), row.modelControls);
        EXPECT_EQ(window.RBmens->isEnabled(), row.modelControls);
        EXPECT_EQ(window.RBtom->isEnabled(), row.modelControls);
        // Bguarda follows the operator role alone.
        EXPECT_EQ(window.Bguarda->isEnabled(), row.role == Role::Operator);
        for (QPushButton* b : {window.Btelefone, window.Bintmus, window.Bscaltera, window.Brammovel})
            EXPECT_TRUE(b->isEnabled());
        // Showing loads the controls from the image and tables without setting any change mark.
        EXPECT_FALSE(window.Marks().Any());
        // Hidden so that the next row's show reloads for its model and role.
        window.hide();
    }
}

TEST_F(TFacilidadesTest, TheOperatorPageShowsTheImageAndSetsNoMark) {
    StationIs(Role::Operator);
    host.config.SetNightService(1);
    host.config.SetAutoServiceMode(1);
    host.config.SetTrexec(1);
    ASSERT_TRUE(host.config.SetDayToNightTime(QStringLiteral("18:30")));
    // These values are set before show, because showing is what loads them into the controls.
    ASSERT_TRUE(host.config.SetNightToDayTime(QStringLiteral("07:05")));
    window.show();
    EXPECT_TRUE(window.RBnoturno->isChecked());
    EXPECT_TRUE(window.RBautomatico->isChecked());
    EXPECT_TRUE(window.RBativa->isChecked());
    EXPECT_EQ(window.EBdpn->text(), QStringLiteral("18:30"));
    EXPECT_EQ(window.EBnpd->text(), QStringLiteral("07:05"));
    EXPECT_TRUE(window.EBdpn->isEnabled());
    // The label joins texts 11 and 12 of section 27 with an arrow.
    EXPECT_EQ(window.Ldpn->text(), QStringLiteral("27 11 -> 27 12"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("27 0"));
    EXPECT_EQ(window.RBdramal->text(), QStringLiteral("27 44"));
    EXPECT_EQ(window.Button3->text(), QStringLiteral("0 3"));
    EXPECT_FALSE(window.Marks().Any());

    // Manual mode leaves the switch times out of reach; the click is a change of mode.
    window.RBmanual->click();
    EXPECT_FALSE(window.EBdpn->isEnabled());
    // The click sets only the mode mark; nothing has been applied yet.
    EXPECT_TRUE(window.Marks().mode);
    // Showing again forgets it and reloads the image.
    window.hide();
    window.show();
    EXPECT_FALSE(window.Marks().Any());
    // Automatic comes back because the image was never written: ApplyPage was not called.
    EXPECT_TRUE(window.RBautomatico->isChecked());
    window.hide();
}

TEST_F(TFacilidadesTest, TheExtensionPageShowsPresenceFromTheStateTable) {
    StationIs(Role::Other);
    const uint8_t code = host.config.ExtensionCode(link->OwnAddress());
    // Flag 0x8 in the own extension's state table entry shows as absent; with 0 it shows as
    // present.
    host.tables.ExtensionStateTable[code].flags = 0x8;
    window.show();
    EXPECT_EQ(window.PageControl1->currentIndex(), TFacilidades::kExtensionPage);
    EXPECT_TRUE(window.RBausente->isChecked());
    // A station that is not the operator starts with extension targets offered.
    EXPECT_TRUE(window.RBdramal->isChecked());
    EXPECT_TRUE(window.RBsramal->isChecked());
    // "---" heads the divert list and is what it shows when no target is set.
    EXPECT_EQ(window.EBdesvio->itemText(0), QStringLiteral("---"));
    EXPECT_EQ(window.EBdesvio->currentText(), QStringLiteral("---"));
    EXPECT_EQ(window.CBdespertador->currentIndex(), 0);
    // Kind 0 leaves the wake-up time field disabled.
    EXPECT_FALSE(window.EBdespertador->isEnabled());
    EXPECT_FALSE(window.Marks().Any());
    window.hide();
    host.tables.ExtensionStateTable[code].flags = 0;
    window.show();
    EXPECT_TRUE(window.RBpresente->isChecked());
    window.hide();
}

TEST_F(TFacilidadesTest, ATargetKindOffersItsListAndTheTextKeepsToDigits) {
    StationIs(Role::Attendant);
    ShowExtensionPage();
    // Switching to group targets sets the divert mark and refills the list with one entry per
    // group, starting at "0".
    window.RBdgrupo->click();
    EXPECT_TRUE(window.Marks().divert);
    ASSERT_EQ(window.EBdesvio->count(), host.config.GroupCount());
    EXPECT_EQ(window.EBdesvio->itemText(0), QStringLiteral("0"));
    window.RBsramal->click();
    EXPECT_TRUE(window.Marks().followMe);
    QLineEdit* edit = window.EBsigame->lineEdit();
    edit->clear();
    // The letter is dropped as it is inserted, and the cursor stays just after the two digits that
    // remain.
    edit->insert(QStringLiteral("2a0"));
    EXPECT_EQ(window.EBsigame->currentText(), QStringLiteral("20"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    // The wake-up time is typed only for the kinds that take one.
    for (int index = 0; index < 4; ++index) {
        window.CBdespertador->setCurrentIndex(index);
        // Only kinds 1 and 2 take a typed time, which matches the TDesp tests where kind 0 is sent
        // without one.
        EXPECT_EQ(window.EBdespertador->isEnabled(), index == 1 || index == 2) << index;
    }
    EXPECT_TRUE(window.Marks().wakeUp);
    window.hide();
}

TEST_F(TFacilidadesTest, WithNoLinkTheStationIsNeitherOperatorNorAttendant) {
    window.show();
    // No link was opened, so even the operator's slot gets neither role.
    EXPECT_FALSE(window.OperatorFlag());
    EXPECT_FALSE(window.PageVisible(TFacilidades::kOperatorPage));
    EXPECT_EQ(window.PageControl1->currentIndex(), TFacilidades::kExtensionPage);
    window.hide();
}

TEST_F(TFacilidadesTest, ManualModeAloneSendsTheFixedServiceAndStoresManualMode) {
    StationIs(Role::Operator);
    host.config.SetAutoServiceMode(1);
    host.config.SetNightService(1);
    window.show();
    // The image is marked current first, so the ConfigCurrent check after ApplyPage shows the
    // apply itself cleared it.
    link->MarkImageCurrent();
    window.RBmanual->click();
    EXPECT_TRUE(window.ApplyPage());
    // With night service stored, going to manual sends the night-service command with the same
    // data as clicking night service in the next test, then stores mode 0.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"36: 0B 01"}));
    EXPECT_EQ(host.config.GetAutoServiceMode(), 0);
    EXPECT_EQ(link->ConfigCurrent(), 0);
    // A successful apply clears every change mark.
    EXPECT_FALSE(window.Marks().Any());
    window.hide();
}

TEST_F(TFacilidadesTest, EachServiceCommandDisarmsTheConfigurationPrompt) {
    struct Row {
        const char* name;
        // A pointer to member, so each row clicks its own radio button.
        QRadioButton* TFacilidades::*button;
        const char* sent;
    };
    const Row rows[] = {
        {"night service", &TFacilidades::RBnoturno, "36: 0B 01"},
        {"executive trunk on", &TFacilidades::RBativa, "36: 0C 01"},
        {"compulsory attendance", &TFacilidades::RBcom, "36: 0D 01"},
    };
    StationIs(Role::Operator);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.config.SetAutoServiceMode(0);
        host.config.SetNightService(0);
        // All three settings are reset to 0 before each row, so the clicked button is the only
        // change from the image.
        host.config.SetTrexec(0);
        EmptySendQueue(*link);
        window.show();
        link->MarkImageCurrent();
        (window.*row.button)->click();
        EXPECT_TRUE(window.ApplyPage());
        EXPECT_EQ(Sent(), (std::vector<std::string>{row.sent}));
        EXPECT_EQ(link->ConfigCurrent(), 0);
        window.hide();
    }
    EXPECT_EQ(host.config.IsNightService(), 0); // the trunk row showed day service again
    EXPECT_EQ(host.config.IsTrexecOn(), 0);     // the attendance row left the trunk as loaded
}

TEST_F(TFacilidadesTest, ChangedSwitchTimesInAutomaticModeAreWrittenWithTheWholeImage) {
    StationIs(Role::Operator);
    host.config.SetAutoServiceMode(1);
    int writes = 0;
    // Counting replaces the image write, so a test can see it started exactly once.
    window.StartE2promWrite = [&writes] { ++writes; };
    window.show();
    window.EBdpn->selectAll();
    // The four digits are typed into the masked field and read back as "19:45".
    window.EBdpn->insert(QStringLiteral("1945"));
    EXPECT_TRUE(window.Marks().times);
    // The one question ApplyPage asks, text 71 of section 27, is answered yes.
    prompts.answers = {true};
    EXPECT_TRUE(window.ApplyPage());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("27 71"));
    // Writing the image asks for a password once, in mode 0.
    EXPECT_EQ(host.passwordModes, std::vector<int>{0});
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(host.config.GetDayToNightTimeText(), QStringLiteral("19:45"));
    // Nothing goes through the facility queue: the switch times travel only with the whole image.
    EXPECT_TRUE(Sent().empty());
    window.hide();
}

TEST_F(TFacilidadesTest, ASwitchTimeThatIsNoTimeOfDayIsRefusedAndTheImageKept) {
    StationIs(Role::Operator);
    host.config.SetAutoServiceMode(1);
    ASSERT_TRUE(host.config.SetDayToNightTime(QStringLiteral("18:00")));
    const QByteArray before = host.config.ImageBytes();
    // The entries give hour 24, an hour and minute both out of range, and minute 60.
    for (const char* typed : {"2400", "9999", "1260"}) {
        SCOPED_TRACE(typed);
        prompts.boxes.clear();
        window.show();
        // Night service is clicked too, and the empty Sent below shows a bad time stops the whole
        // apply, not just the times.
        window.RBnoturno->click();
        window.EBnpd->selectAll();
        window.EBnpd->insert(QString::fromLatin1(typed));
        EXPECT_FALSE(window.ApplyPage());
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("29 3"));
        EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("26 5"));
        // The image bytes are compared whole, so no setting was written before the refusal.
        EXPECT_EQ(host.config.ImageBytes(), before);
        EXPECT_TRUE(Sent().empty());
        window.hide();
    }
}

TEST_F(TFacilidadesTest, ARefusedTargetSendsNothingAndSaysWhy) {
    StationIs(Role::Attendant);
    const QString unused = UnusedNumber();
    ASSERT_FALSE(unused.isEmpty());
    struct Row {
        const char* name;
        bool group;
        QString divert;
        QString followMe;
        QString overflow;
        int text;
    };
    // Each row names the text of section 27 expected in the refusal box. A group equal to the
    // count is refused with text 78; the check after the loop shows count minus one is accepted.
    const Row rows[] = {
        {"not an extension number", false, "150", "", "6", 76},
        {"no such extension", false, unused, "", "6", 77},
        {"group equal to the count", true, QString::number(host.config.GroupCount()), "", "6", 78},
        {"follow-me to no extension", false, "", "150", "6", 76},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prompts.boxes.clear();
        ShowExtensionPage();
        (row.group ? window.RBdgrupo : window.RBdramal)->click();
        // The three targets are typed in after the click, because the click refills the list.
        window.EBdesvio->setEditText(row.divert);
        window.EBsigame->setEditText(row.followMe);
        window.EBtransb->setEditText(row.overflow);
        EXPECT_FALSE(window.ApplyPage());
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("27 %1").arg(row.text));
        EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("26 5"));
        EXPECT_TRUE(Sent().empty());
        window.hide();
    }
    // One group below the count is taken.
    ShowExtensionPage();
    window.RBdgrupo->click();
    window.EBdesvio->setEditText(QString::number(host.config.GroupCount() - 1));
    // The highest valid group index is accepted and queues one command.
    EXPECT_TRUE(window.ApplyPage());
    EXPECT_EQ(Sent().size(), 1u);
    window.hide();
}

TEST_F(TFacilidadesTest, ADivertToAnExtensionLeavesWithItsReplyTag) {
    StationIs(Role::Attendant);
    ShowExtensionPage();
    window.EBdesvio->setEditText(QStringLiteral("205"));
    EXPECT_TRUE(window.ApplyPage());
    // The reply tag is still 0 while the command waits in the queue.
    EXPECT_EQ(link->FacilityReplyTag(), 0u);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"36: 04 52 0A"}));
    // The tag becomes 8 once the tick hands the divert to the link, so it is set when the command
    // leaves the queue, not when it is queued.
    EXPECT_EQ(link->FacilityReplyTag(), 8u);
    window.hide();
}

TEST_F(TFacilidadesTest, AnEmptyGroupTargetSendsNothing) {
    StationIs(Role::Attendant);
    ShowExtensionPage();
    window.RBsgrupo->click();
    window.EBsigame->setEditText(QString());
    EXPECT_TRUE(window.Marks().followMe);
    // An empty group target is accepted but queues nothing, and its mark is still cleared.
    EXPECT_TRUE(window.ApplyPage());
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(window.Marks().followMe);
    // An empty extension target is the cancel: the follow-me goes out with no number.
    window.RBsramal->click();
    window.EBsigame->setEditText(QString());
    EXPECT_TRUE(window.ApplyPage());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"36: " + ToHex(FollowMeData(QString()))}));
    // After the cancel the list shows "---", the same as no target.
    EXPECT_EQ(window.EBsigame->currentText(), QStringLiteral("---"));
    EXPECT_FALSE(window.Marks().Any());
    window.hide();
}

TEST_F(TFacilidadesTest, WakeUpByPhoneTakesTheLineAndSendsNoTime) {
    StationIs(Role::Other);
    window.show();
    window.CBdespertador->setCurrentIndex(3);
    EXPECT_TRUE(window.ApplyPage());
    // By phone, the line is taken (hook state 1) and the command that takes it goes out before the
    // kind; no time command is sent.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"22: 01", "36: 08 03"}));
    EXPECT_EQ(host.hookStates, std::vector<int>{1});
    window.hide();
}

// Switching the wake-up off ("Desligado", kind 0) still tells the exchange the time the field holds, as
// every kind but the one set up by phone does; with no time there, the kind alone goes out.
TEST_F(TFacilidadesTest, TheWakeUpSwitchedOffSendsTheTimeItHolds) {
    StationIs(Role::Other);
    window.show();
    ASSERT_EQ(window.CBdespertador->currentIndex(), 0);
    window.EBdespertador->setText(QStringLiteral("07:30"));
    EXPECT_TRUE(window.ApplyPage());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"36: 07 AA 07 03", "36: 08 0A"}));
    EmptySendQueue(*link);
    window.EBdespertador->clear();
    EXPECT_TRUE(window.ApplyPage());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"36: 08 0A"}));
    EXPECT_TRUE(prompts.boxes.empty());
    window.hide();
}

// The recall has no payload: the exchange takes the sub-code alone.
TEST_F(TFacilidadesTest, TheRecallSendsItsSubCodeAlone) {
    StationIs(Role::Other);
    ShowExtensionPage();
    window.Brechama->click();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"36: 02"}));
    // The recall leaves reply tag 2 set after it is sent.
    EXPECT_EQ(link->FacilityReplyTag(), 2u);
    window.hide();
}

TEST_F(TFacilidadesTest, AWakeUpTimeIsSentOnlyWhenItIsATimeOfDay) {
    StationIs(Role::Other);
    window.show();
    // Kind 1 takes a time, so each of the entries below has to be refused.
    window.CBdespertador->setCurrentIndex(1);
    for (const char* typed : {"9999", "2400"}) {
        SCOPED_TRACE(typed);
        prompts.boxes.clear();
        window.EBdespertador->clear();
        window.EBdespertador->insert(QString::fromLatin1(typed));
        EXPECT_FALSE(window.ApplyPage());
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("29 3"));
    }
    // "1_:30": the second hour position left blank.
    prompts.boxes.clear();
    window.EBdespertador->setText(QStringLiteral("1"));
    window.EBdespertador->setCursorPosition(3);
    window.EBdespertador->insert(QStringLiteral("30"));
    ASSERT_EQ(window.EBdespertador->displayText(), QStringLiteral("1_:30"));
    EXPECT_FALSE(window.ApplyPage());
    EXPECT_EQ(prompts.boxes.size(), 1u);
    // None of the refused applies queued anything.
    EXPECT_TRUE(Sent().empty());

    window.EBdespertador->setText(QStringLiteral("06:45"));
    EXPECT_TRUE(window.ApplyPage());
    // A valid time goes out first, then kind 1, as in TDesp's Ok test.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"36: 07 5A 06 04", "36: 08 01"}));
    window.hide();
}

TEST_F(TFacilidadesTest, AFacilityResultIsToldAndARefusedTargetShowsNoTargetAgain) {
    StationIs(Role::Attendant);
    ShowExtensionPage();
    window.EBdesvio->setEditText(QStringLiteral("205"));
    window.EBsigame->setEditText(QStringLiteral("206"));
    // Tag 7 is set by hand; the divert test shows tag 8 is the divert's, so here the refusal is of
    // the follow-me.
    link->ExpectFacilityReply(7);
    // A 0x30 result clears the tag, raises an error box with text 13 of section 26, and puts the
    // follow-me back to extension targets with "---". The divert is left as it was.
    window.ShowFacilityResult(0x30, 7);
    EXPECT_EQ(link->FacilityReplyTag(), 0u);
    EXPECT_EQ(notices.boxes, QStringList{"e Rudavi: 26 13"});
    EXPECT_TRUE(window.RBsramal->isChecked());
    EXPECT_EQ(window.EBsigame->currentText(), QStringLiteral("---"));
    EXPECT_EQ(window.EBdesvio->currentText(), QStringLiteral("205"));
    window.EBsigame->setEditText(QStringLiteral("206"));
    // Group targets are chosen before the tag-8 refusal, to show the refusal goes back to
    // extension targets and refills the divert list with extension numbers.
    window.RBdgrupo->click();
    window.ShowFacilityResult(0x30, 8);
    EXPECT_TRUE(window.RBdramal->isChecked());
    EXPECT_EQ(window.EBdesvio->currentText(), QStringLiteral("---"));
    EXPECT_EQ(window.EBdesvio->itemText(1), window.EBsigame->itemText(1)); // extension numbers again
    EXPECT_EQ(window.EBsigame->currentText(), QStringLiteral("206"));

    notices.boxes.clear();
    // A ')' result raises an information box: text 14 of section 26 for tag 3, text 12 for the
    // others. It clears no target.
    for (uint32_t kind : {2u, 3u, 7u, 8u}) window.ShowFacilityResult(')', kind);
    EXPECT_EQ(notices.boxes,
              (QStringList{"i Rudavi: 26 12", "i Rudavi: 26 14", "i Rudavi: 26 12", "i Rudavi: 26 12"}));
    // An accepted target stays.
    EXPECT_EQ(window.EBsigame->currentText(), QStringLiteral("206"));
    window.hide();
}

TEST_F(TFacilidadesTest, TheMailboxCallTakesTheLineAndTheExchangeEndsIt) {
    StationIs(Role::Other);
    window.show();
    window.PageControl1->setCurrentIndex(TFacilidades::kMailboxPage);
    // Listening takes the line, dials "#1" and leaves reply tag 5; Bouve is then hidden and
    // Bgancho shown.
    window.Bouve->click();
    EXPECT_FALSE(window.Bouve->isVisible());
    EXPECT_TRUE(window.Bgancho->isVisible());
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"22: 01", "23: " + ToHex(host.config.PackDigits("#1", false))}));
    EXPECT_EQ(link->FacilityReplyTag(), 5u);
    EXPECT_EQ(host.hookStates, std::vector<int>{1});

    // Not the end of the call: nothing changes.
    window.SendHookOff(0x30);
    EXPECT_EQ(link->FacilityReplyTag(), 5u);
    EXPECT_TRUE(window.Bgancho->isVisible());
    EXPECT_EQ(Sent().size(), 2u);

    // 26 ends it as ')' does.
    for (uint8_t end : {uint8_t(26), uint8_t(')')}) {
        EmptySendQueue(*link);
        host.hookStates.clear();
        // The record button disables listening and shows Bsggancho. Its commands are drained and
        // then dropped, so that only what the end queues is checked below.
        window.BgravasaudClick();
        EXPECT_FALSE(window.Bouvesaud->isEnabled());
        EXPECT_TRUE(window.Bsggancho->isVisible());
        Sent();
        EmptySendQueue(*link);
        // The end hides every hook button, shows and enables the three start buttons, clears the
        // tag, and releases the line with "22: 00".
        window.SendHookOff(end);
        for (QPushButton* b : {window.Bgancho, window.Bsogancho, window.Bsggancho})
            EXPECT_FALSE(b->isVisible());
        for (QPushButton* b : {window.Bouve, window.Bouvesaud, window.Bgravasaud}) {
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(b->isEnabled());
        }
        EXPECT_EQ(link->FacilityReplyTag(), 0u);
        EXPECT_EQ(Sent(), std::vector<std::string>{"22: 00"});
        EXPECT_EQ(host.hookStates, (std::vector<int>{1, 0}));
    }
    window.hide();
}

TEST_F(TFacilidadesTest, TheExchangeSetsControlsWithoutAChangeMark) {
    StationIs(Role::Other);
    window.show();
    // These setters are meant for the exchange's values: they move the controls without setting a
    // mark.
    window.CheckFacilityButton(FacilityButton::RBausente);
    EXPECT_TRUE(window.RBausente->isChecked());
    EXPECT_FALSE(window.RBpresente->isChecked());
    window.CheckFacilityButton(FacilityButton::RBesp);
    EXPECT_TRUE(window.RBesp->isChecked());
    window.SetWakeUpTime(QStringLiteral("06:30"));
    window.SetWakeUpKind(1);
    EXPECT_EQ(window.CBdespertador->currentIndex(), 1);
    EXPECT_TRUE(window.EBdespertador->isEnabled());
    EXPECT_EQ(window.EBdespertador->text(), QStringLiteral("06:30"));
    window.SetTransferText(QStringLiteral("4"));
    EXPECT_EQ(window.EBtransb->currentText(), QStringLiteral("4"));
    EXPECT_FALSE(window.Marks().Any());
    // With no mark set, ApplyPage succeeds and queues nothing.
    EXPECT_TRUE(window.ApplyPage());
    EXPECT_TRUE(Sent().empty());
    window.hide();
}

TEST_F(TFacilidadesTest, TheOperatorsButtonsQueueTheirCommands) {
    StationIs(Role::Operator);
    window.show();
    // The reset's question is answered yes.
    prompts.answers = {true};
    window.Breset->click();
    EXPECT_EQ(Sent(), std::vector<std::string>{"36: 0A"});
    // Said done only once the exchange has taken the frame.
    EXPECT_EQ(prompts.boxes.size(), 1u);
    EXPECT_TRUE(window.WaitingForReset());
    // The link's ack of the frame ends the wait and raises text 73 of section 27 through notices.
    link->OnLinkAckNak(kLinkAck);
    EXPECT_FALSE(window.WaitingForReset());
    EXPECT_EQ(notices.boxes, QStringList{QStringLiteral("i Rudavi: 27 73")});
    notices.boxes.clear();
    EmptySendQueue(*link);
    window.Bmendef->click();
    window.Bdata->click();
    window.Bdesativa->click();
    // Bmendef, Bdata and Bdesativa each queue one command, in click order. A password is asked
    // twice in mode 0, and reply tag 2 is left set.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"36: 14", "15: ", "36: 0E 0A"}));
    EXPECT_EQ(host.passwordModes, (std::vector<int>{0, 0}));
    EXPECT_EQ(link->FacilityReplyTag(), 2u);
    // A refused password still frees the line after the trunk test.
    EmptySendQueue(*link);
    // With the password refused, the trunk test dials nothing, yet the release is still queued.
    host.passwordOk = false;
    window.Bteste->click();
    EXPECT_EQ(Sent(), std::vector<std::string>{"22: 00"});
    host.passwordOk = true;
    EmptySendQueue(*link);
    window.Bteste->click();
    // With the password accepted, "*90" is dialled and then the line is released.
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"23: " + ToHex(host.config.PackDigits("*90", false)), "22: 00"}));
    window.hide();
}

TEST_F(TFacilidadesTest, TheLockButtonsMarkTheOwnExtension) {
    StationIs(Role::Other);
    const uint8_t code = host.config.ExtensionCode(link->OwnAddress());
    // A reference into the table, so the checks see what the window writes into it.
    ExtensionState& own = host.tables.ExtensionStateTable[code];
    own.state = kExtStateIdle;
    window.show();
    window.Bscliga->click();
    // Locking sets bit 0x10 and the locked state; unlocking clears both. Each asks a password
    // (modes 1 then 2) and redraws the extension once.
    EXPECT_EQ(own.flags & 0x10, 0x10);
    EXPECT_EQ(own.state, kExtStateLocked);
    window.Bscdesliga->click();
    EXPECT_EQ(own.flags & 0x10, 0);
    EXPECT_EQ(own.state, kExtStateIdle);
    EXPECT_EQ(host.passwordModes, (std::vector<int>{1, 2}));
    EXPECT_EQ(Redraws(code), 2);
    window.hide();
}

// The exchange asked for its clock says nothing: the wait ends at its bound with a box naming the
// silence, and the request leaves the line. A clock that comes in time ends the wait.
TEST_F(TFacilidadesTest, AClockThatDoesNotComeEndsItsWaitAtItsBound) {
    StationIs(Role::Operator);
    test::ManualIntervalTimer clockWait;
    // The wait runs on a timer the test fires by hand; its interval is the bound, 5000 ms.
    window.SetClockWaitTimer(&clockWait);
    EXPECT_EQ(clockWait.Interval(), TFacilidades::kClockReplyLimitMs);
    EXPECT_EQ(TFacilidades::kClockReplyLimitMs, 5000);
    window.show();
    window.Bdata->click();
    EXPECT_EQ(Sent(), std::vector<std::string>{"15: "});
    EXPECT_TRUE(window.WaitingForClock());

    // Reaching the bound ends the wait and takes the request back off the link's queue. It raises
    // one error box whose text begins with text 91 of the facilities section.
    clockWait.Fire();
    EXPECT_FALSE(window.WaitingForClock());
    EXPECT_TRUE(link->SendQueue().empty());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(Text(91, LangSection::Facilidades)));

    // Asked again, the clock comes: no box, the dialog opens.
    prompts.boxes.clear();
    // The clock dialog returns Rejected at once, so opening it sends nothing.
    window.RunModal = [](QDialog&) { return int(QDialog::Rejected); };
    window.Bdata->click();
    Sent();
    // The reply arrives before the bound, so it ends the wait and the later Fire raises no box.
    window.OnFacilityData(Hex("00 00 00 00 09 0C 07 DA 0E 05 1E"));
    EXPECT_FALSE(window.WaitingForClock());
    clockWait.Fire();
    // The dialog opening is queued as an event; processing events lets it run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.boxes.empty());
    window.hide();
    window.SetClockWaitTimer(nullptr);
}

TEST_F(TFacilidadesTest, TheExchangesClockOpensTheDialogAfterTheFrameAndOkSetsIt) {
    StationIs(Role::Operator);
    const QDateTime pc(QDate(2026, 12, 13), QTime(9, 30));
    // Now is fixed, so an impossible date from the exchange opens on a known value.
    window.Now = [pc] { return pc; };
    std::vector<QDateTime> opened;
    bool accept = true;
    window.RunModal = [&](QDialog& dialog) {
        auto& clock = static_cast<TDataHora&>(dialog);
        opened.push_back(clock.Value);
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    window.OnFacilityData(Hex("00 00 00 00 09 0C 07 DA 0E 05 1E"));
    EXPECT_TRUE(opened.empty()); // not inside the receive path
    // Only once events are processed does the dialog open, with the exchange's time.
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QDateTime(QDate(2010, 12, 9), QTime(14, 5, 30)));
    // Ok puts command 54 straight onto the link's send queue, bypassing the facility queue, and
    // leaves reply tag 2 set.
    ASSERT_EQ(link->SendQueue().size(), 1u);
    EXPECT_EQ(link->SendQueue().front().command, 54);
    EXPECT_EQ(ToHex(link->SendQueue().front().data), "11 A1 14 2A A5 92 0A 01");
    EXPECT_EQ(link->FacilityReplyTag(), 2u);
    EXPECT_TRUE(Sent().size() == 1u); // nothing went through the facility queue

    // Too short: nothing opens. An impossible day or month: the PC's clock.
    opened.clear();
    // The first frame is one byte short and opens nothing. The next two each differ from the good
    // frame in one byte and open on Now.
    window.OnFacilityData(Hex("00 00 00 00 09 0C 07 DA 0E 05"));
    window.OnFacilityData(Hex("00 00 00 00 00 0C 07 DA 0E 05 1E"));
    window.OnFacilityData(Hex("00 00 00 00 09 0D 07 DA 0E 05 1E"));
    accept = false;
    QCoreApplication::processEvents();
    // Two openings, both on pc: the short frame opened none.
    EXPECT_EQ(opened, (std::vector<QDateTime>{pc, pc}));
    EXPECT_EQ(link->SendQueue().size(), 1u); // a cancel sends nothing
}

TEST_F(TFacilidadesTest, AButtonOpensItsDialogWhenTheProgramHasIt) {
    std::vector<FacilityDialog> opened;
    // Only these three dialogs exist for this test; a button whose dialog is missing is disabled
    // whatever the role.
    window.CanOpenDialog = [](FacilityDialog d) {
        return d == FacilityDialog::AccountCodes || d == FacilityDialog::ExternalFollowMe ||
               d == FacilityDialog::ModemPassword;
    };
    window.OpenDialog = [&opened](FacilityDialog d) { opened.push_back(d); };
    StationIs(Role::Attendant);
    window.show();
    // The attendant: the external follow-me, not the operator's own dialogs.
    EXPECT_TRUE(window.Bsigameex->isEnabled());
    EXPECT_FALSE(window.Bguarda->isEnabled());
    EXPECT_FALSE(window.Bsenhamodem->isEnabled());
    EXPECT_FALSE(window.Brammovel->isEnabled()); // not in this program
    EXPECT_FALSE(window.Btelefone->isEnabled());
    // The attendant's click opens the external follow-me without asking a password.
    window.Bsigameex->click();
    window.hide();
    StationIs(Role::Operator);
    window.show();
    EXPECT_TRUE(window.Bguarda->isEnabled());
    EXPECT_TRUE(window.Bsenhamodem->isEnabled());
    EXPECT_FALSE(window.Bcadeado->isEnabled()); // not in this program
    host.passwordOk = false;
    // A refused password opens nothing; the second click, accepted, opens the account codes. Each
    // click asks in mode 0.
    window.Bguarda->click();
    host.passwordOk = true;
    window.Bguarda->click();
    EXPECT_EQ(opened,
              (std::vector<FacilityDialog>{FacilityDialog::ExternalFollowMe, FacilityDialog::AccountCodes}));
    EXPECT_EQ(host.passwordModes, (std::vector<int>{0, 0}));
    window.hide();
}

} // namespace
} // namespace rudavi::test
