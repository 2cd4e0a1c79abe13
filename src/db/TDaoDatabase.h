// TDaoDatabase: one connection to one database file of the program ("rudavi.mdb", the yearly billing
// files, the working copies, "Net.mdb"), with the properties, refusals and connect sequence of the DAO
// database component the rest of the program was written against.
//
// Underneath is SQLite (SqliteConnection); the file names keep their ".mdb" names. What DAO found in the
// registry (installed engine versions, ISAM formats, ODBC sources) is answered by constants: the engine
// versions "3.5" and "3.6", the types "Access" and "ODBC" (ODBC sources are not supported), no drivers
// and no data sources. The workspace login is Jet's default one: user "Admin" with an empty password.
// A database password is checked against an Argon2id hash kept in the file's MSysDatabase table; a
// remembered-login token that the database issued is accepted in its place (MSysLoginTokens).
//
// Owned by the main window (or a dialog) for the whole run; user-interface thread only.
#pragma once

#include "db/SqliteConnection.h"

#include "db/JetSqlRunner.h"
#include "db/TDaoErrRec.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace rudavi {

class SqliteConnection;
class TDaoActiveTable;
class TDbLoginRunner;
struct DaoFieldSpec;
struct DaoIndexSpec;

// A column of a stored table as the table component needs it.
struct DaoColumnInfo {
    QString Name;
    QString DeclaredType;
    int DaoType = 0;
    int Size = 0;
    bool Required = false;
    bool AutoIncrement = false;
    QString DefaultValue; // the SQL text of the default, empty when none
};

// An index of a stored table.
struct DaoIndexInfo {
    QString Name;
    QStringList Fields;
    bool Primary = false;
    bool Unique = false;
    QStringList DescFields; // those of Fields kept in descending order
};

class TDaoDatabase {
public:
    using TConnectEvent = std::function<void(TDaoDatabase& database)>;
    using TLoginEvent = std::function<void(TDaoDatabase& database, QStringList& loginParams)>;

    TDaoDatabase();
    ~TDaoDatabase();
    TDaoDatabase(const TDaoDatabase&) = delete;
    TDaoDatabase& operator=(const TDaoDatabase&) = delete;

    // The folder where relative database names are found and created (the program folder). Until it is
    // set, the current folder.
    static void SetProgramDir(const QString& folder);
    static QString ProgramDir();

