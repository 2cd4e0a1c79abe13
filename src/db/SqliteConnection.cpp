#include "db/SqliteConnection.h"

#include "db/EDatabaseError.h"
#include "db/JetFunctions.h"

#include <sqlite3.h>

namespace rudavi {

std::shared_ptr<SqliteConnection> SqliteConnection::Open(const QString& fileName, OpenMode mode) {
    std::shared_ptr<SqliteConnection> connection(new SqliteConnection);
    connection->m_fileName = fileName;
    connection->m_readOnly = mode == OpenMode::ReadOnly;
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
    connection->m_db = db;
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        connection->Close();
        throw EDatabaseError(QStringLiteral("Cannot open the database \"%1\": %2").arg(fileName, message));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    RegisterJetFunctions(db);
    // The journal mode is read from the file; a file left in WAL mode by another program is put back.
    if (!connection->m_readOnly) {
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
    if (m_db) {
        // Statements still prepared keep the handle as a zombie until they are finalised.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteConnection::Exec(const QString& sql) {
    if (!m_db) throw EDatabaseError(QStringLiteral("The database \"%1\" is closed").arg(m_fileName));
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        ThrowEngineError(QString(), rc, message);
    }
}

int SqliteConnection::Changes() const {
    return m_db ? sqlite3_changes(m_db) : 0;
}

qint64 SqliteConnection::LastInsertRowId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

bool SqliteConnection::InTransaction() const {
    return m_db && !sqlite3_get_autocommit(m_db);
}

void SqliteConnection::LockExclusive() {
    Exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    // In exclusive locking mode the lock taken by a write is kept until the connection closes. Waiting
    // the busy timeout for a file that another program has open is not wanted here: fail at once.
    sqlite3_busy_timeout(m_db, 0);
    try {
        Exec(QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
    } catch (const EDatabaseError&) {
        sqlite3_busy_timeout(m_db, 5000);
        throw EDatabaseError(
            QStringLiteral("The database \"%1\" cannot be opened exclusively: another program is using it")
                .arg(m_fileName));
    }
    sqlite3_busy_timeout(m_db, 5000);
}

void SqliteConnection::ThrowEngineError(const QString& context) {
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
    const QString message =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database closed");
    ThrowEngineError(context, code, message);
}

void SqliteConnection::ThrowEngineError(const QString& context, int code, const QString& message) {
    m_lastError = TDaoErrRec{};
    m_lastError.Number = code;
    m_lastError.Source = QStringLiteral("SQLite");
    m_lastError.Description = message;
    throw EDatabaseError(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
}

} // namespace rudavi
