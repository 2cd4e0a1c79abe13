/*
 * Runs the DAO-style database component on top of a SQLite file: properties that are locked while
 * connected, a one-account workspace login, the connect and disconnect sequence, the table and
 * query lists, and Jet SQL passed through a translating runner. Connect checks the properties,
 * runs OnBeforeConnect, loops over AskLogin and InitWorkspace until the login is accepted, opens
 * and checks the file in OpenAccessDatabase, then reads metadata and refreshes the lists.
 * Disconnect closes every registered active table before it closes the connection. The shared
 * state is connection_, a column cache tied to the file's schema version, activeTables_ for open
 * table components and clients_ for components told when this one is destroyed.
 */
#include "db/TDaoDatabase.h"

#include "db/DaoTableSchema.h"
#include "db/DatabaseFileCheck.h"
#include "db/DatabasePassword.h"
#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteConnection.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoActiveTable.h"
#include "db/TDbLoginRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

namespace rudavi {

namespace {

// A function-local static, so one folder is shared by every TDaoDatabase and is built on first
// use; it stays empty until SetProgramDir is called.
QString& ProgramDirStorage() {
    static QString folder;
    return folder;
}

// The collating order every database of the program is created with: Jet's "General" order.
constexpr int kGeneralCollatingOrder = 1033;

// Looks up the display name of a collating order; an order not in the table returns unchanged, so
// Connect keeps databaseLanguage_ as it was. For example, 1033 gives the General name and 9999
// leaves the old text.
QString CollatingOrderName(int order, const QString& unchanged) {
    switch (order) {
    case -1:
        return QStringLiteral("Undefined or unknown");
    case 1024:
        return QStringLiteral("Neutral");
    case 1025:
        return QStringLiteral("Arabic");
    case 1028:
        return QStringLiteral("Traditional Chinese");
    case 1029:
        return QStringLiteral("Czech");
    case 1030:
        return QStringLiteral("Norwegian or Danish");
    case 1032:
        return QStringLiteral("Greek");
    case 1033:
        return QStringLiteral("General (English, French, German, Portuguese, Italian, and Modern Spanish)");
    case 1034:
        return QStringLiteral("Spanish");
    case 1037:
        return QStringLiteral("Hebrew");
    case 1038:
        return QStringLiteral("Hungarian");
    case 1039:
        return QStringLiteral("Icelandic");
    case 1041:
        return QStringLiteral("Japanese");
    case 1042:
        return QStringLiteral("Korean");
    case 1043:
        return QStringLiteral("Dutch");
    case 1045:
        return QStringLiteral("Polish");
    case 1049:
        return QStringLiteral("Bulgarian or Russian");
    case 1053:
        return QStringLiteral("Swedish or Finnish");
    case 1054:
        return QStringLiteral("Thai");
    case 1055:
        return QStringLiteral("Turkish");
    case 1060:
        return QStringLiteral("Slovenian");
    case 2052:
        return QStringLiteral("Simplified Chinese");
    default:
        return unchanged;
    }
}

// Names starting with MSys (the program's metadata, query and token tables) or sqlite_ (SQLite's
// own tables) are hidden from the lists and refused by StoredTableName; case is ignored, so
// "msysqueries" is caught too.
bool IsSystemTableName(const QString& name) {
    return name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// The value of "NAME=value" for name among login lines (names without regard to case); found tells
// whether the list holds the name at all.
QString LoginValue(const QStringList& lines, const QString& name, bool* found) {
    // For name "PASSWORD" the prefix is "PASSWORD=", so "password=abc" yields "abc", while
    // "DBPASSWORD=x" does not match. The first matching line wins, and "PASSWORD=" sets found with
    // an empty value, which is not the same as an absent name.
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : lines)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            if (found) *found = true;
            return line.mid(prefix.size());
        }
    if (found) *found = false;
    return {};
}

const QString kNotConnected = QStringLiteral("Database is not connected!");
// All three metadata tables carry the MSys prefix, so IsSystemTableName keeps them out of
// tableNames_.
const QString kMetaTable = QStringLiteral("MSysDatabase");
const QString kQueryTable = QStringLiteral("MSysQueries");
const QString kPasswordHashKey = QStringLiteral("PasswordHash");
const QString kTokenTable = QStringLiteral("MSysLoginTokens");

} // namespace

// Relative database names and the runner's folder are resolved against this, so it should be set
// before connecting.
void TDaoDatabase::SetProgramDir(const QString& folder) {
    ProgramDirStorage() = folder;
}

QString TDaoDatabase::ProgramDir() {
    // Falls back to the process's working directory while no folder is set, so relative names then
    // depend on the current directory.
    return ProgramDirStorage().isEmpty() ? QDir::currentPath() : ProgramDirStorage();
}

