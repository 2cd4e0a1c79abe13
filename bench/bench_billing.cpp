// Call accounting's costs, each against the floor the same work has in plain SQLite:
//
// - BM_BillingQueryMonth: the four-line billing query selecting June 2004 of a billing table of
//   RUDAVI_BENCH_ROWS rows (default 100,000; the goal is stated for 1,000,000), opened and walked through
//   the table component reading RAMAL as a text and DATA as a date-time, against the bare floor of the
//   same selection: a plain SQLite loop that steps the rows and reads every column's text as stored.
//   The rows lie over two years and a half whatever their number, so June holds a thirtieth of them
//   (33,000 at 1,000,000 rows; 3,300 at 100,000). Goals: under 100 ms at 1,000,000 rows, and under 1.5x
//   the bare loop (wall and thread CPU time). It needs the index on DATA that capture gives every billing
//   table it creates.
// - BM_CaptureCostByMonthSize: one call record captured with storage on (reconnect, table search,
//   append, close, committed to the disk) into a month table of 50,000 rows over the same into an empty
//   one ("ratio"); goal: under 1.5 (a record never reads the month).
// - BM_ReplayHeldRecords: 3,000 records held on the disk replayed into the month's table, against 3,000
//   single-row durable inserts of the same rows into the same file. Goal: under 3.
// - BM_StatisticsBuild: TGeraLig::Build over a 100,000-row month against a native GROUP BY of the same
//   totals. Goal: under 3.
// - BM_ChooserCopyAndPeriod: the wait before the billing filter appears - a 50,000-row month copied
//   from its yearly file into a new working copy (old copy removed, all fields, declared types kept) and
//   the period preset scanned from it - against the same done natively (ATTACH, CREATE TABLE, INSERT ...
//   SELECT, then SELECT min(DATA), max(DATA)). Goal: under 2.
#include "billing/BillingChooser.h"
#include "billing/BillingFiles.h"
#include "billing/BillingFilter.h"
#include "billing/BillingQuery.h"
#include "billing/CallRecordCapture.h"
#include "billing/TGeraLig.h"
#include "config/PabxConfig.h"
#include "db/DaoRecordBlocks.h"
#include "db/DaoTextFunctions.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"
#include "db/TField.h"
#include "link/CallRecordSpool.h"
#include "settings/StationSettings.h"

#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

using namespace rudavi;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

class NoClients : public BillingClients {
public:
    void BroadcastToBillingClients(const QByteArray& line) override { bytes += line.size(); }
    qint64 bytes = 0;
};

// A billing table made as capture makes it (fields and the index on DATA), filled in one transaction:
// rows 78 s apart from `start`, extensions 200..263, every fifth with an account code.
void MakeBillingTable(TDaoDatabase& db, const QString& table, int rows, const QDateTime& start,
                      int spacingSeconds) {
    TDaoTable maker;
    maker.SetDatabase(&db);
    maker.SetTableName(table);
    AddBillingFieldDefs(maker.FieldDefs);
    AddBillingIndexDefs(maker.IndexDefs);
    maker.CreateTable();
    SqliteTransaction transaction(db.CoreDatabase());
    SqliteStatement insert(
        db.CoreDatabase(),
        QStringLiteral("INSERT INTO \"%1\" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)").arg(table));
    for (int i = 0; i < rows; ++i) {
        insert.Bind(0, i % 5 == 0 ? QStringLiteral("----X---") : QStringLiteral("------X-"));
        insert.Bind(1, QString::number(200 + i % 64));
        insert.Bind(2, QString::number(1 + i % 30));
        insert.Bind(3, start.addSecs(static_cast<qint64>(i) * spacingSeconds));
        insert.Bind(4, QDateTime(QDate(1899, 12, 30), QTime(0, i % 60, (i / 60) % 60)));
        insert.Bind(5, i % 256);
        insert.Bind(6, QStringLiteral("0%1").arg(30000000 + i));
        insert.Bind(7, i % 5 == 0 ? QStringLiteral("%1").arg(i % 250, 3, 10, QLatin1Char('0'))
                                  : QStringLiteral("---"));
        insert.Execute();
        insert.Reset();
    }
    transaction.Commit();
}

