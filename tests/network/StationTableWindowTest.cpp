// The station table window, its row dialog, the login and the password windows, offscreen: the rows
// they act on, the order of the checks, the captions, and pictures of them for a look.
#include "StationTableSupport.h"

#include "config/ImageLayout.h"
#include "db/TDaoTableModel.h"
#include "network/TCfgRede.h"
#include "network/TModificaCfgRede.h"
#include "network/TSenhaNetDB.h"
#include "network/TTrocaSenha.h"
#include "settings/LangSection.h"
#include "support/ManualIntervalTimer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace rudavi;
using namespace rudavi::test;

namespace {

// Each test starts with a fresh empty Net.mdb and a NetworkDatabase on it; tests that need another
// file reset net_ before removing the file.
class StationTableWindowTest : public StationTableFixture {
protected:
    void SetUp() override {
        StationTableFixture::SetUp();
        CreateDatabase();
        net_ = std::make_unique<NetworkDatabase>(*host_, DatabaseFile());
    }

    // The window as the settings dialog opens it: exclusive, connected, shown.
    TCfgRede& Open() {
        net_->DBNet.SetExclusive(true);
        // The argument is false here, and no login is scripted, so any login window during this
        // open fails the test.
        EXPECT_TRUE(net_->OpenNetworkDatabase(false));
        // The window takes ownership of the timer; the raw pointer stays valid while window_
        // lives, and lets a test fire it by hand.
        auto timer = std::make_unique<ManualIntervalTimer>();
        timer_ = timer.get();
        window_ = std::make_unique<TCfgRede>(*host_, *net_, std::move(timer));
        // Replaces the modal loop: the dialog is shown, handed to onModal_ to inspect and fill,
        // then hidden. The value onModal_ returns becomes the dialog's result, so no test blocks.
        window_->RunModal = [this](QDialog& dialog) {
            dialog.show();
            const int result = onModal_(dialog);
            dialog.hide();
            return result;
        };
        window_->show();
        return *window_;
    }

    // Selects the grid's row whose HOST is `host`.
    void SelectHost(const QString& host) {
        // Every cell is searched, so the host is found whatever column it is shown in; the first
        // matching row is selected.
        QTableView* grid = window_->DBGrid2;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            for (int column = 0; column < grid->model()->columnCount(); ++column)
                if (grid->model()->index(row, column).data().toString() == host) {
                    grid->selectRow(row);
                    // Checks that the query's current record follows the grid selection, which the
                    // window's edit and delete act on.
                    ASSERT_EQ(net_->CfgRedeQuery.FieldByName("HOST").AsString(), host);
                    return;
                }
        FAIL() << "no row of " << host.toStdString();
    }

    QString Text(int number, LangSection section = LangSection::CfgRede) {
        return host_->lang->GetLangText(number, section);
    }

    // Pictures are saved in the tests folder next to the build's bin folder, resized to their size
    // hint first.
    void Grab(QWidget& widget, const char* name) {
        widget.adjustSize();
        EXPECT_TRUE(widget.grab().save(QStringLiteral(RUDAVI_BIN_DIR "/../tests/") + name + ".png")) << name;
    }

