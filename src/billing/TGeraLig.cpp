/*
 * Counts the billing query's calls into per-extension and per-account-code groups and ranks them
 * by total duration. Begin builds a Walk that connects both databases, prepares one statement over
 * the query's text, parameters and sort, and reads every phone-book name. Count then steps that
 * statement, adds each row's stored duration to its group through a key map, and chains the groups
 * in first-met order. End drops the Walk. Count reads walk_ without a check, so Begin must come
 * first, and Interrupt reaches the running statement through its connection. The static helpers
 * add and print hour:minute:second totals with carries.
 */
#include "billing/TGeraLig.h"

#include "billing/BillingChooser.h"
#include "billing/DatabaseScopes.h"
#include "billing/PhoneBookNames.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "db/TParams.h"

#include <QByteArrayView>
#include <algorithm>
#include <numeric>
#include <sqlite3.h>
#include <unordered_map>

namespace rudavi {

namespace {

// Bit 31 marks an account-code key, so account 123 (key 0x8000007B) and extension 123 (key 123)
// never share a group.
constexpr uint32_t kAccountKey = 0x80000000u;
constexpr int kNightServicePosition = 5; // FLAG position 6, from 0

// A NULL column gives an empty view; the length is asked after the text, as SQLite needs for the
// byte count to match that text.
QByteArrayView ColumnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(row, column)) : QByteArrayView();
}

// A number as the program writes extensions and account codes: decimal digits, blanks around allowed.
bool ParseNumber(QByteArrayView text, uint32_t& value) {
    text = text.trimmed();
    // At most nine digits, so the largest value, 999,999,999, fits in 32 bits; " 0042 " parses as
    // 42, while "4a" or "" fail and leave value untouched.
    if (text.isEmpty() || text.size() > 9) return false;
    uint32_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    value = n;
    return true;
}

// A duration as stored, "YYYY-MM-DD HH:MM:SS": a time of day on 30/12/1899, whole days past it counting
// 24 hours each. Anything else (a null) adds nothing.
void ReadStoredDuration(QByteArrayView text, CallTotal& duration) {
    const auto two = [&text](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    // Sets rather than adds: "1899-12-31 01:02:03" is one day past the base, giving 25 hours, 2
    // minutes and 3 seconds; a text too short or with its separators elsewhere leaves duration as
    // it was.
    if (text.size() < 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':') return;
    qint64 days = 0;
    if (text.first(10) != QByteArrayView("1899-12-30")) {
        const QDate date = QDate::fromString(QString::fromLatin1(text.first(10)), Qt::ISODate);
        if (!date.isValid()) return;
        // Dates before the base count as zero days.
        days = std::max<qint64>(0, QDate(1899, 12, 30).daysTo(date));
    }
    duration.hours = static_cast<uint32_t>(days * 24 + two(11));
    duration.minutes = static_cast<uint32_t>(two(14));
    duration.seconds = static_cast<uint32_t>(two(17));
}

// Carries seconds into minutes and minutes into hours: 0:59:50 plus 0:00:15 gives 65 seconds, kept
// as 5 with 1 carried, then 60 minutes, kept as 0 with 1 carried, so 1:00:05.
void AddTotal(CallTotal& total, const CallTotal& add) {
    const uint32_t seconds = total.seconds + add.seconds;
    const uint32_t minutes = total.minutes + add.minutes + seconds / 60;
    total.seconds = seconds % 60;
    total.minutes = minutes % 60;
    total.hours += add.hours + minutes / 60;
}

// Hours are widened to 64 bits first, so a large hour total cannot overflow the product.
uint64_t Seconds(const CallTotal& t) {
    return uint64_t{t.hours} * 3600 + t.minutes * 60 + t.seconds;
}

} // namespace

void TGeraLig::AddDuration(CallTotal& total, const QDateTime& duration) {
    if (!duration.isValid()) return;
    AddDuration(total, duration.date(), duration.time());
}

