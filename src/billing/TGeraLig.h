// TGeraLig: the call statistics. It walks the billing query (already set by a filter dialog to the
// wanted calls of the working table), totals the durations per extension or per account code, names
// each group from the phone book's internal entries or from the account-code register, and ranks the
// groups by total duration. The call list and the chart show its rows.
//
// Rows: night-service records and calls booked on a trunk ("T..." or an empty RAMAL) are left out.
// Every other call adds its duration to the caller's running total; a call whose RAMAL, or whose
// account code, is not a number counts there only. A call with an account code counts in the group
// "C" + code (key: the code with bit 31 set), otherwise in its extension's group (key: the number).
// Order: longest total first; among equal totals the group first met later comes first. Totals are kept
// in seconds for the ranking, so any number of groups and any total sort as numbers.
//
// The rows are read through one statement of the query's own text, parameters and sort (the same rows
// in the same order as the query shows them), four columns straight from the engine: a month of calls
// is counted in about the time SQLite's own GROUP BY takes.
//
// The builder owns nothing once Build returns; the rows go to the caller. Lent the main window's
// working-copy database, its billing query and its main database. User-interface thread; database
// errors pass to the caller.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace rudavi {

class TDaoDatabase;
class TDaoTable;

// A running total of durations: hours unbounded, minutes and seconds 0..59.
struct CallTotal {
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
};

// One statistics row.
struct ligacao_t : CallTotal {
    QString label;                   // the number, or "C" and the code; " (name)" when the name was found
    uint32_t key = 0;                // the number, or the code with bit 31 set
    uint32_t rank = 0;               // first-met number, then the place in ascending order of total
    ligacao_t* next = nullptr;       // first-met order
    ligacao_t* nextByRank = nullptr; // descending order of total
};

using CallStatistics = std::vector<std::unique_ptr<ligacao_t>>;

class TGeraLig {
public:
    TGeraLig(TDaoDatabase& cDatabase, TDaoTable& cQuery, TDaoDatabase& database)
        : cDatabase_(cDatabase), cQuery_(cQuery), database_(database) {}

    // The rows in descending order of total (front: the first; chained by nextByRank); empty when no
    // call qualified. `total`, when given, receives every counted duration.
    CallStatistics Build(CallTotal* total);

    // Adds a duration (a time of day; whole days past 30/12/1899 count 24 hours each) with carries.
    static void AddDuration(CallTotal& total, const QDateTime& duration);
    // The same of a duration's date and time of day as written.
    static void AddDuration(CallTotal& total, const QDate& date, const QTime& time);
    // "%04d:%02d:%02d".
    static QString FormatTotal(uint32_t hours, uint32_t minutes, uint32_t seconds);

private:
    TDaoDatabase& cDatabase_;
    TDaoTable& cQuery_;
    TDaoDatabase& database_;
};

} // namespace rudavi
