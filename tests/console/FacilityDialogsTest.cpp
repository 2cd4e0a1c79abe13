// The console's small facility dialogs offscreen, on a link object that keeps the frames it is handed
// and the console's facility queue ticked by hand: the bytes each dialog sends (at once or a tick
// apart through the queue) with the reply tag it leaves, the entries each refuses with its box, the
// password asked before the mobile extension, the unlock's redraw, and the message and greeting
// dialogs' buttons through a call and the exchange's end of it.
#include "config/PabxConfig.h"
#include "config/ScriptedPrompts.h"
#include "console/FacilityDialogHost.h"
#include "console/FacilityQueue.h"
#include "console/TDesvio.h"
#include "console/TEditSenha.h"
#include "console/TMensagem.h"
#include "console/TMsgSaud.h"
#include "console/TRamMovel.h"
#include "console/TRamalDlg.h"
#include "console/TSigChoose.h"
#include "console/TSigameExt.h"
#include "console/TTransb.h"
#include "link/DispatcherFixture.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "link/StatusEvents.h"
#include "support/Bytes.h"
#include "support/LinkStates.h"
#include "support/LinkTestHost.h"
#include "support/ManualIntervalTimer.h"
#include "support/StandardConfig.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>

namespace rudavi::test {
namespace {

constexpr int kOwnSlot = 5;

class FacilityDialogsTest : public ::testing::Test, public FacilityDialogHost {
protected:
    // Loads the standard image and builds the link over the fake host's frame and transfer lists
    // with kOwnSlot, then puts it on line, so that each test starts with a link whose send queue
    // the dialogs' frames reach and Handed() can read.
    FacilityDialogsTest() {
        test::LoadStandardImage(config);
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, nullptr, kOwnSlot,
                                          false);
        link->GoOnLine();
    }

    // ---- FacilityDialogHost
    PabxLink* CurrentLink() override { return link.get(); }
    // Config, Tables and Facilities return the fixture's own members, so a dialog changes the same
    // image, tables and queue that the test then inspects, as the unlock test does with the lock
    // flag.
    PabxConfig& Config() override { return config; }
    StateTables& Tables() override { return tables; }
    FacilityQueue& Facilities() override { return queue; }
    // Every hook change is kept in order, so a listen followed by a hang-up reads {1, 0}, and a
    // dialog that never takes the line leaves the list empty.
    void SetHookState(uint8_t state) override { hookStates.push_back(state); }
    // Each ask is counted. Setting `password` to nullopt plays an operator who cancels the prompt,
    // and the tests then expect nothing sent or queued.
    std::optional<QString> AskPasswordEntry() override {
        ++passwordAsked;
        return password;
    }

    // A dialog text reads as "section number", e.g. number 25 of section 27 is "27 25", so titles,
    // button labels and box texts can be checked without any language file.
    static QString Text(int number, LangSection section) {
        return QStringLiteral("%1 %2").arg(int(section)).arg(number);
    }
    // The frames handed to the link since the last call: "command: data" in hex.
    std::vector<std::string> Handed() {
        std::vector<std::string> out;
        for (const PabxQueueEntry& entry : link->SendQueue())
            out.push_back(ToHex(QByteArray(1, char(entry.command))) + ": " + ToHex(entry.data));
        EmptySendQueue(*link);
        return out;
    }
    // One tick of the facility queue: the frame it hands over, if any.
    std::vector<std::string> Tick() {
        timer.Fire();
        return Handed();
    }
    // The queue's ticks until it stops, one frame each.
    std::vector<std::string> RunQueue() {
        std::vector<std::string> out;
        for (int i = 0; i < 16 && timer.enabled; ++i)
            for (const std::string& frame : Tick()) out.push_back(frame);
        return out;
    }
    // Types `text` into `edit` a key at a time, as the operator would.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &press);
        }
    }

    PabxConfig config;
    StateTables tables;
    FakeLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
    ManualIntervalTimer timer;
    // The lambda fetches the link at each use and is not a stored pointer. The queue also holds
    // `timer` by reference, so `timer` has to be declared above this member to be built first.
    FacilityQueue queue{[this] { return link.get(); }, timer};
    ScriptedPrompts prompts;
    // Defaults to "123", the password that the packed frames below expect.
    std::optional<QString> password = QStringLiteral("123");
    int passwordAsked = 0;
    std::vector<int> hookStates;
    // The link's status events over the same image and tables; what they showed ("RedrawExtension 12").
    EventLog shown;
    // Declared after `shown`, which it records into. `status` is built on the same config and
    // tables as the dialogs, so a dialog connected to it has its redraws logged in `shown`.
    RecordingLinkServices linkServices{shown, config};
    StatusEvents status{config, tables, linkServices.Bundle(), QString()};
};

