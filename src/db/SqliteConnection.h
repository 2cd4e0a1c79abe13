// One open SQLite database file: the engine underneath TDaoDatabase.
//
// Opening sets the connection up the way every database of the program is used: rollback journal (never
// WAL: a billing file is copied and sent whole), a busy timeout of 5 s, double-quoted strings refused
// (a double-quoted word is an identifier, never a string), and the Jet functions, LIKE and text
// comparison registered (JetFunctions). Owned through shared_ptr by the database component and by the
// statements prepared on it; used on the user-interface thread only.
#pragma once

#include "db/TDaoErrRec.h"

#include <QString>
#include <memory>

struct sqlite3;

namespace rudavi {

class SqliteConnection {
public:
    enum class OpenMode { ReadWrite, ReadOnly, Create };

    // How long a statement waits for a lock another connection holds, unless told otherwise.
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens (or, with Create, creates) the file; raises EDatabaseError naming the file on failure.
    // `busyTimeoutMs` holds from the open on (its own statements included).
    static std::shared_ptr<SqliteConnection> Open(const QString& fileName, OpenMode mode,
                                                  int busyTimeoutMs = kBusyTimeoutMs);

    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* Handle() const { return db_; }
    bool IsOpen() const { return db_ != nullptr; }
    const QString& FileName() const { return fileName_; }

    // Closes the file; statements still prepared on it fail from then on.
    void Close();

    // Runs SQL text of our own (no values from outside), one or more statements.
    void Exec(const QString& sql);

    int Changes() const;

    // How long a statement waits for a lock another connection holds before it fails as busy (5 s
    // from the open; the call-record capture waits only briefly and holds the record instead).
    void SetBusyTimeout(int ms);

    // Takes the file for this connection alone until it is closed; raises when another program holds it.
    void LockExclusive();

    // The last engine failure seen on this connection.
    const TDaoErrRec& LastError() const { return lastError_; }
    // Records the engine's current error and raises it as EDatabaseError, prefixed by the context.
    [[noreturn]] void ThrowEngineError(const QString& context);
    [[noreturn]] void ThrowEngineError(const QString& context, int code, const QString& message);

private:
    SqliteConnection() = default;

    sqlite3* db_ = nullptr;
    QString fileName_;
    bool readOnly_ = false;
    TDaoErrRec lastError_;
};

} // namespace rudavi
