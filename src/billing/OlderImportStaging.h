// The rows of one older table between their reading and their writing. A table is copied whole or not
// at all, so every row must have come before the billing file is touched; held in the program's memory
// that cost some 400 bytes a row, half a gigabyte for a million-row table. They wait instead in a
// temporary SQLite file of the import's own in the program folder (the disk the billing files are on,
// not a /tmp that may be memory), with a small page cache, and the program's memory does not grow with
// the table. The file is removed when the staging goes; one left by a program that ended in the middle of
// an import (a crash, a power cut) is removed by RemoveLeftovers. Owned by the import; user-interface
// thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <memory>

class QDataStream;

namespace rudavi {

class SqliteConnection;
class SqliteStatement;
struct ImportedBillingRow;

class OlderImportStaging {
public:
    // Creates the file in `folder`; raises EDatabaseError when it cannot be made.
    explicit OlderImportStaging(const QString& folder);
    ~OlderImportStaging();
    OlderImportStaging(const OlderImportStaging&) = delete;
    OlderImportStaging& operator=(const OlderImportStaging&) = delete;

    // Adds a row after those already there (raises on a full disk).
    void Add(const ImportedBillingRow& row);
    qint64 Count() const { return count_; }
    // The rows in the order they were added: Rewind, then Next until it gives false. A date-time comes
    // back as the date and time of day the row stores, in UTC (no zone to look up for each row).
    void Rewind();
    bool Next(ImportedBillingRow& row);
    // Empties the staging for the next table; the file stays, its pages are reused.
    void Clear();

    // The staging file's name in the folder: "ImpBil-" and six random letters or digits, then ".tmp".
    static constexpr const char* kFileTemplate = "ImpBil-XXXXXX.tmp";
    // Removes from `folder` the staging files of imports that never ended: regular files named exactly
    // as a staging file is named, nothing else. A staging file is in use only while its import runs, so
    // call this only where no import can be running on the folder: the caller's own imports are one at
    // a time, and the program folder's lock keeps any other program off it. Says in one log line how
    // many were found (when any were); returns how many were removed.
    static int RemoveLeftovers(const QString& folder);

    // The page cache of the staging file (KiB): what it costs the program's memory at most.
    static constexpr int kCacheKiB = 2048;
    // Rows are stored in blocks of so many (one blob each): a row of the file costs its engine's work
    // per block, not per row, and a block in memory some tens of kilobytes.
    static constexpr int kRowsPerBlock = 256;

private:
    void Flush();
    void Commit();

    QTemporaryFile file_;
    std::shared_ptr<SqliteConnection> db_;
    std::unique_ptr<SqliteStatement> insert_;
    std::unique_ptr<SqliteStatement> select_;
    qint64 count_ = 0;
    bool open_ = false;                   // a transaction of adds is open
    QByteArray block_;                    // the rows added and not yet stored, or the block being read back
    int blockRows_ = 0;                   // rows in block_ while adding
    std::unique_ptr<QDataStream> stream_; // onto block_: the rows added, or read back
};

} // namespace rudavi