// Backslashes become slashes so Windows-style names resolve on any platform; absoluteFilePath
// leaves absolute names alone and cleanPath removes "." and "..". Example: "data\..\x.mdb" with
// program folder /opt/app gives /opt/app/x.mdb.
QString TDaoDatabase::ResolveFileName(const QString& fileName) {
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(ProgramDir()).absoluteFilePath(name));
}

TDaoDatabase::TDaoDatabase() {
    // The engine versions and database types DAO found in the registry; here they are what this layer
    // offers, always.
    daoVersions_ = {QStringLiteral("3.5"), QStringLiteral("3.6")};
    databaseTypes_ = {QStringLiteral("Access"), QStringLiteral("ODBC")};
    // The first listed version, "3.5", is the default; InitWorkspace refuses any version that is
    // not in daoVersions_.
    version_ = daoVersions_.first();
    // InitWorkspace throws EDatabaseError for an unlisted version or for any login other than
    // Admin with an empty password, and the constructor does not catch it.
    InitWorkspace();
}

TDaoDatabase::~TDaoDatabase() {
    // Disconnect can rethrow an exception from a table's close handler; it is swallowed so the
    // destructor never throws.
    try {
        if (Connected()) Disconnect();
    } catch (...) {
        // Destruction closes the file whatever a table's close handler raised.
    }
    // The list is copied and cleared before notifying, so a client that calls RemoveClient from
    // DatabaseDestroyed does not change the list being walked, and no client is told twice.
    const auto clients = clients_;
    clients_.clear();
    for (TDaoActiveTable* client : clients) client->DatabaseDestroyed();
}

void TDaoDatabase::AddClient(TDaoActiveTable* table) {
    // Null pointers and duplicates are ignored, so each table is notified once.
    if (table && std::find(clients_.begin(), clients_.end(), table) == clients_.end())
        clients_.push_back(table);
}

void TDaoDatabase::RemoveClient(TDaoActiveTable* table) {
    // Removes every occurrence; a table that was never added is a no-op.
    std::erase(clients_, table);
}

// ---- Setters refused while connected ----

void TDaoDatabase::CheckNotConnected(const char* text) const {
    // Every setter below calls this first, so a refused change leaves the old value in place.
    if (Connected()) throw EDatabaseError(QString::fromLatin1(text));
}

void TDaoDatabase::CheckConnected(const QString& text) const {
    if (!Connected()) throw EDatabaseError(text);
}

void TDaoDatabase::SetExclusive(bool value) {
    CheckNotConnected(
        "TDaoDatabase.F_Set_Exclusive: Cannot change Exclusive mode while Database is connected!");
    exclusive_ = value;
}

void TDaoDatabase::SetDatabaseType(const QString& value) {
    CheckNotConnected(
        "TDaoDatabase.F_Set_DatabaseType: Cannot set Database Type while Database is connected!");
    databaseType_ = value;
}

void TDaoDatabase::SetDatabase(const QString& value) {
    CheckNotConnected("TDaoDatabase.F_Set_Database: Cannot set Database while Database is connected!");
    database_ = value;
}

void TDaoDatabase::SetDatabaseParameters(const QString& value) {
    CheckNotConnected(
        "TDaoDatabase.F_Set_DatabaseParameters: Cannot set DatabaseParameters while Database is connected!");
    databaseParameters_ = value;
}

void TDaoDatabase::SetReadOnly(bool value) {
    CheckNotConnected("TDaoDatabase.F_Set_ReadOnly: Cannot change mode while Database is connected!");
    readOnly_ = value;
}

void TDaoDatabase::SetLoginPrompt(bool value) {
    CheckNotConnected(
        "TDaoDatabase.F_Set_LoginPrompt: Cannot change LoginPrompt while Database is connected!");
    loginPrompt_ = value;
}

void TDaoDatabase::SetUserName(const QString& value) {
    CheckNotConnected("TDaoDatabase.F_Set_UserName: Cannot change User Name while Database is connected!");
    userName_ = value;
    // The workspace is rebuilt for the new name so a bad login shows early, but a failure is
    // ignored and the new name stays; Connect runs InitWorkspace again and reports it there.
    try {
        InitWorkspace();
    } catch (const EDatabaseError&) {
        // The workspace login is checked again when connecting.
    }
}

void TDaoDatabase::SetPassword(const QString& value) {
    CheckNotConnected("TDaoDatabase.F_Set_Password: Cannot change Password while Database is connected!");
    password_ = value;
    try {
        InitWorkspace();
    } catch (const EDatabaseError&) {
    }
}

