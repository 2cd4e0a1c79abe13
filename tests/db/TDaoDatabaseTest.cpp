/*
 * Exercises TDaoDatabase, a database component that keeps its data in SQLite files, through gtest
 * cases on its defaults, the setters it refuses while connected, how SetConnected finds, checks
 * and opens a file, and its password, login-token and login-dialog rules. Most cases build on
 * DbTest, whose dir_ and Path() give the folder where CreateMdbFile writes the files. The order of
 * calls matters throughout: properties are set first, then SetConnected(true) opens the file and
 * runs the login, and only after that do TableNames, Execute, ChangeDatabasePassword and
 * IssueLoginToken work. PasswordTest adds a fresh Net.mdb before each of its cases and a Protect
 * helper that puts a password on it.
 */
#include "DbTestSupport.h"

#include "db/DatabasePassword.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoActiveTable.h"

#include <QDirIterator>
#include <functional>

namespace rudavi::dbtest {
namespace {

// The top of the program shows any exception by its what() read as UTF-8: a database error gives the same
// text as its Message(), accents and all, and its number stays with it.
TEST(EDatabaseErrorText, CaughtAsAStandardExceptionItShowsItsMessage) {
    // The accented text checks that what() and Message() agree byte for byte through UTF-8, not
    // only for plain ASCII.
    const QString message = QString::fromUtf8("Não foi possível abrir \"B2026.mdb\": o arquivo é só leitura");
    try {
        // The number is arbitrary; the check is that Number() is still reachable after catching
        // through the base class.
        throw EDatabaseError(message, 65499);
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), message);
        // Catching by reference keeps the full object, so the downcast must succeed.
        const auto* database = dynamic_cast<const EDatabaseError*>(&error);
        ASSERT_NE(database, nullptr);
        EXPECT_EQ(database->Number(), 65499);
    }
}

TEST(TDaoDatabaseDefaults, AfterConstruction) {
    TDaoDatabase db;
    EXPECT_EQ(db.ComponentVersion(), "9.10");
    EXPECT_FALSE(db.Exclusive());
    EXPECT_EQ(db.DatabaseType(), "Access");
    EXPECT_TRUE(db.Database().isEmpty());
    EXPECT_FALSE(db.ReadOnly());
    EXPECT_FALSE(db.LoginPrompt());
    EXPECT_EQ(db.UserName(), "Admin");
    EXPECT_TRUE(db.UseODBCDialog());
    EXPECT_TRUE(db.Password().isEmpty());
    EXPECT_TRUE(db.DatabasePassword().isEmpty());
    EXPECT_TRUE(db.SaveUserName());
    EXPECT_FALSE(db.ShowSystemObjects());
    EXPECT_TRUE(db.SmartOpen());
    EXPECT_EQ(db.EngineType(), 2);
    EXPECT_FALSE(db.PrivateEngine());
    EXPECT_TRUE(db.TrackTransactions());
    EXPECT_TRUE(db.UsesDynaDao());
    EXPECT_EQ(db.Version(), "3.5");
    EXPECT_EQ(db.VersionInfo(), "(In Access'97 mode)");
    EXPECT_EQ(db.Workspace(), "DaoWorkspace");
    EXPECT_EQ(db.DefaultCursorDriver(), -1);
    EXPECT_EQ(db.QueryTimeout(), 60);
    EXPECT_FALSE(db.MdbVersionAutoDetect());
    EXPECT_FALSE(db.Connected());
    // DaoVersions lists the engine versions SetVersion accepts.
    EXPECT_EQ(db.DaoVersions(), (QStringList{"3.5", "3.6"}));
    EXPECT_EQ(db.DatabaseTypes().first(), "Access");
    EXPECT_TRUE(db.OdbcDrivers().isEmpty());
    // A text that begins with a known version is stored as just that version, here "3.6xyz"
    // becomes "3.6", and VersionInfo follows the new version.
    db.SetVersion("3.6xyz");
    EXPECT_EQ(db.Version(), "3.6");
    EXPECT_EQ(db.VersionInfo(), "(In Access'2000 mode)");
    // An engine version that does not exist is refused and the old one kept.
    EXPECT_THROW(db.SetVersion("4.0"), EDatabaseError);
    EXPECT_EQ(db.Version(), "3.6");
}