QString NewDatabase(const QTemporaryDir& dir, const QString& name, TDaoDatabase& db) {
    const QString path = QDir(dir.path()).filePath(name);
    db.CreateMdbFile(path);
    db.SetDatabase(path);
    db.SetConnected(true);
    return path;
}

// ---- the billing query -------------------------------------------------------------------------------

void BM_BillingQueryMonth(benchmark::State& state) {
    const int rows = bench::BenchRows(100000);
    QTemporaryDir dir;
    TDaoDatabase db;
    const QString path = NewDatabase(dir, QStringLiteral("TMPBIL.MDB"), db);
    // 1,000,000 rows 78 s apart reach over two years and a half; fewer rows lie further apart over the
    // same years.
    const int spacing = std::max(1, 78 * 1000000 / rows);
    MakeBillingTable(db, QStringLiteral("TBL"), rows, QDateTime(QDate(2004, 1, 1), QTime(0, 0)), spacing);
    const QDateTime ini(QDate(2004, 6, 1), QTime(0, 0)), fim(QDate(2004, 6, 30), QTime(23, 59, 59));
    TDaoTable query;
    query.SetDatabase(&db);
    sqlite3* native = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &native, SQLITE_OPEN_READONLY, nullptr);
    double querySeconds = 0, nativeSeconds = 0, openSeconds = 0, queryCpu = 0, nativeCpu = 0;
    qint64 querySum = 0, nativeSum = 0, selected = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = bench::ThreadCpuSeconds();
        SetBillingQuery(query, QStringLiteral("TBL"), QString(), ini, fim);
        query.Open();
        openSeconds += Seconds(t0);
        TField& ramal = query.FieldByName(QStringLiteral("RAMAL"));
        TField& data = query.FieldByName(QStringLiteral("DATA"));
        querySum = 0;
        selected = query.RecordCount();
        for (query.First(); !query.Eof(); query.Next())
            querySum += ramal.AsString().size() + data.AsDateTime().date().day();
        query.Close();
        querySeconds += Seconds(t0);
        queryCpu += bench::ThreadCpuSeconds() - c0;

        t0 = Clock::now();
        c0 = bench::ThreadCpuSeconds();
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(native, "SELECT * FROM TBL WHERE (DATA >= ?1) AND (DATA <= ?2) ORDER BY DATA ASC",
                           -1, &select, nullptr);
        sqlite3_bind_text(select, 1, "2004-06-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(select, 2, "2004-06-30 23:59:59", -1, SQLITE_STATIC);
        nativeSum = 0;
        const int columns = sqlite3_column_count(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(sqlite3_column_text(select, c));
            // RAMAL's length (its digits are one byte each) and the day of DATA ("YYYY-MM-DD HH:MM:SS").
            nativeSum += sqlite3_column_bytes(select, 1);
            const auto* date = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
            nativeSum += (date[8] - '0') * 10 + (date[9] - '0');
        }
        sqlite3_finalize(select);
        nativeSeconds += Seconds(t0);
        nativeCpu += bench::ThreadCpuSeconds() - c0;
    }
    sqlite3_close(native);
    if (querySum != nativeSum) state.SkipWithError("the query and the native loop disagree");
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["selected"] = static_cast<double>(selected);
    state.counters["query_ms"] = 1000 * querySeconds / n;
    state.counters["query_ms_goal_at_1M"] = 100;
    state.counters["open_ms"] = 1000 * openSeconds / n; // the statement run and its rows taken in
    state.counters["native_ms"] = 1000 * nativeSeconds / n;
    state.counters["query_cpu_ms"] = 1000 * queryCpu / n;
    // The record blocks the closed query left for the next open (each run after the first writes into them).
    state.counters["kept_MB"] = static_cast<double>(DaoRecordBlocks::Current().keptBytes) / 1048576.0;
    state.counters["native_cpu_ms"] = 1000 * nativeCpu / n;
    bench::ReportRatio(state, "ratio", nativeSeconds > 0 ? querySeconds / nativeSeconds : 0, 1.5);
    bench::ReportRatio(state, "cpu_ratio", nativeCpu > 0 ? queryCpu / nativeCpu : 0, 1.5);
}
BENCHMARK(BM_BillingQueryMonth)->Unit(benchmark::kMillisecond);