void TDaoDatabase::SetDatabasePassword(const QString& value) {
    CheckNotConnected(
        "TDaoDatabase.F_Set_DatabasePassword: Cannot change Database Password while Database is connected!");
    databasePassword_ = value;
}

// The setters whose workspace must come up again put the old value back when it does not.
#define RUDAVI_REINIT_OR_RESTORE(member, value)                                                              \
    do {                                                                                                     \
        const auto old = member;                                                                             \
        member = value;                                                                                      \
        try {                                                                                                \
            InitWorkspace();                                                                                 \
        } catch (const EDatabaseError&) {                                                                    \
            member = old;                                                                                    \
            try {                                                                                            \
                InitWorkspace();                                                                             \
            } catch (const EDatabaseError&) {                                                                \
            }                                                                                                \
            throw;                                                                                           \
        }                                                                                                    \
    } while (false)

// Through the macro the new value is set and InitWorkspace tried; on failure the old value is put
// back, the workspace rebuilt for it (that failure ignored) and the first error rethrown, so the
// setter either succeeds or leaves things as they were.
void TDaoDatabase::SetSystemDatabase(const QString& value) {
    CheckNotConnected(
        "TDaoDatabase.F_Set_SystemDatabase: Cannot set SystemDatabase while Database is connected!");
    RUDAVI_REINIT_OR_RESTORE(systemDatabase_, value);
}

void TDaoDatabase::SetEngineType(int value) {
    CheckNotConnected(
        "TDaoDatabase.F_Set_EngineType: Cannot set EngineType Type while Database is connected!");
    RUDAVI_REINIT_OR_RESTORE(engineType_, value);
}

void TDaoDatabase::SetPrivateEngine(bool value) {
    CheckNotConnected(
        "TDaoDatabase.F_Set_EngineType: Cannot set PrivateEngine Type while Database is connected!");
    RUDAVI_REINIT_OR_RESTORE(privateEngine_, value);
}

void TDaoDatabase::SetWorkspace(const QString& value) {
    CheckNotConnected("TDaoDatabase.F_Set_Workspace: Cannot set Workspace while Database is connected!");
    RUDAVI_REINIT_OR_RESTORE(workspace_, value);
}

void TDaoDatabase::SetVersion(const QString& value) {
    CheckNotConnected("TDaoDatabase.F_Set_DaoVersion: Cannot set Dao Version while Database is connected!");
    // Only the first three characters are kept, so "3.60" becomes "3.6", which must then be listed
    // in daoVersions_.
    RUDAVI_REINIT_OR_RESTORE(version_, value.left(3));
}

#undef RUDAVI_REINIT_OR_RESTORE

void TDaoDatabase::SetTrackTransactions(bool value) {
    CheckNotConnected("Cannot set TrackTransactions property when Database is connected!");
    trackTransactions_ = value;
}

void TDaoDatabase::SetShowSystemObjects(bool value) {
    // Not locked while connected: the flag may change at any time, and when connected the table
    // and query lists are read again at once.
    showSystemObjects_ = value;
    if (Connected()) RefreshDefinitionLists();
}

// ---- Workspace and login ----

void TDaoDatabase::InitWorkspace() {
    // Checked first, so an unknown version fails before the login check.
    if (!daoVersions_.contains(version_))
        throw EDatabaseError(
            QStringLiteral("You does not have Microsoft DAO installed ot it is an OLD Version!"));
    usesDynaDao_ = true;
    versionDetails_ = version_;
    // The third character picks the mode text: "3.5" gives Access'97 mode and "3.6" Access'2000
    // mode; any other character leaves versionInfo_ as it was.
    if (versionDetails_.size() >= 3 && versionDetails_[2] == QLatin1Char('5'))
        versionInfo_ = QStringLiteral("(In Access'97 mode)");
    else if (versionDetails_.size() >= 3 && versionDetails_[2] == QLatin1Char('6'))
        versionInfo_ = QStringLiteral("(In Access'2000 mode)");
    // No workgroup information file is kept: Jet's default workspace login is the only account.
    if (userName_.compare(QLatin1String("Admin"), Qt::CaseInsensitive) != 0 || !password_.isEmpty())
        throw EDatabaseError(QStringLiteral("Not a valid account name or password."));
    workspaceUser_ = userName_;
}

// Builds the workspace once properties are loaded but defers any error to Connect, which runs
// InitWorkspace again.
void TDaoDatabase::Loaded() {
    if (Connected()) return;
    try {
        InitWorkspace();
    } catch (const EDatabaseError&) {
        // A workspace that cannot be made shows at connect time.
    }
}

