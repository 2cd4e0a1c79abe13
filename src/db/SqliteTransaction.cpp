#include "db/SqliteTransaction.h"

#include "db/SqliteConnection.h"

#include <QString>

namespace rudavi {

SqliteTransaction::SqliteTransaction(std::shared_ptr<SqliteConnection> connection)
    : connection_(std::move(connection)) {
    connection_->Exec(QStringLiteral("SAVEPOINT rudavi_transaction"));
}

SqliteTransaction::~SqliteTransaction() {
    if (done_ || !connection_->IsOpen()) return;
    try {
        connection_->Exec(QStringLiteral("ROLLBACK TO rudavi_transaction; RELEASE rudavi_transaction"));
    } catch (...) {
        // A failed rollback leaves SQLite's own rollback on close; nothing more can be done here.
    }
}

void SqliteTransaction::Commit() {
    connection_->Exec(QStringLiteral("RELEASE rudavi_transaction"));
    done_ = true;
}

} // namespace rudavi
