// The copy of chosen tables of an older installation's yearly billing databases into our billing files.
// "Bil2003.mdb" goes to "B2003.mdb" and "Mod2003.mdb" to "M2003.mdb" in the program folder; each table
// keeps its name and its rows are appended after those already there. A missing file or table is created
// with the billing fields and the DATA index that the call-record capture gives its own.
//
// Each table is copied whole or not at all: its rows are read and converted first, into a staging file of
// the import's own (OlderImportStaging: the program's memory does not grow with the table), and only once
// every row has come they are written in one transaction. A row that cannot be converted or stored (a FLAG
// that is not a number, a text longer than its field), a reader that fails or a Cancel leaves that table out,
// also its creation, and stops the import; the tables copied before stay. A second run never meets a
// half-copied table. A table without the billing fields (a sample database's "Customers") is no older
// billing table: it is left out, named with the fields it lacks, and the import goes on. Nothing is
// written into a billing file the program has called damaged (CallRecordCapture::TakesNothing): the
// import stops before it, and says so.
//
// The reading processes events (the reader program runs as a child process), and so does the writing:
// a table's rows are written in slices (SetRowsPerSlice) inside its one transaction, and the events
// waiting run between two slices, so that the exchange's call records and status events are answered
// while a long table is written, the gauge moves and Cancel is heard. The import writes through a
// database and table of its own, never the capture's: the capture's components are not re-pointed under
// it. From the opening of a table's transaction to its commit or rollback the import holds the billing
// files (BillingFilesHold): the capture answers a record that comes meanwhile NotNow, the link's
// dispatcher keeps it in its spool and acknowledges it, and it is stored after the release - never
// inside the import's transaction, and never against the file the import has locked. A Cancel heard
// between two slices rolls back the table in hand. User-interface thread.
#pragma once

#include "billing/StorageFault.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace rudavi {

class CallRecordCapture;
class OlderDatabaseReader;
class OlderImportStaging;
class TDaoDatabase;
class TDaoTable;

// What stopped an import, when it was not the reader (whose reasons are the user's words already).
enum class OlderImportFault {
    Reader,    // the reader's reason
    Flag,      // a row's FLAG is not a number
    TableName, // the table's name cannot be one of ours
    Storage,   // the billing file refused a row, the table or the commit
    Staging,   // the import's staging file could not be made or written (a full disk): the billing file
               // was not touched
    Damaged,   // the billing file the table goes to is called damaged: nothing is written into it
};

// Why an import stopped: the older file and table, the row (from 1; 0 when no row was at fault) and the
// reason: the reader's (the user's words), or, for the other faults, the words of the conversion or of
// the database, a detail for the user's text of the fault.
struct OlderImportFailure {
    QString file;
    QString table;
    qint64 row = 0;
    QString reason;
    bool cancelled = false; // the user stopped it: nothing to tell
    OlderImportFault fault = OlderImportFault::Reader;
    // Why the staging file could not be written (OlderImportFault::Staging).
    StorageFault cause = StorageFault::None;
};

// A table copied: its file and table (the older names) and the rows appended.
struct ImportedOlderTable {
    QString file;
    QString table;
    qint64 rows = 0;
};

// A table left out because it is no billing table: the billing fields it lacks.
struct LeftOutOlderTable {
    QString file;
    QString table;
    QStringList missingFields;
};

class OlderBillingImport {
public:
    // The fields an older billing table has; a table that lacks any of them is left out.
    static const QStringList& BillingFieldNames();

    // `database` and `table`: the import's own components (not the capture's), left disconnected.
    OlderBillingImport(OlderDatabaseReader& reader, QString programDir, TDaoDatabase& database,
                       TDaoTable& table);

    // "file:table" entries (the file's bare name, split at the first ':').
    static bool SplitChoice(const QString& choice, QString* file, QString* table);

    // The number of rows of the chosen tables together; -1 with *failure when one cannot be read.
    qint64 CountRows(const QStringList& chosen, OlderImportFailure* failure);
    // The capture whose billing files are held while a table is written; none: nothing is held.
    void SetCapture(CallRecordCapture* capture) { capture_ = capture; }
    // Rows written between two turns of the event loop (at least 1).
    void SetRowsPerSlice(int rows) { rowsPerSlice_ = rows < 1 ? 1 : rows; }
    static constexpr int kRowsPerSlice = 2000;
    // What runs between two slices: the events waiting (QCoreApplication::processEvents) unless set.
    void SetBetweenSlices(std::function<void()> betweenSlices) { betweenSlices_ = std::move(betweenSlices); }

    // What the import is doing with a table: its rows are read from the older file, or written to ours
    // (the gauge runs over them twice).
    enum class Step { Reading, Writing };
    // Told as each step of a table begins: the file and the table by their older names.
    void SetTableInHand(std::function<void(const QString& file, const QString& table, Step step)> inHand) {
        inHand_ = std::move(inHand);
    }

    // Copies the chosen tables in order; progress receives the number of rows copied so far after each
    // row. False with *failure at the first table that cannot be copied whole.
    // Rows count as copied once read; while a table is written the count runs over its rows a second
    // time, from the rows before it, as they are written. A table that fails takes its rows back from
    // the count.
    bool Copy(const QStringList& chosen, const std::function<void(qint64 copied)>& progress,
              OlderImportFailure* failure);
    // Stops the import (from an event during the reading or between two slices of the writing, or from
    // `progress`): the table in hand is left out, and Copy or CountRows returns false with
    // failure->cancelled.
    void Cancel();

    // What the last Copy did, in order: the tables copied and those left out as no billing tables.
    const std::vector<ImportedOlderTable>& Imported() const { return imported_; }
    const std::vector<LeftOutOlderTable>& LeftOut() const { return leftOut_; }

private:
    bool CopyTable(const QString& file, const QString& table, qint64& copied,
                   const std::function<void(qint64)>& progress, OlderImportFailure* failure);

    bool WriteTable(const QString& file, const QString& table, OlderImportStaging& rows, qint64 before,
                    const std::function<void(qint64)>& progress, qint64* failedRow, QString* reason);

    OlderDatabaseReader& reader_;
    QString programDir_;
    TDaoDatabase& database_;
    TDaoTable& table_;
    CallRecordCapture* capture_ = nullptr;
    int rowsPerSlice_ = kRowsPerSlice;
    std::function<void()> betweenSlices_;
    std::function<void(const QString&, const QString&, Step)> inHand_;
    bool cancelled_ = false;
    std::map<QString, qint64> counted_; // the rows each choice states, from CountRows
    std::vector<ImportedOlderTable> imported_;
    std::vector<LeftOutOlderTable> leftOut_;
};

} // namespace rudavi
