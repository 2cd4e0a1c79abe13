// The cost of walking a table through the table component: a 100,000-row billing table opened by
// TDaoTable and walked with First/Next, reading four fields of each row (a date-time, two texts, a
// number), against the same rows read by a plain SQLite statement loop that makes the same four values
// (QDateTime, QString, QString, int) from the columns. Both run in every iteration; the counters give
// each time (and the table's open time apart), their ratio (target: below 3) and the memory the open
// table holds (heap in use after opening less before) and the process's peak resident size. A second
// benchmark opens a table of BLOBs with and without CacheBlobs.
#include "db/DaoTextFunctions.h"
#include "db/DaoTypeMapping.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "support/BillingTable.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <sqlite3.h>

using namespace rudavi;

namespace {

constexpr int kRows = 100000;

// Resident memory of the process in kilobytes, and its peak.
long StatusKilobytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(strlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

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
        const QDateTime start(QDate(2004, 1, 1), QTime(0, 0));
        SqliteTransaction transaction(db.CoreDatabase());
        SqliteStatement insert(db.CoreDatabase(),
                               QStringLiteral("INSERT INTO TBL VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
        for (int i = 0; i < kRows; ++i) {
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
        path = db.CoreDatabase()->FileName();
    }
};

BillingFile& File() {
    static BillingFile file;
    return file;
}

qint64 WalkTable(TDaoDatabase& db, long& tableKilobytes, double& openSeconds) {
    const auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd; // small blocks and mapped ones
    };
    const size_t before = heapInUse();
    TDaoTable table;
    table.SetDatabase(&db);
    table.SetTableName(QStringLiteral("TBL"));
    const auto t0 = std::chrono::steady_clock::now();
    table.Open();
    openSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The heap the open table holds (bytes in use after opening less before).
    tableKilobytes = static_cast<long>((heapInUse() - before) / 1024);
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

qint64 WalkNative(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT DATA, RAMAL, NUMERO, TEMPO FROM TBL", -1, &statement, nullptr);
    qint64 sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* date = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sum += DateTimeFromStoredText(QString::fromUtf8(date)).date().day();
        sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))).size();
        sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))).size();
        sum += sqlite3_column_int(statement, 3);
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
    double tableSeconds = 0;
    double nativeSeconds = 0;
    qint64 tableSum = 0;
    qint64 nativeSum = 0;
    long tableKilobytes = 0;
    double openSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        tableSum = WalkTable(db, tableKilobytes, openSeconds);
        const auto t1 = Clock::now();
        nativeSum = WalkNative(native);
        const auto t2 = Clock::now();
        tableSeconds += std::chrono::duration<double>(t1 - t0).count();
        nativeSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    sqlite3_close(native);
    if (tableSum != nativeSum) state.SkipWithError("the table and the native loop disagree");
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = kRows;
    state.counters["table_ms"] = 1000 * tableSeconds / n;
    state.counters["open_ms"] = 1000 * openSeconds / n;
    state.counters["native_ms"] = 1000 * nativeSeconds / n;
    state.counters["ratio"] = nativeSeconds > 0 ? tableSeconds / nativeSeconds : 0;
    state.counters["open_table_MB"] = tableKilobytes / 1024.0;
    state.counters["peak_MB"] = StatusKilobytes("VmHWM:") / 1024.0;
}
BENCHMARK(BM_WalkTableAgainstNative)->Unit(benchmark::kMillisecond);

// A table with a 4 KB BLOB in each of 2,000 rows, opened with and without CacheBlobs: the memory the open
// table holds (uncached BLOBs stay in the file) and the time to open it and read every BLOB once.
constexpr int kPhotoRows = 2000;
constexpr int kPhotoBytes = 4096;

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
        for (int i = 0; i < kPhotoRows; ++i) {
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
        const struct mallinfo2 before = mallinfo2();
        TDaoTable table;
        table.SetDatabase(&db);
        table.SetTableName(QStringLiteral("FOTOS"));
        table.SetCacheBlobs(cached);
        table.Open();
        const struct mallinfo2 after = mallinfo2();
        tableKilobytes = static_cast<long>(
            (after.uordblks + after.hblkhd - before.uordblks - before.hblkhd) / 1024);
        TField& photo = table.FieldByName(QStringLiteral("FOTO"));
        bytes = 0;
        for (table.First(); !table.Eof(); table.Next()) bytes += photo.AsBytes().size();
    }
    if (bytes != static_cast<qint64>(kPhotoRows) * kPhotoBytes) state.SkipWithError("BLOBs read short");
    state.counters["open_table_MB"] = tableKilobytes / 1024.0;
}
BENCHMARK(BM_OpenTableWithBlobs)->Arg(0)->Arg(1)->ArgName("CacheBlobs")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