// ---- what each dialog sends ----------------------------------------------------------------------

TEST_F(FacilityDialogsTest, DivertAndInternalFollowMeSendTheirTargetsAtOnce) {
    // Each row gets its own dialog. `group` picks the group radio button before the target is
    // typed, and `sent` is the one frame expected straight from the link.
    struct Row {
        const char* name;
        bool divert;
        bool group;
        const char* target;
        const char* sent;
    };
    for (const Row& row : {Row{"divert to group 2", true, true, "2", "36: 04 27 03"},
                           Row{"follow-me to 201", false, false, "201", "36: 03 1A 02 0A"},
                           Row{"divert to 201", true, false, "201", "36: 04 12 0A"},
                           Row{"follow-me to group 0", false, true, "0", "36: 03 A7 03"}}) {
        TDesvio dialog(*this, &FacilityDialogsTest::Text, prompts);
        // IsDivert chooses between divert and follow-me. The title, number 43 or 46 of the
        // Facilidades section, shows which mode the dialog opened in.
        dialog.IsDivert = row.divert ? 1 : 0;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), Text(row.divert ? 43 : 46, LangSection::Facilidades)) << row.name;
        if (row.group) dialog.RBdgrupo->click();
        dialog.EBdesvio->setEditText(QString::fromLatin1(row.target));
        dialog.Button2->click();
        EXPECT_EQ(Handed(), std::vector<std::string>{row.sent}) << row.name;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << row.name;
        // With the timer still off, the frame went to the link directly and not through the
        // facility queue.
        EXPECT_FALSE(timer.enabled) << row.name;
    }
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(FacilityDialogsTest, PasswordChangesSendTheirPrefixAndLeaveReplyTag3) {
    struct Row {
        int mode;
        const char* current;
        const char* changed;
        const char* sent;
    };
    for (const Row& row :
         {Row{0, "1234", "5678", "36: 0E 52 61 72 83 04"}, Row{1, "1234", "5678", "36: 0E 54 61 72 83 04"},
          Row{2, "123", "456", "36: 05 42 51 62 03"}}) {
        // Clears the tag left by the previous row, so the tag 3 checked below can only come from
        // this row's dialog.
        link->ForgetFacilityReply();
        TEditSenha dialog(*this, &FacilityDialogsTest::Text, prompts);
        dialog.Mode = row.mode;
        dialog.show();
        EXPECT_EQ(dialog.Edit1->echoMode(), QLineEdit::Password);
        Type(dialog.Edit1, QString::fromLatin1(row.current));
        Type(dialog.Edit2, QString::fromLatin1(row.changed));
        Type(dialog.Edit3, QString::fromLatin1(row.changed));
        dialog.Button2->click();
        EXPECT_EQ(Handed(), std::vector<std::string>{row.sent}) << row.mode;
        // After a password change the link waits for a facility reply with tag 3.
        EXPECT_EQ(link->FacilityReplyTag(), 3u) << row.mode;
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(FacilityDialogsTest, OverflowAndExternalFollowMeSendAtOnce) {
    TTransb overflow(*this, &FacilityDialogsTest::Text, prompts);
    // Current sets the value the combo starts with, as the check below confirms.
    overflow.Current = QStringLiteral("6");
    overflow.show();
    EXPECT_EQ(overflow.ComboBox1->currentText(), QStringLiteral("6")) << "it starts at the window's digit";
    overflow.ComboBox1->setEditText(QStringLiteral("4"));
    overflow.Button2->click();
    EXPECT_EQ(Handed(), std::vector<std::string>{"36: 09 04"});

    TSigameExt external(*this, &FacilityDialogsTest::Text, prompts);
    external.show();
    Type(external.Edit1, QStringLiteral("9x8*#"));
    // The 'x' is filtered out as it is typed, while the digits, '*' and '#' are kept.
    EXPECT_EQ(external.Edit1->text(), QStringLiteral("98*#"));
    external.Edit1->setText(QStringLiteral("98"));
    external.Button2->click();
    EXPECT_EQ(passwordAsked, 1);
    // "1", the password 123 and the number 98, packed split.
    EXPECT_EQ(Handed(), std::vector<std::string>{"36: 03 91 81 02 03"});
    // The external follow-me leaves reply tag 2, after asking for the password exactly once.
    EXPECT_EQ(link->FacilityReplyTag(), 2u);
    EXPECT_EQ(external.result(), QDialog::Accepted);

    // Clears the tag from the send above so the 0 checked below belongs to the cancelled attempt
    // alone.
    link->ForgetFacilityReply();
    password.reset();
    TSigameExt cancelled(*this, &FacilityDialogsTest::Text, prompts);
    cancelled.show();
    cancelled.Button2->click();
    // When the password prompt is cancelled nothing goes out and no reply tag is set. The dialog
    // is still accepted, so it closes.
    EXPECT_TRUE(Handed().empty()) << "a cancelled password sends nothing";
    EXPECT_EQ(link->FacilityReplyTag(), 0u);
    EXPECT_EQ(cancelled.result(), QDialog::Accepted);
}

TEST_F(FacilityDialogsTest, TheMobileExtensionQueuesTheNumberAndPasswordThenTheMobileATickApart) {
    TRamMovel dialog(*this, &FacilityDialogsTest::Text, prompts);
    dialog.show();
    ASSERT_GT(dialog.ComboBox1->count(), 1);
    // The combo opens on the "---" entry, which the refusals test shows is rejected as a target.
    EXPECT_EQ(dialog.ComboBox1->itemText(0), QStringLiteral("---"));
    EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("---"));
    dialog.ComboBox1->setEditText(QStringLiteral("201"));
    Type(dialog.Edit1, QStringLiteral("0a99F*#"));
    // Of the typed keys only the lowercase 'a' is filtered out; 'F', '*' and '#' stay in the
    // field.
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("099F*#"));
    dialog.Edit1->setText(QStringLiteral("0991"));
    dialog.Button2->click();
    EXPECT_EQ(passwordAsked, 1);
    // Both frames wait in the facility queue, so nothing reaches the link until the timer ticks.
    EXPECT_TRUE(Handed().empty()) << "both go through the queue";
    // 201 and the password 123, packed split; the mobile number packed two a byte, not renumbered.
    EXPECT_EQ(Tick(), std::vector<std::string>{"36: 06 22 3A 01 01"});
    // The second tick carries the mobile number as command 0x23, one frame per tick. After both,
    // the reply tag is still 0.
    EXPECT_EQ(Tick(), std::vector<std::string>{"23: A9 91"});
    EXPECT_EQ(link->FacilityReplyTag(), 0u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    password.reset();
    TRamMovel cancelled(*this, &FacilityDialogsTest::Text, prompts);
    cancelled.show();
    cancelled.ComboBox1->setEditText(QStringLiteral("201"));
    cancelled.Button2->click();
    // Even with a valid extension chosen, a cancelled password leaves the queue idle.
    EXPECT_TRUE(RunQueue().empty()) << "a cancelled password queues nothing";
    EXPECT_EQ(cancelled.result(), QDialog::Accepted) << "the dialog closes all the same";
}

// ---- what each dialog refuses --------------------------------------------------------------------

TEST_F(FacilityDialogsTest, EntriesThatAreRefusedSayWhyAndSendNothing) {
    // 250 has no extension now.
    config.ClearExtensionCode(config.FindExtensionSlot(QStringLiteral("250")));
    // Clearing a code alone is not enough for lookups. After the index is rebuilt,
    // FindExtensionSlot("250") answers 255, the not-found value checked on the next line.
    config.RebuildCodeIndex();
    ASSERT_EQ(config.FindExtensionSlot(QStringLiteral("250")), 255);
    struct Row {
        const char* name;
        // Each lambda builds its dialog on the heap, fills it in, presses Ok and returns it.
        // `keep` hands ownership to `dialogs`, so every dialog lives until the end of the test.
        std::function<QDialog*()> run; // shows the dialog and presses Ok
        const char* text;
        const char* caption;
    };
    std::vector<std::unique_ptr<QDialog>> dialogs;
    const auto keep = [&](QDialog* d) {
        dialogs.emplace_back(d);
        return d;
    };
    const Row rows[] = {
        {"lock password of 4 digits",
         [&] {
             auto* d = new TEditSenha(*this, &FacilityDialogsTest::Text, prompts);
             d->Mode = 2;
             d->show();
             for (QLineEdit* e : {d->Edit1, d->Edit2, d->Edit3}) Type(e, QStringLiteral("1234"));
             // The fields take only three digits: "123" three times goes through, so make one short.
             d->Edit2->setText(QStringLiteral("12"));
             d->Button2->click();
             return keep(d);
         },
         "26 4", "Rudavi"},
        {"repeat that differs",
         [&] {
             auto* d = new TEditSenha(*this, &FacilityDialogsTest::Text, prompts);
             d->Mode = 2;
             d->show();
             Type(d->Edit1, QStringLiteral("111"));
             Type(d->Edit2, QStringLiteral("222"));
             Type(d->Edit3, QStringLiteral("223"));
             d->Button2->click();
             return keep(d);
         },
         "26 6", "Rudavi"},
        {"mobile extension ---",
         [&] {
             auto* d = new TRamMovel(*this, &FacilityDialogsTest::Text, prompts);
             d->show();
             d->Button2->click();
             return keep(d);
         },
         "12 64", "26 5"},
        {"mobile extension without an extension",
         [&] {
             auto* d = new TRamMovel(*this, &FacilityDialogsTest::Text, prompts);
             d->show();
             d->ComboBox1->setEditText(QStringLiteral("250"));
             d->Button2->click();
             return keep(d);
         },
         "11 42", "26 5"},
        {"unlock 150",
         [&] {
             auto* d = new TRamalDlg(*this, &FacilityDialogsTest::Text, prompts);
             d->show();
             d->ComboBox1->setEditText(QStringLiteral("150"));
             d->Button2->click();
             return keep(d);
         },
         "12 64", "Rudavi"},
        {"unlock 250 without an extension",
         [&] {
             auto* d = new TRamalDlg(*this, &FacilityDialogsTest::Text, prompts);
             d->show();
             d->ComboBox1->setEditText(QStringLiteral("250"));
             d->Button2->click();
             return keep(d);
         },
         "14 53", "Rudavi"},
        {"divert to 150",
         [&] {
             auto* d = new TDesvio(*this, &FacilityDialogsTest::Text, prompts);
             d->show();
             d->EBdesvio->setEditText(QStringLiteral("150"));
             d->Button2->click();
             return keep(d);
         },
         "27 76", "26 5"},
        {"divert to 250 without an extension",
         [&] {
             auto* d = new TDesvio(*this, &FacilityDialogsTest::Text, prompts);
             d->show();
             d->EBdesvio->setEditText(QStringLiteral("250"));
             d->Button2->click();
             return keep(d);
         },
         "27 77", "26 5"},
        {"divert to a group past the last",
         [&] {
             auto* d = new TDesvio(*this, &FacilityDialogsTest::Text, prompts);
             d->show();
             d->RBdgrupo->click();
             // Groups are numbered from 0, as the "follow-me to group 0" row above shows, so
             // GroupCount() is one past the last group.
             d->EBdesvio->setEditText(QString::number(config.GroupCount()));
             d->Button2->click();
             return keep(d);
         },
         "27 78", "26 5"},
    };
    // For each row the check is exactly one error box with the expected text and caption. The
    // dialog stays visible and nothing is sent or queued. `passwordAsked` is never reset, so a
    // single row that asked for the password would fail every row after it.
    for (const Row& row : rows) {
        prompts.boxes.clear();
        QDialog* dialog = row.run();
        ASSERT_EQ(prompts.boxes.size(), 1u) << row.name;
        EXPECT_EQ(prompts.boxes[0].kind, ScriptedPrompts::Kind::Error) << row.name;
        EXPECT_EQ(prompts.boxes[0].text, QString::fromLatin1(row.text)) << row.name;
        EXPECT_EQ(prompts.boxes[0].caption, QString::fromLatin1(row.caption)) << row.name;
        EXPECT_TRUE(dialog->isVisible()) << row.name << ": it stays open";
        EXPECT_TRUE(Handed().empty()) << row.name;
        EXPECT_TRUE(RunQueue().empty()) << row.name;
        EXPECT_EQ(passwordAsked, 0) << row.name;
        // Refused dialogs stay open, so each is rejected here before the next row runs.
        dialog->reject();
    }
}

TEST_F(FacilityDialogsTest, NoTargetSendsNothingAndCloses) {
    TDesvio divert(*this, &FacilityDialogsTest::Text, prompts);
    divert.show();
    // The divert combo opens on "---". Pressing Ok with it, or with an empty overflow field,
    // closes the dialog with no box and no frame.
    EXPECT_EQ(divert.EBdesvio->currentText(), QStringLiteral("---"));
    divert.Button2->click();
    TTransb overflow(*this, &FacilityDialogsTest::Text, prompts);
    overflow.show();
    overflow.ComboBox1->setEditText(QString());
    overflow.Button2->click();
    EXPECT_TRUE(Handed().empty());
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(divert.result(), QDialog::Accepted);
    EXPECT_EQ(overflow.result(), QDialog::Accepted);
}

TEST_F(FacilityDialogsTest, ThePasswordFieldsOfTheLockTakeOnlyThreeDigits) {
    TEditSenha dialog(*this, &FacilityDialogsTest::Text, prompts);
    dialog.Mode = 2;
    dialog.show();
    // Mode 2 is the lock password dialog, titled "26 11".
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("26 11"));
    for (QLineEdit* edit : {dialog.Edit1, dialog.Edit2, dialog.Edit3}) Type(edit, QStringLiteral("4x567"));
    // From "4x567" the 'x' is dropped and the field stops at three digits, leaving "456". That
    // frame is the one sent below.
    for (QLineEdit* edit : {dialog.Edit1, dialog.Edit2, dialog.Edit3})
        EXPECT_EQ(edit->text(), QStringLiteral("456"));
    dialog.Button2->click();
    EXPECT_EQ(Handed(), std::vector<std::string>{"36: 05 42 54 65 06"});
}