// ---- capture -----------------------------------------------------------------------------------------

struct CaptureBench {
    QTemporaryDir dir;
    PabxConfig config;
    StationSettings settings;
    TDaoDatabase dbBilhete;
    TDaoTable bilheteT;
    NoClients clients;
    QByteArray last;
    std::unique_ptr<CallRecordCapture> capture;

    explicit CaptureBench(int monthRows) {
        config.SetModelLimits(72);
        settings.Bilhet = true;
        TDaoDatabase::SetProgramDir(dir.path());
        capture = std::make_unique<CallRecordCapture>(
            config, settings, dir.path(), dbBilhete, bilheteT, clients,
            CallAccountingHost{.Now = [] { return QDateTime(QDate(2009, 3, 20), QTime(10, 0)); },
                               .LongMonthName = [](int) { return QStringLiteral("Marco"); },
                               .ModemMode = [] { return false; },
                               .RemoteIdByte = [] { return 255u; },
                               .Text = [](int) { return QString(); },
                               .ShowFailure = [](int, bool) {},
                               .ErrorOutput = [](const QByteArray&) {}});
        TDaoDatabase db;
        NewDatabase(dir, QStringLiteral("B2009.mdb"), db);
        MakeBillingTable(db, QStringLiteral("Marco"), monthRows, QDateTime(QDate(2009, 3, 1), QTime(0, 0)),
                         30);
    }
    // The i-th record: a distinct minute and duration, so that no record repeats the one before.
    static QByteArray Record(int i) {
        QByteArray p(23, '\0');
        const char head[] = {0x02,         0x01, 0x03,         char(0xFF),        20, 3, 9, char(i / 60 % 24),
                             char(i % 60), 0,    char(i % 60), char(i / 60 % 60), 5};
        std::copy(std::begin(head), std::end(head), p.begin());
        p[13] = 0x21;
        return p;
    }
};

// Records go in turn into an empty month and into one of 50,000 rows, so that the disk's moods (other
// programs writing) fall on both alike. Under AddressSanitizer (scripts/test's one brief run) a tenth of
// the records still goes through every step of the capture.
void BM_CaptureCostByMonthSize(benchmark::State& state) {
    CaptureBench empty(0);
    CaptureBench full(50000);
    int i = 0;
    double emptySeconds = 0, fullSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (empty.capture->OnCallRecord(empty.last, CaptureBench::Record(i)) != CallRecordOutcome::Taken)
            state.SkipWithError("not stored");
        emptySeconds += Seconds(t0);
        t0 = Clock::now();
        if (full.capture->OnCallRecord(full.last, CaptureBench::Record(i)) != CallRecordOutcome::Taken)
            state.SkipWithError("not stored");
        fullSeconds += Seconds(t0);
        ++i;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["empty_month_us"] = 1e6 * emptySeconds / n;
    state.counters["full_month_us"] = 1e6 * fullSeconds / n;
    bench::ReportRatio(state, "ratio", emptySeconds > 0 ? fullSeconds / emptySeconds : 0, 1.5);
}
BENCHMARK(BM_CaptureCostByMonthSize)
    ->Iterations(bench::kUnderAddressSanitizer ? 30 : 300)
    ->Unit(benchmark::kMillisecond);

// ---- the replay of held records ------------------------------------------------------------------------

