// The main window's voice-message commands: which are offered, the password before a sending, and
// the one-transfer-at-a-time rule of the server station.
#include "shell/MainWindowFixture.h"
#include "shell/TEnviaMens.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TRecebeMensagens.h"
#include "support/ScriptedFileDialogs.h"
#include "support/VoiceMessageBlocks.h"

#include <QAction>
#include <QListWidget>

namespace rudavi::test {
namespace {

// Always reports a password as available and answers each request with `answer`, logging the
// requested mode.
class FakePassword : public PasswordPrompt {
public:
    bool PasswordAvailable() const override { return true; }
    // Modes are appended in call order, so a test can check both how often and with which mode the
    // command asked.
    bool AskPassword(int mode) override {
        asked.push_back(mode);
        return answer;
    }
    bool answer = true;
    std::vector<int> asked;
};

class VoiceMessageMenus : public MainWindowFixture {
protected:
    // The station is set up before `Start`, and the file dialogs are handed over only once the
    // form exists.
    TMainForm& StartStation() {
        SetUpStation();
        TMainForm& form = Start();
        form.SetFileDialogs(&files_);
        // The default handler only records the name, so a dialog opened under it is neither shown
        // nor answered.
        onModal_ = [this](QDialog& dialog) { shown_.push_back(dialog.objectName().toStdString()); };
        return form;
    }
    ScriptedFileDialogs files_;
    FakePassword password_;
    std::vector<std::string> shown_;
};

TEST_F(VoiceMessageMenus, ReceptionAndSendingAreOfferedWithTheConsolesPasswordDialog) {
    TMainForm& form = StartStation();
    EXPECT_TRUE(form.MenuItem("recebe1")->property("built").toBool());
    EXPECT_TRUE(form.MenuItem("mensagens2")->property("built").toBool());
    // The console's password dialog is the program's own from the start.
    EXPECT_TRUE(form.MenuItem("envia1")->property("built").toBool());
    EXPECT_TRUE(form.MenuItem("envia1")->isEnabled());
    // Installing a prompt and then clearing it with nullptr must leave `envia1` built and enabled
    // each time.
    form.ConsolePart().SetPasswordPrompt(&password_);
    EXPECT_TRUE(form.MenuItem("envia1")->property("built").toBool());
    EXPECT_TRUE(form.MenuItem("envia1")->isEnabled());
    form.ConsolePart().SetPasswordPrompt(nullptr);
    EXPECT_TRUE(form.MenuItem("envia1")->isEnabled());
}

TEST_F(VoiceMessageMenus, AWrongPasswordShowsNothing) {
    TMainForm& form = StartStation();
    form.ConsolePart().SetPasswordPrompt(&password_);
    // A refused password: `envia1Click` asks once with mode 0, opens no dialog and leaves
    // `transferFromMenu` at 0.
    password_.answer = false;
    form.VoiceMessages().envia1Click();
    EXPECT_EQ(password_.asked, std::vector<int>{0});
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(form.Flags().transferFromMenu, 0);
}

TEST_F(VoiceMessageMenus, NothingTickedDoesNotOpenTheSendingWindow) {
    TMainForm& form = StartStation();
    form.ConsolePart().SetPasswordPrompt(&password_);
    files_.Answer(Path("three.msg"));
    WriteFile("three.msg", ThreeMessageFile());
    // Showing the choice loads the scripted file (three items); untick all and press OK, so the
    // sending window must never open.
    onModal_ = [this](QDialog& dialog) {
        shown_.push_back(dialog.objectName().toStdString());
        dialog.show();
        if (auto* choice = qobject_cast<TEnviaMens*>(&dialog)) {
            EXPECT_EQ(choice->ListView1()->count(), 3);
            choice->ClearClick();
            choice->Button1Click();
        }
    };
    form.VoiceMessages().envia1Click();
    EXPECT_EQ(shown_, std::vector<std::string>{"EnviaMens"});
    EXPECT_EQ(form.Flags().msgRelayActive, 0);
    EXPECT_EQ(form.Flags().transferFromMenu, 0);
}

TEST_F(VoiceMessageMenus, TheChosenMessagesAreSentUnderTheStationsOwnTransfer) {
    TMainForm& form = StartStation();
    form.ConsolePart().SetPasswordPrompt(&password_);
    files_.Answer(Path("three.msg"));
    WriteFile("three.msg", ThreeMessageFile());
    std::vector<int> relayWhileSending;
    // Captures by reference so the handler can read the form's flags into `relayWhileSending`.
    onModal_ = [&](QDialog& dialog) {
        shown_.push_back(dialog.objectName().toStdString());
        if (auto* choice = qobject_cast<TEnviaMens*>(&dialog)) {
            dialog.show();
            choice->Button1Click();
        } else if (auto* sending = qobject_cast<TEnviaMensagens*>(&dialog)) {
            // Snapshot taken inside the sending window: relay active, owner, menu mark and queue
            // size, expected {1, 253, 1, 3}.
            relayWhileSending = {form.Flags().msgRelayActive, form.Flags().msgOwner,
                                 form.Flags().transferFromMenu,
                                 static_cast<int>(sending->Queue().Entries().size())};
        }
    };
    form.VoiceMessages().envia1Click();
    EXPECT_EQ(shown_, (std::vector<std::string>{"EnviaMens", "EnviaMensagens"}));
    EXPECT_EQ(relayWhileSending, (std::vector<int>{1, 253, 1, 3}));
    EXPECT_EQ(form.Flags().msgRelayActive, 0);
}

TEST_F(VoiceMessageMenus, ARunningTransferKeepsTheServerStationsCommandsShut) {
    TMainForm& form = StartStation();
    form.ConsolePart().SetPasswordPrompt(&password_);
    // A transfer already marked as running; both commands must refuse without opening a dialog or
    // clearing this flag.
    form.Flags().msgRelayActive = 1;
    form.VoiceMessages().recebe1Click();
    form.VoiceMessages().envia1Click();
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(form.Flags().msgRelayActive, 1);
    // Each command says why it does not start.
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    for (const auto& box : prompts_.boxes) {
        EXPECT_EQ(box.kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(box.text, form.Lang().GetLangText(105, LangSection::GMss));
        // Guards against the match passing only because both texts are empty.
        EXPECT_FALSE(box.text.isEmpty());
    }
    EXPECT_EQ(form.Flags().transferFromMenu, 0);
}

TEST_F(VoiceMessageMenus, TheReceptionRunsAsTheStationsOwnAndEndsTheTransferAfterwards) {
    TMainForm& form = StartStation();
    std::vector<int> during;
    // No password prompt is installed here, and the reception window still opens; the flags are
    // read while it is up.
    onModal_ = [&](QDialog& dialog) {
        shown_.push_back(dialog.objectName().toStdString());
        during = {form.Flags().msgRelayActive, form.Flags().msgOwner, form.Flags().transferFromMenu};
    };
    form.VoiceMessages().recebe1Click();
    EXPECT_EQ(shown_, std::vector<std::string>{"RecebeMensagens"});
    EXPECT_EQ(during, (std::vector<int>{1, 253, 1}));
    EXPECT_EQ(form.Flags().msgRelayActive, 0);
}

} // namespace
} // namespace rudavi::test