// Step 3 of the connect sequence. Returns true when the values came from the dialog (so that a refusal
// may ask again), false when they came from OnLogin or PresetLoginParams.
bool TDaoDatabase::AskLogin(bool& cancelled) {
    // Set to true only when the login dialog is dismissed.
    cancelled = false;
    // Only names present in the list change a member: a missing line keeps the current value,
    // while a present empty line clears it.
    auto takeFrom = [this](const QStringList& lines) {
        bool found = false;
        QString value = LoginValue(lines, QStringLiteral("USER NAME"), &found);
        if (found) userName_ = value;
        value = LoginValue(lines, QStringLiteral("PASSWORD"), &found);
        if (found) password_ = value;
        value = LoginValue(lines, QStringLiteral("DBPASSWORD"), &found);
        if (found) databasePassword_ = value;
    };
    // OnLogin gets the current values as NAME=value lines and may edit the list in place; the
    // edited lines are read back.
    auto callOnLogin = [&] {
        QStringList list{QStringLiteral("USER NAME=") + userName_, QStringLiteral("PASSWORD=") + password_,
                         QStringLiteral("DBPASSWORD=") + databasePassword_};
        OnLogin(*this, list);
        takeFrom(list);
    };
    // Without LoginPrompt, OnLogin takes precedence over PresetLoginParams; an empty preset list
    // changes nothing.
    if (!loginPrompt_) {
        if (OnLogin)
            callOnLogin();
        else
            takeFrom(PresetLoginParams);
        return false;
    }
    // With LoginPrompt the order is OnLogin, then a non-empty PresetLoginParams, then the dialog.
    if (OnLogin) {
        callOnLogin();
        return false;
    }
    if (!PresetLoginParams.isEmpty()) {
        takeFrom(PresetLoginParams);
        return false;
    }
    // A prompt that cannot be shown is an error rather than a connect with the stored values.
    if (!loginRunner_)
        throw EDatabaseError(
            QStringLiteral("The database \"%1\" asks for a login, but no login dialog is available")
                .arg(database_));
    TDbLoginValues values;
    // The dialog is offered the current user name only when saveUserName_ is set.
    values.UserName = saveUserName_ ? userName_ : QString();
    // A result of 1 counts as acceptance; any other result shows the message, clears all three
    // credentials and reports a cancel.
    if (loginRunner_->RunLogin(database_, values) == 1) {
        userName_ = values.UserName;
        password_ = values.Password;
        databasePassword_ = values.DatabasePassword;
    } else {
        loginRunner_->ShowLoginMessage(
            QStringLiteral("If You not enter Username and Password You may not gain access to your data!"));
        userName_.clear();
        password_.clear();
        databasePassword_.clear();
        cancelled = true;
    }
    // True even after a cancel, because the values still came from the dialog.
    return true;
}

// ---- Connect and disconnect ----

void TDaoDatabase::SetConnected(bool value) {
    // Nothing happens when already in the asked state, so the connect and disconnect handlers
    // never run twice.
    if (value == Connected()) return;
    if (value)
        Connect();
    else
        Disconnect();
}

