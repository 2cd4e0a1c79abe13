// The cost of walking a table through the table component: a billing table of RUDAVI_BENCH_ROWS rows
// (default 100,000) opened by TDaoTable and walked with First/Next, reading four fields of each row (a
// date-time, two texts, a number), against the floor of the same work: a bare SQLite loop over the same
// rows that steps them and reads every column's value as stored, as the table takes them in, and sums the
// four (the day taken from the date's text, the texts' lengths, the number). Both run in every iteration,
// timed by the wall clock and by the thread's CPU time. Goals: table ÷ bare loop below 1.5 (wall and CPU), at
// 100,000 rows and at 1,000,000; the memory the open table holds per row ÷ the file's bytes per row, at most
// 1.5. That memory is the heap in use after opening less the heap before, the record blocks a closed table
// left for the next one not counted as before (the table takes them), and those kept still counted as
// after: it counts what the table holds and what is kept for the next open ("kept_MB", part of it).
// BM_OpenTimeByRows opens the table and one of a tenth of its rows: the large one's open time ÷ the small
// one's stays at most 11 (linear in the rows). A further benchmark opens a table of BLOBs with and without
// CacheBlobs; the others edit a row with a large cached BLOB and open the table with a record filter.
#include "db/DaoRecordBlocks.h"
#include "db/DaoTextFunctions.h"
#include "db/DaoTypeMapping.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "support/BillingTable.h"

#include "BenchSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

using namespace rudavi;

namespace {

using bench::BenchRows;
using bench::HeapInUse;
using bench::ReportRatio;
using bench::StatusKilobytes;
using bench::ThreadCpuSeconds;

// The billing table's rows (RUDAVI_BENCH_ROWS).
int Rows() {
    static const int rows = BenchRows(100000);
    return rows;
}

// A billing table of `rows` rows as capture writes them.
void FillBillingTable(TDaoDatabase& db, const QString& table, int rows) {
    test::CreateBillingTable(db, table);
    const QDateTime start(QDate(2004, 1, 1), QTime(0, 0));
    SqliteTransaction transaction(db.CoreDatabase());
    SqliteStatement insert(
        db.CoreDatabase(),
        QStringLiteral("INSERT INTO %1 VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)").arg(table));
    for (int i = 0; i < rows; ++i) {
        insert.Bind(0, QStringLiteral("------X-"));
        insert.Bind(1, QString::number(200 + i % 200));
        insert.Bind(2, QString::number(1 + i % 64));
        insert.Bind(3, start.addSecs(static_cast<qint64>(i) * 78));
        insert.Bind(4, QTime(0, i % 60, (i / 60) % 60));
        insert.Bind(5, i % 256);
        insert.Bind(6, QStringLiteral("0%1").arg(30000000 + i));
        insert.Bind(7, QStringLiteral("---"));
        insert.Execute();
    }
    transaction.Commit();
}

struct BillingFile {
    QTemporaryDir dir;
    QString path;
    qint64 fileBytes = 0; // the file with TBL alone

