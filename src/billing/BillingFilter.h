// The filter dialogs' logic, apart from their windows: the period read from the date and time boxes,
// the period preset from the working table, and the selection line each kind of selection writes into
// the billing query. A value from a box reaches the SQL text only as a string of digits (the dialogs keep
// the boxes to digits, and BuildBillingFilterSql drops anything else once more), so nothing typed can
// change the statement. QtCore only; user-interface thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace rudavi {

class TDaoDatabase;
class TDaoTable;

// The billing filter's selection kinds. 0..4 also index its value boxes.
enum class BillingFilterKind {
    Trunk = 0,       // one trunk (1-based, as TRONCO stores it), night-service calls dropped
    TrunkGroup = 1,  // one trunk group (tested record by record by the list), night service dropped
    Extension = 2,   // one extension, night-service calls kept
    HuntGroup = 3,   // one hunt group (tested record by record by the list), night service dropped
    AccountCode = 4, // one account code, only calls that carry one
    All = 5,         // every call
    NightService = 6 // only the calls the night service took
};
inline constexpr int kFilterValueBoxes = 5;

// What the billing filter hands on: the query's selection line and the two membership tests the list
// makes itself.
struct BillingFilterSql {
    QString selection;
    QString trunkGroupFilter;
    QString huntGroupFilter;
};

// The selection of `kind` with the value boxes' texts (indexed by kind 0..4).
BillingFilterSql BuildBillingFilterSql(BillingFilterKind kind,
                                       const std::array<QString, kFilterValueBoxes>& values);

// The date filter's call directions, by FLAG position 7: 'X' incoming, '-' outgoing.
enum class CallDirection { All, Outgoing, Incoming };
QString DateFilterSelection(CallDirection direction);

// The decimal digits of `text`, in order.
QString KeepDigits(const QString& text);

// A date box "dd/mm/yy" (years 2000..2099) and a time box "hh:nn" read as one date-time, seconds zero.
enum class PeriodFault { None, Date, Time };
struct PeriodRead {
    std::optional<QDateTime> value;
    PeriodFault fault = PeriodFault::None;
};
PeriodRead ReadDateTimeTexts(const QString& date, const QString& time);

// The period boxes' preset: the earliest and the latest call of the working table `table` of
// `cDatabase`. An empty table gives `now` for both, so that the boxes hold a valid period.
struct BillingPeriod {
    QDateTime first;
    QDateTime last;
};
BillingPeriod ScanBillingPeriod(TDaoDatabase& cDatabase, const QString& table, const QDateTime& now);

// The boxes' texts of a date-time: "dd/MM/yy" and "hh:mm".
QString PeriodDateText(const QDateTime& value);
QString PeriodTimeText(const QDateTime& value);

} // namespace rudavi
