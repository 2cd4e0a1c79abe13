// A transaction that is rolled back unless committed: the schema changes and copies that must happen whole
// or not at all (a table with its indexes, an export) run inside one. Nests as a savepoint; the outermost
// one is rolled back whole, so that a file it failed to change is left byte for byte as it was.
#pragma once

#include <memory>

namespace rudavi {

class SqliteConnection;

class SqliteTransaction {
public:
    explicit SqliteTransaction(std::shared_ptr<SqliteConnection> connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

private:
    std::shared_ptr<SqliteConnection> connection_;
    bool outermost_ = false; // it began the transaction
    bool done_ = false;
};

} // namespace rudavi