class TDaoDatabaseTest : public DbTest {};

TEST_F(TDaoDatabaseTest, EverySetterIsRefusedWhileConnected) {
    auto db = CreateAndConnect("rudavi.mdb");
    // Each case pairs a setter call with the exact text it must throw, prefix and wording
    // included, so a changed message fails here.
    const struct {
        std::function<void(TDaoDatabase&)> set;
        const char* text;
    } cases[] = {
        {[](TDaoDatabase& d) { d.SetDatabase("x.mdb"); },
         "TDaoDatabase.F_Set_Database: Cannot set Database while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetSystemDatabase("system.mdb"); },
         "TDaoDatabase.F_Set_SystemDatabase: Cannot set SystemDatabase while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetVersion("3.6"); },
         "TDaoDatabase.F_Set_DaoVersion: Cannot set Dao Version while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetWorkspace("W"); },
         "TDaoDatabase.F_Set_Workspace: Cannot set Workspace while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetDatabaseType("ODBC"); },
         "TDaoDatabase.F_Set_DatabaseType: Cannot set Database Type while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetEngineType(1); },
         "TDaoDatabase.F_Set_EngineType: Cannot set EngineType Type while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetPrivateEngine(true); },
         "TDaoDatabase.F_Set_EngineType: Cannot set PrivateEngine Type while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetReadOnly(true); },
         "TDaoDatabase.F_Set_ReadOnly: Cannot change mode while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetExclusive(true); },
         "TDaoDatabase.F_Set_Exclusive: Cannot change Exclusive mode while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetLoginPrompt(true); },
         "TDaoDatabase.F_Set_LoginPrompt: Cannot change LoginPrompt while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetUserName("bob"); },
         "TDaoDatabase.F_Set_UserName: Cannot change User Name while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetPassword("p"); },
         "TDaoDatabase.F_Set_Password: Cannot change Password while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetDatabasePassword("p"); },
         "TDaoDatabase.F_Set_DatabasePassword: Cannot change Database Password while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetDatabaseParameters("p"); },
         "TDaoDatabase.F_Set_DatabaseParameters: Cannot set DatabaseParameters while Database is connected!"},
        {[](TDaoDatabase& d) { d.SetTrackTransactions(false); },
         "Cannot set TrackTransactions property when Database is connected!"},
    };
    // The lambda captures c by reference and runs inside the loop, so each case is tried against
    // the same open connection.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { c.set(*db); }), QString::fromLatin1(c.text));
    // Nothing changed.
    EXPECT_EQ(db->Database(), Path("rudavi.mdb"));
    EXPECT_EQ(db->Version(), "3.5");
    EXPECT_EQ(db->DatabaseType(), "Access");
    EXPECT_EQ(db->EngineType(), 2);
    EXPECT_FALSE(db->ReadOnly());
    EXPECT_FALSE(db->Exclusive());
    EXPECT_EQ(db->UserName(), "Admin");
    EXPECT_TRUE(db->DatabasePassword().isEmpty());
    EXPECT_TRUE(db->TrackTransactions());
    EXPECT_TRUE(db->Connected());
}