void TDaoDatabase::Connect() {
    // Both properties are checked before OnBeforeConnect, so the handler runs only for a component
    // that is configured.
    if (database_.isEmpty())
        throw EDatabaseError(QStringLiteral("TDaoDatabase.F_Set_Active: Database property is not defined!"));
    if (databaseType_.isEmpty())
        throw EDatabaseError(
            QStringLiteral("TDaoDatabase.F_Set_Active: DatabaseType property is not defined!"));
    if (OnBeforeConnect) OnBeforeConnect(*this);
    // Only a dialog login is asked again. Trace: the dialog returns Admin with "x", InitWorkspace
    // throws, the prompt is on, there was no cancel and the values came from the dialog, so the
    // message is shown and the loop asks again. If the user then cancels, the cleared name makes
    // InitWorkspace throw and Connect returns.
    while (true) {
        bool cancelled = false;
        const bool fromDialog = AskLogin(cancelled);
        try {
            // DetectMdbVersion may change version_ before InitWorkspace checks it against the
            // listed versions.
            if (mdbVersionAutoDetect_ && databaseType_ == QLatin1String("Access"))
                DetectMdbVersion(database_);
            InitWorkspace();
            break;
        } catch (const EDatabaseError& error) {
            if (!loginPrompt_) throw;
            // A cancelled dialog ends Connect quietly: no exception, not connected, and
            // OnAfterConnect does not run.
            if (cancelled) return;
            // Asking again makes sense only when the user can type other values; the same values from
            // OnLogin or PresetLoginParams would be refused for ever.
            if (!fromDialog || !loginRunner_) throw;
            loginRunner_->ShowLoginMessage(error.Message());
        }
    }
    if (databaseType_.compare(QLatin1String("Access"), Qt::CaseInsensitive) == 0) {
        // Only engine type 2 is accepted for Access files; any other value throws before the file
        // is touched.
        if (engineType_ != 2)
            throw EDatabaseError(
                QStringLiteral("TDaoDatabase.F_Set_Active: ODBC direct workspaces\r\nare NOT "
                               "supported for MS Access Databases!"));
        OpenAccessDatabase();
    } else if (databaseType_.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0) {
        throw EDatabaseError(
            QStringLiteral("TDaoDatabase.F_Set_Active: ODBC data sources are not supported!"));
    } else {
        // Any type other than Access or ODBC fails whatever the engine type; only the message
        // differs.
        if (engineType_ != 2)
            throw EDatabaseError(
                QStringLiteral("TDaoDatabase.F_Set_Active: ODBC direct workspaces NOT supported!"));
        throw EDatabaseError(
            QStringLiteral("TDaoDatabase.F_Set_Active: the database type \"%1\" is not supported!")
                .arg(databaseType_));
    }
    // A query timeout other than 60 is copied to the database's own timeout; 60 leaves that as it
    // was.
    if (queryTimeout_ != 60) databaseQueryTimeout_ = queryTimeout_;
    if (databaseType_ != QLatin1String("ODBC")) {
        // Read from the "Version" row of MSysDatabase; "4.0" is used when the table or the row is
        // missing.
        const QString version = MetaValue(QStringLiteral("Version"));
        databaseVersionInfo_ = version.isEmpty() ? QStringLiteral("4.0") : version;
    }
    RefreshDefinitionLists();
    // After connecting the collating order is always the General order; Disconnect sets it back to
    // -1.
    collatingOrder_ = kGeneralCollatingOrder;
    databaseLanguage_ = CollatingOrderName(collatingOrder_, databaseLanguage_);
    Idle();
    if (OnAfterConnect) OnAfterConnect(*this);
}