    std::unique_ptr<NetworkDatabase> net_;
    std::unique_ptr<TCfgRede> window_;
    ManualIntervalTimer* timer_ = nullptr;
    // By default any row dialog is cancelled.
    std::function<int(QDialog&)> onModal_ = [](QDialog&) { return int(QDialog::Rejected); };
};

TEST_F(StationTableWindowTest, CaptionsColumnsAndButtons) {
    TCfgRede& window = Open();
    EXPECT_EQ(window.windowTitle(), Text(0));
    EXPECT_EQ(window.Button1->text(), Text(2));
    EXPECT_EQ(window.Button2->text(), Text(19));
    EXPECT_EQ(window.HeaderControl2->model()->headerData(3, Qt::Horizontal).toString(), Text(20));
    // The first two columns have fixed widths of 100 and 280.
    EXPECT_EQ(window.HeaderControl2->sectionSize(0), 100);
    EXPECT_EQ(window.HeaderControl2->sectionSize(1), 280);
    EXPECT_EQ(window.GridColumns(), (QStringList{"RAMAL", "HOST", "BILHETE", "PRIV"}));
    // An empty table: nothing to edit or delete.
    EXPECT_FALSE(window.Button3->isEnabled());
    EXPECT_FALSE(window.Button5->isEnabled());
    Grab(window, "station_table_empty");
}

TEST_F(StationTableWindowTest, EditAndDeleteActOnTheSelectedRowOnly) {
    // Two rows share extension 201, so only the host tells the selected row apart.
    AddRow("pca", "201");
    AddRow("pcb", "201", true);
    AddRow("pcc", "205");
    TCfgRede& window = Open();
    EXPECT_TRUE(window.Button5->isEnabled());
    Grab(window, "station_table_full");

    SelectHost("pcb");
    onModal_ = [](QDialog& dialog) {
        auto& row = dynamic_cast<TModificaCfgRede&>(dialog);
        // EditMode 1 marks an edit, with the dialog pre-filled from the selected row.
        EXPECT_EQ(row.EditMode, 1);
        EXPECT_EQ(row.ComboBoxRamal->currentText(), "201");
        EXPECT_EQ(row.EditHost->text(), "pcb");
        EXPECT_TRUE(row.CheckBoxBilhete->isChecked());
        row.EditHost->setText("pcb2");
        row.CheckBoxPriv->setChecked(true);
        return int(QDialog::Accepted);
    };
    window.Button5Click();
    // Only pcb's row changes; it gets the new host and PRIV 1, while its billing flag stays 1.
    EXPECT_EQ(Rows(&net_->DBNet), (QStringList{"201 pca 0 0", "201 pcb2 1 1", "205 pcc 0 0"}));

    SelectHost("pcb2");
    // The scripted answer confirms the delete box.
    host_->prompts.answers.push_back(true);
    window.Button3Click();
    EXPECT_EQ(Rows(&net_->DBNet), (QStringList{"201 pca 0 0", "205 pcc 0 0"}));
    ASSERT_EQ(host_->prompts.boxes.size(), 1u);
    // The delete box names the row's extension and host, each followed by CRLF, then a blank line
    // and the question.
    EXPECT_EQ(host_->prompts.boxes[0].text, "201,\r\npcb2\r\n\r\n" + Text(10));
}

TEST_F(StationTableWindowTest, DeletingTheLastRowDisablesDeleteAndEditAndInsertingEnablesThem) {
    AddRow("pc01", "201");
    TCfgRede& window = Open();
    EXPECT_TRUE(window.Button3->isEnabled());
    // Answering no leaves the row in place.
    host_->prompts.answers.push_back(false);
    window.Button3Click();
    EXPECT_EQ(Rows(&net_->DBNet).size(), 1);
    host_->prompts.answers.push_back(true);
    window.Button3Click();
    EXPECT_TRUE(Rows(&net_->DBNet).isEmpty());
    EXPECT_FALSE(window.Button3->isEnabled());
    EXPECT_FALSE(window.Button5->isEnabled());

    onModal_ = [this](QDialog& dialog) {
        auto& row = dynamic_cast<TModificaCfgRede&>(dialog);
        // The new-row dialog takes the insert caption with its mnemonic '&' removed.
        EXPECT_EQ(row.windowTitle(), Text(4).remove(u'&'));
        // The extension field starts at "9" as the exchange renumbers it.
        EXPECT_EQ(row.ComboBoxRamal->currentText(), host_->config.RenumberFirstDigit("9"));
        EXPECT_EQ(row.EditHost->text(), "");
        row.ComboBoxRamal->setEditText("207");
        row.EditHost->setText("Recepcao");
        // The click toggles billing on from its unchecked start, giving BILHETE 1 and PRIV 0.
        row.CheckBoxBilhete->click();
        return int(QDialog::Accepted);
    };
    window.Button4Click();
    EXPECT_EQ(Rows(&net_->DBNet), QStringList{"207 Recepcao 1 0"});
    EXPECT_TRUE(window.Button3->isEnabled());
    EXPECT_TRUE(window.Button5->isEnabled());
}

TEST_F(StationTableWindowTest, AnIntegerFirstFieldIsReportedAndTheWindowClosesItself) {
    // net_ is released before the file is removed and rebuilt with an integer first field.
    net_.reset();
    QFile::remove(DatabaseFile());
    CreateDatabase(QString(), false);
    net_ = std::make_unique<NetworkDatabase>(*host_, DatabaseFile());
    TCfgRede& window = Open();
    ASSERT_EQ(host_->prompts.boxes.size(), 1u);
    // The file is there: the text names its table.
    EXPECT_EQ(host_->prompts.boxes[0].text, Text(22));
    EXPECT_EQ(host_->prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_FALSE(net_->DBNet.Connected());
    // The window does not close while it opens: it stays visible with the timer armed, and only
    // the timer's firing closes it.
    EXPECT_TRUE(timer_->Enabled());
    EXPECT_TRUE(window.isVisible());
    Grab(window, "station_table_error");
    timer_->Fire();
    // Firing once stops the timer and closes the window as a cancel.
    EXPECT_FALSE(timer_->Enabled());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(StationTableWindowTest, TheRowDialogListsTheNumberPlanRenumbered) {
    // The exchange dials 0 for the operator and 9 for the internal digit 0.
    host_->config.Image()[layout::kFirstDigitMap + 8] = 10;
    host_->config.Image()[layout::kFirstDigitMap + 9] = 9;
    TModificaCfgRede dialog(*host_);
    // 201 choices: the operator's "0", then 200 extensions from 200 to 399 as renumbered.
    ASSERT_EQ(dialog.ComboBoxRamal->count(), 201);
    EXPECT_EQ(dialog.ComboBoxRamal->itemText(0), "0");
    EXPECT_EQ(dialog.ComboBoxRamal->itemText(1), "200");
    EXPECT_EQ(dialog.ComboBoxRamal->itemText(200), "399");
    dialog.show();
    // The first choice is preselected.
    EXPECT_EQ(dialog.ComboBoxRamal->currentText(), "0");
    // Privilege starts disabled because billing starts unchecked.
    EXPECT_FALSE(dialog.CheckBoxPriv->isEnabled());
}

TEST_F(StationTableWindowTest, TheRowDialogKeepsDigitsAndPrivilegeNeedsTheBillingRight) {
    TModificaCfgRede dialog(*host_);
    dialog.show();
    // Typed text keeps only its digits: "2*0#" becomes "20".
    dialog.ComboBoxRamal->setEditText("2*0#");
    EXPECT_EQ(dialog.ComboBoxRamal->currentText(), "20");
    // Letters, '*', '#' and spaces are all dropped.
    EXPECT_EQ(TModificaCfgRede::OnlyDigits("a1*2#3 "), "123");
    dialog.CheckBoxBilhete->click();
    EXPECT_TRUE(dialog.CheckBoxPriv->isEnabled());
    dialog.CheckBoxPriv->click();
    EXPECT_TRUE(dialog.CheckBoxPriv->isChecked());
    // Unchecking billing also unchecks and disables privilege, so a row never holds privilege
    // without billing.
    dialog.CheckBoxBilhete->click();
    EXPECT_FALSE(dialog.CheckBoxPriv->isChecked());
    EXPECT_FALSE(dialog.CheckBoxPriv->isEnabled());
}

TEST_F(StationTableWindowTest, TheRowDialogChecksInOrder) {
    const QString unknown = "399";
    // 255 is what the config returns for an extension it does not have, so "399" is not an
    // extension of the exchange.
    ASSERT_EQ(host_->config.FindExtensionSlot(unknown), 255);
    // The cases follow the dialog's check order: an empty host is reported before an empty
    // extension, and the exchange's extensions are checked only when the link is on line.
    struct Case {
        const char* name;
        bool onLine;
        QString ramal;
        QString host;
        QString error; // empty: accepted
    } cases[] = {
        {"no host", true, "", "", Text(16)},
        {"no extension", true, "", "pc01", Text(17)},
        {"no extension of the exchange", true, unknown, "pc01", Text(42, LangSection::PrgCfgTf)},
        {"off line any digits go", false, unknown, "pc01", ""},
        {"an extension of the exchange", true, "201", "pc01", ""},
    };
    for (const Case& c : cases) {
        // Each case gets a new link, in the case's on-line state, and cleared boxes, so one case's
        // box never counts in the next.
        host_->SetLink(c.onLine);
        host_->prompts.boxes.clear();
        TModificaCfgRede dialog(*host_);
        dialog.show();
        dialog.ComboBoxRamal->setEditText(c.ramal);
        dialog.EditHost->setText(c.host);
        dialog.Button2Click();
        if (c.error.isEmpty()) {
            EXPECT_TRUE(host_->prompts.boxes.empty()) << c.name;
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
        } else {
            ASSERT_EQ(host_->prompts.boxes.size(), 1u) << c.name;
            EXPECT_EQ(host_->prompts.boxes[0].text, c.error) << c.name;
            // On an error the dialog stays open for the user to correct it.
            EXPECT_TRUE(dialog.isVisible()) << c.name;
        }
        if (QString(c.name) == "no extension of the exchange") Grab(dialog, "station_row_error");
        if (QString(c.name) == "an extension of the exchange") Grab(dialog, "station_row_full");
    }
    host_->SetLink(false);
    TModificaCfgRede empty(*host_);
    empty.show();
    Grab(empty, "station_row_empty");
}

TEST_F(StationTableWindowTest, LoginAndPasswordWindows) {
    // An empty user name makes the field propose "Admin".
    TSenhaNetDB login(*host_->lang, QString());
    EXPECT_EQ(login.windowTitle(), Text(11, LangSection::Net));
    EXPECT_EQ(login.EBUsuario->text(), "Admin");
    EXPECT_EQ(login.EBSenha->echoMode(), QLineEdit::Password);
    // The password is masked and limited to 12 characters.
    EXPECT_EQ(login.EBSenha->maxLength(), 12);
    EXPECT_EQ(TSenhaNetDB(*host_->lang, "operador").EBUsuario->text(), "operador");
    login.show();
    // Wide enough for the window manager to show the whole title, in bold, beside its buttons.
    QFont bold = login.font();
    bold.setBold(true);
    // The 120 pixels leave room for the title bar's buttons.
    EXPECT_GE(login.width(), QFontMetrics(bold).horizontalAdvance(login.windowTitle()) + 120);
    Grab(login, "login_window");

    net_.reset();
    QFile::remove(DatabaseFile());
    // A database with password "velha"; opening it with true goes through the scripted login,
    // which supplies that password.
    CreateDatabase("velha");
    net_ = std::make_unique<NetworkDatabase>(*host_, DatabaseFile());
    net_->DBNet.SetExclusive(true);
    host_->logins.push_back({true, "Admin", "velha"});
    ASSERT_TRUE(net_->OpenNetworkDatabase(true));
    TTrocaSenha change(*host_->lang, host_->prompts, *net_);
    change.show();
    Grab(change, "password_window");
    change.EBsenha->setText("velha");
    change.Edit1->setText("nova");
    change.Edit2->setText("nov");
    // The new password and its confirmation differ, so the change is refused and the first
    // new-password field is kept.
    change.Button2Click();
    ASSERT_EQ(host_->prompts.boxes.size(), 1u);
    EXPECT_EQ(host_->prompts.boxes[0].text, Text(4, LangSection::TrSenha));
    EXPECT_EQ(change.Edit1->text(), "nova");
    change.Edit2->setText("nova");
    change.EBsenha->setText("errada");
    // A wrong current password is refused and clears the first new-password field.
    change.Button2Click();
    EXPECT_EQ(host_->prompts.boxes.back().text, Text(6, LangSection::TrSenha));
    EXPECT_EQ(change.Edit1->text(), "");
    change.EBsenha->setText("velha");
    change.Edit1->setText("nova");
    change.Edit2->setText("nova");
    change.Button2Click();
    // With the right current password and matching new ones, the change is reported as information
    // rather than as an error.
    EXPECT_EQ(host_->prompts.boxes.back().text, Text(5, LangSection::TrSenha));
    EXPECT_EQ(host_->prompts.boxes.back().kind, ScriptedPrompts::Kind::Information);
}

} // namespace
