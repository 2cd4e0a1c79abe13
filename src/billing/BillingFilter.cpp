/*
 * Turns the filter dialogs' inputs into selection lines and period values for the billing query.
 * BuildBillingFilterSql and DateFilterSelection return fragments that begin with "and", to be
 * appended to the query's condition. A box value is quoted only after KeepDigits, and the group
 * kinds return their digits for a test record by record instead of in SQL. ReadDateTimeTexts reads
 * the boxes at fixed positions, and PeriodDateText and PeriodTimeText write that same layout. A
 * preset from ScanBillingPeriod therefore reads back to the same minute for years 2000 to 2099.
 */
#include "billing/BillingFilter.h"

#include "billing/BillingQuery.h"
#include "billing/DatabaseScopes.h"
#include "db/DaoTextFunctions.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"

namespace rudavi {

namespace {

// A box's value as a string literal of the dialect; only digits are left in it, so the quotes cannot
// be closed from inside.
QString Quoted(const QString& value) {
    // With only digits inside, the pattern holds no LIKE wildcard and matches exactly; for example
    // the box " 12a" becomes "12" in quotes.
    return u'"' + KeepDigits(value) + u'"';
}

// Two characters of `text` from `from` (0-based) as a number; every one must be a digit.
std::optional<int> TwoDigits(const QString& text, int from) {
    // A text too short for both characters gives no number, so a shortened box fails instead of
    // reading out of range.
    if (text.size() < from + 2) return std::nullopt;
    const QChar a = text[from];
    const QChar b = text[from + 1];
    // isDigit also accepts digits of other scripts; the bound at '9' keeps only ASCII 0 to 9.
    if (!a.isDigit() || !b.isDigit() || a.unicode() > '9' || b.unicode() > '9') return std::nullopt;
    // For the characters "4" and "2" this gives 4 * 10 + 2 = 42.
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

} // namespace

QString KeepDigits(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') digits += c;
    return digits;
}

BillingFilterSql BuildBillingFilterSql(BillingFilterKind kind,
                                       const std::array<QString, kFilterValueBoxes>& values) {
    // Only the five value kinds call this lambda, so All (5) and NightService (6) never index past
    // the array.
    const auto value = [&values](BillingFilterKind k) { return values[static_cast<size_t>(k)]; };
    BillingFilterSql sql;
    switch (kind) {
    case BillingFilterKind::Trunk:
        sql.selection = QStringLiteral("and TRONCO like ") + Quoted(value(kind)) + QStringLiteral(" and ") +
                        FlagTest(6, u'-');
        break;
    case BillingFilterKind::Extension:
        sql.selection = QStringLiteral("and RAMAL like ") + Quoted(value(kind));
        break;
    case BillingFilterKind::AccountCode:
        sql.selection = QStringLiteral("and (") + FlagTest(5, u'X') + QStringLiteral(" and CONTA like ") +
                        Quoted(value(kind)) + u')';
        break;
    case BillingFilterKind::NightService:
        sql.selection = QStringLiteral("and ") + FlagTest(6, u'X');
        break;
    case BillingFilterKind::TrunkGroup:
        sql.selection = QStringLiteral("and ") + FlagTest(6, u'-');
        // A group kind's number leaves the SQL and is tested by the list; the flag test still
        // drops night-service calls.
        sql.trunkGroupFilter = KeepDigits(value(kind));
        break;
    case BillingFilterKind::HuntGroup:
        sql.selection = QStringLiteral("and ") + FlagTest(6, u'-');
        sql.huntGroupFilter = KeepDigits(value(kind));
        break;
    case BillingFilterKind::All:
        break;
    }
    return sql;
}

QString DateFilterSelection(CallDirection direction) {
    switch (direction) {
    case CallDirection::Outgoing:
        return QStringLiteral("and (") + FlagTest(7, u'-') + u')';
    case CallDirection::Incoming:
        return QStringLiteral("and (") + FlagTest(7, u'X') + u')';
    case CallDirection::All:
        break;
    }
    // All, and any value outside the enumeration, adds no condition.
    return QString();
}

PeriodRead ReadDateTimeTexts(const QString& date, const QString& time) {
    PeriodRead read;
    const auto day = TwoDigits(date, 0);
    const auto month = TwoDigits(date, 3);
    const auto year = TwoDigits(date, 6);
    // The separators at positions 2 and 5 are never checked. A day 31 with month 02 makes QDate
    // invalid and gives the Date fault.
    const QDate calendar = day && month && year ? QDate(2000 + *year, *month, *day) : QDate();
    if (!calendar.isValid()) {
        read.fault = PeriodFault::Date;
        return read;
    }
    // The time is read only after the date is valid, so a single fault is reported, with Date
    // taking precedence.
    const auto hour = TwoDigits(time, 0);
    const auto minute = TwoDigits(time, 3);
    // QTime(h, m) sets seconds to zero; an hour of 24 or more, or a minute of 60 or more, is
    // invalid and gives the Time fault.
    const QTime clock = hour && minute ? QTime(*hour, *minute) : QTime();
    if (!clock.isValid()) {
        read.fault = PeriodFault::Time;
        return read;
    }
    read.value = QDateTime(calendar, clock);
    return read;
}

BillingPeriod ScanBillingPeriod(TDaoDatabase& cDatabase, const QString& table, const QDateTime& now) {
    // The connection is made before QuotedTableName and PrepareSql, which use the database.
    cDatabase.SetConnected(true);
    // The bounds of the month from the two ends of the DATA index: the engine reads min() or max() from an
    // index only when each stands alone in its query, and both in one query would step every row.
    const QString quoted = cDatabase.QuotedTableName(table);
    SqliteStatement scan = cDatabase.PrepareSql(
        QStringLiteral("SELECT (SELECT min(DATA) FROM %1), (SELECT max(DATA) FROM %1)").arg(quoted));
    BillingPeriod period{now, now};
    // An empty table gives NULL for both bounds, so the preset stays `now`; a bound that does not
    // parse also keeps it.
    if (scan.Step() && !scan.IsNull(0) && !scan.IsNull(1)) {
        const QDateTime first = DateTimeFromStoredText(scan.Text(0));
        const QDateTime last = DateTimeFromStoredText(scan.Text(1));
        if (first.isValid() && last.isValid()) period = {first, last};
    }
    return period;
}

QString PeriodDateText(const QDateTime& value) {
    // The day at 0, month at 3 and two-digit year at 6 are the positions that ReadDateTimeTexts
    // reads back.
    return value.toString(QStringLiteral("dd/MM/yy"));
}

QString PeriodTimeText(const QDateTime& value) {
    return value.toString(QStringLiteral("HH:mm"));
}

} // namespace rudavi