    BillingFile() {
        TDaoDatabase::SetProgramDir(dir.path());
        TDaoDatabase db;
        db.CreateMdbFile(QStringLiteral("B2004.mdb"));
        db.SetDatabase(QStringLiteral("B2004.mdb"));
        db.SetConnected(true);
        FillBillingTable(db, QStringLiteral("TBL"), Rows());
        path = db.CoreDatabase()->FileName();
        db.CoreDatabase()->Exec(QStringLiteral("VACUUM"));
        fileBytes = QFileInfo(path).size();
        FillBillingTable(db, QStringLiteral("TENTH"), std::max(1, Rows() / 10));
    }
};

BillingFile& File() {
    static BillingFile file;
    return file;
}

// The heap in use less the record blocks kept for the next open: the heap before a table opens.
size_t HeapInUseLessKeptBlocks() {
    return HeapInUse() - DaoRecordBlocks::Current().keptBytes;
}

qint64 WalkTable(TDaoDatabase& db, long& tableKilobytes, double& openSeconds) {
    const size_t before = HeapInUseLessKeptBlocks();
    TDaoTable table;
    table.SetDatabase(&db);
    table.SetTableName(QStringLiteral("TBL"));
    const auto t0 = std::chrono::steady_clock::now();
    table.Open();
    openSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The heap the open table holds (bytes in use after opening less before), and the blocks kept.
    tableKilobytes = static_cast<long>((HeapInUse() - before) / 1024);
    TField& data = table.FieldByName(QStringLiteral("DATA"));
    TField& ramal = table.FieldByName(QStringLiteral("RAMAL"));
    TField& numero = table.FieldByName(QStringLiteral("NUMERO"));
    TField& tempo = table.FieldByName(QStringLiteral("TEMPO"));
    qint64 sum = 0;
    table.First();
    while (!table.Eof()) {
        sum += data.AsDateTime().date().day();
        sum += ramal.AsString().size();
        sum += numero.AsString().size();
        sum += tempo.AsInteger();
        table.Next();
    }
    return sum;
}

// The floor of the table's open and walk: the same rows stepped, every column's value read as stored (as
// the table takes them in), the four values summed.
qint64 WalkNative(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM TBL", -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    qint64 sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_INTEGER)
                benchmark::DoNotOptimize(sqlite3_column_int64(statement, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        }
        // DATA ("YYYY-MM-DD HH:MM:SS": the day is the ninth and tenth characters), RAMAL, NUMERO, TEMPO.
        const auto* date = reinterpret_cast<const char*>(sqlite3_column_text(statement, 4));
        sum += (date[8] - '0') * 10 + (date[9] - '0');
        sum += sqlite3_column_bytes(statement, 2);
        sum += sqlite3_column_bytes(statement, 7);
        sum += sqlite3_column_int(statement, 6);
    }
    sqlite3_finalize(statement);
    return sum;
}

void BM_WalkTableAgainstNative(benchmark::State& state) {
    BillingFile& file = File();
    TDaoDatabase db;
    db.SetDatabase(file.path);
    db.SetConnected(true);
    sqlite3* native = nullptr;
    sqlite3_open_v2(file.path.toUtf8().constData(), &native, SQLITE_OPEN_READONLY, nullptr);
    double tableSeconds = 0, nativeSeconds = 0, tableCpu = 0, nativeCpu = 0;
    qint64 tableSum = 0;
    qint64 nativeSum = 0;
    long tableKilobytes = 0;
    double openSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = ThreadCpuSeconds();
        tableSum = WalkTable(db, tableKilobytes, openSeconds);
        const auto t1 = Clock::now();
        const double c1 = ThreadCpuSeconds();
        nativeSum = WalkNative(native);
        const auto t2 = Clock::now();
        const double c2 = ThreadCpuSeconds();
        tableSeconds += std::chrono::duration<double>(t1 - t0).count();
        nativeSeconds += std::chrono::duration<double>(t2 - t1).count();
        tableCpu += c1 - c0;
        nativeCpu += c2 - c1;
    }
    sqlite3_close(native);
    if (tableSum != nativeSum) state.SkipWithError("the table and the native loop disagree");
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = Rows();
    state.counters["table_ms"] = 1000 * tableSeconds / n;
    state.counters["open_ms"] = 1000 * openSeconds / n;
    state.counters["native_ms"] = 1000 * nativeSeconds / n;
    state.counters["table_cpu_ms"] = 1000 * tableCpu / n;
    state.counters["native_cpu_ms"] = 1000 * nativeCpu / n;
    ReportRatio(state, "ratio", nativeSeconds > 0 ? tableSeconds / nativeSeconds : 0, 1.5);
    ReportRatio(state, "cpu_ratio", nativeCpu > 0 ? tableCpu / nativeCpu : 0, 1.5);
    state.counters["open_table_MB"] = tableKilobytes / 1024.0;
    state.counters["kept_MB"] = static_cast<double>(DaoRecordBlocks::Current().keptBytes) / 1048576.0;
    state.counters["table_B_per_row"] = tableKilobytes * 1024.0 / Rows();
    state.counters["file_B_per_row"] = static_cast<double>(file.fileBytes) / Rows();
    ReportRatio(state, "memory_ratio", file.fileBytes > 0 ? tableKilobytes * 1024.0 / file.fileBytes : 0,
                1.5);
    state.counters["peak_MB"] = StatusKilobytes("VmHWM:") / 1024.0;
}
BENCHMARK(BM_WalkTableAgainstNative)->Unit(benchmark::kMillisecond);