TEST_F(TDaoDatabaseTest, ConnectRefusals) {
    TDaoDatabase db;
    // With both properties empty, the missing Database is the one reported.
    EXPECT_EQ(ErrorOf([&] { db.SetConnected(true); }),
              "TDaoDatabase.F_Set_Active: Database property is not defined!");
    db.SetDatabase("rudavi.mdb");
    db.SetDatabaseType("");
    EXPECT_EQ(ErrorOf([&] { db.SetConnected(true); }),
              "TDaoDatabase.F_Set_Active: DatabaseType property is not defined!");
    db.SetDatabaseType("Access");
    // SmartOpen is turned off so the missing file in elsewhere/ is not looked for in the test
    // folder instead.
    db.SetSmartOpen(false);
    db.SetDatabase("elsewhere/rudavi.mdb");
    // The message puts the name on its own line after a CRLF.
    EXPECT_EQ(ErrorOf([&] { db.SetConnected(true); }), "Cannot find Database:\r\nelsewhere/rudavi.mdb");
    EXPECT_FALSE(db.Connected());
    // A failed connect keeps no core database object.
    EXPECT_FALSE(db.CoreDatabase());
    // ODBC is accepted as a type while disconnected but refused at connect.
    db.SetDatabaseType("ODBC");
    EXPECT_TRUE(ErrorOf([&] { db.SetConnected(true); }).contains("not supported"));
    // None of the failed attempts created the file.
    EXPECT_FALSE(QFile::exists(Path("rudavi.mdb")));
}

TEST_F(TDaoDatabaseTest, SmartOpenFindsTheFileInTheProgramFolder) {
    TDaoDatabase creator;
    creator.CreateMdbFile("Net.mdb");
    TDaoDatabase db;
    // SmartOpen is on by default: the folder part does not exist, so the bare name is looked up in
    // the test folder and Database() is rewritten to the full path found there.
    db.SetDatabase("elsewhere\\Net.mdb");
    db.SetConnected(true);
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(db.Database(), Path("Net.mdb"));
    db.SetConnected(false);
    // A name relative to the program folder, and a full name written with Windows separators.
    db.SetDatabase("Net.mdb");
    db.SetConnected(true);
    // A relative name that opens as written is kept as written.
    EXPECT_EQ(db.Database(), "Net.mdb");
    db.SetConnected(false);
    // A full path written with backslashes also opens.
    db.SetDatabase(QString(dir_.path()).replace('/', '\\') + "\\Net.mdb");
    EXPECT_NO_THROW(db.SetConnected(true));
}