// ---- the unlock ----------------------------------------------------------------------------------

TEST_F(FacilityDialogsTest, TheUnlockClearsTheLockFlagRedrawsTheCellAndStaysOpen) {
    TRamalDlg dialog(*this, &FacilityDialogsTest::Text, prompts);
    // Connecting the dialog to the fixture's status events lets the unlock's redraw reach `shown`.
    dialog.ConnectStatus(status);
    dialog.show();
    ASSERT_EQ(dialog.ComboBox1->count(), 201);
    // The combo's 201 entries start with "9" passed through the image's first-digit renumbering.
    EXPECT_EQ(dialog.ComboBox1->itemText(0), config.RenumberFirstDigit(QStringLiteral("9")));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("2 24"));
    const uint8_t slot = config.FindExtensionSlot(QStringLiteral("203"));
    ASSERT_NE(slot, 255);
    const uint8_t code = config.ExtensionCode(slot);
    // The extension starts locked with flag bits 0x10 and 0x01 set. The unlock should clear 0x10
    // and leave 0x01.
    tables.ExtensionStateTable[code] = {kExtStateLocked, 0x10 | 0x01};
    dialog.ComboBox1->setEditText(QStringLiteral("203"));
    dialog.Button2->click();
    EXPECT_EQ(Handed(), std::vector<std::string>{"36: 0E 33 02 0A"});
    EXPECT_EQ(link->FacilityReplyTag(), 2u);
    // Only bit 0x01 is left. From it the status events derive Event4 as the new state and redraw
    // exactly one cell, the one with that code.
    EXPECT_EQ(tables.ExtensionStateTable[code].flags, 0x01);
    // The status events derive its state from the flag left and redraw its cell.
    EXPECT_EQ(tables.ExtensionStateTable[code].state, kExtStateEvent4);
    EXPECT_EQ(shown, EventLog{"RedrawExtension " + std::to_string(code)});
    // Unlike the other dialogs, the unlock leaves the window open, so several extensions can be
    // unlocked in a row.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(prompts.boxes.empty());
    dialog.reject();
}