void TGeraLig::AddDuration(CallTotal& total, const QDate& date, const QTime& time) {
    if (!time.isValid()) return;
    // Same base day and zero floor as the stored text; an invalid time adds nothing.
    const qint64 days = std::max<qint64>(0, QDate(1899, 12, 30).daysTo(date));
    uint64_t seconds = uint64_t(total.seconds) + time.second();
    uint64_t minutes = uint64_t(total.minutes) + time.minute() + seconds / 60;
    total.seconds = static_cast<uint32_t>(seconds % 60);
    total.hours += static_cast<uint32_t>(time.hour() + days * 24 + minutes / 60);
    total.minutes = static_cast<uint32_t>(minutes % 60);
}

// The widths are minimums: (5, 7, 9) gives "0005:07:09", and 12345 hours print all five digits.
QString TGeraLig::FormatTotal(uint32_t hours, uint32_t minutes, uint32_t seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 4, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

// What a begun builder holds: the databases connected, the query's statement, the names read. Members
// go in reverse order: the statement before the working copy's connection.
struct TGeraLig::Walk {
    // Members are made in declaration order, so the working copy is wrapped in its ConnectedWhile
    // before Prepare runs on it, and the main database before names reads from it; both name lists
    // are read here, so Count needs nothing but the statement.
    Walk(TDaoDatabase& cDatabase, TDaoTable& cQuery, TDaoDatabase& database)
        : working(cDatabase), select(Prepare(cDatabase, cQuery)), main(database),
          names(database, PhoneBookNames::Entries::Internal, PhoneBookNames::Lookup::AllAtOnce) {
        names.ReadAllNow();
        names.ReadAllAccountsNow();
    }
    // The rows the billing query shows, in its order, read through one statement of its own text,
    // parameters and sort: the four columns counted here, straight from the engine.
    static SqliteStatement Prepare(TDaoDatabase& cDatabase, TDaoTable& cQuery) {
        // The query's lines become a subquery of which only four columns are taken, and its first
        // sort term, if any, orders the outer select, so the rows come in the query's order.
        QString sql =
            QStringLiteral("SELECT FLAG, RAMAL, DURACAO, CONTA FROM (%1)").arg(cQuery.SQL().join(u'\n'));
        const QString sort = cQuery.SortedBy().value(0).trimmed();
        if (!sort.isEmpty()) sql += QStringLiteral(" ORDER BY ") + sort;
        SqliteStatement select = cDatabase.PrepareSql(sql);
        for (const TParam& parameter : cQuery.Params.Items()) {
            // A parameter whose index comes back negative is not in the text and is skipped.
            const int index = select.ParameterIndex(parameter.Name);
            if (index >= 0) select.Bind(index, parameter.Value());
        }
        return select;
    }

    ConnectedWhile working;
    SqliteStatement select;
    ConnectedWhile main;
    PhoneBookNames names;
};

TGeraLig::TGeraLig(TDaoDatabase& cDatabase, TDaoTable& cQuery, TDaoDatabase& database)
    : cDatabase_(cDatabase), cQuery_(cQuery), database_(database) {}

TGeraLig::~TGeraLig() = default;

void TGeraLig::Begin() {
    // The old walk goes before the new one is made, so its statement and connections are let go
    // before new ones are taken.
    walk_.reset();
    walk_ = std::make_unique<Walk>(cDatabase_, cQuery_, database_);
}

qint64 TGeraLig::ExpectedCalls() const {
    if (!walk_) return 0;
    // The working copy's one table, whose rows the capture only appended, tells how many it holds.
    try {
        // max(rowid) stands for the row count only because rows were only appended; a failed query
        // or an empty table yields 0.
        SqliteStatement largest(
            cDatabase_.CoreDatabase(),
            QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(QLatin1String(kWorkingTable)));
        if (largest.Step() && !largest.IsNull(0)) return std::max<qint64>(0, largest.Int64(0));
    } catch (const std::exception&) {
        // Not the working copy's table: unknown.
    }
    return 0;
}

void TGeraLig::Interrupt() {
    // sqlite3_interrupt acts on the connection, so it stops the step in progress on the counting
    // thread.
    if (walk_) sqlite3_interrupt(walk_->select.Connection()->Handle());
}

void TGeraLig::End() {
    walk_.reset();
}

CallStatistics TGeraLig::Build(CallTotal* total) {
    Begin();
    CallStatistics rows = Count(total);
    End();
    return rows;
}

CallStatistics TGeraLig::Count(CallTotal* total, const std::function<bool()>& cancelled) {
    CallStatistics rows;
    {
        // walk_ is used without a check: Begin must have run.
        SqliteStatement& select = walk_->select;
        PhoneBookNames& names = walk_->names;
        // Points into the groups owned by rows; moving a unique_ptr into the vector keeps its
        // group where it is.
        std::unordered_map<uint32_t, ligacao_t*> byKey;
        sqlite3_stmt* row = select.Handle();
        // The cancel is looked at between runs of rows, not at each one.
        constexpr unsigned kRun = 256;
        // n starts at 1, so cancelled is first asked at row 256, then every 256 rows.
        for (unsigned n = 1; select.Step(); ++n) {
            if (n % kRun == 0 && cancelled && cancelled())
                throw EDatabaseError(QStringLiteral("interrupted"));
            const QByteArrayView flag = ColumnText(row, 0);
            if (flag.size() > kNightServicePosition &&
                (flag[kNightServicePosition] == 'X' || flag[kNightServicePosition] == 'x'))
                continue;
            const QByteArrayView extension = ColumnText(row, 1);
            // These rows are left before their duration counts, so a trunk call is in no total,
            // while a non-numeric RAMAL further down still adds to *total.
            if (extension.isEmpty() || extension[0] == 'T') continue;
            CallTotal duration;
            ReadStoredDuration(ColumnText(row, 2), duration);
            if (total) AddTotal(*total, duration);
            uint32_t number = 0;
            if (!ParseNumber(extension, number)) continue;
            const QByteArrayView code = ColumnText(row, 3);
            // A code starting with '-' counts as no code.
            const bool account = !code.isEmpty() && code[0] != '-';
            uint32_t key = number;
            if (account) {
                uint32_t value = 0;
                if (!ParseNumber(code, value) || value >= kAccountKey) continue;
                key = value | kAccountKey;
            }
            auto found = byKey.find(key);
            // A key seen before adds to its group and makes no new row.
            if (found != byKey.end()) {
                AddTotal(*found->second, duration);
                continue;
            }
            auto group = std::make_unique<ligacao_t>();
            AddTotal(*group, duration);
            group->key = key;
            const QString label = account ? u'C' + QString::fromUtf8(code) : QString::fromUtf8(extension);
            const QString name =
                account ? names.NameOfAccount(QString::fromUtf8(code)) : names.NameOfNumber(label);
            group->label = name.isEmpty() ? label : label + QStringLiteral(" (") + name + u')';
            // The previous group's next is set before the new one is pushed, chaining first-met
            // order.
            if (!rows.empty()) rows.back()->next = group.get();
            byKey.emplace(key, group.get());
            rows.push_back(std::move(group));
        }
    }
    // First-met numbers, then the ranking: ascending by (total, first-met number).
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->rank = static_cast<uint32_t>(i);
    // For example A (met first, 60 s), B (90 s) and C (60 s): B leads, and among the 60 s groups
    // the higher first-met number, C, comes before A.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const uint64_t sa = Seconds(*a), sb = Seconds(*b);
        return sa != sb ? sa > sb : a->rank > b->rank;
    });
    const uint32_t count = static_cast<uint32_t>(rows.size());
    for (uint32_t i = 0; i < count; ++i) {
        // Continuing the example: B gets rank 2, C 1 and A 0, and nextByRank runs B, C, A, then
        // null.
        rows[i]->rank = count - 1 - i;
        rows[i]->nextByRank = i + 1 < count ? rows[i + 1].get() : nullptr;
    }
    return rows;
}

} // namespace rudavi
