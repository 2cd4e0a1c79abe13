// The import of an older installation's billing table: RUDAVI_BENCH_ROWS rows (default 100,000) read from
// an in-memory reader, converted and appended through the billing table component into a new yearly
// file, against a plain SQLite insert loop of the same converted rows (their stored texts made before the
// clock starts) in one transaction into a table of the same shape ("ratio", wall and the thread's CPU
// time). Five iterations (one under AddressSanitizer), the two sides taking turns at going first; the
// figures are over all of them. Goal: under 1.2 at 100,000 rows. "longest_block_ms": the longest stretch
// of the import with no turn of the event loop nor gauge step, over all iterations (the last slice with
// the commit, as a rule); "longest_slice_ms" the longest whole slice between two turns.
// RUDAVI_BENCH_SLICE sets the rows per slice (a number past the rows: the table written in one go).
//
// BM_ImportAMillionRowsFromTheReaderProgram: a table of RUDAVI_BENCH_BIG_ROWS rows (default 1,000,000;
// 100,000 under AddressSanitizer) read from the stand-in reader program in a child process, counted and
// copied as the window does it: "peak_growth_MB", the program's peak resident memory above what it held
// before the import (goal: under 50 MB; the rows wait in the import's staging file, not in memory),
// "after_MB" what it still holds above that once the import is over, "reading_MB" the most it held while
// the rows were read (sampled every 50,000 rows), and the rows per second. Under
// AddressSanitizer its allocator and shadow memory count too: run with ASAN_OPTIONS=quarantine_size_mb=0.
#include "billing/BillingFiles.h"
#include "billing/ChildOlderDatabaseReader.h"
#include "billing/FakeOlderDatabaseReader.h"
#include "billing/OlderBillingImport.h"
#include "billing/ReaderScript.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

using namespace rudavi;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void BM_ImportOlderTable(benchmark::State& state) {
    // Under AddressSanitizer (scripts/test's one brief run) a tenth of the rows takes every step.
    const int rows = static_cast<int>(bench::BenchRows(bench::kUnderAddressSanitizer ? 10000 : 100000));
    test::FakeOlderDatabaseReader reader;
    test::FakeOlderTable table{QStringLiteral("janeiro"), test::OlderBillingColumns(), {}};
    table.rows.reserve(rows);
    for (int i = 0; i < rows; ++i)
        table.rows.push_back(
            {i % 7 == 0 ? 4 : 0x82, i % 7 == 0 ? QStringLiteral("-") : QString::number(200 + i % 64),
             QString::number(1 + i % 30), QDateTime(QDate(2009, 1, 1), QTime(0, 0)).addSecs(i * 26),
             QDateTime(QDate(1899, 12, 30), QTime(0, i % 60, (i / 60) % 60)),
             QString::number(i % 200) + QStringLiteral("s"), QString::number(i % 999),
             QStringLiteral("---")});
    reader.files[QStringLiteral("Bil2009.mdb")] = {std::move(table)};

    // The converted rows as the plain loop binds them: texts as stored.
    std::vector<std::pair<QString, QString>> stamps;
    stamps.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        stamps.emplace_back(QDateTime(QDate(2009, 1, 1), QTime(0, 0))
                                .addSecs(i * 26)
                                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            QTime(0, i % 60, (i / 60) % 60).toString(QStringLiteral("1899-12-30 HH:mm:ss")));
    double importSeconds = 0, nativeSeconds = 0, importCpu = 0, nativeCpu = 0, longestBlock = 0;
    double longestSlice = 0;
    int iteration = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        // The import through the table component into a new yearly file.
        auto importRows = [&] {
            TDaoDatabase dbBilhete;
            TDaoTable bilheteT;
            bilheteT.SetDatabase(&dbBilhete);
            OlderBillingImport import(reader, dir.path(), dbBilhete, bilheteT);
            const auto t0 = Clock::now();
            const double c0 = bench::ThreadCpuSeconds();
            // The stretches between two chances for the events: a turn between two slices, a gauge
            // step (after each row read, after each slice and after the commit), the end.
            auto mark = t0;
            std::optional<Clock::time_point> lastTurn;
            auto step = [&] {
                const auto now = Clock::now();
                longestBlock = std::max(longestBlock, std::chrono::duration<double>(now - mark).count());
                mark = now;
            };
            if (const char* slice = std::getenv("RUDAVI_BENCH_SLICE"); slice && *slice)
                import.SetRowsPerSlice(std::atoi(slice));
            import.SetBetweenSlices([&] {
                step();
            if (lastTurn)
                longestSlice =
                    std::max(longestSlice, std::chrono::duration<double>(mark - *lastTurn).count());
            lastTurn = mark;
            });
        OlderImportFailure failure;
        if (!import.Copy(
                {QStringLiteral("Bil2009.mdb:janeiro")}, [&](qint64) { step(); }, &failure)) {
            state.SkipWithError(failure.reason.toStdString().c_str());
            return false;
        }
        step();
        importSeconds += Seconds(t0);
        importCpu += bench::ThreadCpuSeconds() - c0;
        return true;
    };
    // The same converted rows, one bound insert each, in one transaction.
    auto insertRows = [&] {
        TDaoDatabase plain;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("PLAIN.mdb"));
        plain.CreateMdbFile(path);
        plain.SetDatabase(path);
        plain.SetConnected(true);
        TDaoTable maker;
        maker.SetDatabase(&plain);
        maker.SetTableName(QStringLiteral("janeiro"));
        AddBillingFieldDefs(maker.FieldDefs);
        AddBillingIndexDefs(maker.IndexDefs);
        maker.CreateTable();
        const auto t0 = Clock::now();
        const double c0 = bench::ThreadCpuSeconds();
        {
            SqliteTransaction transaction(plain.CoreDatabase());
            SqliteStatement insert(
                plain.CoreDatabase(),
                QStringLiteral("INSERT INTO janeiro VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
            for (int i = 0; i < rows; ++i) {
                insert.Bind(0, QStringLiteral("X-----X-"));
                insert.Bind(1, QString::number(200 + i % 64));
                insert.Bind(2, QString::number(1 + i % 30));
                insert.Bind(3, stamps[static_cast<size_t>(i)].first);
                insert.Bind(4, stamps[static_cast<size_t>(i)].second);
                insert.Bind(5, i % 200);
                insert.Bind(6, QString::number(i % 999));
                insert.Bind(7, QStringLiteral("---"));
                insert.Execute();
                insert.Reset();
            }
            transaction.Commit();
        }
        nativeSeconds += Seconds(t0);
        nativeCpu += bench::ThreadCpuSeconds() - c0;
    };
    // The two take turns at going first, so that neither has the other's warm caches every time.
    if (iteration++ % 2 == 0) {
        if (!importRows()) return;
        insertRows();
    } else {
        insertRows();
        if (!importRows()) return;
    }
}
const double n = static_cast<double>(state.iterations());
state.counters["rows"] = rows;
state.counters["import_ms"] = 1000 * importSeconds / n;
state.counters["native_ms"] = 1000 * nativeSeconds / n;
state.counters["longest_block_ms"] = 1000 * longestBlock;
state.counters["longest_slice_ms"] = 1000 * longestSlice;
bench::ReportRatio(state, "ratio", nativeSeconds > 0 ? importSeconds / nativeSeconds : 0, 1.2);
bench::ReportRatio(state, "cpu_ratio", nativeCpu > 0 ? importCpu / nativeCpu : 0, 1.2);
}
BENCHMARK(BM_ImportOlderTable)
    ->Iterations(bench::kUnderAddressSanitizer ? 1 : 5)
    ->Unit(benchmark::kMillisecond);