TEST_F(TDaoDatabaseTest, AFileThatIsNotOursIsRefusedByName) {
    QFile jet(Path("B2003.mdb"));
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    // Writes a 20-byte header followed by 2000 zero bytes, so the file has content but was not
    // made by CreateMdbFile.
    jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0'));
    jet.close();
    TDaoDatabase db;
    db.SetDatabase("B2003.mdb");
    const QString message = ErrorOf([&] { db.SetConnected(true); });
    // The refusal names the file by its full path and says which other program it belongs to.
    EXPECT_TRUE(message.contains(Path("B2003.mdb"))) << message.toStdString();
    EXPECT_TRUE(message.contains("Microsoft Access")) << message.toStdString();
    EXPECT_FALSE(db.Connected());

    // An empty file gets a different message from a file with another program's header.
    QFile empty(Path("CLIBIL.MDB"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    db.SetDatabase("CLIBIL.MDB");
    EXPECT_TRUE(ErrorOf([&] { db.SetConnected(true); }).contains("is not a database of this program"));
    EXPECT_FALSE(db.Connected());
}

TEST_F(TDaoDatabaseTest, StartUpDatabasesAreCreatedAndListed) {
    // The main window's local database: created when missing, its two tables made when not listed.
    TDaoDatabase db;
    db.CreateMdbFile("rudavi.mdb");
    db.SetDatabase(dir_.path() + "\\rudavi.mdb");
    db.SetConnected(true);
    // A freshly created file lists no user tables.
    EXPECT_TRUE(db.TableNames().isEmpty());
    CreateCConta(db);
    CreateAgenda(db);
    db.Execute("INSERT INTO agenda (NOME, NUMERO, INTERNO) VALUES ('Ana', '3214', false)");
    db.AddQueryDef("AgendaQuery", "select * from agenda");
    // The definition lists are read again after the tables and the query definition were added.
    db.RefreshDefinitionLists();
    // Sorted, user tables only: neither our MSys tables nor SQLite's sqlite_sequence.
    EXPECT_EQ(db.TableNames(), (QStringList{"agenda", "cconta"}));
    EXPECT_EQ(db.QueryDefNames(), QStringList{"AgendaQuery"});
    // The first row inserted gets AGENDANO 1.
    EXPECT_EQ(Rows(db, "select AGENDANO, NOME from agenda"), QStringList{"1|Ana"});
    // Showing system objects still lists only the two user tables.
    db.SetShowSystemObjects(true);
    EXPECT_EQ(db.TableNames(), (QStringList{"agenda", "cconta"}));
    db.SetConnected(false);
    // The lists are cleared on disconnect.
    EXPECT_TRUE(db.TableNames().isEmpty());

    // The network database with its station table.
    TDaoDatabase net;
    net.CreateMdbFile("Net.mdb");
    net.SetDatabase("Net.mdb");
    net.SetConnected(true);
    CreateNetCfg(net);
    EXPECT_EQ(net.TableNames(), QStringList{"NetCfg"});
    // The name is given in lower case for a table listed as NetCfg, so the lookup ignores case.
    const std::vector<DaoColumnInfo> columns = net.TableColumns("netcfg");
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].DaoType, 10); // the first field is a text field
    EXPECT_EQ(columns[0].Size, 50);
    EXPECT_EQ(columns[2].DaoType, 1);
    // A station number appears once.
    net.Execute("INSERT INTO NetCfg (HOST, RAMAL) VALUES ('a', '201')");
    // The second row repeats RAMAL '201' and the insert throws.
    EXPECT_THROW(net.Execute("INSERT INTO NetCfg (HOST, RAMAL) VALUES ('b', '201')"), EDatabaseError);
}

TEST_F(TDaoDatabaseTest, PropertiesReadAfterConnect) {
    TDaoDatabase db;
    db.CreateMdbFile("B2004.mdb");
    // CreateMdbFile follows the version set at the time of the call: B2004 is made under 3.5 and
    // B2005 under 3.6, which is why their DatabaseVersionInfo differs below.
    db.SetVersion("3.6");
    db.CreateMdbFile("B2005.mdb");
    db.SetDatabase("B2004.mdb");
    db.SetConnected(true);
    EXPECT_EQ(db.DatabaseVersionInfo(), "3.0");
    EXPECT_EQ(db.DatabaseLanguage(),
              "General (English, French, German, Portuguese, Italian, and Modern Spanish)");
    EXPECT_EQ(db.CollatingOrder(), 1033);
    // DatabaseQueryTimeout reports the QueryTimeout that was set before connecting: the default 60
    // here, and 61 after the change on the next connect.
    EXPECT_EQ(db.DatabaseQueryTimeout(), 60);
    db.SetConnected(false);
    db.SetQueryTimeout(61);
    db.SetDatabase("B2005.mdb");
    db.SetConnected(true);
    EXPECT_EQ(db.DatabaseVersionInfo(), "4.0");
    EXPECT_EQ(db.DatabaseQueryTimeout(), 61);
    // Only the first 24 characters are compared; the rest of the message is not fixed by this
    // test.
    EXPECT_EQ(ErrorOf([&] { db.CreateMdbFile("B2005.mdb"); }).left(24), "Database already exists.");
    // Nothing but the two databases in the folder: no temporary files left behind.
    QStringList files;
    // QDir::Hidden makes hidden leftovers count too.
    QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden);
    while (it.hasNext()) files << QFileInfo(it.next()).fileName();
    files.sort();
    EXPECT_EQ(files, (QStringList{"B2004.mdb", "B2005.mdb"}));
}

