// The copy of chosen tables of an older installation's yearly billing databases into our billing files.
// "Bil2003.mdb" goes to "B2003.mdb" and "Mod2003.mdb" to "M2003.mdb" in the program folder; each table
// keeps its name and its rows are appended after those already there. A missing file or table is created
// with the billing fields and the DATA index that the call-record capture gives its own.
//
// Each table is copied whole or not at all: its rows are read and converted first, and only once every
// row has come they are written in one transaction. A row that cannot be converted or stored (a FLAG that
// is not a number, a text longer than its field), a reader that fails or a Cancel leaves that table out,
// also its creation, and stops the import; the tables copied before stay. A second run never meets a
// half-copied table.
//
// The reading may process events (the reader program runs as a child process), so the call-record
// capture goes on meanwhile. The import therefore writes through a database and table of its own, never
// the capture's: the capture's components are not re-pointed under it, and a record it stores is never
// inside the import's transaction. That transaction is opened, filled and committed (or rolled back)
// without any event processed in between, so the capture never finds the file locked by the import; a
// record that arrives meanwhile waits, unanswered, for the next turn of the event loop. User-interface
// thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace rudavi {

class OlderDatabaseReader;
struct ImportedBillingRow;
class TDaoDatabase;
class TDaoTable;

// Why an import stopped: the older file and table, the row (from 1; 0 when no row was at fault) and the
// reason in the words of the reader or the database.
struct OlderImportFailure {
    QString file;
    QString table;
    qint64 row = 0;
    QString reason;
    bool cancelled = false; // the user stopped it: nothing to tell
};

class OlderBillingImport {
public:
    // `database` and `table`: the import's own components (not the capture's), left disconnected.
    OlderBillingImport(OlderDatabaseReader& reader, QString programDir, TDaoDatabase& database,
                       TDaoTable& table);

    // "file:table" entries (the file's bare name, split at the first ':').
    static bool SplitChoice(const QString& choice, QString* file, QString* table);

    // The number of rows of the chosen tables together; -1 with *failure when one cannot be read.
    qint64 CountRows(const QStringList& chosen, OlderImportFailure* failure);
    // Copies the chosen tables in order; progress receives the number of rows copied so far after each
    // row. False with *failure at the first table that cannot be copied whole.
    // Rows count as copied once read; a table that fails takes its rows back from the count.
    bool Copy(const QStringList& chosen, const std::function<void(qint64 copied)>& progress,
              OlderImportFailure* failure);
    // Stops the import (from an event during the reading, or from `progress`): the table in hand is left
    // out, and Copy or CountRows returns false with failure->cancelled.
    void Cancel();

private:
    bool CopyTable(const QString& file, const QString& table, qint64& copied,
                   const std::function<void(qint64)>& progress, OlderImportFailure* failure);

    bool WriteTable(const QString& file, const QString& table, const std::vector<ImportedBillingRow>& rows,
                    qint64* failedRow, QString* reason);

    OlderDatabaseReader& reader_;
    QString programDir_;
    TDaoDatabase& database_;
    TDaoTable& table_;
    bool cancelled_ = false;
};

} // namespace rudavi
