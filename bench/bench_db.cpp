// The cost of the Jet dialect layer on a month's billing query: a 100,000-row billing table (the eight
// fields of a call record, three months of calls) read once through TDaoDatabase with the Jet text the
// billing views write (LIKE with "*", UCASE(MID(...))), and once with the same query written natively for
// a plain SQLite connection. Both run in every iteration; the counters give each time and their ratio,
// which must stay below 1.5.
#include "db/DaoTypeMapping.h"
#include "db/JetSqlRunner.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "support/BillingTable.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <sqlite3.h>

using namespace rudavi;

namespace {

constexpr int kRows = 100000;

const QString kJetQuery = QStringLiteral("select * from TBL\r\n"
                                         "where (DATA >= :Ini) and (DATA <= :Fim)\r\n"
                                         "and (UCASE(MID(FLAG, 7, 1)) = '-')\r\n"
                                         "and (NUMERO like \"0*\") \r\n");
const char* const kNativeQuery = "SELECT * FROM TBL WHERE (DATA >= ?1) AND (DATA <= ?2) "
                                 "AND (upper(substr(FLAG, 7, 1)) = '-') AND (NUMERO LIKE '0%')";
const QDateTime kIni(QDate(2004, 2, 1), QTime(0, 0));
const QDateTime kFim(QDate(2004, 2, 29), QTime(23, 59));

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

        std::mt19937 random(2004);
        auto pick = [&random](int below) {
            return static_cast<int>(random() % static_cast<unsigned>(below));
        };
        const QDateTime start(QDate(2004, 1, 1), QTime(0, 0));
        SqliteTransaction transaction(db.CoreDatabase());
        SqliteStatement insert(db.CoreDatabase(),
                               QStringLiteral("INSERT INTO TBL VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
        for (int i = 0; i < kRows; ++i) {
            QString flag(8, QLatin1Char('-'));
            const int direction = pick(4);
            if (direction == 1) flag[6] = QLatin1Char('X');
            if (direction == 2) flag[6] = QLatin1Char('x');
            if (pick(10) == 0) flag[5] = QLatin1Char('X');
            QString numero = pick(5) < 2 ? QStringLiteral("0") : QString();
            while (numero.size() < 8 + pick(4)) numero += QChar(u'0' + pick(10));
            insert.Bind(0, flag);
            insert.Bind(1, QString::number(200 + pick(200)));
            insert.Bind(2, QString::number(1 + pick(64)));
            insert.Bind(3, start.addSecs(static_cast<qint64>(i) * 78)); // 100,000 calls over three months
            insert.Bind(4, QTime(0, pick(60), pick(60)));
            insert.Bind(5, direction ? pick(256) : 0);
            insert.Bind(6, numero);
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

void BM_MonthQueryLayerAgainstNative(benchmark::State& state) {
    BillingFile& file = File();
    TDaoDatabase db;
    db.SetDatabase(file.path);
    db.SetConnected(true);
    sqlite3* native = nullptr;
    sqlite3_open_v2(file.path.toUtf8().constData(), &native, SQLITE_OPEN_READONLY, nullptr);
    double layerSeconds = 0;
    double nativeSeconds = 0;
    int layerRows = 0;
    int nativeRows = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        layerRows = LayerQuery(db);
        const auto t1 = Clock::now();
        nativeRows = NativeQuery(native);
        const auto t2 = Clock::now();
        layerSeconds += std::chrono::duration<double>(t1 - t0).count();
        nativeSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    sqlite3_close(native);
    if (layerRows != nativeRows) state.SkipWithError("the layer and the native query disagree");
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = layerRows;
    state.counters["layer_ms"] = 1000 * layerSeconds / n;
    state.counters["native_ms"] = 1000 * nativeSeconds / n;
    state.counters["ratio"] = nativeSeconds > 0 ? layerSeconds / nativeSeconds : 0;
}
BENCHMARK(BM_MonthQueryLayerAgainstNative)->Unit(benchmark::kMillisecond);

void BM_TranslateBillingQuery(benchmark::State& state) {
    const QString text =
        kJetQuery + QStringLiteral("and (((UCASE(MID(FLAG, 7, 1)) = '-') and NUMERO like \"0*\") or "
                                   "((UCASE(MID(FLAG, 7, 1)) = 'X') and NUMERO not like \"11*\")) ");
    for (auto _ : state) benchmark::DoNotOptimize(TranslateJetSql(text));
}
BENCHMARK(BM_TranslateBillingQuery);

} // namespace

BENCHMARK_MAIN();
