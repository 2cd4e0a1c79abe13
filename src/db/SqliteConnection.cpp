#include "db/SqliteConnection.h"

#include "db/EDatabaseError.h"
#include "db/JetFunctions.h"

#include <sqlite3.h>

namespace rudavi {

std::shared_ptr<SqliteConnection> SqliteConnection::Open(const QString& fileName, OpenMode mode,
                                                         int busyTimeoutMs) {
    std::shared_ptr<SqliteConnection> connection(new SqliteConnection);
    connection->fileName_ = fileName;
    connection->readOnly_ = mode == OpenMode::ReadOnly;
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    switch (mode) {
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case OpenMode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db, flags, nullptr);
    connection->db_ = db;
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        connection->Close();
        throw EDatabaseError(QStringLiteral("Cannot open the database \"%1\": %2").arg(fileName, message));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    RegisterJetFunctions(db);
    // The journal mode is read from the file; a file left in WAL mode by another program is put back.
    if (!connection->readOnly_) {
        try {
            connection->Exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        } catch (const EDatabaseError&) {
            // A file another program holds locked refuses this too; the first read says so clearly.
        }
    }
    return connection;
}

SqliteConnection::~SqliteConnection() {
    Close();
}

void SqliteConnection::Close() {
    if (db_) {
        // Statements still prepared keep the handle as a zombie until they are finalised.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteConnection::Exec(const QString& sql) {
    if (!db_) throw EDatabaseError(QStringLiteral("The database \"%1\" is closed").arg(fileName_));
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        ThrowEngineError(QString(), rc, message);
    }
}

int SqliteConnection::Changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

void SqliteConnection::SetBusyTimeout(int ms) {
    if (db_) sqlite3_busy_timeout(db_, ms);
}

void SqliteConnection::LockExclusive() {
    Exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    // In exclusive locking mode the lock taken by a write is kept until the connection closes. Waiting
    // the busy timeout for a file that another program has open is not wanted here: fail at once.
    sqlite3_busy_timeout(db_, 0);
    try {
        Exec(QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
    } catch (const EDatabaseError&) {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        throw EDatabaseError(
            QStringLiteral("The database \"%1\" cannot be opened exclusively: another program is using it")
                .arg(fileName_));
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

void SqliteConnection::ThrowEngineError(const QString& context) {
    const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE;
    const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("database closed");
    ThrowEngineError(context, code, message);
}

void SqliteConnection::ThrowEngineError(const QString& context, int code, const QString& message) {
    lastError_ = TDaoErrRec{};
    lastError_.Number = code;
    lastError_.Source = QStringLiteral("SQLite");
    lastError_.Description = message;
    throw EDatabaseError(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
}

} // namespace rudavi
