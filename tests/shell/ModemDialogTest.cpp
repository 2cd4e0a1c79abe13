// The modem settings dialog and the settings dialog's modem button: [Modem] shown and stored, the
// enabling rules and typing filters, and a confirmed dialog starting the call on a pseudo-terminal.
#include "FakeSettingsHost.h"
#include "config/ScriptedPrompts.h"
#include "settings/TIniFile.h"
#include "shell/TCfg_Ini.h"
#include "shell/TModemDlg.h"
#include "support/PtyPair.h"
#include "support/Wait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace rudavi;
using test::ScriptedPrompts;

namespace {

// Each test gets a pseudo-terminal, a fake settings host and scripted message boxes. The
// constructor points the host's port at the pseudo-terminal's slave side, so a connect from the
// dialog writes where SentToModem can read it.
class ModemDialogTest : public ::testing::Test {
protected:
    ModemDialogTest() { host.port.SetPort(pty.SlavePath()); }
    // The dialog reads [Modem] only in LoadModemSettings. A test that puts a settings file must do
    // so before calling this.
    std::unique_ptr<TModemDlg> MakeDialog() {
        auto dialog = std::make_unique<TModemDlg>(host.Folder(), host.Lang(), prompts, host.Modem());
        dialog->LoadModemSettings();
        return dialog;
    }
    // The modem's bytes may arrive in several pieces, so this keeps reading until at least count
    // bytes have come. It can return more than count. For example, SentToModem(5) waits for the
    // whole of "ATZ0\r".
    QByteArray SentToModem(int count) {
        QByteArray got;
        test::WaitUntil([&] {
            got += pty.ReadAvailable();
            return got.size() >= count;
        });
        return got;
    }

    test::PtyPair pty;
    test::FakeSettingsHost host;
    ScriptedPrompts prompts;
};

// Tipo=0 selects pulse, Trans=1 automatic dialling and Recep=1 leaves answering off. The steps
// below walk the enabling rules from that starting state.
TEST_F(ModemDialogTest, TheDialogShowsTheModemSettingsWithTheirRules) {
    host.PutFile("ini/rudavi.ini", "[Modem]\nIni=ATZ\nTipo=0\nTrans=1\nNro=0123\nRecep=1\nRings=4\n");
    auto d = MakeDialog();
    EXPECT_EQ(d->windowTitle(), host.Text(0, LangSection::Modem));
    EXPECT_EQ(d->Button1->text(), host.Text(13, LangSection::Modem));
    EXPECT_EQ(d->Button2->text(), host.Text(2, LangSection::GMss));
    EXPECT_EQ(d->Edit1->text(), "ATZ");
    EXPECT_TRUE(d->RadioButton1->isChecked()); // pulse
    EXPECT_TRUE(d->RadioButton4->isChecked()); // automatic
    EXPECT_TRUE(d->RadioButton6->isChecked()); // answering disabled
    EXPECT_EQ(d->Edit2->text(), "0123");
    EXPECT_EQ(d->Edit3->text(), "4");
    // With automatic dialling and answering off, the number and the dial type are enabled, while
    // the rings field and its label are not.
    EXPECT_TRUE(d->Edit2->isEnabled());
    EXPECT_TRUE(d->RadioButton1->isEnabled());
    EXPECT_FALSE(d->Edit3->isEnabled());
    EXPECT_FALSE(d->Label1->isEnabled());

    d->RadioButton3->setChecked(true); // manual: no number
    EXPECT_FALSE(d->Edit2->isEnabled());
    EXPECT_FALSE(d->RadioButton1->isEnabled());
    EXPECT_FALSE(d->RadioButton2->isEnabled());

    d->RadioButton5->setChecked(true); // answering: only the rings
    for (QWidget* w : std::initializer_list<QWidget*>{d->RadioButton1, d->RadioButton2, d->RadioButton3,
                                                      d->RadioButton4, d->Edit2})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d->Edit3->isEnabled());
    EXPECT_TRUE(d->Label1->isEnabled());

    // Answering is switched off before automatic is chosen again, so the number and the manual
    // option become enabled once more.
    d->RadioButton6->setChecked(true);
    d->RadioButton4->setChecked(true);
    EXPECT_TRUE(d->RadioButton3->isEnabled());
    EXPECT_TRUE(d->Edit2->isEnabled());
    EXPECT_FALSE(d->Edit3->isEnabled());
}

