// The console's small facility dialogs as the main window opens them, over a pseudo-terminal against
// the fake exchange, the program on line as the operator position (an extension's station for its
// keys) and the facility queue ticked by the test: the facilities window's message button plays a message and
// hands the exchange's result to the dialog only while it shows; the greeting key's dialog ends its call on
// the exchange's result; the follow-me key's internal follow-me and the facilities window's unlock leave
// their bytes on the line.
#include "FakeWindows.h"
#include "OperatorOnLineFixture.h"
#include "config/PabxConfig.h"
#include "console/TDesvio.h"
#include "console/TFacilidades.h"
#include "console/TMensagem.h"
#include "console/TMsgSaud.h"
#include "console/TRamalDlg.h"
#include "console/TSigChoose.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "support/Bytes.h"
#include "support/Wait.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace rudavi::test {
namespace {

using FacilityDialogsOnLineTest = OperatorOnLineFixture;

TEST_F(FacilityDialogsOnLineTest, AMessageResultReachesTheMessageDialogOnlyWhileItShows) {
    TMainForm& form = StartServer();
    LinkUp(form);
    TFacilidades* window = OpenFacilities(form);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Btelefone->isEnabled());
    bool heldWhileShown = false;
    QString afterResult;
    form.RunModal = [&](QDialog& dialog) {
        auto* message = dynamic_cast<TMensagem*>(&dialog);
        if (!message) return int(QDialog::Rejected);
        dialog.show();
        heldWhileShown = window->OpenMessageDialog() == message;
        message->ComboBox1->setEditText(QStringLiteral("7"));
        message->Button1->click();
        RunQueue(form);
        EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 4u);
        FacilityResult(')');
        afterResult = message->Button1->text();
        // The dialog closes while the line is still held by a second message.
        message->Button1->click();
        RunQueue(form);
        dialog.hide();
        return int(QDialog::Accepted);
    };
    window->Btelefone->click();
    EXPECT_EQ(password.modes, std::vector<int>{0}) << "the programming password first";
    EXPECT_TRUE(heldWhileShown);
    EXPECT_EQ(afterResult, form.Shell().GetLangText(59, int(LangSection::Facilidades)))
        << "the buttons returned";
    EXPECT_EQ(window->OpenMessageDialog(), nullptr) << "let go of before it was freed";
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(exchange.Frames(),
              (std::vector<ExchangeFrame>{Frame(34, Hex("01")), Frame(54, Hex("0F 72 0A")),
                                          Frame(34, Hex("01")), Frame(54, Hex("0F 72 0A"))}));
    // The result for the second message comes after the dialog is gone: nobody hears it.
    exchange.ClearRecords();
    ASSERT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 4u);
    FacilityResult(')');
    QApplication::processEvents();
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_TRUE(exchange.Frames().empty());
    window->hide();
}

TEST_F(FacilityDialogsOnLineTest, TheGreetingsCallEndsOnTheExchangesResult) {
    // The greeting and the follow-me are keys of an extension's station, not of the operator's.
    UseStation(kStationSlot);
    TMainForm& form = StartServer();
    LinkUp(form);
    bool restored = false;
    form.RunModal = [&](QDialog& dialog) {
        auto* greeting = dynamic_cast<TMsgSaud*>(&dialog);
        if (!greeting) return int(QDialog::Rejected);
        dialog.show();
        EXPECT_EQ(form.ConsolePart().Console().OpenGreetingDialog(), greeting);
        greeting->Bouvesaud->click();
        RunQueue(form);
        EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 6u);
        FacilityResult(26);
        restored = !greeting->Bouvesaud->isHidden() && greeting->Bsogancho->isHidden();
        EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 0u);
        RunQueue(form);
        dialog.hide();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.MenuItem(QStringLiteral("msgsaud1"))->isEnabled());
    form.MenuItem(QStringLiteral("msgsaud1"))->trigger();
    EXPECT_TRUE(restored);
    EXPECT_EQ(form.ConsolePart().Console().OpenGreetingDialog(), nullptr);
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(exchange.Frames(), (std::vector<ExchangeFrame>{Frame(34, Hex("01")), Frame(35, Hex("C2 20")),
                                                             Frame(34, Hex("00"))}));
}

TEST_F(FacilityDialogsOnLineTest, TheFollowMeKeysInternalFollowMeGoesOnTheLine) {
    // The greeting and the follow-me are keys of an extension's station, not of the operator's.
    UseStation(kStationSlot);
    TMainForm& form = StartServer();
    LinkUp(form);
    std::vector<QString> shown;
    form.RunModal = [&](QDialog& dialog) {
        dialog.show();
        shown.push_back(dialog.windowTitle());
        if (auto* chooser = dynamic_cast<TSigChoose*>(&dialog)) {
            chooser->RadioButton1->click();
            chooser->Button1->click();
        } else if (auto* followMe = dynamic_cast<TDesvio*>(&dialog)) {
            followMe->EBdesvio->setEditText(QStringLiteral("201"));
            followMe->Button2->click();
        }
        dialog.hide();
        return dialog.result();
    };
    ASSERT_TRUE(form.MenuItem(QStringLiteral("sigame1"))->isEnabled());
    form.MenuItem(QStringLiteral("sigame1"))->trigger();
    EXPECT_EQ(shown, (std::vector<QString>{form.Shell().GetLangText(84, int(LangSection::Facilidades)),
                                           form.Shell().GetLangText(46, int(LangSection::Facilidades))}));
    ASSERT_TRUE(Heard(form, 1));
    EXPECT_EQ(exchange.Frames(), std::vector<ExchangeFrame>{Frame(54, Hex("03 1A 02 0A"))});
}

TEST_F(FacilityDialogsOnLineTest, TheUnlockClearsTheLockFlagOfTheExtension) {
    TMainForm& form = StartServer();
    LinkUp(form);
    TFacilidades* window = OpenFacilities(form);
    ASSERT_NE(window, nullptr);
    const uint8_t slot = form.Config().FindExtensionSlot(QStringLiteral("203"));
    ASSERT_NE(slot, 255);
    const uint8_t code = form.Config().ExtensionCode(slot);
    ExtensionState& entry = form.Tables().ExtensionStateTable[code];
    entry = {kExtStateLocked, 0x10};
    form.RunModal = [&](QDialog& dialog) {
        auto* unlock = dynamic_cast<TRamalDlg*>(&dialog);
        if (!unlock) return int(QDialog::Rejected);
        dialog.show();
        unlock->ComboBox1->setEditText(QStringLiteral("203"));
        unlock->Button2->click();
        EXPECT_TRUE(dialog.isVisible()) << "it stays open for the next";
        dialog.hide();
        return int(QDialog::Accepted);
    };
    window->Bcadeado->click();
    EXPECT_EQ(entry.flags & 0x10, 0);
    EXPECT_EQ(entry.state, kExtStateIdle) << "the status events show it unlocked";
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 2u);
    ASSERT_TRUE(Heard(form, 1));
    EXPECT_EQ(exchange.Frames(), std::vector<ExchangeFrame>{Frame(54, Hex("0E 33 02 0A"))});
    window->hide();
}

} // namespace
} // namespace rudavi::test