// ---- the recorded messages -----------------------------------------------------------------------

TEST_F(FacilityDialogsTest, ListeningTakesTheLineThenAsksForTheMessageWithTag4) {
    // The last argument 1 opens the listening mode, titled "27 25", with 99 messages on offer in
    // the standard image.
    TMensagem dialog(*this, &FacilityDialogsTest::Text, prompts, 1);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("27 25"));
    ASSERT_EQ(dialog.ComboBox1->count(), 99);
    dialog.ComboBox1->setEditText(QStringLiteral("7"));
    dialog.Button1->click();
    // Listening takes the line at once through the host. The two frames then leave the queue a
    // tick apart.
    EXPECT_EQ(hookStates, std::vector<int>{1});
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("27 74"));
    EXPECT_FALSE(dialog.Button3->isEnabled());
    EXPECT_FALSE(dialog.Button4->isEnabled());
    EXPECT_EQ(Tick(), std::vector<std::string>{"22: 01"});
    EXPECT_EQ(Tick(), std::vector<std::string>{"36: 0F 72 0A"});
    // The message request waits for a reply with tag 4.
    EXPECT_EQ(link->FacilityReplyTag(), 4u);
    // Any other result changes nothing; ')' ends the message.
    dialog.OnPabxReply(26);
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("27 74"));
    dialog.OnPabxReply(')');
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("27 59"));
    EXPECT_EQ(dialog.Button3->text(), QStringLiteral("27 8"));
    for (QPushButton* b : {dialog.Button1, dialog.Button3, dialog.Button4}) EXPECT_TRUE(b->isEnabled());
    dialog.reject();
}

