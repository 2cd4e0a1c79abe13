#include "db/SqliteTransaction.h"

#include "db/SqliteConnection.h"

#include <QString>
#include <sqlite3.h>

namespace rudavi {

SqliteTransaction::SqliteTransaction(std::shared_ptr<SqliteConnection> connection)
    : connection_(std::move(connection)) {
    outermost_ = connection_->IsOpen() && sqlite3_get_autocommit(connection_->Handle()) != 0;
    connection_->Exec(QStringLiteral("SAVEPOINT rudavi_transaction"));
}

SqliteTransaction::~SqliteTransaction() {
    if (done_ || !connection_->IsOpen()) return;
    try {
        // Rolling back to the outermost savepoint and releasing it would commit an empty transaction,
        // which still writes the file's change counter.
        if (outermost_ && sqlite3_get_autocommit(connection_->Handle()) == 0)
            connection_->Exec(QStringLiteral("ROLLBACK"));
        else if (!outermost_)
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
