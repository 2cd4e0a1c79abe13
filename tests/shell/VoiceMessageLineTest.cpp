// The voice-message windows of the on-line main window when the line is pulled out (the far side of the
// pseudo-terminal closed) during a reception and during a sending: the transfer ends with the link, its
// window says so, and the line's failure is said once, by the main window's box - no later box blames
// the exchange's silence.
#include "OnLineMainWindowFixture.h"
#include "shell/MainWindowVoiceMessages.h"
#include "shell/TEnviaMens.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TRecebeMensagens.h"
#include "support/GrabbedBoxes.h"
#include "support/ScriptedFileDialogs.h"
#include "support/VoiceMessageBlocks.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace rudavi::test {
namespace {

enum class Transfer { Reception, Sending };

class VoiceMessageLineTest : public OnLineMainWindowFixture {
protected:
    VoiceMessageLineTest() : OnLineMainWindowFixture({.passwordPrompt = true}) {}

    // The transfer runs from the menu, the exchange having taken its first command (17, or 19 and not
    // yet ready for the blocks); then the line is pulled out while its window shows.
    void PullTheLineDuring(Transfer transfer) {
        TMainForm& form = StartServer();
        form.SetFileDialogs(&files);
        LinkUp(form);
        ASSERT_FALSE(HasFatalFailure());
        prompts_.boxes.clear();
        VoiceMessageWindows& windows = form.VoiceMessages().Windows();
        auto timer = std::make_unique<ManualIntervalTimer>();
        ManualIntervalTimer* silence = timer.get();
        const bool reception = transfer == Transfer::Reception;
        if (reception)
            windows.Recebe()->SetSilenceWatch(std::move(timer));
        else
            windows.EnviaMensagens()->SetSilenceWatch(std::move(timer));
        WriteFile("three.msg", ThreeMessageFile());
        files.Answer(Path(reception ? "saved.msg" : "three.msg"));

        const uint8_t first = reception ? 17 : 19;
        form.RunModal = [&](QDialog& dialog) {
            if (auto* choice = qobject_cast<TEnviaMens*>(&dialog)) {
                dialog.show();
                choice->Button1Click();
                return choice->result();
            }
            auto* window = dynamic_cast<VoiceProgressWindow*>(&dialog);
            if (!window) {
                ADD_FAILURE() << "not a voice-message window";
                return 0;
            }
            dialog.show();
            EXPECT_TRUE(WaitUntil([&] { return line.FramesOf(first) == 1; }, kWindowLimitMs));
            EXPECT_TRUE(silence->enabled);

            line.Detach();
            line.pty.CloseMaster();
            EXPECT_TRUE(WaitUntil([&] { return form.LinkControl().Link() == nullptr; }, kWindowLimitMs));
            EXPECT_TRUE(RunQueuedCalls());
            shownAfter = dialog.isVisible();
            label = window->Label1()->text();
            animated = window->Animate1()->isVisible();
            watching = silence->enabled;
            okEnabled = window->Button1()->isEnabled();
            QApplication::processEvents();
            fits = window->Label1()->width() >= window->Label1()->sizeHint().width();
            BoxGrabber("VoiceMessages")
                .Grab(dialog, reception ? "reception, line pulled" : "sending, line pulled");
            // A watch that was left running would blame the exchange now.
            silence->Fire();
            EXPECT_TRUE(RunQueuedCalls());
            dialog.reject();
            return dialog.result();
        };
        if (reception)
            form.VoiceMessages().recebe1Click();
        else
            form.VoiceMessages().envia1Click();

        EXPECT_TRUE(shownAfter) << "the window stays to say how the transfer ended";
        EXPECT_EQ(label, form.Lang().GetLangText(162, LangSection::GMss));
        EXPECT_FALSE(label.isEmpty());
        EXPECT_FALSE(animated);
        EXPECT_FALSE(watching);
        EXPECT_TRUE(fits) << "the window shows its end whole";
        EXPECT_TRUE(okEnabled || reception);
        // One box: the main window's, that the line failed.
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Error);
        EXPECT_TRUE(prompts_.boxes[0].text.startsWith(
            form.Lang().GetLangText(121, LangSection::GMss).section(u'%', 0, 0)))
            << prompts_.boxes[0].text.toStdString();
        EXPECT_EQ(form.Flags().msgRelayActive, 0);
        EXPECT_EQ(form.Flags().transferFromMenu, 0);
    }

    ScriptedFileDialogs files;
    bool shownAfter = false;
    QString label;
    bool animated = true;
    bool watching = true;
    bool okEnabled = false;
    bool fits = false;
};

TEST_F(VoiceMessageLineTest, APulledLineEndsTheReceptionAndIsSaidOnce) {
    PullTheLineDuring(Transfer::Reception);
}

TEST_F(VoiceMessageLineTest, APulledLineEndsTheSendingAndIsSaidOnce) {
    PullTheLineDuring(Transfer::Sending);
}

} // namespace
} // namespace rudavi::test
