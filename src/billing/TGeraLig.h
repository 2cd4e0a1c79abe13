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
// A month of a busy year takes a few hundred milliseconds to count: the count may run on a thread of its
// own. Begin, on the window's thread, connects the databases, prepares the statement and reads the names
// (the phone book's internal entries and the account-code register, each read whole at once: the main
// database is the window's); Count then walks the rows on one other thread while nothing else uses the
// working copy, and names the groups from memory; Interrupt breaks it off from the window's thread. The
// builder puts the databases back as they were when it goes (on the window's thread). Build does the
// three at once.
//
// The rows go to the caller. Lent the main window's working-copy database, its billing query and its
// main database. Made, begun and destroyed on the user-interface thread; database errors pass to the
// caller.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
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
    TGeraLig(TDaoDatabase& cDatabase, TDaoTable& cQuery, TDaoDatabase& database);
    ~TGeraLig();
    TGeraLig(const TGeraLig&) = delete;
    TGeraLig& operator=(const TGeraLig&) = delete;

    // The rows in descending order of total (front: the first; chained by nextByRank); empty when no
    // call qualified. `total`, when given, receives every counted duration. Begin and Count at once.
    CallStatistics Build(CallTotal* total);

    // The databases connected, the query's statement prepared and the names read.
    void Begin();
    // The calls the working copy may hold at most, once begun (0: unknown): what the count will walk.
    qint64 ExpectedCalls() const;
    // The rows, as Build gives them, once begun; `cancelled`, when given, is asked between runs of rows,
    // and a count it stops raises. On any one thread, once.
    CallStatistics Count(CallTotal* total, const std::function<bool()>& cancelled = {});
    // Breaks a count running on another thread off (a sort before its first row included): it raises
    // there. From the window's thread, while the count may run.
    void Interrupt();
    // The databases put back as they were and the statement let go, on the window's thread once the
    // count has ended (the builder does it as it goes, too).
    void End();

    // Adds a duration (a time of day; whole days past 30/12/1899 count 24 hours each) with carries.
    static void AddDuration(CallTotal& total, const QDateTime& duration);
    // The same of a duration's date and time of day as written.
    static void AddDuration(CallTotal& total, const QDate& date, const QTime& time);
    // "%04d:%02d:%02d".
    static QString FormatTotal(uint32_t hours, uint32_t minutes, uint32_t seconds);

private:
    struct Walk;

    TDaoDatabase& cDatabase_;
    TDaoTable& cQuery_;
    TDaoDatabase& database_;
    std::unique_ptr<Walk> walk_;
};

} // namespace rudavi