TEST_F(TDaoDatabaseTest, EventsAndActiveTablesOnDisconnect) {
    TDaoDatabase creator;
    creator.CreateMdbFile("rudavi.mdb");
    TDaoDatabase db;
    QStringList log;
    db.OnBeforeConnect = [&](TDaoDatabase&) { log << "before connect"; };
    db.OnAfterConnect = [&](TDaoDatabase& d) { log << "after connect " + QString::number(d.Connected()); };
    db.OnBeforeDisconnect = [&](TDaoDatabase&) { log << "before disconnect"; };
    db.OnAfterDisconnect = [&](TDaoDatabase& d) {
        log << "after disconnect " + QString::number(d.Connected());
    };
    db.SetDatabase("rudavi.mdb");
    db.SetConnected(true);
    // The second call finds the database connected and fires no events, which the log below shows
    // by holding one before/after pair.
    db.SetConnected(true); // no second connect

    struct Table : TDaoActiveTable {
        TDaoDatabase* db;
        QStringList* log;
        QString name;
        void CloseByDatabase() override {
            *log << name + " closed, file open " + QString::number(db->CoreDatabase()->IsOpen());
            // The table removes itself from inside the callback, so the disconnect loop sees its
            // list shrink while it runs.
            db->RemoveActiveTable(this);
        }
    };
    Table a, b;
    a.db = b.db = &db;
    a.log = b.log = &log;
    a.name = "AgendaT";
    b.name = "AgendaQuery";
    db.AddActiveTable(a.name, &a);
    db.AddActiveTable(b.name, &b);
    // Names come back in the order they were added, not sorted.
    EXPECT_EQ(db.ActiveTableNames(), (QStringList{"AgendaT", "AgendaQuery"}));
    db.SetConnected(false);
    // The tables are closed after OnBeforeDisconnect, in the order they were added and while the
    // file is still open; OnAfterDisconnect then already sees Connected() false.
    EXPECT_EQ(log, (QStringList{"before connect", "after connect 1", "before disconnect",
                                "AgendaT closed, file open 1", "AgendaQuery closed, file open 1",
                                "after disconnect 0"}));
    EXPECT_TRUE(db.ActiveTableNames().isEmpty());
}

TEST_F(TDaoDatabaseTest, EngineErrorsAreRecorded) {
    auto db = CreateAndConnect("rudavi.mdb");
    TDaoErrRec record;
    db->GetLastDaoError(record);
    // Before any failure the record holds number 0.
    EXPECT_EQ(record.Number, 0);
    // A failed statement is recorded with its SQLite source and a description naming the missing
    // table.
    EXPECT_THROW(db->Execute("delete from nowhere"), EDatabaseError);
    db->GetLastDaoError(record);
    EXPECT_NE(record.Number, 0);
    EXPECT_EQ(record.Source, "SQLite");
    EXPECT_TRUE(record.Description.contains("nowhere"));
    EXPECT_EQ(ErrorOf([&] { db->QuotedTableName("nowhere"); }),
              "The Microsoft Jet database engine cannot find the input table or query 'nowhere'.");
    // A program-internal MSys table is reported as not found, just like a name that does not
    // exist.
    EXPECT_EQ(ErrorOf([&] { db->QuotedTableName("MSysDatabase"); }).contains("cannot find"), true);
}

TEST_F(TDaoDatabaseTest, WorkspaceLoginIsJetsDefaultAccount) {
    TDaoDatabase creator;
    creator.CreateMdbFile("Net.mdb");
    TDaoDatabase db;
    db.SetDatabase("Net.mdb");
    db.SetUserName("bob");
    // Only the default account is accepted; "ADMIN" below shows that the name is matched
    // regardless of case.
    EXPECT_EQ(ErrorOf([&] { db.SetConnected(true); }), "Not a valid account name or password.");
    db.SetUserName("ADMIN");
    db.SetSystemDatabase("system.mdb"); // no workgroup file is used
    EXPECT_NO_THROW(db.SetConnected(true));
}

