// The cost of the Jet dialect layer on a month's billing query: a 100,000-row billing table (the eight
// fields of a call record, three months of calls) read once through TDaoDatabase with the Jet text the
// billing views write (LIKE with "*", UCASE(MID(...))), and once with the same query written natively for
// a plain SQLite connection. Both sides step the rows and read a column's text as stored. Both run in every
// iteration; the counters give each time (wall and the thread's CPU) and their ratios beside the goal:
// below 1.5. A second benchmark searches an indexed phone book by a prefix.
#include "db/DaoTypeMapping.h"
#include "db/JetSqlRunner.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTableManager.h"
#include "support/BillingTable.h"

#include "BenchSupport.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <sqlite3.h>

using namespace rudavi;

namespace {

using bench::BenchRows;
using bench::ReportRatio;
using bench::ThreadCpuSeconds;

// The billing table's rows and the phone book's (RUDAVI_BENCH_ROWS).
int Rows() {
    // Computed once, on the first call, so the billing table and the phone book are both built
    // with this count and every later call returns it unchanged.
    static const int rows = BenchRows(100000);
    return rows;
}

// The Jet text handed to the layer as it stands: named parameters :Ini and :Fim, a double-quoted
// LIKE pattern with "*", UCASE(MID(...)), CRLF line ends and a trailing space.
const QString kJetQuery = QStringLiteral("select * from TBL\r\n"
                                         "where (DATA >= :Ini) and (DATA <= :Fim)\r\n"
                                         "and (UCASE(MID(FLAG, 7, 1)) = '-')\r\n"
                                         "and (NUMERO like \"0*\") \r\n");
// The same filter for a plain connection: positional ?1 and ?2, upper/substr and LIKE with '%'; it
// must select exactly the rows the Jet text does, or the benchmark skips with an error.
const char* const kNativeQuery = "SELECT * FROM TBL WHERE (DATA >= ?1) AND (DATA <= ?2) "
                                 "AND (upper(substr(FLAG, 7, 1)) = '-') AND (NUMERO LIKE '0%')";
// February 2004, a leap year, so the 29th exists; with a call every 78 seconds from 1 January,
// February starts near row 34,338 (2,678,400 s ÷ 78) and spans about 32,120 rows of the default
// 100,000.
const QDateTime kIni(QDate(2004, 2, 1), QTime(0, 0));
const QDateTime kFim(QDate(2004, 2, 29), QTime(23, 59));

// Builds the file once; the temporary directory, and so the file, lasts as long as this object.
struct BillingFile {
    QTemporaryDir dir;
    QString path;