TEST_F(FacilityDialogsTest, RecordingAndHangingUpAndRemovingAMessage) {
    // Mode 0 is recording, titled "27 26". Typing "a5" into the combo's editor leaves "5", so the
    // number combo filters as it is typed too.
    TMensagem dialog(*this, &FacilityDialogsTest::Text, prompts, 0);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("27 26"));
    dialog.ComboBox1->setEditText(QString());
    Type(dialog.ComboBox1->lineEdit(), QStringLiteral("a5"));
    EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("5"));
    dialog.Button3->click();
    EXPECT_EQ(dialog.Button3->text(), QStringLiteral("27 74"));
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_EQ(RunQueue(), (std::vector<std::string>{"22: 01", "36: 10 51 0A"}));
    // After the line frame and the recording frame, the tag is still 0 because the link waits for
    // no reply while recording.
    EXPECT_EQ(link->FacilityReplyTag(), 0u) << "recording waits for no result";
    // The hang-up goes at once.
    dialog.Button3->click();
    EXPECT_EQ(Handed(), std::vector<std::string>{"22: 00"});
    EXPECT_EQ(hookStates, (std::vector<int>{1, 0}));
    EXPECT_EQ(dialog.Button3->text(), QStringLiteral("27 8"));
    EXPECT_TRUE(dialog.Button1->isEnabled());
    // Removing does not take the line; an empty number goes out as 00.
    dialog.ComboBox1->setEditText(QString());
    dialog.Button4->click();
    // Removing goes through the queue without a line frame, and the hook list stays at its two
    // entries.
    EXPECT_EQ(RunQueue(), std::vector<std::string>{"36: 10 AA 0A"});
    EXPECT_EQ(hookStates.size(), 2u);
    dialog.reject();
}