TEST_F(TDaoDatabaseTest, ReadOnlyAndExclusiveModes) {
    {
        auto writer = CreateAndConnect("rudavi.mdb");
        CreateCConta(*writer);
    }
    TDaoDatabase reader;
    reader.SetDatabase("rudavi.mdb");
    reader.SetReadOnly(true);
    reader.SetConnected(true);
    EXPECT_EQ(reader.TableNames(), QStringList{"cconta"});
    // A read-only connection refuses writes with EDatabaseError.
    EXPECT_THROW(reader.Execute("INSERT INTO cconta (NOME, CONTA) VALUES ('a', '001')"), EDatabaseError);

    // While another connection reads, the file cannot be taken exclusively.
    SqliteStatement reading = reader.PrepareSql("select * from sqlite_master");
    ASSERT_TRUE(reading.Step());
    TDaoDatabase exclusive;
    exclusive.SetDatabase("rudavi.mdb");
    exclusive.SetExclusive(true);
    EXPECT_TRUE(ErrorOf([&] { exclusive.SetConnected(true); }).contains("cannot be opened exclusively"));
    EXPECT_FALSE(exclusive.Connected());
    reading.Reset();
    exclusive.SetConnected(true);
    EXPECT_TRUE(exclusive.Connected());
}

class PasswordTest : public DbTest {
protected:
    // Each password case starts from a new, unprotected Net.mdb.
    void SetUp() override {
        DbTest::SetUp();
        TDaoDatabase creator;
        creator.CreateMdbFile("Net.mdb");
    }
    // Connects exclusively and sets the password.
    void Protect(const QString& password) {
        TDaoDatabase db;
        db.SetDatabase("Net.mdb");
        db.SetExclusive(true);
        db.SetConnected(true);
        // The table gives later cases something to list once they are connected.
        CreateNetCfg(db);
        // The old password is empty because the file was just created; an ASSERT failure here ends
        // only this helper.
        ASSERT_TRUE(db.ChangeDatabasePassword("", password));
    }
};

TEST_F(PasswordTest, ChangeNeedsAnExclusiveConnection) {
    TDaoDatabase db;
    // The missing connection is reported before the exclusive-mode check.
    EXPECT_EQ(ErrorOf([&] { db.ChangeDatabasePassword("", "x"); }), "Database is not connected!");
    db.SetDatabase("Net.mdb");
    db.SetConnected(true);
    EXPECT_EQ(ErrorOf([&] { db.ChangeDatabasePassword("", "x"); }),
              "Database must be opened in exclusive mode!");
}

TEST_F(PasswordTest, RightPasswordConnectsWrongOneRefuses) {
    Protect("s3nh@");
    TDaoDatabase db;
    db.SetDatabase("Net.mdb");
    EXPECT_EQ(ErrorOf([&] { db.SetConnected(true); }), "Not a valid password.");
    EXPECT_FALSE(db.Connected());
    // The comparison is case-sensitive: the upper-case form is refused.
    db.SetDatabasePassword("S3NH@");
    EXPECT_EQ(ErrorOf([&] { db.SetConnected(true); }), "Not a valid password.");
    EXPECT_FALSE(db.Connected());
    // A refused password leaves no core database behind.
    EXPECT_FALSE(db.CoreDatabase());
    db.SetDatabasePassword("s3nh@");
    db.SetConnected(true);
    EXPECT_EQ(db.TableNames(), QStringList{"NetCfg"});
}

