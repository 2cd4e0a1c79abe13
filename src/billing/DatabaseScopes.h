// Scope guards for the billing walks over the table component: a database connected or a table opened
// for the length of a walk and put back on every way out, exceptions included. Closing errors are
// swallowed: they would otherwise replace the error that ended the walk.
#pragma once

#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"

namespace rudavi {

// Connected here, disconnected again on every way out: a database the caller had connected stays so.
class ConnectedWhile {
public:
    explicit ConnectedWhile(TDaoDatabase& database) : database_(database), was_(database.Connected()) {
        database_.SetConnected(true);
    }
    ~ConnectedWhile() {
        if (was_) return;
        try {
            database_.SetConnected(false);
        } catch (...) {
        }
    }
    ConnectedWhile(const ConnectedWhile&) = delete;
    ConnectedWhile& operator=(const ConnectedWhile&) = delete;

private:
    TDaoDatabase& database_;
    bool was_;
};

// Open for the walk, closed on every way out.
class OpenWhile {
public:
    explicit OpenWhile(TDaoTable& table) : table_(table) { table_.Open(); }
    ~OpenWhile() {
        try {
            table_.Close();
        } catch (...) {
        }
    }
    OpenWhile(const OpenWhile&) = delete;
    OpenWhile& operator=(const OpenWhile&) = delete;

private:
    TDaoTable& table_;
};

} // namespace rudavi