// The dialog at its own size, in Portuguese, in each of its states: every option, label and field at
// least as large as it asks to be (none cut or overlapping another, the rings field not a flat line).
// RUDAVI_GRAB_DIR set: each state saved there as a picture.
TEST_F(ModemDialogTest, EveryCaptionAndFieldHasItsRoomInEachState) {
    // Both answering states are laid out, because Recep changes which fields are enabled and so
    // what has to fit.
    for (const char* recep : {"0", "1"}) {
        SCOPED_TRACE(recep);
        host.PutFile("ini/rudavi.ini",
                     QByteArray("[Modem]\nIni=ATZ\nTipo=1\nTrans=1\nNro=0123\nRings=4\nRecep=") + recep +
                         "\n");
        auto d = MakeDialog();
        d->show();
        QApplication::processEvents();
        // Only buttons, labels and line edits are checked. Each must be at least its size hint and
        // lie wholly inside its parent's rectangle.
        for (QWidget* w : d->findChildren<QWidget*>()) {
            if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLabel*>(w) &&
                !qobject_cast<QLineEdit*>(w))
                continue;
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->sizeHint().height()) << w->objectName().toStdString();
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << w->objectName().toStdString();
        }
        const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
        if (!dir.isEmpty()) d->grab().save(dir + QStringLiteral("/modem-recep%1.png").arg(recep));
    }
}

TEST_F(ModemDialogTest, WithoutSettingsTheDefaultsAreShown) {
    auto d = MakeDialog();
    // With no settings file, these are the values the dialog falls back to.
    EXPECT_EQ(d->Edit1->text(), "ATB0X3M1L3S7=200S11=100&M0&K0");
    EXPECT_TRUE(d->RadioButton2->isChecked()); // tone
    EXPECT_TRUE(d->RadioButton3->isChecked()); // manual
    EXPECT_TRUE(d->RadioButton6->isChecked()); // not answering
}

TEST_F(ModemDialogTest, TheNumberAndTheRingsKeepTheirOwnCharacters) {
    auto d = MakeDialog();
    // The number's filter keeps digits, '*', '#' and ',' and drops spaces, parentheses and dashes,
    // for example "0 (11) 3355-1*2#,9" becomes "01133551*2#,9". The cursor is moved to the end of
    // the text.
    d->Edit2->setText("0 (11) 3355-1*2#,9");
    d->Edit2Change();
    EXPECT_EQ(d->Edit2->text(), "01133551*2#,9");
    EXPECT_EQ(d->Edit2->cursorPosition(), d->Edit2->text().size());
    // The rings filter turns "10" into "1", even though the field's maximum length is 2.
    d->Edit3->setText("10");
    d->Edit3Change();
    EXPECT_EQ(d->Edit3->text(), "1");
    EXPECT_EQ(d->Edit2->maxLength(), 30);
    EXPECT_EQ(d->Edit3->maxLength(), 2);
}

TEST_F(ModemDialogTest, ConnectStoresTheSettingsAndStartsTheCall) {
    auto d = MakeDialog();
    d->RadioButton1->setChecked(true);
    d->RadioButton4->setChecked(true);
    d->Edit2->setText("5551234");
    // Pulse, automatic and number 5551234 are stored as Tipo=0, Trans=1 and Nro=5551234, with
    // Recep=1. The default 9 passed to ReadInteger matches none of the expected values, so a key
    // that is missing fails the check.
    d->ConnectModem();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const TIniFile file(StationSettings::FileName(host.Folder()));
    EXPECT_EQ(file.ReadInteger("Modem", "Tipo", 9), 0);
    EXPECT_EQ(file.ReadInteger("Modem", "Trans", 9), 1);
    EXPECT_EQ(file.ReadString("Modem", "Nro", ""), "5551234");
    EXPECT_EQ(file.ReadInteger("Modem", "Recep", 9), 1);
    // A successful connect accepts the dialog, sets modem mode 1, opens the line at 1200 and sends
    // "ATZ0\r" first. It also logs that the link was opened in the "off" state.
    EXPECT_EQ(host.Modem().ModemMode(), 1);
    EXPECT_EQ(pty.SlaveSpeed(), 1200);
    EXPECT_EQ(SentToModem(5), "ATZ0\r");
    EXPECT_TRUE(host.Logged("open link off"));
}

