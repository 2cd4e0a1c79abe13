// The copy of chosen tables of an older installation's yearly billing databases into our billing files.
// "Bil2003.mdb" goes to "B2003.mdb" and "Mod2003.mdb" to "M2003.mdb" in the program folder; each table
// keeps its name and its rows are appended after those already there. A missing file or table is created
// with the billing fields and the DATA index that the call-record capture gives its own.
//
// Each table is copied in one transaction: a row that cannot be converted or stored (a FLAG that is not a
// number, a text longer than its field) rolls back that whole table, also its creation, and stops the
// import; the tables copied before stay. A second run never meets a half-copied table.
//
// The copy re-points the billing database and table that the call-record capture uses; it runs on the
// thread of the capture, with no events processed meanwhile, and leaves the database disconnected (the
// capture connects it again for its next record).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace rudavi {

class OlderDatabaseReader;
class TDaoDatabase;
class TDaoTable;

// Why an import stopped: the older file and table, the row (from 1; 0 when no row was at fault) and the
// reason in the words of the reader or the database.
struct OlderImportFailure {
    QString file;
    QString table;
    qint64 row = 0;
    QString reason;
};

class OlderBillingImport {
public:
    OlderBillingImport(OlderDatabaseReader& reader, QString programDir, TDaoDatabase& dbBilhete,
                       TDaoTable& bilheteT);

    // "file:table" entries (the file's bare name, split at the first ':').
    static bool SplitChoice(const QString& choice, QString* file, QString* table);

    // The number of rows of the chosen tables together; -1 with *failure when one cannot be read.
    qint64 CountRows(const QStringList& chosen, OlderImportFailure* failure);
    // Copies the chosen tables in order; progress receives the number of rows copied so far after each
    // row. False with *failure at the first table that cannot be copied whole.
    bool Copy(const QStringList& chosen, const std::function<void(qint64 copied)>& progress,
              OlderImportFailure* failure);

private:
    bool CopyTable(const QString& file, const QString& table, qint64& copied,
                   const std::function<void(qint64)>& progress, OlderImportFailure* failure);

    OlderDatabaseReader& reader_;
    QString programDir_;
    TDaoDatabase& dbBilhete_;
    TDaoTable& bilheteT_;
};

} // namespace rudavi