// The open time of the billing table against that of a table of a tenth of its rows (CPU time of the
// thread): linear in the rows, the ratio stays near 10; the goal is at most 11.
void BM_OpenTimeByRows(benchmark::State& state) {
    BillingFile& file = File();
    TDaoDatabase db;
    db.SetDatabase(file.path);
    db.SetConnected(true);
    double largeCpu = 0, smallCpu = 0;
    for (auto _ : state) {
        for (const char* name : {"TBL", "TENTH"}) {
            TDaoTable table;
            table.SetDatabase(&db);
            table.SetTableName(QString::fromLatin1(name));
            const double c0 = ThreadCpuSeconds();
            table.Open();
            (name[0] == 'T' && name[1] == 'B' ? largeCpu : smallCpu) += ThreadCpuSeconds() - c0;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = Rows();
    state.counters["open_cpu_ms"] = 1000 * largeCpu / n;
    state.counters["tenth_open_cpu_ms"] = 1000 * smallCpu / n;
    ReportRatio(state, "ratio", smallCpu > 0 ? largeCpu / smallCpu : 0, 11);
}
BENCHMARK(BM_OpenTimeByRows)->Unit(benchmark::kMillisecond);

// A table with a 4 KB BLOB in each of 2,000 rows (a fiftieth of RUDAVI_BENCH_ROWS), opened with and
// without CacheBlobs: the memory the open table holds (uncached BLOBs stay in the file) and the time to
// open it and read every BLOB once.
constexpr int kPhotoBytes = 4096;

int PhotoRows() {
    return std::max(1, Rows() / 50);
}

struct PhotoFile {
    QTemporaryDir dir;
    QString path;

    PhotoFile() {
        TDaoDatabase::SetProgramDir(dir.path());
        TDaoDatabase db;
        db.CreateMdbFile(QStringLiteral("Fotos.mdb"));
        db.SetDatabase(QStringLiteral("Fotos.mdb"));
        db.SetConnected(true);
        TDaoTableManager manager(&db);
        manager.TableName = QStringLiteral("FOTOS");
        manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
        manager.FieldDefs().Add(QStringLiteral("FOTO"), ftBlob);
        manager.BuildTable();
        SqliteTransaction transaction(db.CoreDatabase());
        SqliteStatement insert(db.CoreDatabase(), QStringLiteral("INSERT INTO FOTOS VALUES (?1, ?2)"));
        for (int i = 0; i < PhotoRows(); ++i) {
            insert.Bind(0, QStringLiteral("Ramal %1").arg(i));
            insert.Bind(1, QByteArray(kPhotoBytes, static_cast<char>(i)));
            insert.Execute();
        }
        transaction.Commit();
        path = db.CoreDatabase()->FileName();
    }
};

void BM_OpenTableWithBlobs(benchmark::State& state) {
    static PhotoFile file;
    const bool cached = state.range(0) != 0;
    TDaoDatabase db;
    db.SetDatabase(file.path);
    db.SetConnected(true);
    long tableKilobytes = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const size_t before = HeapInUseLessKeptBlocks();
        TDaoTable table;
        table.SetDatabase(&db);
        table.SetTableName(QStringLiteral("FOTOS"));
        table.SetCacheBlobs(cached);
        table.Open();
        tableKilobytes = static_cast<long>((HeapInUse() - before) / 1024);
        TField& photo = table.FieldByName(QStringLiteral("FOTO"));
        bytes = 0;
        for (table.First(); !table.Eof(); table.Next()) bytes += photo.AsBytes().size();
    }
    if (bytes != static_cast<qint64>(PhotoRows()) * kPhotoBytes) state.SkipWithError("BLOBs read short");
    state.counters["open_table_MB"] = tableKilobytes / 1024.0;
}
BENCHMARK(BM_OpenTableWithBlobs)->Arg(0)->Arg(1)->ArgName("CacheBlobs")->Unit(benchmark::kMillisecond);

// One row with a 2 MB BLOB, cached (CacheBlobs), edited 1,000 times - a text field changed and posted -
// as a form that keeps a photo on screen while the user edits its record. Each edit reads the row again
// (when it begins and after the post), so the open table's memory must not grow with the edits: the
// counters give the heap the open table holds after opening, its largest value after any post and the
// ratio of the two (target: below 2), with SQLite's own heap (its page cache) apart. Under
// AddressSanitizer, whose allocator maps every 2 MB block afresh, 50 edits keep the run short.
constexpr int kEdits = bench::kUnderAddressSanitizer ? 50 : 1000;
constexpr int kPortraitBytes = 2 * 1024 * 1024;

struct PortraitFile {
    QTemporaryDir dir;
    QString path;

    PortraitFile() {
        TDaoDatabase::SetProgramDir(dir.path());
        TDaoDatabase db;
        db.CreateMdbFile(QStringLiteral("Retrato.mdb"));
        db.SetDatabase(QStringLiteral("Retrato.mdb"));
        db.SetConnected(true);
        TDaoTableManager manager(&db);
        manager.TableName = QStringLiteral("RETRATO");
        manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
        manager.FieldDefs().Add(QStringLiteral("FOTO"), ftBlob);
        manager.BuildTable();
        SqliteStatement insert(db.CoreDatabase(), QStringLiteral("INSERT INTO RETRATO VALUES (?1, ?2)"));
        insert.Bind(0, QStringLiteral("Portaria"));
        QByteArray portrait(kPortraitBytes, '\0');
        for (int i = 0; i < portrait.size(); ++i) portrait[i] = static_cast<char>(i * 7);
        insert.Bind(1, portrait);
        insert.Execute();
        path = db.CoreDatabase()->FileName();
    }
};

void BM_EditRowWithCachedBlob(benchmark::State& state) {
    static PortraitFile file;
    TDaoDatabase db;
    db.SetDatabase(file.path);
    db.SetConnected(true);
    // The figures are about the table's memory, not the disk: no wait for the disk at each post, and a
    // page cache that holds the whole BLOB (with SQLite's default of 2 MB each post reads it from the file
    // again, some forty times slower).
    db.CoreDatabase()->Exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db.CoreDatabase()->Exec(QStringLiteral("PRAGMA cache_size = -8000"));
    // The heap the table holds: the process's heap less SQLite's own (its page cache fills as it likes).
    const auto tableHeap = [] {
        return static_cast<double>(HeapInUse()) - static_cast<double>(sqlite3_memory_used());
    };
    double openMegabytes = 0;
    double peakMegabytes = 0;
    double lastMegabytes = 0;
    for (auto _ : state) {
        // Blocks kept from earlier tables are the table's once it takes them: counted from the start.
        const double before = tableHeap() - static_cast<double>(DaoRecordBlocks::Current().keptBytes);
        TDaoTable table;
        table.SetDatabase(&db);
        table.SetTableName(QStringLiteral("RETRATO"));
        table.SetCacheBlobs(true);
        table.Open();
        const double afterOpen = tableHeap() - before;
        double peak = afterOpen;
        TField& nome = table.FieldByName(QStringLiteral("NOME"));
        for (int i = 0; i < kEdits; ++i) {
            table.Edit();
            nome.SetValue(QStringLiteral("Portaria %1").arg(i));
            table.Post();
            peak = std::max(peak, tableHeap() - before);
        }
        if (table.FieldByName(QStringLiteral("FOTO")).AsBytes().size() != kPortraitBytes)
            state.SkipWithError("the BLOB read back short");
        openMegabytes = afterOpen / 1048576.0;
        peakMegabytes = peak / 1048576.0;
        lastMegabytes = (tableHeap() - before) / 1048576.0;
    }
    state.counters["edits"] = kEdits;
    state.counters["open_table_MB"] = openMegabytes;
    state.counters["peak_table_MB"] = peakMegabytes;
    state.counters["last_table_MB"] = lastMegabytes;
    ReportRatio(state, "peak_over_open", openMegabytes > 0 ? peakMegabytes / openMegabytes : 0, 2);
    state.counters["sqlite_MB"] = static_cast<double>(sqlite3_memory_used()) / 1048576.0;
}
BENCHMARK(BM_EditRowWithCachedBlob)->Unit(benchmark::kMillisecond)->Iterations(1);

// The billing table opened with a record filter of the program's own that rejects every other row (odd
// TEMPO), against the same table opened without it. The rows left out go in one pass; the counters give
// both open times and their ratio (target: below 1.5).
void BM_OpenWithRecordFilter(benchmark::State& state) {
    BillingFile& file = File();
    TDaoDatabase db;
    db.SetDatabase(file.path);
    db.SetConnected(true);
    using Clock = std::chrono::steady_clock;
    double plainSeconds = 0;
    double filteredSeconds = 0;
    int plainRows = 0;
    int filteredRows = 0;
    for (auto _ : state) {
        {
            TDaoTable table;
            table.SetDatabase(&db);
            table.SetTableName(QStringLiteral("TBL"));
            const auto t0 = Clock::now();
            table.Open();
            plainSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            plainRows = table.RecordCount();
        }
        {
            TDaoTable table;
            table.SetDatabase(&db);
            table.SetTableName(QStringLiteral("TBL"));
            table.SetOnFilterRecord([](TDataSet& dataSet, bool& accept) {
                accept = dataSet.FieldByName(QStringLiteral("TEMPO")).AsInteger() % 2 == 0;
            });
            table.SetFiltered(true);
            const auto t0 = Clock::now();
            table.Open();
            filteredSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            filteredRows = table.RecordCount();
        }
    }
    if (filteredRows != (plainRows + 1) / 2) state.SkipWithError("the filter kept the wrong rows");
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = plainRows;
    state.counters["kept"] = filteredRows;
    state.counters["plain_open_ms"] = 1000 * plainSeconds / n;
    state.counters["filtered_open_ms"] = 1000 * filteredSeconds / n;
    ReportRatio(state, "ratio", plainSeconds > 0 ? filteredSeconds / plainSeconds : 0, 1.5);
}
BENCHMARK(BM_OpenWithRecordFilter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
