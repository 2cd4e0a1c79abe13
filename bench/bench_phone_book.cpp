// The phone book's tab and page switches on a 10,000-entry "agenda" (RUDAVI_BENCH_ROWS): each switch
// closes the window's query, sets its list and letter lines, reopens it through the Jet dialect layer and
// the table component and reads every listed name and number, as the grid would - against a plain
// SQLite statement loop running the same selection and reading the same rows. The switches walk the 27
// external tabs and the internal page in turn. Counters: ms per switch for each, their ratio (target:
// below 3) and the rows listed per switch.
#include "console/PhoneBook.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTableManager.h"
#include "db/TField.h"

#include "BenchSupport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

using namespace rudavi;

namespace {

int Rows() {
    static const int rows = bench::BenchRows(10000);
    return rows;
}

// Switch s: the external tabs 0..26, then the internal page.
constexpr int kSwitches = kAgendaTabs + 1;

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
        // Initials over the letters in both cases, digits and accented letters; one entry in ten internal.
        const QString initials =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789\u00C9\u00C7");
        for (int i = 0; i < Rows(); ++i) {
            insert.Bind(0, initials[i % initials.size()] + QStringLiteral("nome %1").arg(i));
            insert.Bind(1, QString::number(30000000 + i));
            insert.Bind(2, i % 10 == 0);
            insert.Execute();
        }
        transaction.Commit();
        path = db.CoreDatabase()->FileName();
    }
};

qint64 ReadQuery(TDaoTable& query) {
    TField& name = query.FieldByName(QStringLiteral("NOME"));
    TField& number = query.FieldByName(QStringLiteral("NUMERO"));
    qint64 sum = 0;
    query.First();
    while (!query.Eof()) {
        sum += name.AsString().size() + number.AsString().size() + 1;
        query.Next();
    }
    return sum;
}

qint64 Switch(PhoneBook& book, int s) {
    book.AgendaQuery.Close();
    book.SelectList(s == kAgendaTabs, s);
    book.AgendaQuery.Open();
    return ReadQuery(book.AgendaQuery);
}

QByteArray NativeSql(int s) {
    QByteArray where;
    if (s == kAgendaTabs)
        where = "INTERNO = 1";
    else if (s == 0)
        where = "INTERNO = 0 AND (upper(substr(NOME,1,1)) < 'A' OR upper(substr(NOME,1,1)) > 'Z')";
    else
        where = "INTERNO = 0 AND NOME LIKE '" + QByteArray(1, char('A' + s - 1)) + "%'";
    return "SELECT * FROM agenda WHERE " + where + " ORDER BY NOME";
}

qint64 NativeSwitch(sqlite3* db, int s) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, NativeSql(s).constData(), -1, &statement, nullptr);
    qint64 sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))).size();
        sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))).size() + 1;
    }
    sqlite3_finalize(statement);
    return sum;
}

void BM_PhoneBookSwitches(benchmark::State& state) {
    static AgendaFile file;
    TDaoDatabase db;
    db.SetDatabase(file.path);
    db.SetConnected(true);
    PhoneBook book(db);
    sqlite3* native = nullptr;
    sqlite3_open_v2(file.path.toUtf8().constData(), &native, SQLITE_OPEN_READONLY, nullptr);
    using Clock = std::chrono::steady_clock;
    double bookSeconds = 0;
    double nativeSeconds = 0;
    qint64 switches = 0;
    qint64 rows = 0;
    bool agree = true;
    for (auto _ : state) {
        for (int s = 0; s < kSwitches; ++s) {
            const auto t0 = Clock::now();
            const qint64 bookSum = Switch(book, s);
            rows += book.AgendaQuery.RecordCount();
            const auto t1 = Clock::now();
            const qint64 nativeSum = NativeSwitch(native, s);
            const auto t2 = Clock::now();
            bookSeconds += std::chrono::duration<double>(t1 - t0).count();
            nativeSeconds += std::chrono::duration<double>(t2 - t1).count();
            agree = agree && bookSum == nativeSum;
            ++switches;
        }
    }
    book.AgendaQuery.Close();
    sqlite3_close(native);
    if (!agree) state.SkipWithError("the phone book and the native loop disagree");
    state.counters["entries"] = Rows();
    state.counters["rows_per_switch"] = double(rows) / double(switches);
    state.counters["switch_ms"] = 1000 * bookSeconds / double(switches);
    state.counters["native_ms"] = 1000 * nativeSeconds / double(switches);
    state.counters["ratio"] = nativeSeconds > 0 ? bookSeconds / nativeSeconds : 0;
}
} // namespace

BENCHMARK(BM_PhoneBookSwitches)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
