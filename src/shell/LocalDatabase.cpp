#include "shell/LocalDatabase.h"

#include "db/DatabaseFileCheck.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTableManager.h"

#include <QFile>
#include <QFileInfo>

namespace rudavi {

namespace {

void CreateAgenda(TDaoDatabase& database) {
    TDaoTableManager table(&database);
    table.TableName = QString::fromLatin1(kAgendaTableName);
    table.FieldDefs().Add(QStringLiteral("AGENDANO"), ftAutoInc);
    table.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
    table.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
    table.FieldDefs().Add(QStringLiteral("INTERNO"), ftBoolean);
    table.BuildTable();
}

void CreateCConta(TDaoDatabase& database) {
    TDaoTableManager table(&database);
    table.TableName = QString::fromLatin1(kCContaTableName);
    table.FieldDefs().Add(QStringLiteral("NOME"), ftString, 25);
    table.FieldDefs().Add(QStringLiteral("CONTA"), ftString, 3);
    table.BuildTable();
}

void CreateNetCfg(TDaoDatabase& database) {
    TDaoTableManager table(&database);
    table.TableName = QString::fromLatin1(kNetworkTableName);
    table.FieldDefs().Add(QStringLiteral("HOST"), ftString, 50);
    table.FieldDefs().Add(QStringLiteral("RAMAL"), ftString, 3);
    table.FieldDefs().Add(QStringLiteral("BILHETE"), ftBoolean);
    table.FieldDefs().Add(QStringLiteral("AGENDA"), ftBoolean);
    table.FieldDefs().Add(QStringLiteral("PRIV"), ftBoolean);
    table.BuildTable();
}

// The component's table list, compared exactly and in order, as the table components look their
// table up.
bool HasTable(const TDaoDatabase& database, const char* name) {
    return database.TableNames().contains(QString::fromLatin1(name), Qt::CaseSensitive);
}

// Disconnects on every way out, so that a failed table creation leaves the file closed.
class ConnectionScope {
public:
    explicit ConnectionScope(TDaoDatabase& database) : database_(database) { database_.SetConnected(true); }
    ~ConnectionScope() {
        try {
            database_.SetConnected(false);
        } catch (...) {
        }
    }
    ConnectionScope(const ConnectionScope&) = delete;
    ConnectionScope& operator=(const ConnectionScope&) = delete;

private:
    TDaoDatabase& database_;
};

} // namespace

void PrepareLocalDatabase(TDaoDatabase& database, const ProgramFolder& folder) {
    const QString path = folder.FilePath(QString::fromLatin1(kLocalDatabaseName));
    if (!QFileInfo::exists(path))
        database.CreateMdbFile(path);
    else
        RequireIntactDatabaseFile(path);
    database.SetDatabase(path);
    {
        ConnectionScope connection(database);
        if (!HasTable(database, kAgendaTableName)) CreateAgenda(database);
        if (!HasTable(database, kCContaTableName)) CreateCConta(database);
    }
    // Working images of a previous run are never taken for current ones. They go only once the
    // program is sure to start: a start that ends on a damaged database leaves the folder as it was.
    QFile::remove(folder.FilePath(QStringLiteral("pabx.e2p")));
    QFile::remove(folder.FilePath(QStringLiteral("Server.e2p")));
}

void CheckNetworkDatabase(const ProgramFolder& folder) {
    const QString path = folder.FilePath(QString::fromLatin1(kNetworkDatabaseName));
    // The header alone does not show a file damaged further in: every page is read.
    RequireIntactDatabaseFile(path);
}

bool SeedNetworkDatabase(const ProgramFolder& folder) {
    const QString path = folder.FilePath(QString::fromLatin1(kNetworkDatabaseName));
    if (QFileInfo::exists(path) || QFileInfo::exists(folder.FilePath(QStringLiteral("ini/rudavi.ini"))))
        return false;
    CreateNetworkDatabase(folder);
    return true;
}

void CreateNetworkDatabase(const ProgramFolder& folder) {
    const QString path = folder.FilePath(QString::fromLatin1(kNetworkDatabaseName));
    TDaoDatabase database;
    database.CreateMdbFile(path);
    try {
        database.SetDatabase(path);
        ConnectionScope connection(database);
        CreateNetCfg(database);
    } catch (...) {
        // A network database without its table would pass the start-up check and fail later.
        QFile::remove(path);
        throw;
    }
}

} // namespace rudavi
