// Names and shape of the billing files. One SQLite file per calendar year in the program folder, one
// table per month:
//   serial or network link   "B%04d.mdb"   table: the month's long name, fixed per program folder
//                                          (BillingMonthNames.h), never the locale of this start
//   link through the modem   "M%04d.mdb"   table: "M%02dD%02d" with the modem station's identification
//                                          byte (255 until command 51 gave one) and the month 1..12
// Year and month are those of the PC clock when a record is processed, not those of the call. QtCore
// only; any thread.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace rudavi {

class TDaoDatabase;
class TDaoTable;
class TFieldDefs;
class TIndexDefs;
struct TConvBilhete;

// The long name of month 1..12 in the program's language.
using MonthNameProvider = std::function<QString(int month)>;

QString BillingFileName(const QDate& today, bool modem);

// What a year file is, read from its first bytes: with the system's error when it cannot be opened
// (no descriptor left, no permission), rather than taken for a file of another kind.
enum class YearFileKind { Missing, Ours, NotOurs, Unopenable };
YearFileKind ProbeYearFile(const QString& path, int* error);
// The modem table, or the month's name in the language `monthName` gives (Portuguese without one).
QString BillingTableName(const QDate& today, bool modem, uint32_t remoteIdByte,
                         const MonthNameProvider& monthName);

// The eight fields of a call record, in their stored order: FLAG text 8, RAMAL text 3, TRONCO text 2,
// DATA date-time, DURACAO date-time, TEMPO small integer, NUMERO text 20, CONTA text 3; none required.
void AddBillingFieldDefs(TFieldDefs& fields);
// Every billing table is read by date (the views select a period of DATA): the index that makes that a
// search instead of a scan of the month.
void AddBillingIndexDefs(TIndexDefs& indexes);

// The eight fields of the row `table` is appending, set from `record`.
void SetBillingRow(TDaoTable& table, const TConvBilhete& record);

// Opens `table` of the connected billing file `db` for appending, under `name`. Table names compare
// without case, as SQLite compares them: a month written in another case by an older run or an import is
// the same table, and keeps its stored name; so is a month stored under another known naming
// (BillingMonthNames.h). A month not there yet is created with the record's fields
// and its DATA index. Throws the database's error.
void OpenBillingTableForAppend(TDaoDatabase& db, TDaoTable& table, const QString& name);

} // namespace rudavi