// Forgets the peak resident size so far: VmHWM counts from here.
void ResetPeakResidentSize() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void BM_ImportAMillionRowsFromTheReaderProgram(benchmark::State& state) {
    qint64 rows = bench::kUnderAddressSanitizer ? 100000 : 1000000;
    if (const char* env = std::getenv("RUDAVI_BENCH_BIG_ROWS"); env && std::atoll(env) > 0)
        rows = std::atoll(env);
    QTemporaryDir dir;
    const QString older = QDir(dir.path()).filePath(QStringLiteral("Bil2009.mdb"));
    if (!test::WriteReaderScript(older, "janeiro " + QByteArray::number(rows) + "\n", 64)) {
        state.SkipWithError("the stand-in reader's script cannot be written");
        return;
    }
    LangText lang(ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0);
    double growth = 0, after = 0, seconds = 0, reading = 0;
    for (auto _ : state) {
        QFile::remove(QDir(dir.path()).filePath(QStringLiteral("B2009.mdb")));
        bench::ReleaseFreedHeap();
        ResetPeakResidentSize();
        const long idle = bench::StatusKilobytes("VmRSS:");
        const auto t0 = Clock::now();
        long readPeak = 0;
        {
            ChildOlderDatabaseReader reader(OlderReaderProgram{.program = QStringLiteral(FAKE_MDB_READER)},
                                            lang);
            TDaoDatabase database;
            TDaoTable table;
            table.SetDatabase(&database);
            OlderBillingImport import(reader, dir.path(), database, table);
            const QStringList chosen{QStringLiteral("Bil2009.mdb:janeiro")};
            OlderImportFailure failure;
            // The resident size above idle while the rows are read into the staging file (sampled).
            long n = 0;
            bool readDone = false;
            auto progress = [&](qint64 copied) {
                if (++n % 50000 != 0 && copied != rows) return;
                if (!readDone) readPeak = std::max(readPeak, bench::StatusKilobytes("VmRSS:") - idle);
                if (copied == rows) readDone = true;
            };
            if (import.CountRows(chosen, &failure) != rows || !import.Copy(chosen, progress, &failure) ||
                import.Imported().size() != 1 || import.Imported()[0].rows != rows) {
                state.SkipWithError(("the import stopped: " + failure.reason).toStdString().c_str());
                return;
            }
        }
        seconds += Seconds(t0);
        reading = std::max(reading, readPeak / 1024.0);
        growth = std::max(growth, (bench::StatusKilobytes("VmHWM:") - idle) / 1024.0);
        bench::ReleaseFreedHeap();
        after = std::max(after, (bench::StatusKilobytes("VmRSS:") - idle) / 1024.0);
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_growth_MB"] = growth;
    state.counters["peak_growth_MB_goal"] = 50;
    state.counters["after_MB"] = after;
    state.counters["reading_MB"] = reading;
    state.counters["rows_per_s"] = seconds > 0 ? double(rows) * double(state.iterations()) / seconds : 0;
}
BENCHMARK(BM_ImportAMillionRowsFromTheReaderProgram)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The reader program runs as a child process, watched from an event loop.
    QCoreApplication app(argc, argv);
    return rudavi::bench::RunBenchmarks(argc, argv);
}