    // ---- Published properties ----
    // Those the program never writes (the component's version, the collating order's name, the ODBC
    // dialog, the engine's version texts, the cursor driver, the version detection) are read-only here.
    // Some the program never reads either - DatabaseParameters, SystemDatabase, VersionDetails, the
    // ODBC lists SystemDsns, UserDsns and DsnFiles, TransactionTables and RecordsAffected: they stay as
    // part of the component's interface, each with the value the component gives it (the ODBC lists
    // empty, as no ODBC source is served), for whoever sets up a database component by them.
    QString ComponentVersion() const { return QStringLiteral("9.10"); }
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool value);
    // How long the connections made from now on wait for a lock another program holds, from their
    // open on (SqliteConnection::kBusyTimeoutMs unless set).
    int BusyTimeout() const { return busyTimeoutMs_; }
    void SetBusyTimeout(int ms) { busyTimeoutMs_ = ms; }
    // Whether the files this object makes (CreateMdbFile) and writes into by SELECT ... INTO wait for the
    // disk to hold their bytes (true unless set). A scratch copy - made again whenever it is needed, never
    // the only place of anything - needs no such wait: a power cut leaves at worst a copy to make again.
    // The database connected to is written as ever.
    void SetDurable(bool value) { durable_ = value; }
    QString DatabaseLanguage() const { return databaseLanguage_; }
    QString DatabaseType() const { return databaseType_; }
    void SetDatabaseType(const QString& value);
    QString Database() const { return database_; }
    void SetDatabase(const QString& value);
    QString DatabaseParameters() const { return databaseParameters_; }
    void SetDatabaseParameters(const QString& value);
    QString DatabaseVersionInfo() const { return databaseVersionInfo_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool value);
    QString UserName() const { return userName_; }
    void SetUserName(const QString& value);
    bool UseODBCDialog() const { return useOdbcDialog_; }
    QString Password() const { return password_; }
    void SetPassword(const QString& value);
    QString DatabasePassword() const { return databasePassword_; }
    void SetDatabasePassword(const QString& value);
    QString SystemDatabase() const { return systemDatabase_; }
    void SetSystemDatabase(const QString& value);
    bool SaveUserName() const { return saveUserName_; }
    void SetSaveUserName(bool value) { saveUserName_ = value; }
    bool ShowSystemObjects() const { return showSystemObjects_; }
    void SetShowSystemObjects(bool value);
    bool SmartOpen() const { return smartOpen_; }
    void SetSmartOpen(bool value) { smartOpen_ = value; }
    int EngineType() const { return engineType_; }
    void SetEngineType(int value);
    bool PrivateEngine() const { return privateEngine_; }
    void SetPrivateEngine(bool value);
    bool TrackTransactions() const { return trackTransactions_; }
    void SetTrackTransactions(bool value);
    bool UsesDynaDao() const { return usesDynaDao_; }
    QString Version() const { return version_; }
    void SetVersion(const QString& value);
    QString VersionDetails() const { return versionDetails_; }
    QString VersionInfo() const { return versionInfo_; }
    QString Workspace() const { return workspace_; }
    void SetWorkspace(const QString& value);
    int DefaultCursorDriver() const { return defaultCursorDriver_; }
    int QueryTimeout() const { return queryTimeout_; }
    void SetQueryTimeout(int value) { queryTimeout_ = value; }
    bool MdbVersionAutoDetect() const { return mdbVersionAutoDetect_; }

    TLoginEvent OnLogin;
    TConnectEvent OnBeforeConnect;
    TConnectEvent OnAfterConnect;
    TConnectEvent OnBeforeDisconnect;
    TConnectEvent OnAfterDisconnect;

    bool Connected() const { return connection_ != nullptr; }
    // True opens (connect sequence), False closes; the same value again does nothing.
    void SetConnected(bool value);

    // ---- Run-time state ----
    QStringList DaoVersions() const { return daoVersions_; }
    const QStringList& TableNames() const { return tableNames_; }
    const QStringList& QueryDefNames() const { return queryDefNames_; }
    QStringList DatabaseTypes() const { return databaseTypes_; }
    QStringList OdbcDrivers() const { return {}; }
    QStringList SystemDsns() const { return {}; }
    QStringList UserDsns() const { return {}; }
    QStringList DsnFiles() const { return {}; }
    QStringList PresetLoginParams;
    QStringList TransactionTables() const { return transactionTables_; }
    // The tables open on this database, by component name.
    QStringList ActiveTableNames() const;
    void AddActiveTable(const QString& name, TDaoActiveTable* table);
    void RemoveActiveTable(TDaoActiveTable* table);
    // The table components whose Database is this component, told when it is destroyed.
    void AddClient(TDaoActiveTable* table);
    void RemoveClient(TDaoActiveTable* table);
    // The collating order of the open database (1033, "General"), -1 when not connected.
    int CollatingOrder() const { return collatingOrder_; }
    // The query time-out last given to the open database (only a value other than 60 is given).
    int DatabaseQueryTimeout() const { return databaseQueryTimeout_; }

    // The dialog of a login prompt; without one, a connect that must ask raises an error.
    void SetLoginRunner(TDbLoginRunner* runner) { loginRunner_ = runner; }

    // ---- Operations ----
    void Idle() {}
    void GetLastDaoError(TDaoErrRec& record) const;
    void RefreshDefinitionLists();
    void Loaded();
    // Engine version detection from the file's header (DAO did it for Access 97 / 2000 files).
    void DetectMdbVersion(const QString& fileName);

    // ---- Schema (database creation, tables, indexes, stored queries) ----
    void CreateMdbFile(const QString& fileName);
    // A new password revokes every remembered login (IssueLoginToken): whoever kept one logs in again.
    bool ChangeDatabasePassword(const QString& oldPassword, const QString& newPassword);
    // Remembered logins. A connect whose database password is a token this database issued (and has
    // not revoked) is accepted as if the password had been given. The file keeps only the token's
    // Argon2id hash (MSysLoginTokens). Issuing replaces every earlier token: one program folder
    // remembers one login. Both raise when the database is not connected or cannot be written.
    QString IssueLoginToken();
    void RevokeLoginTokens();
    // The password given for the connect is not kept once it has been checked.
    void ForgetDatabasePassword() { databasePassword_.clear(); }
    void CreateTable(const QString& tableName, const QStringList& fieldNames,
                     const std::vector<int>& fieldTypes, const std::vector<int>& fieldSizes,
                     const std::vector<int>& fieldIndexes, const std::vector<int>& fieldsRequired);
    // A table with its fields and indexes, created whole in one transaction or not at all.
    void CreateTableWithIndexes(const QString& tableName, const std::vector<DaoFieldSpec>& fields,
                                const std::vector<DaoIndexSpec>& indexes);
    bool HasPrimaryKey(const QString& tableName);
    void DeletePrimaryKey(const QString& tableName);
    void DeleteIndex(const QString& tableName, const QString& indexName);
    bool AddQueryDef(const QString& name, const QString& sql);
    void ModifyQueryDef(const QString& name, const QString& sql);
    QString GetQueryDefSQL(const QString& name);
    void DeleteQueryDef(const QString& name);

    // ---- Engine access for the table component ----
    // The open connection (empty when not connected).
    std::shared_ptr<SqliteConnection> CoreDatabase() const { return connection_; }
    // Jet SQL prepared on the open database (raises when not connected).
    SqliteStatement PrepareSql(const QString& jetSql);
    // An action query in Jet SQL with its parameter values; the rows it changed (also RecordsAffected).
    int Execute(const QString& jetSql, const JetParameters& parameters = {});
    int RecordsAffected() const { return recordsAffected_; }
    // A table name taken from outside is used only when the database holds that table or stored query
    // (any case): the stored name, quoted for SQL. Raises otherwise.
    QString QuotedTableName(const QString& tableName);
    bool TableExists(const QString& tableName);
    // When a table or stored query was created and its design last changed (SQLite keeps no such
    // dates: the components keep them in MSysObjectDates when they create a table or query, change
    // its indexes or its text). The text "dd/MM/yyyy hh:mm:ss"; empty when unknown.
    QString ObjectDateCreated(const QString& objectName);
    QString ObjectLastUpdated(const QString& objectName);
    // Notes a change of an object's design (an index added, a query's text changed).
    void RecordDesignChange(const QString& objectName);
    std::vector<DaoColumnInfo> TableColumns(const QString& tableName);
    std::vector<DaoIndexInfo> TableIndexes(const QString& tableName);
    // Resolves a relative file name in the program folder ("\" taken as a folder separator).
    static QString ResolveFileName(const QString& fileName);