// Each held record costs a durable write or two, so under AddressSanitizer (scripts/test's one brief run)
// a tenth of them still replays every step.
void BM_ReplayHeldRecords(benchmark::State& state) {
    constexpr int kHeld = bench::kUnderAddressSanitizer ? 300 : 3000;
    double replaySeconds = 0, insertSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CaptureBench bench(0);
        CallRecordSpool spool(QDir(bench.dir.path()).filePath(QStringLiteral("bilhetes.pend")));
        for (int i = 0; i < kHeld; ++i) spool.Append(CaptureBench::Record(i));
        state.ResumeTiming();
        // What the replay does for each held record: capture it, then mark it taken on the disk.
        auto t0 = Clock::now();
        for (int i = 0; i < kHeld; ++i) {
            bench.capture->OnCallRecord(bench.last, CaptureBench::Record(i));
            spool.MarkOldestDone();
        }
        spool.Clear();
        replaySeconds += Seconds(t0);

        // The same rows, one durable insert each, into the same file.
        bench.dbBilhete.SetConnected(false);
        auto db = SqliteConnection::Open(QDir(bench.dir.path()).filePath(QStringLiteral("B2009.mdb")),
                                         SqliteConnection::OpenMode::ReadWrite);
        db->Exec(QStringLiteral("PRAGMA synchronous=FULL"));
        SqliteStatement insert(
            db, QStringLiteral("INSERT INTO Marco VALUES ('------X-', '201', '3', ?1, ?2, 5, '1', '---')"));
        t0 = Clock::now();
        for (int i = 0; i < kHeld; ++i) {
            insert.Bind(0, QDateTime(QDate(2009, 3, 20), QTime(i / 60 % 24, i % 60)));
            insert.Bind(1, QDateTime(QDate(1899, 12, 30), QTime(0, i % 60, i / 60 % 60)));
            insert.Execute();
            insert.Reset();
        }
        insertSeconds += Seconds(t0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["replay_ms"] = 1000 * replaySeconds / n;
    state.counters["inserts_ms"] = 1000 * insertSeconds / n;
    bench::ReportRatio(state, "ratio", insertSeconds > 0 ? replaySeconds / insertSeconds : 0, 3);
}
BENCHMARK(BM_ReplayHeldRecords)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the statistics ------------------------------------------------------------------------------------

void BM_StatisticsBuild(benchmark::State& state) {
    const int rows = 100000;
    QTemporaryDir dir;
    TDaoDatabase cDatabase;
    const QString path = NewDatabase(dir, QStringLiteral("TMPBIL.MDB"), cDatabase);
    MakeBillingTable(cDatabase, QStringLiteral("TBL"), rows, QDateTime(QDate(2009, 3, 1), QTime(0, 0)), 26);
    cDatabase.SetConnected(false);
    TDaoDatabase database;
    NewDatabase(dir, QStringLiteral("rudavi.mdb"), database);
    for (const char* sql :
         {"CREATE TABLE agenda (AGENDANO INTEGER PRIMARY KEY, NOME TEXT(50) COLLATE NOCASE, "
          "NUMERO TEXT(20) COLLATE NOCASE, INTERNO BOOLEAN)",
          "CREATE TABLE cconta (NOME TEXT(25) COLLATE NOCASE, CONTA TEXT(3) COLLATE NOCASE)"})
        database.CoreDatabase()->Exec(QString::fromLatin1(sql));
    database.SetConnected(false);
    TDaoTable cQuery;
    cQuery.SetDatabase(&cDatabase);
    const QDateTime ini(QDate(2009, 3, 1), QTime(0, 0)), fim(QDate(2009, 3, 31), QTime(23, 59, 59));
    sqlite3* native = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &native, SQLITE_OPEN_READONLY, nullptr);
    double buildSeconds = 0, nativeSeconds = 0;
    size_t groups = 0, nativeGroups = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        SetBillingQuery(cQuery, QStringLiteral("TBL"), QString(), ini, fim);
        TGeraLig builder(cDatabase, cQuery, database);
        groups = builder.Build(nullptr).size();
        buildSeconds += Seconds(t0);

        t0 = Clock::now();
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(
            native,
            "SELECT CASE WHEN CONTA <> '' AND substr(CONTA, 1, 1) <> '-' THEN 'C' || CONTA ELSE RAMAL END "
            "AS k, SUM(strftime('%s', DURACAO) - strftime('%s', '1899-12-30 00:00:00')) FROM TBL "
            "WHERE DATA >= ?1 AND DATA <= ?2 AND substr(FLAG, 6, 1) <> 'X' AND substr(RAMAL, 1, 1) <> 'T' "
            "GROUP BY k ORDER BY 2 DESC",
            -1, &select, nullptr);
        sqlite3_bind_text(select, 1, "2009-03-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(select, 2, "2009-03-31 23:59:59", -1, SQLITE_STATIC);
        nativeGroups = 0;
        while (sqlite3_step(select) == SQLITE_ROW) ++nativeGroups;
        sqlite3_finalize(select);
        nativeSeconds += Seconds(t0);
    }
    sqlite3_close(native);
    if (groups != nativeGroups) state.SkipWithError("the statistics and the native totals disagree");
    const double n = static_cast<double>(state.iterations());
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["build_ms"] = 1000 * buildSeconds / n;
    state.counters["native_ms"] = 1000 * nativeSeconds / n;
    bench::ReportRatio(state, "ratio", nativeSeconds > 0 ? buildSeconds / nativeSeconds : 0, 3);
}
BENCHMARK(BM_StatisticsBuild)->Unit(benchmark::kMillisecond);

