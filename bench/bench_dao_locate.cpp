// The cost of Locate: one redraw of the extensions window in list mode looks up the name of each of its
// 201 extensions in the phone book, a case-insensitive Locate of NUMERO in a 10,000-row "agenda" opened
// by the table component. The same 201 look-ups through one prepared SQLite statement (NUMERO is a
// NOCASE column, as every text column) run beside it. The counters give both times and their ratio
// (target: below 3, the goal of the table walk).
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"

#include "BenchSupport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

using namespace rudavi;

namespace {

constexpr int kLookups = 201;

int Rows() {
    static const int rows = bench::BenchRows(10000);
    return rows;
}

struct AgendaFile {
    QTemporaryDir dir;
    QString path;

    AgendaFile() {
        TDaoDatabase::SetProgramDir(dir.path());
        TDaoDatabase db;
        db.CreateMdbFile(QStringLiteral("rudavi.mdb"));
        db.SetDatabase(QStringLiteral("rudavi.mdb"));
        db.SetConnected(true);
        TDaoTableManager manager(&db);
        manager.TableName = QStringLiteral("agenda");
        manager.FieldDefs().Add(QStringLiteral("AGENDANO"), ftAutoInc);
        manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
        manager.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
        manager.FieldDefs().Add(QStringLiteral("INTERNO"), ftBoolean);
        manager.BuildTable();
        SqliteTransaction transaction(db.CoreDatabase());
        SqliteStatement insert(
            db.CoreDatabase(),
            QStringLiteral("INSERT INTO agenda (NOME, NUMERO, INTERNO) VALUES (?1, ?2, ?3)"));
        for (int i = 0; i < Rows(); ++i) {
            insert.Bind(0, QStringLiteral("Ramal %1").arg(i));
            insert.Bind(1, QString::number(2000 + i));
            insert.Bind(2, i % 3 == 0);
            insert.Execute();
        }
        transaction.Commit();
        path = db.CoreDatabase()->FileName();
    }
};

// The extensions of the window: spread over the whole phone book, the last one not in it.
QString Extension(int k) {
    return QString::number(2000 + k * (Rows() / (kLookups - 1)));
}

void BM_LocateAgainstNative(benchmark::State& state) {
    static AgendaFile file;
    TDaoDatabase db;
    db.SetDatabase(file.path);
    db.SetConnected(true);
    TDaoTable table;
    table.SetDatabase(&db);
    table.SetTableName(QStringLiteral("agenda"));
    table.Open();
    TField& nome = table.FieldByName(QStringLiteral("NOME"));
    // On the same connection, so that it compares NUMERO with the same NOCASE collation.
    sqlite3_stmt* native = nullptr;
    sqlite3_prepare_v2(db.CoreDatabase()->Handle(), "SELECT NOME FROM agenda WHERE NUMERO = ?1 LIMIT 1", -1,
                       &native, nullptr);
    using Clock = std::chrono::steady_clock;
    double tableSeconds = 0;
    double nativeSeconds = 0;
    qint64 tableSum = 0;
    qint64 nativeSum = 0;
    for (auto _ : state) {
        tableSum = 0;
        nativeSum = 0;
        const auto t0 = Clock::now();
        for (int k = 0; k < kLookups; ++k)
            if (table.Locate(QStringLiteral("NUMERO"), Extension(k), TDaoTable::loCaseInsensitive))
                tableSum += nome.AsString().size();
        const auto t1 = Clock::now();
        for (int k = 0; k < kLookups; ++k) {
            const QByteArray key = Extension(k).toUtf8();
            sqlite3_bind_text(native, 1, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(native) == SQLITE_ROW)
                nativeSum +=
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(native, 0))).size();
            sqlite3_reset(native);
        }
        const auto t2 = Clock::now();
        tableSeconds += std::chrono::duration<double>(t1 - t0).count();
        nativeSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    sqlite3_finalize(native);
    if (tableSum != nativeSum || tableSum == 0)
        state.SkipWithError("the table and the native statement disagree");
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = Rows();
    state.counters["lookups"] = kLookups;
    state.counters["table_ms"] = 1000 * tableSeconds / n;
    state.counters["native_ms"] = 1000 * nativeSeconds / n;
    state.counters["ratio"] = nativeSeconds > 0 ? tableSeconds / nativeSeconds : 0;
}
BENCHMARK(BM_LocateAgainstNative)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