TEST_F(FacilityDialogsTest, TheModel72OffersTwoMessages) {
    // Switching the image to model 72 limits the list to two messages, against 99 for the standard
    // image.
    config.SetModelLimits(72);
    TMensagem dialog(*this, &FacilityDialogsTest::Text, prompts, 1);
    dialog.show();
    ASSERT_EQ(dialog.ComboBox1->count(), 2);
    EXPECT_EQ(dialog.ComboBox1->itemText(1), QStringLiteral("2"));
    dialog.reject();
}

// ---- the greeting and the mailbox ----------------------------------------------------------------

TEST_F(FacilityDialogsTest, TheGreetingsButtonsDialItsCodesWithTag6) {
    // `button` is a pointer to one of TMsgSaud's button members, so one loop can press a different
    // button per row. Mode 0 is the greeting and mode 1 the mailbox.
    struct Row {
        const char* name;
        int mode;
        QPushButton* TMsgSaud::*button;
        std::vector<std::string> sent;
        std::vector<int> hook;
    };
    for (const Row& row : {Row{"listen", 0, &TMsgSaud::Bouvesaud, {"22: 01", "23: C2 20"}, {1}},
                           Row{"record", 0, &TMsgSaud::Bgravasaud, {"22: 01", "23: C2 10"}, {1}},
                           Row{"remove", 0, &TMsgSaud::Bremovesaud, {"22: 01", "23: C2 A0"}, {1}},
                           Row{"mailbox listen", 1, &TMsgSaud::Bouvesaud, {"22: 01", "23: C1"}, {1}},
                           Row{"mailbox remove", 1, &TMsgSaud::Bremovesaud, {"23: A0"}, {}}}) {
        hookStates.clear();
        TMsgSaud dialog(*this, &FacilityDialogsTest::Text);
        dialog.SetMode(row.mode);
        dialog.show();
        (dialog.*row.button)->click();
        std::vector<std::string> sent;
        // The tag is taken as the largest value seen between ticks, since a later frame could
        // change it again. It is checked as 6 for every row, and as 0 once the dialog is closed.
        uint32_t tag = 0;
        // The cap of eight ticks bounds the loop if the queue never stops its timer. The mailbox
        // removal sends a single frame and never takes the line.
        for (int i = 0; i < 8 && timer.enabled; ++i) {
            for (const std::string& frame : Tick()) sent.push_back(frame);
            tag = std::max(tag, link->FacilityReplyTag());
        }
        EXPECT_EQ(sent, row.sent) << row.name;
        EXPECT_EQ(tag, 6u) << row.name;
        EXPECT_EQ(hookStates, row.hook) << row.name;
        dialog.reject();
        EXPECT_EQ(link->FacilityReplyTag(), 0u) << row.name << ": closing expects no reply";
    }
}