TEST_F(PasswordTest, ChangeChecksTheOldPassword) {
    Protect("velha");
    TDaoDatabase db;
    db.SetDatabase("Net.mdb");
    db.SetDatabasePassword("velha");
    db.SetExclusive(true);
    db.SetConnected(true);
    // A wrong old password returns false rather than throwing, and the connection stays usable for
    // the next try.
    EXPECT_FALSE(db.ChangeDatabasePassword("errada", "nova"));
    EXPECT_TRUE(db.ChangeDatabasePassword("velha", "nova"));
    db.SetConnected(false);
    db.SetDatabasePassword("velha");
    // After the change the old password no longer opens the file.
    EXPECT_THROW(db.SetConnected(true), EDatabaseError);
    db.SetDatabasePassword("nova");
    db.SetConnected(true);
    // An empty new password removes the protection.
    EXPECT_TRUE(db.ChangeDatabasePassword("nova", ""));
    db.SetConnected(false);
    db.SetDatabasePassword("");
    EXPECT_NO_THROW(db.SetConnected(true));
}

TEST_F(PasswordTest, NoPasswordReadableFromTheFile) {
    Protect("segredo-123");
    QFile file(Path("Net.mdb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("segredo-123"));
    // The file holds an Argon2id hash string in place of the password text.
    EXPECT_TRUE(bytes.contains("$argon2id$"));
}

// The remembered login: a token of 64 hexadecimal digits stands for the password until the password
// changes, and the file keeps only its hash.
TEST_F(PasswordTest, RememberedLoginStandsForThePasswordUntilItChanges) {
    Protect("velha");
    QString token;
    {
        TDaoDatabase db;
        db.SetDatabase("Net.mdb");
        db.SetDatabasePassword("velha");
        db.SetExclusive(true);
        db.SetConnected(true);
        // Issuing a token needs an open connection; here it is exclusive, opened with the
        // password.
        token = db.IssueLoginToken();
        EXPECT_TRUE(LooksLikeLoginToken(token));
        // The token is 64 characters long and passes LooksLikeLoginToken.
        EXPECT_EQ(token.size(), 64);
        // A second token replaces the first: one program folder remembers one login.
        const QString second = db.IssueLoginToken();
        EXPECT_NE(second, token);
        token = second;
        // Forgetting clears only the stored password text; the connection stays open.
        db.ForgetDatabasePassword();
        EXPECT_EQ(db.DatabasePassword(), "");
        EXPECT_TRUE(db.Connected());
    }
    {
        QFile file(Path("Net.mdb"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file does not hold the token's text either.
        EXPECT_FALSE(file.readAll().contains(token.toLatin1()));
    }
    TDaoDatabase db;
    db.SetDatabase("Net.mdb");
    // The token is accepted in place of the password.
    db.SetDatabasePassword(token);
    db.SetConnected(true);
    db.SetConnected(false);
    // Another token of the right shape is refused like a wrong password.
    db.SetDatabasePassword(QString(64, u'a'));
    EXPECT_EQ(ErrorOf([&] { db.SetConnected(true); }), "Not a valid password.");
    // A token is no current password for a change.
    db.SetDatabasePassword("velha");
    db.SetExclusive(true);
    db.SetConnected(true);
    // A token given as the current password is refused, while the real password succeeds.
    EXPECT_FALSE(db.ChangeDatabasePassword(token, "nova"));
    EXPECT_TRUE(db.ChangeDatabasePassword("velha", "nova"));
    db.SetConnected(false);
    // After the password change the token no longer opens the file.
    db.SetDatabasePassword(token);
    EXPECT_EQ(ErrorOf([&] { db.SetConnected(true); }), "Not a valid password.");
}

TEST_F(PasswordTest, TokensNeedAConnection) {
    TDaoDatabase db;
    EXPECT_EQ(ErrorOf([&] { db.IssueLoginToken(); }), "Database is not connected!");
    // Revoking tokens needs a connection too.
    EXPECT_EQ(ErrorOf([&] { db.RevokeLoginTokens(); }), "Database is not connected!");
}

TEST_F(PasswordTest, LoginPromptAsksAgainAfterARefusal) {
    Protect("abc");
    TDaoDatabase db;
    ScriptedLogin login;
    db.SetLoginRunner(&login);
    db.SetDatabase("Net.mdb");
    db.SetLoginPrompt(true);
    // The first scripted answer uses an account the workspace refuses, so the dialog must come
    // round again.
    login.answers.push_back({1, {"bob", "", "abc"}});
    login.answers.push_back({1, {"Admin", "", "abc"}});
    db.SetConnected(true);
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(login.messages, QStringList{"Not a valid account name or password."});
    // The dialog first shows the default name, then the name typed in the refused answer.
    EXPECT_EQ(login.shownUserNames, (QStringList{"Admin", "bob"}));
    // The database password typed into the dialog is kept in DatabasePassword.
    EXPECT_EQ(db.DatabasePassword(), "abc");
}

TEST_F(PasswordTest, LoginCancelledEndsQuietly) {
    TDaoDatabase db;
    ScriptedLogin login;
    db.SetLoginRunner(&login);
    db.SetDatabase("Net.mdb");
    db.SetLoginPrompt(true);
    // With SaveUserName off the dialog opens with an empty name each time, as shownUserNames shows
    // below.
    db.SetSaveUserName(false);
    login.answers.push_back({1, {"bob", "", ""}});
    login.answers.push_back({2, {}});
    // Cancelling the dialog shows a warning and returns without throwing, leaving the database
    // disconnected.
    EXPECT_NO_THROW(db.SetConnected(true));
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(login.shownUserNames, (QStringList{"", ""}));
    EXPECT_EQ(login.messages,
              (QStringList{"Not a valid account name or password.",
                           "If You not enter Username and Password You may not gain access to your data!"}));
}

TEST_F(PasswordTest, WrongDatabasePasswordFromTheDialogIsRaised) {
    Protect("abc");
    TDaoDatabase db;
    ScriptedLogin login;
    db.SetLoginRunner(&login);
    db.SetDatabase("Net.mdb");
    db.SetLoginPrompt(true);
    login.answers.push_back({1, {"Admin", "", "xyz"}});
    // A wrong database password typed into the dialog is raised at once, not asked for again.
    EXPECT_EQ(ErrorOf([&] { db.SetConnected(true); }), "Not a valid password.");
    EXPECT_FALSE(db.Connected());
}

TEST_F(PasswordTest, OnLoginAnswersWithoutTheDialog) {
    Protect("abc");
    TDaoDatabase db;
    ScriptedLogin login;
    db.SetLoginRunner(&login);
    db.SetDatabase("Net.mdb");
    db.SetLoginPrompt(true);
    db.OnLogin = [](TDaoDatabase&, QStringList& params) {
        // OnLogin receives the login values as KEY=value texts with the default user and empty
        // passwords; editing them in place answers the login.
        EXPECT_EQ(params, (QStringList{"USER NAME=Admin", "PASSWORD=", "DBPASSWORD="}));
        params[2] = "DBPASSWORD=abc";
    };
    db.SetConnected(true);
    EXPECT_TRUE(db.Connected());
    // With OnLogin set the dialog is never shown.
    EXPECT_TRUE(login.shownUserNames.isEmpty());
    db.SetConnected(false);
    // Values from OnLogin that the workspace refuses are raised, never asked for again and again.
    db.OnLogin = [](TDaoDatabase&, QStringList& params) { params[0] = "USER NAME=bob"; };
    EXPECT_EQ(ErrorOf([&] { db.SetConnected(true); }), "Not a valid account name or password.");
    EXPECT_TRUE(login.shownUserNames.isEmpty());
}

TEST_F(PasswordTest, PresetLoginParamsAnswerWithoutPrompt) {
    Protect("abc");
    TDaoDatabase db;
    db.SetDatabase("Net.mdb");
    // A preset DBPASSWORD answers the login without any prompt or runner.
    db.PresetLoginParams = QStringList{"DBPASSWORD=abc"};
    db.SetConnected(true);
    EXPECT_TRUE(db.Connected());
}

} // namespace
} // namespace rudavi::dbtest