    BillingFile() {
        TDaoDatabase::SetProgramDir(dir.path());
        TDaoDatabase db;
        db.CreateMdbFile(QStringLiteral("B2004.mdb"));
        db.SetDatabase(QStringLiteral("B2004.mdb"));
        db.SetConnected(true);
        test::CreateBillingTable(db, QStringLiteral("TBL"));

        // A fixed seed, so every run writes the same rows and the counts of both sides can be
        // compared from run to run.
        std::mt19937 random(2004);
        // Returns 0 to below - 1; below must be positive.
        auto pick = [&random](int below) {
            return static_cast<int>(random() % static_cast<unsigned>(below));
        };
        const QDateTime start(QDate(2004, 1, 1), QTime(0, 0));
        SqliteTransaction transaction(db.CoreDatabase());
        SqliteStatement insert(db.CoreDatabase(),
                               QStringLiteral("INSERT INTO TBL VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
        for (int i = 0; i < Rows(); ++i) {
            QString flag(8, QLatin1Char('-'));
            // MID(FLAG, 7, 1) is flag[6]: direction 1 writes 'X' and 2 writes 'x', which UCASE
            // also turns to 'X', so both fail the "= '-'" test and about half the rows pass.
            const int direction = pick(4);
            if (direction == 1) flag[6] = QLatin1Char('X');
            if (direction == 2) flag[6] = QLatin1Char('x');
            // flag[5] is the sixth character, which the query does not test, so it leaves the
            // result unchanged.
            if (pick(10) == 0) flag[5] = QLatin1Char('X');
            // Two numbers in five start with "0"; the rest start with "0" only when their first
            // random digit is 0, about 46% in all. pick(4) is drawn afresh at each test, so
            // lengths run from 8 to 11 digits.
            QString numero = pick(5) < 2 ? QStringLiteral("0") : QString();
            while (numero.size() < 8 + pick(4)) numero += QChar(u'0' + pick(10));
            insert.Bind(0, flag);
            insert.Bind(1, QString::number(200 + pick(200)));
            insert.Bind(2, QString::number(1 + pick(64)));
            insert.Bind(3, start.addSecs(static_cast<qint64>(i) * 78)); // 100,000 calls over three months
            insert.Bind(4, QTime(0, pick(60), pick(60)));
            // Only the "-" direction (0) gets a zero in the sixth column; the others get 0 to 255.
            insert.Bind(5, direction ? pick(256) : 0);
            insert.Bind(6, numero);
            insert.Bind(7, QStringLiteral("---"));
            insert.Execute();
        }
        // One transaction for all the inserts, committed once.
        transaction.Commit();
        // The path is read back from the connection so later connections open the very file
        // written.
        path = db.CoreDatabase()->FileName();
    }
};

// A function-local static: the file is built on the first benchmark that asks for it and shared by
// later ones.
BillingFile& File() {
    static BillingFile file;
    return file;
}

// Prepares the Jet text through the layer on each call, binds the bounds by name and steps every
// row, reading column 1's text so the fetch cannot be optimized away; the count is compared with
// NativeQuery's.
int LayerQuery(TDaoDatabase& db) {
    SqliteStatement statement = db.PrepareSql(kJetQuery);
    JetSqlRunner::BindParameters(statement, {{QStringLiteral("Ini"), kIni}, {QStringLiteral("Fim"), kFim}});
    int rows = 0;
    while (statement.Step()) {
        benchmark::DoNotOptimize(sqlite3_column_text(statement.Handle(), 1));
        ++rows;
    }
    return rows;
}

// Binds the bounds as text in the stored form, e.g. kIni as "2004-02-01 00:00:00";
// SQLITE_TRANSIENT has SQLite copy the bytes. It prepares and finalizes on each call, as the layer
// does.
int NativeQuery(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, kNativeQuery, -1, &statement, nullptr);
    const QByteArray ini = kIni.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QByteArray fim = kFim.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_bind_text(statement, 1, ini.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, fim.constData(), -1, SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

// Two connections to the same file, the plain one read-only. Each iteration times the layer and
// then the plain query back to back, on the wall clock and on the thread's CPU clock, summing
// both.
void BM_MonthQueryLayerAgainstNative(benchmark::State& state) {
    BillingFile& file = File();
    TDaoDatabase db;
    db.SetDatabase(file.path);
    db.SetConnected(true);
    sqlite3* native = nullptr;
    sqlite3_open_v2(file.path.toUtf8().constData(), &native, SQLITE_OPEN_READONLY, nullptr);
    double layerSeconds = 0, nativeSeconds = 0, layerCpu = 0, nativeCpu = 0;
    int layerRows = 0;
    int nativeRows = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = ThreadCpuSeconds();
        layerRows = LayerQuery(db);
        const auto t1 = Clock::now();
        const double c1 = ThreadCpuSeconds();
        nativeRows = NativeQuery(native);
        const auto t2 = Clock::now();
        const double c2 = ThreadCpuSeconds();
        layerSeconds += std::chrono::duration<double>(t1 - t0).count();
        nativeSeconds += std::chrono::duration<double>(t2 - t1).count();
        layerCpu += c1 - c0;
        nativeCpu += c2 - c1;
    }
    sqlite3_close(native);
    // Only the last iteration's counts are compared; both queries are the same each time.
    if (layerRows != nativeRows) state.SkipWithError("the layer and the native query disagree");
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = layerRows;
    state.counters["layer_ms"] = 1000 * layerSeconds / n;
    state.counters["native_ms"] = 1000 * nativeSeconds / n;
    // A zero native time reports a ratio of 0 rather than dividing by zero.
    ReportRatio(state, "ratio", nativeSeconds > 0 ? layerSeconds / nativeSeconds : 0, 1.5);
    ReportRatio(state, "cpu_ratio", nativeCpu > 0 ? layerCpu / nativeCpu : 0, 1.5);
}
BENCHMARK(BM_MonthQueryLayerAgainstNative)->Unit(benchmark::kMillisecond);

// Times the translation alone, with no database: the month query plus an OR of two bracketed
// groups, one with NOT LIKE. DoNotOptimize keeps each iteration's result from being dropped.
void BM_TranslateBillingQuery(benchmark::State& state) {
    const QString text =
        kJetQuery + QStringLiteral("and (((UCASE(MID(FLAG, 7, 1)) = '-') and NUMERO like \"0*\") or "
                                   "((UCASE(MID(FLAG, 7, 1)) = 'X') and NUMERO not like \"11*\")) ");
    for (auto _ : state) benchmark::DoNotOptimize(TranslateJetSql(text));
}
BENCHMARK(BM_TranslateBillingQuery);

// A prefix search of the phone book (100,000 names and numbers, both indexed) through the layer - Jet's
// LIKE with a condition on the prefix beside it - against the same search with SQLite's own LIKE, which
// SQLite answers from the index. One search by number ("0800*", SQLite's LIKE beside Jet's) and one by
// name ("Silva*", a NOCASE range beside it); both run in every iteration; the counters give each time
// and their ratio (target: below 2).
struct PhoneBookFile {
    QTemporaryDir dir;
    QString path;

    PhoneBookFile() {
        TDaoDatabase::SetProgramDir(dir.path());
        TDaoDatabase db;
        db.CreateMdbFile(QStringLiteral("Agenda.mdb"));
        db.SetDatabase(QStringLiteral("Agenda.mdb"));
        db.SetConnected(true);
        TDaoTableManager manager(&db);
        manager.TableName = QStringLiteral("AGENDA");
        manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
        manager.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
        // One index on each column, so both prefix searches have one to use.
        manager.IndexDefs().Add(QStringLiteral("PorNome"), QStringLiteral("NOME"), 0);
        manager.IndexDefs().Add(QStringLiteral("PorNumero"), QStringLiteral("NUMERO"), 0);
        manager.BuildTable();
        // Index 0 is Silva; the other eleven are drawn by 1 + random() % 11, so a name is a Silva
        // only when it is rare: about 250 of 100,000.
        static const char* const kNames[] = {"Silva",   "Santos",     "Souza",  "Oliveira",
                                             "Pereira", "Lima",       "Costa",  "Rodrigues",
                                             "Almeida", "Nascimento", "Araujo", "Melo"};
        std::mt19937 random(2024);
        SqliteTransaction transaction(db.CoreDatabase());
        SqliteStatement insert(db.CoreDatabase(), QStringLiteral("INSERT INTO AGENDA VALUES (?1, ?2)"));
        for (int i = 0; i < Rows(); ++i) {
            // One name in 400 is a Silva, one number in 400 a free call.
            const bool rare = random() % 400 == 0;
            // Other numbers are "0", two digits from 11 to 98 and a seven-digit number from
            // 1000000, whose first digit is never 0; "080" followed by it can never read "0800",
            // so only the rare numbers match.
            const QString surname =
                rare ? QStringLiteral("Silva") : QString::fromLatin1(kNames[1 + random() % 11]);
            insert.Bind(0, QStringLiteral("%1 %2").arg(surname).arg(i));
            insert.Bind(1, (random() % 400 == 0 ? QStringLiteral("0800")
                                                : QStringLiteral("0%1").arg(11 + random() % 88)) +
                               QString::number(1000000 + random() % 9000000));
            insert.Execute();
        }
        transaction.Commit();
        path = db.CoreDatabase()->FileName();
    }
};

// Range 0 searches by number, 1 by name. Both sides prepare, step and read column 0 inside their
// timed span on each iteration.
void BM_PrefixSearchAgainstNativeIndex(benchmark::State& state) {
    static PhoneBookFile file;
    const bool byName = state.range(0) != 0;
    const QString jet = byName ? QStringLiteral("select NOME, NUMERO from AGENDA where NOME like 'Silva*'")
                               : QStringLiteral("select NOME, NUMERO from AGENDA where NUMERO like '0800*'");
    const char* native = byName ? "SELECT NOME, NUMERO FROM AGENDA WHERE NOME LIKE 'Silva%'"
                                : "SELECT NOME, NUMERO FROM AGENDA WHERE NUMERO LIKE '0800%'";
    TDaoDatabase db;
    db.SetDatabase(file.path);
    db.SetConnected(true);
    sqlite3* plain = nullptr;
    sqlite3_open_v2(file.path.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    using Clock = std::chrono::steady_clock;
    double layerSeconds = 0;
    double nativeSeconds = 0;
    int layerRows = 0;
    int nativeRows = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The statement lives to the end of the loop body, so what its destruction does falls
        // after t2, outside both timings.
        SqliteStatement statement = db.PrepareSql(jet);
        layerRows = 0;
        while (statement.Step()) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement.Handle(), 0));
            ++layerRows;
        }
        const auto t1 = Clock::now();
        sqlite3_stmt* own = nullptr;
        sqlite3_prepare_v2(plain, native, -1, &own, nullptr);
        nativeRows = 0;
        while (sqlite3_step(own) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(own, 0));
            ++nativeRows;
        }
        sqlite3_finalize(own);
        const auto t2 = Clock::now();
        layerSeconds += std::chrono::duration<double>(t1 - t0).count();
        nativeSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    sqlite3_close(plain);
    // Zero rows found on both sides also counts as an error, since a search that finds nothing
    // would compare nothing.
    if (layerRows != nativeRows || layerRows == 0)
        state.SkipWithError("the layer and the native search disagree");
    const double n = static_cast<double>(state.iterations());
    // The size of the phone book; "found" beside it is the rows that matched.
    state.counters["rows"] = Rows();
    state.counters["found"] = layerRows;
    state.counters["layer_ms"] = 1000 * layerSeconds / n;
    state.counters["native_ms"] = 1000 * nativeSeconds / n;
    ReportRatio(state, "ratio", nativeSeconds > 0 ? layerSeconds / nativeSeconds : 0, 2);
}
// Two runs: 0 by number, 1 by name.
BENCHMARK(BM_PrefixSearchAgainstNativeIndex)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("ByName")
    ->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