TEST_F(ModemDialogTest, APortThatCannotBeOpenedIsReportedAndTheDialogStays) {
    // The device path does not exist, so the connect has to fail. The expected result is one error
    // box naming the port, a dialog that is not accepted, modem mode still 0, and the link logged
    // as reopened "on".
    host.port.SetPort(QStringLiteral("/dev/ttyRudaviMissing7"));
    auto d = MakeDialog();
    d->ConnectModem();
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_TRUE(prompts.boxes[0].text.contains("ttyRudaviMissing7"));
    EXPECT_EQ(host.Modem().ModemMode(), 0);
    EXPECT_TRUE(host.Logged("open link on"));
}

TEST_F(ModemDialogTest, AnAnsweringModemIsArmedAgainFromTheFile) {
    // With no file there is nothing to arm, because Recep defaults to 1. With Recep=0 and Rings=2,
    // the call answers, dials "ATS0=2" and takes its init string from Ini.
    EXPECT_FALSE(TModemDlg::CallToArmAgain(host.Folder()).has_value()); // "Recep" defaults to 1
    host.PutFile("ini/rudavi.ini", "[Modem]\nRecep=0\nRings=2\nIni=ATX\n");
    const std::optional<ModemCall> call = TModemDlg::CallToArmAgain(host.Folder());
    ASSERT_TRUE(call.has_value());
    EXPECT_TRUE(call->answering);
    EXPECT_EQ(ModemConnection::DialCommand(*call), "ATS0=2");
    EXPECT_EQ(call->init, "ATX");
}

// ---- the settings dialog's modem button ----------------------------------------------------------

class ModemButtonTest : public ModemDialogTest {
protected:
    // The settings dialog starts from a file holding only [CFG] Pabx=130 and rede=0. The button
    // tests later check that Pabx=130 is still there.
    ModemButtonTest() {
        host.PutFile("ini/rudavi.ini", "[CFG]\nPabx=130\nrede=0\n");
        host.settings.Load(TIniFile(StationSettings::FileName(host.Folder())));
        dialog = std::make_unique<TCfg_Ini>(host, prompts);
        dialog->FormShow();
    }
    std::unique_ptr<TCfg_Ini> dialog;
};

TEST_F(ModemButtonTest, AConfirmedModemDialogShowsTheProgressWindowAndPressesOk) {
    // RunModal is replaced so the modem dialog is driven without a modal loop. The lambda's return
    // value stands for the modal result.
    dialog->RunModal = [](QDialog& shown) {
        auto& modem = static_cast<TModemDlg&>(shown);
        modem.LoadModemSettings();
        modem.ConnectModem();
        return modem.result();
    };
    dialog->Button4Click();
    // Confirming the modem dialog logs the progress window with modem text 14, accepts the
    // settings dialog and leaves Pabx at 130 in the file.
    EXPECT_TRUE(host.Logged("modem window " + host.Text(14, LangSection::Modem).toStdString()));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(TIniFile(StationSettings::FileName(host.Folder())).ReadInteger("CFG", "Pabx", 0), 130);
    EXPECT_EQ(SentToModem(5), "ATZ0\r");
}

TEST_F(ModemButtonTest, ACancelledModemDialogChangesNothing) {
    // A rejected modem dialog opens no progress window, leaves the settings file byte for byte the
    // same and keeps modem mode 0.
    dialog->RunModal = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    const QByteArray before = host.SettingsFile();
    dialog->Button4Click();
    EXPECT_FALSE(host.Logged("modem window " + host.Text(14, LangSection::Modem).toStdString()));
    EXPECT_EQ(host.SettingsFile(), before);
    EXPECT_EQ(host.Modem().ModemMode(), 0);
}

TEST_F(ModemButtonTest, ARefusedOkLeavesTheModemWindowAndTheDialogOpen) {
    // An index of -1 leaves no exchange chosen, so the settings dialog's OK refuses with general
    // message 45. The modem window has still been shown, but the settings dialog is not accepted.
    dialog->PabxBox->setCurrentIndex(-1);
    dialog->RunModal = [](QDialog& shown) {
        auto& modem = static_cast<TModemDlg&>(shown);
        modem.ConnectModem();
        return modem.result();
    };
    dialog->Button4Click();
    EXPECT_TRUE(host.Logged("modem window " + host.Text(14, LangSection::Modem).toStdString()));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, host.Text(45, LangSection::GMss));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

} // namespace