private:
    void CheckNotConnected(const char* text) const;
    void CheckConnected(const QString& text) const;
    void Connect();
    void Disconnect();
    void InitWorkspace();
    bool AskLogin(bool& cancelled);
    void OpenAccessDatabase();
    JetSqlRunner Runner() const;
    QString StoredTableName(const QString& tableName);
    std::vector<DaoColumnInfo> ReadTableColumns(const QString& tableName);
    void ForgetSchemaReads();
    QString MetaValue(const QString& name);
    bool LoginTokenAccepted(const QString& token);
    void SetMetaValue(const QString& name, const QString& value);
    void EnsureQueryTable();
    void RecordObjectCreated(const QString& objectName);
    void ForgetObjectDates(const QString& objectName);
    QString ObjectDate(const QString& objectName, const char* column);
    void StoreQueryView(const QString& name, const QString& sql);

    std::shared_ptr<SqliteConnection> connection_;
    // The columns of the tables read, by case-folded name, at the schema version they were read at.
    qint64 columnsSchemaVersion_ = -1;
    QHash<QString, std::vector<DaoColumnInfo>> knownColumns_;
    bool exclusive_ = false;
    int busyTimeoutMs_ = SqliteConnection::kBusyTimeoutMs;
    bool durable_ = true;
    QString databaseLanguage_;
    QString databaseType_ = QStringLiteral("Access");
    QString database_;
    QString databaseParameters_;
    QString databaseVersionInfo_;
    bool readOnly_ = false;
    bool loginPrompt_ = false;
    QString userName_ = QStringLiteral("Admin");
    bool useOdbcDialog_ = true;
    QString password_;
    QString databasePassword_;
    QString systemDatabase_;
    bool saveUserName_ = true;
    bool showSystemObjects_ = false;
    bool smartOpen_ = true;
    int engineType_ = 2;
    bool privateEngine_ = false;
    bool trackTransactions_ = true;
    bool usesDynaDao_ = false;
    QString version_;
    QString versionDetails_;
    QString versionInfo_;
    QString workspace_ = QStringLiteral("DaoWorkspace");
    int defaultCursorDriver_ = -1;
    int queryTimeout_ = 60;
    bool mdbVersionAutoDetect_ = false;

    QStringList daoVersions_;
    QStringList databaseTypes_;
    QStringList tableNames_;
    QStringList queryDefNames_;
    QStringList transactionTables_;
    std::vector<std::pair<QString, TDaoActiveTable*>> activeTables_;
    std::vector<TDaoActiveTable*> clients_;
    int collatingOrder_ = -1;
    int databaseQueryTimeout_ = 60;
    int recordsAffected_ = 0;
    TDaoErrRec lastError_;
    TDbLoginRunner* loginRunner_ = nullptr;
    QString workspaceUser_;
};

} // namespace rudavi
