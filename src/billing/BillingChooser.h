// The choice of one monthly billing table and its working copy. The chooser lists the yearly billing
// files of the program folder with their month tables as "chooser entries" - texts that also travel from
// the server station to a client station:
//   "D" + file name   a billing file; the "T" entries after it are its tables
//   "T" + table name  a table of the file named last
//   "E" + file name   a billing file that is damaged: listed so, with no tables (a station that does not
//                     know the kind passes it over)
//   "U" + file name   a billing file another program holds for itself now: listed so, with no tables
//                     (its months cannot be read until it lets go)
// The chosen table is copied whole into the working database "TMPBIL.MDB" as "TBL" (a client station
// receives "CLIBIL.MDB" from its server station instead); every view reads that copy, never the billing
// file itself, so the capture keeps writing while a month is viewed. QtCore only; user-interface thread
// (the copy itself runs on a BackgroundJob, BillingTableCopy).
#pragma once

#include "billing/BillingFileCheck.h"
#include "billing/BillingTableCopy.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace rudavi {

class TDaoDatabase;
class TDaoTable;

// The working copy on the station that holds the billing files (its one table: kWorkingTable).
inline constexpr char kWorkingCopyFile[] = "TMPBIL.MDB";
inline constexpr char kClientCopyFile[] = "CLIBIL.MDB";

// The chooser entries of the billing files in `folder`: for each year 2000..2099 the serial file
// "B20nn.mdb" then the modem file "M20nn.mdb", each present file as "D" + name followed by its tables in
// the database's order. A damaged file is listed as damaged ("E"), and an older installation's Access
// file under a billing file's name is left out (the import reads it), each with one log line, so that it
// hides no other file. Nothing here waits for a file's pages to be read: a file is listed as `checks`
// knows it now, and one whose pages are still to be read (`checking` gets its name) is listed with its
// tables. A file another program holds is waited for only briefly: it is listed as held ("U"), without
// its tables.
QStringList ListBillingFiles(const QString& folder, BillingFileChecks& checks,
                             QStringList* checking = nullptr);

// One billing file of the chooser and its tables.
struct S_DB {
    QString name;
    QStringList tables;
    bool damaged = false;
    bool held = false; // another program holds it now
    // Its pages are still being read: its months can be chosen meanwhile.
    bool checking = false;
};

// The chooser's files, in the order their entries arrived.
class BillingChoices {
public:
    // One chooser entry: "D" opens a file, "E" lists a damaged one, "U" one another program holds, "T"
    // adds a table to the file opened last (dropped before any file, and after a damaged or held one); an
    // empty entry and any other kind are ignored.
    // Returns the file name when the entry opened a file (the chooser lists it), else a null string.
    QString ParseBillingChoice(const QString& entry);
    void FreeEntries() { files_.clear(); }
    // The first file of that exact name; null when none.
    const S_DB* Find(const QString& name) const;
    const S_DB* FirstDb() const { return files_.empty() ? nullptr : &files_.front(); }
    const S_DB* LastDb() const { return files_.empty() ? nullptr : &files_.back(); }
    const std::vector<S_DB>& Files() const { return files_; }
    // The files listed as damaged, in their order.
    QStringList DamagedFiles() const;
    // The outcome of the check of the file `name` (every file of that name): Checking marks it as being
    // read, Damaged takes its months away, any other ends the mark. False when no file has that name.
    bool FileChecked(const QString& name, BillingFileState state);

private:
    std::vector<S_DB> files_;
};

// The working database's components closed before its file goes: on Linux an open SQLite file that is
// deleted stays readable through its open handle, and the next view would read the old month.
void CloseWorkingCopy(TDaoDatabase& cDatabase, TDaoTable& cTable, TDaoTable& cQuery);

// Deletes `path` when it exists, after CloseWorkingCopy; false (with the system's reason in `error`) when
// the file is still there afterwards.
bool RemoveWorkingCopy(TDaoDatabase& cDatabase, TDaoTable& cTable, TDaoTable& cQuery, const QString& path,
                       QString* error);

// The server station's copy of table `table` of the billing file `file` (a name in `folder`), with all
// its fields and their declared types, into a new `kWorkingCopyFile` of `folder` as `kWorkingTable`,
// begun on a job of its own (BillingTableCopy, a BackgroundJob).
// A name that is not a billing file of the folder raises the database's error with nothing touched; an
// older copy is removed first (null with `error` set, and nothing begun, when it cannot be).
std::unique_ptr<BillingTableCopy> StartWorkingCopy(const QString& folder, const QString& file,
                                                   const QString& table, TDaoDatabase& cDatabase,
                                                   TDaoTable& cTable, TDaoTable& cQuery, QString* error);
// `cDatabase` and `cTable` pointed at the working copy of `folder`, once it is whole.
void UseWorkingCopy(const QString& folder, TDaoDatabase& cDatabase, TDaoTable& cTable);
// Both, the copy waited for: false with `error` when an older copy could not be removed; a missing
// file or table raises the database's error, and no copy is left.
bool CopyBillingTable(const QString& folder, const QString& file, const QString& table,
                      TDaoDatabase& cDatabase, TDaoTable& cTable, TDaoTable& cQuery, QString* error);

} // namespace rudavi
