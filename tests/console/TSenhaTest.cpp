// The exchange's password dialog offscreen, on a link object that keeps what it is handed: the length
// checks by mode, the digits of command 54, the exchange's answers handed on by the console, and an
// answer that comes too late for the showing it belonged to.
#include "console/TSenha.h"
#include "FakeConsoleHost.h"
#include "config/ScriptedPrompts.h"
#include "console/OperatorConsole.h"
#include "console/PasswordDialogHost.h"
#include "link/LinkNotices.h"
#include "link/PabxLink.h"
#include "settings/LangText.h"
#include "support/Bytes.h"
#include "support/LangFilesFixture.h"
#include "support/LinkStates.h"
#include "support/LinkTestHost.h"
#include "support/ManualIntervalTimer.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace rudavi::test {
namespace {

// Keeps each notice instead of showing it. Errors are stored as "caption: text", which is why the
// refused-password check compares against "Aviso: Errada". An information notice runs its closed
// callback at once, and a yes/no question is always answered no.
class RecordedNotices : public LinkNotices {
public:
    void ShowInformation(const QString& text, const QString&, std::function<void()> closed) override {
        information << text;
        if (closed) closed();
    }
    void ShowError(const QString& text, const QString& caption) override { errors << caption + ": " + text; }
    void AskYesNo(const QString&, const QString&, std::function<void(bool)> answered) override {
        answered(false);
    }
    QStringList information;
    QStringList errors;
};

// The fixture is itself the PasswordDialogHost handed to TSenha as `*this`. The dialog therefore
// takes its link and its modem flag from CurrentLink() and ModemMode() below, and a test changes
// the modem row by setting `modem`.
class TSenhaTest : public LangFilesFixture, public PasswordDialogHost {
protected:
    TSenhaTest() {
        // Every expected caption in these tests ("Senha", "Programar", "Ramal", "Conta",
        // "Incompleta", "Aviso", "Errada") comes from this Portuguese file, read through LangText.
        Put(QStringLiteral("ini/lang_por.ini"),
            "[GMss]\n1=&Ok\n2=&Cancelar\n"
            "[Senha]\n0=Senha\n1=Programar\n2=Ramal\n3=Conta\n4=Incompleta\n5=Aviso\n6=Errada\n");
        lang = std::make_unique<LangText>(folder_, 0);
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, nullptr,
                                          kServerStationAddress, false);
        link->GoOnLine();
        // The console's host gets the same link, so both routes the exchange's answers take reach
        // one reply tag.
        consoleHost.link = link.get();
        dialog = std::make_unique<TSenha>(
            *this, [this](int number, LangSection section) { return lang->GetLangText(number, section); },
            prompts, notices);
        // With a hand-ticked timer, the acceptance that follows an answer happens only when a test
        // calls timer.Fire().
        dialog->SetAcceptTimer(&timer);
        // The console hands ShowPasswordResult on to this dialog. The destructor clears this
        // pointer before the dialog is destroyed, so the console never holds a freed dialog.
        console.SetPasswordDialog(dialog.get());
    }
    ~TSenhaTest() override {
        console.SetPasswordDialog(nullptr);
        dialog.reset();
    }
    PabxLink* CurrentLink() override { return link.get(); }
    bool ModemMode() const override { return modem; }

    // Shows the dialog in `mode` (as AskPassword's modal run begins) and types `text`.
    void ShowAndType(int mode, const QString& text) {
        dialog->SetMode(mode);
        dialog->show();
        dialog->EBsenha->setText(text);
    }
    // Renders each queued entry as its command byte and data in hex. For example, "36: 05 31 01
    // 02" is command 0x36, which is 54 in decimal, with four data bytes.
    std::vector<std::string> Handed() const {
        std::vector<std::string> out;
        for (const PabxQueueEntry& entry : link->SendQueue())
            out.push_back(ToHex(QByteArray(1, char(entry.command))) + ": " + ToHex(entry.data));
        return out;
    }

    std::unique_ptr<LangText> lang;
    FakeLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
    ScriptedPrompts prompts;
    RecordedNotices notices;
    ManualIntervalTimer timer;
    bool modem = false;
    FakeConsoleHost consoleHost;
    OperatorConsole console{consoleHost};
    ConsoleDialogs& dialogs = console;
    std::unique_ptr<TSenha> dialog;
};

