// The rows of one older table between their reading and their writing. A table is copied whole or not
// at all, so every row must have come before the billing file is touched; held in the program's memory
// that cost some 400 bytes a row, half a gigabyte for a million-row table. They wait instead in a
// temporary SQLite file of the import's own in the program folder (the disk the billing files are on,
// not a /tmp that may be memory), with a small page cache, and the program's memory does not grow with
// the table. It is the program's recognisably: named "rudavi-importacao-" and six letters or digits,
// ".tmp", marked as the program's in its header, and written without a journal beside it (what it holds
// is read again whole, or dropped). The file is removed when the staging goes; one left by a program that
// ended in the middle of an import (a kill, a power cut, a full disk) is removed by RemoveLeftovers.
// Owned by the import; user-interface thread.
#pragma once

#include "billing/StorageFault.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <exception>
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

    // Adds a row after those already there (raises on a full disk; Fault says why).
    void Add(const ImportedBillingRow& row);
    // Why the staging file could not be made or written (a full disk, no permission, ...).
    StorageFault Fault() const { return fault_; }
    const QString& FileName() const { return fileName_; }
    qint64 Count() const { return count_; }
    // The rows in the order they were added: Rewind, then Next until it gives false. A date-time comes
    // back as the date and time of day the row stores, in UTC (no zone to look up for each row).
    void Rewind();
    bool Next(ImportedBillingRow& row);
    // Empties the staging for the next table; the file stays, its pages are reused.
    void Clear();

    // The staging file's name in the folder: "rudavi-importacao-" and six random letters or digits, then
    // ".tmp".
    static constexpr const char* kFileTemplate = "rudavi-importacao-XXXXXX.tmp";
    // The mark of the program's staging files in their header (SQLite's application id): "RdIm".
    static constexpr int kApplicationId = 0x5264496D;
    // Removes from `folder` the files imports that never ended left: regular files named as a staging
    // file is named (or as an older version named it, "ImpBil-XXXXXX.tmp") that hold what a staging file
    // holds, or nothing yet; and the journal an older version kept beside one, when that staging file is
    // the program's or gone. Nothing else: a file the user named alike stays, whatever it holds. A
    // staging file is in use only while its import runs, so call this only where no import can be
    // running on the folder: the caller's own imports are one at a time, and the program folder's lock
    // keeps any other program off it. Says in one log line how many were removed (when any were);
    // returns how many.
    static int RemoveLeftovers(const QString& folder);

    // The page cache of the staging file (KiB): what it costs the program's memory at most.
    static constexpr int kCacheKiB = 2048;
    // Rows are stored in blocks of so many (one blob each): a row of the file costs its engine's work
    // per block, not per row, and a block in memory some tens of kilobytes.
    static constexpr int kRowsPerBlock = 256;

private:
    void Flush();
    void Commit();

    [[noreturn]] void Failed(const std::exception& error);

    QTemporaryFile file_;
    QString fileName_;
    StorageFault fault_ = StorageFault::None;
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