// ---- the chooser's copy and the period preset ---------------------------------------------------------

void BM_ChooserCopyAndPeriod(benchmark::State& state) {
    const int rows = 50000;
    QTemporaryDir dir;
    {
        TDaoDatabase year;
        NewDatabase(dir, QStringLiteral("B2009.mdb"), year);
        MakeBillingTable(year, QStringLiteral("março"), rows, QDateTime(QDate(2009, 3, 1), QTime(0, 0)), 53);
        year.SetConnected(false);
    }
    TDaoDatabase::SetProgramDir(dir.path());
    const QString source = QDir(dir.path()).filePath(QStringLiteral("B2009.mdb"));
    const QString nativeCopy = QDir(dir.path()).filePath(QStringLiteral("native.db"));
    TDaoDatabase dbBilhete, cDatabase;
    TDaoTable bilheteT, cTable, cQuery;
    bilheteT.SetDatabase(&dbBilhete);
    cTable.SetDatabase(&cDatabase);
    cQuery.SetDatabase(&cDatabase);
    double copySeconds = 0, nativeSeconds = 0;
    QDateTime first, last;
    QString nativeFirst, nativeLast;
    for (auto _ : state) {
        auto t0 = Clock::now();
        QString error;
        if (!CopyBillingTable(dir.path(), QStringLiteral("B2009.mdb"), QStringLiteral("março"), cDatabase,
                              cTable, cQuery, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        const BillingPeriod period = ScanBillingPeriod(cDatabase, QStringLiteral("TBL"), QDateTime());
        cDatabase.SetConnected(false);
        copySeconds += Seconds(t0);
        first = period.first;
        last = period.last;

        t0 = Clock::now();
        QFile::remove(nativeCopy);
        sqlite3* native = nullptr;
        sqlite3_open_v2(nativeCopy.toUtf8().constData(), &native, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
        const QByteArray attach = "ATTACH '" + source.toUtf8() + "' AS y";
        sqlite3_exec(native, attach.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(
            native,
            "CREATE TABLE TBL (FLAG TEXT(8) COLLATE NOCASE, RAMAL TEXT(3) COLLATE NOCASE, TRONCO TEXT(2) "
            "COLLATE NOCASE, DATA DATETIME, DURACAO DATETIME, TEMPO SMALLINT, NUMERO TEXT(20) COLLATE "
            "NOCASE, CONTA TEXT(3) COLLATE NOCASE); INSERT INTO TBL SELECT * FROM y.\"março\"; DETACH y",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* scan = nullptr;
        sqlite3_prepare_v2(native, "SELECT min(DATA), max(DATA) FROM TBL", -1, &scan, nullptr);
        if (sqlite3_step(scan) == SQLITE_ROW) {
            nativeFirst = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(scan, 0)));
            nativeLast = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(scan, 1)));
        }
        sqlite3_finalize(scan);
        sqlite3_close(native);
        nativeSeconds += Seconds(t0);
    }
    if (first.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) != nativeFirst ||
        last.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) != nativeLast)
        state.SkipWithError("the period and the native scan disagree");
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["copy_ms"] = 1000 * copySeconds / n;
    state.counters["native_ms"] = 1000 * nativeSeconds / n;
    bench::ReportRatio(state, "ratio", nativeSeconds > 0 ? copySeconds / nativeSeconds : 0, 2);
}
BENCHMARK(BM_ChooserCopyAndPeriod)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