TEST_F(TSenhaTest, CaptionsAndLengthFollowTheMode) {
    struct Row {
        int mode;
        const char* group;
        int digits;
    };
    // Six digits are typed each time, so Entry() shows the cut to each mode's length: 4 in mode 0
    // and 3 in modes 1 to 4.
    for (const Row& row : {Row{0, "Programar", 4}, Row{1, "Ramal", 3}, Row{2, "Ramal", 3}, Row{3, "Ramal", 3},
                           Row{4, "Conta", 3}}) {
        ShowAndType(row.mode, QStringLiteral("123456"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Senha")) << row.mode;
        EXPECT_EQ(dialog->GBsenha->title(), QString::fromUtf8(row.group)) << row.mode;
        EXPECT_EQ(dialog->Entry().size(), row.digits) << row.mode;
        EXPECT_EQ(dialog->EBsenha->echoMode(), QLineEdit::Password);
        dialog->reject();
    }
}

TEST_F(TSenhaTest, TooFewDigitsAreRefusedHere) {
    // Mode 0 needs four digits, so three get an error box from the prompts, nothing is queued and
    // the dialog stays open.
    ShowAndType(0, QStringLiteral("123"));
    dialog->Button2Click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Incompleta"));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Aviso"));
    EXPECT_TRUE(Handed().empty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(TSenhaTest, TheDigitsGoToTheExchangeInCommand54) {
    struct Row {
        int mode;
        bool modem;
        const char* typed;
        const char* sent;
    };
    // Modes 1 and 2 send the same digits but differ in the second byte (31 vs 3A). In mode 0, the
    // modem flag alone turns 31 into 35.
    const Row rows[] = {
        {1, false, "123", "36: 05 31 01 02"},
        {2, false, "123", "36: 05 3A 01 02"},
        {0, false, "1234", "36: 0E 31 41 02"},
        {0, true, "1234", "36: 0E 35 41 02"},
    };
    for (const Row& row : rows) {
        // Each row starts from an empty queue and a forgotten reply, so the tag of 1 and the
        // single queued entry belong to this row alone.
        EmptySendQueue(*link);
        link->ForgetFacilityReply();
        modem = row.modem;
        ShowAndType(row.mode, QString::fromLatin1(row.typed));
        dialog->Button2Click();
        EXPECT_EQ(link->FacilityReplyTag(), 1u) << row.typed;
        EXPECT_EQ(Handed(), std::vector<std::string>{row.sent}) << row.mode << " " << row.modem;
        dialog->reject();
    }
    // Every row has the length its mode asks for, so no box may appear.
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(TSenhaTest, LocalModesAcceptAfterOneTickAndSendNothing) {
    // Mode 3 checks the length here and queues nothing. "12" gets a box, and "123" is accepted
    // only on the next tick.
    ShowAndType(3, QStringLiteral("12"));
    dialog->Button2Click();
    EXPECT_EQ(prompts.boxes.size(), 1u);
    dialog->EBsenha->setText(QStringLiteral("123"));
    dialog->Button2Click();
    EXPECT_TRUE(dialog->isVisible());
    timer.Fire();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Entry(), QStringLiteral("123"));
    EXPECT_TRUE(Handed().empty());
}

TEST_F(TSenhaTest, OnlyDigitsStayInTheEdit) {
    // Letters and the dash are dropped as they are typed, leaving "123" with the cursor at its
    // end, 3.
    ShowAndType(0, QStringLiteral("1a2-b3"));
    EXPECT_EQ(dialog->Entry(), QStringLiteral("123"));
    EXPECT_EQ(dialog->EBsenha->cursorPosition(), 3);
}

TEST_F(TSenhaTest, TheExchangesAnswersThroughTheConsole) {
    ShowAndType(1, QStringLiteral("123"));
    dialog->Button2Click();
    // Refused: the box comes through the link's notices, the edit is emptied, the dialog stays.
    dialogs.ShowPasswordResult(26);
    EXPECT_EQ(notices.errors, QStringList{QStringLiteral("Aviso: Errada")});
    EXPECT_EQ(link->FacilityReplyTag(), 0u);
    EXPECT_TRUE(dialog->Entry().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    // Typed again and accepted: OK on the next tick.
    dialog->EBsenha->setText(QStringLiteral("456"));
    dialog->Button2Click();
    // An unknown answer such as 7 neither clears the tag nor starts the timer.
    dialogs.ShowPasswordResult(7); // not an answer: nothing changes
    EXPECT_EQ(link->FacilityReplyTag(), 1u);
    EXPECT_FALSE(timer.enabled);
    // The answer ')' accepts: the tag is cleared, but the dialog closes only on the following
    // tick.
    dialogs.ShowPasswordResult(')');
    EXPECT_EQ(link->FacilityReplyTag(), 0u);
    EXPECT_TRUE(dialog->isVisible());
    timer.Fire();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(TSenhaTest, AnAnswerAfterACancelDoesNotEndTheNextShowing) {
    ShowAndType(1, QStringLiteral("123"));
    dialog->Button2Click();
    // Cancelling clears the reply tag. A later answer then has no request to match and is dropped.
    dialog->Button3->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(link->FacilityReplyTag(), 0u);
    // The next showing has sent nothing yet: the late ')' of the cancelled request is dropped.
    ShowAndType(0, QString());
    dialogs.ShowPasswordResult(')');
    EXPECT_FALSE(timer.enabled);
    timer.Fire();
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
}

TEST_F(TSenhaTest, AskPasswordRunsTheDialogInTheMode) {
    int runs = 0;
    dialog->RunModal = [&](QDialog& d) {
        ++runs;
        d.show();
        dialog->EBsenha->setText(QStringLiteral("1234"));
        dialog->Button2Click();
        dialogs.ShowPasswordResult(')');
        timer.Fire();
        return d.result();
    };
    EXPECT_TRUE(dialog->AskPassword(0));
    EXPECT_EQ(dialog->Mode(), 0);
    EXPECT_EQ(runs, 1);
    // This is the same command 54 as the non-modem mode 0 row above.
    EXPECT_EQ(Handed(), std::vector<std::string>{"36: 0E 31 41 02"});
}

} // namespace
} // namespace rudavi::test
