// The main window's network database: the station table opened from the settings dialog (exclusive,
// with the login window) and the server's look-ups through it.
#include "MainWindowFixture.h"

#include "network/NetworkDatabase.h"
#include "network/TCfgRede.h"
#include "network/TSenhaNetDB.h"
#include "settings/NetworkSettings.h"
#include "settings/TIniFile.h"
#include "support/StationTableFile.h"

#include <QLineEdit>
#include <QPushButton>

using namespace rudavi;
using namespace rudavi::test;

namespace {

// Fixture that builds a station whose network database is protected by a password.
class StationTableWiringTest : public MainWindowFixture {
protected:
    // A set-up station whose network database holds NetCfg with one row and a password.
    void SetUpProtectedStation() {
        WriteSettings("[CFG]\nPabx=130\nLanguage=0\nrede=1\n");
        TDaoDatabase db;
        // The file must exist and be opened exclusively and connected before BuildStationTable can
        // create the table in it.
        db.CreateMdbFile(Path("Net.mdb"));
        db.SetDatabase(Path("Net.mdb"));
        db.SetExclusive(true);
        db.SetConnected(true);
        BuildStationTable(db);
        // The single row maps host 'pc01' to extension '201', which the look-ups at the end of the
        // test rely on.
        db.Execute(QStringLiteral("INSERT INTO NetCfg (HOST, RAMAL, BILHETE, AGENDA, PRIV) "
                                  "VALUES ('pc01', '201', true, false, false)"));
        // The password is set last, on the already filled file, changing it from none.
        ASSERT_TRUE(db.ChangeDatabasePassword(QString(), QStringLiteral("s3nh@")));
    }
};

TEST_F(StationTableWiringTest, TheStationTableOpensExclusivelyAfterTheLogin) {
    SetUpProtectedStation();
    TMainForm& form = Start();
    QStringList shown;
    // Captured by reference, so the second opening below can change what the table window returns.
    int tableResult = QDialog::Rejected;
    // No real modal loop runs: each window is identified by its type and answered here.
    form.RunModal = [&](QDialog& dialog) {
        if (auto* login = qobject_cast<TSenhaNetDB*>(&dialog)) {
            shown << "login";
            EXPECT_EQ(login->EBUsuario->text(), "Admin");
            login->EBSenha->setText("s3nh@");
            // Each return is cast to int so that every branch of the lambda returns the same type.
            return int(QDialog::Accepted);
        }
        if (auto* table = qobject_cast<TCfgRede*>(&dialog)) {
            // FormShow is called by hand because the window is never actually shown; Button5 is
            // checked only after it.
            table->FormShow();
            shown << "table";
            EXPECT_TRUE(table->Button5->isEnabled());
            return tableResult;
        }
        ADD_FAILURE() << "an unexpected window";
        return int(QDialog::Rejected);
    };
    // Login accepted, table rejected: the result is Cancelled, yet the connection stays open and
    // exclusive.
    EXPECT_EQ(form.NetworkPart().OpenStationTable(), StationTableResult::Cancelled);
    EXPECT_EQ(shown, (QStringList{"login", "table"}));
    EXPECT_TRUE(form.NetworkPart().DBNet().Connected());
    EXPECT_TRUE(form.NetworkPart().DBNet().Exclusive());
    // The login is kept in the ini file as the user name and a 64-character token, not as the
    // password typed.
    const NetDatabaseLogin stored = NetDatabaseLogin::Load(TIniFile(Path("ini/rudavi.ini")));
    EXPECT_EQ(stored.user, "Admin");
    EXPECT_EQ(stored.token.size(), 64);

    // Opened again: the connection is made anew, and the login asked again.
    tableResult = QDialog::Accepted;
    // Each opening asks for the login again: the two windows of this call bring the list to four
    // entries.
    EXPECT_EQ(form.NetworkPart().OpenStationTable(), StationTableResult::Confirmed);
    EXPECT_EQ(shown.size(), 4);

    // The server's look-up uses the same connection.
    EXPECT_EQ(form.NetworkPart().LookupExtensionByHost("PC01"), "201");
    EXPECT_EQ(form.NetworkPart().LookupExtensionByHost("pc02"), "");
    EXPECT_TRUE(prompts_.boxes.empty());
}

// Rejecting the login ends the call before the table window and before any connection is made.
TEST_F(StationTableWiringTest, ACancelledLoginOpensNothing) {
    SetUpProtectedStation();
    TMainForm& form = Start();
    int windows = 0;
    form.RunModal = [&](QDialog& dialog) {
        ++windows;
        EXPECT_NE(qobject_cast<TSenhaNetDB*>(&dialog), nullptr);
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(form.NetworkPart().OpenStationTable(), StationTableResult::NotOpened);
    EXPECT_EQ(windows, 1);
    EXPECT_FALSE(form.NetworkPart().DBNet().Connected());
}

} // namespace