TEST_F(FacilityDialogsTest, TheEndOfTheGreetingsCallReturnsTheButtonsAndReleasesTheLine) {
    TMsgSaud dialog(*this, &FacilityDialogsTest::Text);
    dialog.SetMode(0);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("27 61"));
    // The hang-up button Bsogancho shows only while a listen is in progress. During it the listen
    // button is hidden and record is disabled.
    EXPECT_TRUE(dialog.Bsogancho->isHidden());
    dialog.Bouvesaud->click();
    EXPECT_TRUE(dialog.Bouvesaud->isHidden());
    EXPECT_FALSE(dialog.Bsogancho->isHidden());
    EXPECT_FALSE(dialog.Bgravasaud->isEnabled());
    // Sends the listen's own frames first, so the next RunQueue shows only what the end of the
    // call queues.
    RunQueue();
    dialog.OnPabxReply('A');
    EXPECT_FALSE(dialog.Bsogancho->isHidden()) << "another result changes nothing";
    // In this dialog reply 26 ends the call, while 'A' changes nothing. The buttons come back, the
    // tag goes to 0, and the release of the line is queued, not sent at once.
    dialog.OnPabxReply(26);
    EXPECT_TRUE(dialog.Bsogancho->isHidden());
    EXPECT_FALSE(dialog.Bouvesaud->isHidden());
    EXPECT_TRUE(dialog.Bgravasaud->isEnabled());
    EXPECT_EQ(link->FacilityReplyTag(), 0u);
    EXPECT_EQ(RunQueue(), std::vector<std::string>{"22: 00"});
    EXPECT_EQ(hookStates, (std::vector<int>{1, 0}));
    // The operator's own hang-up after recording.
    dialog.Bgravasaud->click();
    EXPECT_FALSE(dialog.Bsggancho->isHidden());
    EXPECT_FALSE(dialog.Bouvesaud->isEnabled());
    dialog.Bsggancho->click();
    EXPECT_TRUE(dialog.Bsggancho->isHidden());
    EXPECT_FALSE(dialog.Bgravasaud->isHidden());
    EXPECT_TRUE(dialog.Bouvesaud->isEnabled());
    EXPECT_EQ(RunQueue(), (std::vector<std::string>{"22: 01", "23: C2 10", "22: 00"}));
    dialog.reject();
}