void TDaoDatabase::OpenAccessDatabase() {
    QString path = ResolveFileName(database_);
    // With smartOpen_, a missing path is retried by its bare file name in the program folder, e.g.
    // "C:\old\data.mdb" becomes "<program folder>/data.mdb". database_ takes that path even if it
    // is also missing, so the error below names it.
    if (smartOpen_ && !QFileInfo::exists(path)) {
        // A name that is not found is looked for in the program folder, and kept with its full path.
        path = ResolveFileName(
            QFileInfo(QString(database_).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
        database_ = path;
    }
    if (!QFileInfo::exists(path))
        throw EDatabaseError(QStringLiteral("Cannot find Database:\r\n") + database_);
    try {
        RequireSqliteDatabaseFile(path);
        auto connection = SqliteConnection::Open(
            path, readOnly_ ? SqliteConnection::OpenMode::ReadOnly : SqliteConnection::OpenMode::ReadWrite,
            busyTimeoutMs_);
        try {
            // Reading the schema proves the file is a whole database before anything relies on it.
            SqliteStatement(connection, QStringLiteral("SELECT count(*) FROM sqlite_master")).Execute();
        } catch (const EDatabaseError& error) {
            // Masking with 0xff reduces SQLite's extended result code to its primary code, so the
            // extended busy codes also count as busy.
            if ((connection->LastError().Number & 0xff) == SQLITE_BUSY)
                throw EDatabaseError(
                    QStringLiteral("The database \"%1\" is opened exclusively by another program").arg(path));
            throw EDatabaseError(
                QStringLiteral("The file \"%1\" is not a usable database: %2").arg(path, error.Message()));
        }
        // connection_ is still unset here; it is assigned next because MetaValue and
        // LoginTokenAccepted read through connection_.
        if (exclusive_) connection->LockExclusive();
        connection_ = connection;
        const QString hash = MetaValue(kPasswordHashKey);
        // Accepted when no hash is stored, when the database password is a login token matching a
        // stored token hash, or when it matches the stored password hash. With no PasswordHash row
        // any database password opens the file.
        const bool accepted =
            hash.isEmpty() ||
            (LooksLikeLoginToken(databasePassword_) && LoginTokenAccepted(databasePassword_)) ||
            VerifyDatabasePassword(hash, databasePassword_);
        if (!accepted) throw EDatabaseError(QStringLiteral("Not a valid password."), kErrNotAValidPassword);
    } catch (const EDatabaseError& error) {
        // Any failure leaves the component disconnected: the column cache is dropped, the
        // connection closed, and lastError_ filled with Number -1 so GetLastDaoError reports it;
        // then the same error is rethrown.
        ForgetSchemaReads();
        if (connection_) connection_->Close();
        connection_.reset();
        lastError_ = TDaoErrRec{};
        lastError_.Number = -1;
        lastError_.Source = QStringLiteral("TDaoDatabase");
        lastError_.Description = error.Message();
        throw;
    }
}

void TDaoDatabase::Disconnect() {
    // Tables are closed while the connection is still open, so their close handlers can still use
    // it; the connection is closed only after all of them.
    if (OnBeforeDisconnect) OnBeforeDisconnect(*this);
    tableNames_.clear();
    queryDefNames_.clear();
    // Copied because CloseByDatabase may call RemoveActiveTable, which changes activeTables_.
    const auto tables = activeTables_;
    std::exception_ptr failure;
    for (const auto& [name, table] : tables) {
        try {
            table->CloseByDatabase();
        } catch (...) {
            // Only the first exception is kept; every table is still closed, the file closed and
            // OnAfterDisconnect run before it is rethrown.
            if (!failure) failure = std::current_exception();
        }
    }
    activeTables_.clear();
    ForgetSchemaReads();
    if (connection_) connection_->Close();
    connection_.reset();
    transactionTables_.clear();
    collatingOrder_ = -1;
    if (OnAfterDisconnect) OnAfterDisconnect(*this);
    if (failure) std::rethrow_exception(failure);
}

QStringList TDaoDatabase::ActiveTableNames() const {
    QStringList names;
    // Names come in registration order; two tables may share one name.
    for (const auto& entry : activeTables_) names << entry.first;
    return names;
}

void TDaoDatabase::AddActiveTable(const QString& name, TDaoActiveTable* table) {
    // A table already registered is ignored even under a new name; the first name stays.
    for (const auto& entry : activeTables_)
        if (entry.second == table) return;
    activeTables_.emplace_back(name, table);
}

void TDaoDatabase::RemoveActiveTable(TDaoActiveTable* table) {
    std::erase_if(activeTables_, [table](const auto& entry) { return entry.second == table; });
}

void TDaoDatabase::GetLastDaoError(TDaoErrRec& record) const {
    // The connection's error is preferred while its number is nonzero; otherwise the component's
    // own record, such as the -1 record left by a failed open.
    record = TDaoErrRec{};
    if (connection_ && connection_->LastError().Number != 0)
        record = connection_->LastError();
    else
        record = lastError_;
}

void TDaoDatabase::DetectMdbVersion(const QString& fileName) {
    // Compared exactly, so only the type "Access" is examined.
    if (databaseType_ != QLatin1String("Access")) return;
    QFile file(ResolveFileName(fileName));
    // An unreadable file or one shorter than 160 bytes leaves version_ unchanged.
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray head = file.read(160);
    if (head.size() < 160) return;
    // Otherwise version_ resets to "3.5" and becomes "3.6" only when bytes 156 and 157 are '4' and
    // '.' and usesDynaDao_ is set. A readable file without those bytes ends at "3.5" whatever
    // SetVersion chose.
    if (daoVersions_.contains(QStringLiteral("3.5"))) version_ = QStringLiteral("3.5");
    if (head[156] == '4' && head[157] == '.' && version_ == QLatin1String("3.5") && usesDynaDao_)
        version_ = QStringLiteral("3.6");
}

// ---- Lists ----

void TDaoDatabase::RefreshDefinitionLists() {
    // Cleared first, so a disconnected component or a failed read leaves empty or partial lists
    // rather than stale ones.
    tableNames_.clear();
    queryDefNames_.clear();
    if (!connection_) return;
    try {
        SqliteStatement tables(connection_,
                               QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'"));
        while (tables.Step()) {
            const QString name = tables.Text(0);
            // Our own system tables and SQLite's are never listed.
            if (!IsSystemTableName(name)) tableNames_ << name;
        }
    } catch (const EDatabaseError&) {
    }
    // Read errors above are ignored; the names found so far are still sorted without regard to
    // case.
    tableNames_.sort(Qt::CaseInsensitive);
    try {
        // MSysQueries exists only once a query definition has been stored; its own name is kept
        // out of tableNames_ by the MSys prefix.
        if (TableExists(kQueryTable)) {
            SqliteStatement queries(connection_, QStringLiteral("SELECT Name FROM main.MSysQueries"));
            while (queries.Step()) queryDefNames_ << queries.Text(0);
        }
    } catch (const EDatabaseError&) {
    }
    queryDefNames_.sort(Qt::CaseInsensitive);
}

// ---- Engine access ----

JetSqlRunner TDaoDatabase::Runner() const {
    // A new runner on each call, sharing connection_ and taking the current durable_ setting.
    return JetSqlRunner(connection_, ProgramDir(), durable_);
}

SqliteStatement TDaoDatabase::PrepareSql(const QString& jetSql) {
    CheckConnected(kNotConnected);
    return Runner().Prepare(jetSql);
}

int TDaoDatabase::Execute(const QString& jetSql, const JetParameters& parameters) {
    CheckConnected(kNotConnected);
    // Set to 0 first so a statement that throws leaves 0 rather than the previous count.
    recordsAffected_ = 0;
    recordsAffected_ = Runner().Execute(jetSql, parameters);
    // Refreshed after every statement, since a Jet statement may create or drop tables or query
    // definitions.
    RefreshDefinitionLists();
    return recordsAffected_;
}

bool TDaoDatabase::TableExists(const QString& tableName) {
    // Returns false instead of throwing when not connected; the name matches without regard to
    // case and only tables, not views, count.
    if (!connection_) return false;
    SqliteStatement find(
        connection_,
        QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
    find.Bind(0, tableName);
    return find.Step();
}

QString TDaoDatabase::StoredTableName(const QString& tableName) {
    CheckConnected(kNotConnected);
    // System names are refused as if absent, so MSys and sqlite_ tables cannot be opened by name.
    if (!IsSystemTableName(tableName)) {
        SqliteStatement find(
            connection_, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type IN ('table', 'view') "
                                        "AND name = ?1 COLLATE NOCASE"));
        find.Bind(0, tableName);
        // Returns the name as stored, e.g. "customers" finds "Customers"; views match too.
        if (find.Step()) return find.Text(0);
    }
    throw EDatabaseError(
        QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'.")
            .arg(tableName));
}

QString TDaoDatabase::QuotedTableName(const QString& tableName) {
    return QuoteSqlIdentifier(StoredTableName(tableName));
}

std::vector<DaoColumnInfo> TDaoDatabase::TableColumns(const QString& tableName) {
    CheckConnected(kNotConnected);
    // Every open of a query reads the columns of its table, three statements prepared and run each time:
    // they are kept while the file's schema version (which any connection's change of design raises)
    // stays the one they were read at.
    qint64 version = -1;
    {
        SqliteStatement schemaVersion(connection_, QStringLiteral("PRAGMA main.schema_version"));
        if (schemaVersion.Step()) version = schemaVersion.Int64(0);
    }
    if (version != columnsSchemaVersion_) {
        knownColumns_.clear();
        columnsSchemaVersion_ = version;
    }
    // The case-folded key lets "Orders" and "ORDERS" share one entry; callers get a copy of the
    // cached vector.
    const QString key = tableName.toCaseFolded();
    const auto known = knownColumns_.constFind(key);
    if (known != knownColumns_.constEnd()) return *known;
    std::vector<DaoColumnInfo> columns = ReadTableColumns(tableName);
    knownColumns_.insert(key, columns);
    return columns;
}

void TDaoDatabase::ForgetSchemaReads() {
    // Called on a failed open and on disconnect so another file never reuses entries; -1 is the
    // value the next read compares against.
    knownColumns_.clear();
    columnsSchemaVersion_ = -1;
}

std::vector<DaoColumnInfo> TDaoDatabase::ReadTableColumns(const QString& tableName) {
    // Throws for a table that is unknown or a system table.
    const QString table = StoredTableName(tableName);
    bool autoIncrementTable = false;
    {
        SqliteStatement sql(
            connection_,
            QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?1"));
        sql.Bind(0, table);
        // AUTOINCREMENT anywhere in the CREATE text marks the table; a column counts as
        // auto-increment only when it is the first primary-key column (pk 1) and declared exactly
        // INTEGER, ignoring case.
        if (sql.Step())
            autoIncrementTable = sql.Text(0).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    }
    std::vector<DaoColumnInfo> columns;
    SqliteStatement info(
        connection_,
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)"));
    info.Bind(0, table);
    while (info.Step()) {
        DaoColumnInfo column;
        column.Name = info.Text(0);
        column.DeclaredType = info.Text(1);
        const DeclaredDaoType type = DaoTypeFromDeclared(column.DeclaredType);
        column.DaoType = type.daoType;
        column.Size = type.size;
        column.Required = info.Int64(2) != 0;
        // A NULL default becomes an empty string; otherwise the default text as the schema holds
        // it, so a text default keeps its quotes, e.g. "'abc'".
        column.DefaultValue = info.IsNull(3) ? QString() : info.Text(3);
        column.AutoIncrement =
            autoIncrementTable && info.Int64(4) == 1 &&
            column.DeclaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        columns.push_back(column);
    }
    return columns;
}

std::vector<DaoIndexInfo> TDaoDatabase::TableIndexes(const QString& tableName) {
    const QString table = StoredTableName(tableName);
    std::vector<DaoIndexInfo> indexes;
    // Origin "pk" marks an index SQLite made for a PRIMARY KEY constraint; other indexes count as
    // primary when their CREATE text passes IsPrimaryIndexSql.
    SqliteStatement list(connection_,
                         QStringLiteral("SELECT l.name, l.\"unique\", l.origin, m.sql FROM "
                                        "pragma_index_list(?1) AS l LEFT JOIN main.sqlite_master AS m "
                                        "ON m.type = 'index' AND m.name = l.name"));
    list.Bind(0, table);
    while (list.Step()) {
        DaoIndexInfo index;
        const QString stored = list.Text(0);
        // The stored index name is mapped back to its DAO name; when the mapping gives nothing the
        // stored name is used.
        const QString name = DaoIndexNameFromSqlite(table, stored);
        index.Name = name.isEmpty() ? stored : name;
        index.Unique = list.Int64(1) != 0;
        index.Primary = list.Text(2) == QLatin1String("pk") || IsPrimaryIndexSql(list.Text(3));
        // One statement per index; key = 1 leaves out the auxiliary columns, and ordering by seqno
        // keeps the index's column order. Descending columns appear in both Fields and DescFields.
        SqliteStatement fields(connection_,
                               QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?1) "
                                              "WHERE key = 1 ORDER BY seqno"));
        fields.Bind(0, stored);
        while (fields.Step()) {
            index.Fields << fields.Text(0);
            if (fields.Int64(1) != 0) index.DescFields << fields.Text(0);
        }
        indexes.push_back(index);
    }
    return indexes;
}

QString TDaoDatabase::MetaValue(const QString& name) {
    // Empty when not connected, when the table is missing or when the row is missing; SetMetaValue
    // deletes on an empty value, so empty and absent mean the same.
    if (!connection_ || !TableExists(kMetaTable)) return {};
    SqliteStatement read(connection_, QStringLiteral("SELECT Value FROM main.MSysDatabase WHERE Name = ?1"));
    read.Bind(0, name);
    return read.Step() ? read.Text(0) : QString();
}

bool TDaoDatabase::LoginTokenAccepted(const QString& token) {
    // Without a tokens table no token is accepted.
    if (!connection_ || !TableExists(kTokenTable)) return false;
    SqliteStatement read(connection_, QStringLiteral("SELECT Hash FROM main.MSysLoginTokens"));
    while (read.Step())
        if (VerifyDatabasePassword(read.Text(0), token.toLower())) return true;
    return false;
}

QString TDaoDatabase::IssueLoginToken() {
    CheckConnected(kNotConnected);
    // Only the hash is written; the plain token goes back to the caller once.
    const QString token = NewLoginToken();
    const QString hash = HashDatabasePassword(token);
    // Revoking and inserting share one transaction: if the insert fails the destructor rolls back
    // and the old tokens stay valid; on success exactly one token is valid.
    SqliteTransaction transaction(connection_);
    RevokeLoginTokens();
    SqliteStatement write(connection_, QStringLiteral("INSERT INTO main.MSysLoginTokens (Hash) VALUES (?1)"));
    write.Bind(0, hash);
    write.Execute();
    transaction.Commit();
    return token;
}

void TDaoDatabase::RevokeLoginTokens() {
    CheckConnected(kNotConnected);
    // Creates the table when needed, then deletes every row, so all earlier tokens stop working.
    connection_->Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS main.MSysLoginTokens (Hash TEXT NOT NULL); "
                                     "DELETE FROM main.MSysLoginTokens"));
}

void TDaoDatabase::SetMetaValue(const QString& name, const QString& value) {
    // The table is created on first write; Name is the primary key with NOCASE collation, so names
    // differing only in case share one row.
    connection_->Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS main.MSysDatabase "
                                     "(Name TEXT PRIMARY KEY COLLATE NOCASE, Value TEXT)"));
    // An empty value removes the row, matching MetaValue's empty-for-absent.
    if (value.isEmpty()) {
        SqliteStatement erase(connection_, QStringLiteral("DELETE FROM main.MSysDatabase WHERE Name = ?1"));
        erase.Bind(0, name);
        erase.Execute();
        return;
    }
    // INSERT OR REPLACE overwrites any existing row for the same name.
    SqliteStatement write(
        connection_,
        QStringLiteral("INSERT OR REPLACE INTO main.MSysDatabase (Name, Value) VALUES (?1, ?2)"));
    write.Bind(0, name);
    write.Bind(1, value);
    write.Execute();
}

} // namespace rudavi
