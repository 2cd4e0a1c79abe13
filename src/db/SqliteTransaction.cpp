#include "db/SqliteTransaction.h"

#include "db/SqliteConnection.h"

#include <QString>

namespace rudavi {

SqliteTransaction::SqliteTransaction(std::shared_ptr<SqliteConnection> connection)
    : m_connection(std::move(connection)) {
    m_connection->Exec(QStringLiteral("SAVEPOINT rudavi_transaction"));
}

SqliteTransaction::~SqliteTransaction() {
    if (m_done || !m_connection->IsOpen()) return;
    try {
        m_connection->Exec(QStringLiteral("ROLLBACK TO rudavi_transaction; RELEASE rudavi_transaction"));
    } catch (...) {
        // A failed rollback leaves SQLite's own rollback on close; nothing more can be done here.
    }
}

void SqliteTransaction::Commit() {
    m_connection->Exec(QStringLiteral("RELEASE rudavi_transaction"));
    m_done = true;
}

} // namespace rudavi