TEST_F(FacilityDialogsTest, TheMailboxNeverShowsTheRecordButton) {
    TMsgSaud dialog(*this, &FacilityDialogsTest::Text);
    // In mailbox mode the title comes from the Menu section, and the record button stays hidden
    // even after the call ends with ')'.
    dialog.SetMode(1);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("%1 73").arg(int(LangSection::Menu)));
    EXPECT_TRUE(dialog.Bgravasaud->isHidden());
    dialog.Bouvesaud->click();
    dialog.OnPabxReply(')');
    EXPECT_TRUE(dialog.Bgravasaud->isHidden());
    EXPECT_TRUE(dialog.Bsggancho->isHidden());
    EXPECT_FALSE(dialog.Bouvesaud->isHidden());
    dialog.reject();
}

TEST_F(FacilityDialogsTest, TheFollowMeChooserSaysWhichWasChosen) {
    TSigChoose chooser(&FacilityDialogsTest::Text);
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("27 84"));
    // The internal follow-me is chosen by default. RadioButton2 switches to the external one, and
    // Button1 accepts the chooser.
    EXPECT_TRUE(chooser.InternalChosen());
    chooser.RadioButton2->click();
    EXPECT_FALSE(chooser.InternalChosen());
    chooser.Button1->click();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
}

} // namespace
} // namespace rudavi::test
