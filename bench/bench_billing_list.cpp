// The billing list window's fill against the floor of the same work without a window:
//
// - BM_BillingListFill: TBilhetagem::FillBillingList over a month of RUDAVI_BENCH_ROWS calls (default
//   50,000), lines and totals shown, against a bare walk of the same billing query through the table
//   component with every row made into its call-record line and dropped. Goal: "ratio" under 2. The
//   memory: the bare walk holds the query's rows while it runs ("rows_MB", the heap the open query
//   takes); the window holds them too while it fills, plus its lines ("lines_MB", what the shown list
//   keeps). Goal: "mem_ratio" = (rows + lines) / rows under 2. The rows count the record blocks kept for
//   the next open ("kept_MB") as the query's.
#include "billing/BillingQuery.h"
#include "billing/BillingWindowHost.h"
#include "billing/CallRecordLine.h"
#include "billing/TBilhetagem.h"
#include "billing/TConvBilhete.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "db/DaoRecordBlocks.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "db/TField.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/TIniFile.h"
#include "support/BillingTable.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace rudavi;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

class SilentPrompts : public Prompts {
public:
    void Information(const QString&, const QString&) override { ++boxes; }
    void Warning(const QString&, const QString&) override { ++boxes; }
    void Error(const QString&, const QString&) override { ++boxes; }
    bool Question(const QString&, const QString&) override { return ++boxes, false; }
    int boxes = 0;
};

class BenchHost : public BillingWindowHost {
public:
    explicit BenchHost(const QString& root)
        : folder_(root), lang_(folder_, 0), settings_(root + QStringLiteral("/ini/rudavi.ini")) {
        config_.SetModelLimits(72);
    }
    TDaoDatabase& WorkingCopy() override { return cDatabase; }
    TDaoTable& BillingQuery() override { return cQuery; }
    TDaoDatabase& MainDatabase() override { return database; }
    const PabxConfig& Config() const override { return config_; }
    const LangText& Lang() const override { return lang_; }
    TIniFile& SettingsFile() override { return settings_; }
    Prompts& Boxes() override { return prompts; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool ChoosePrinter(QPrinter&, QWidget*) override { return false; }
    int RunModal(QDialog&) override { return QDialog::Rejected; }

    TDaoDatabase cDatabase;
    TDaoTable cQuery;
    TDaoDatabase database;
    SilentPrompts prompts;

private:
    ProgramFolder folder_;
    LangText lang_;
    TIniFile settings_;
    PabxConfig config_;
};

// A month of calls 50 s apart, every kind of line: outgoing, incoming answered and not, night service.
void FillMonth(TDaoDatabase& db, int rows) {
    test::CreateBillingTable(db, QStringLiteral("TBL"));
    SqliteTransaction transaction(db.CoreDatabase());
    SqliteStatement insert(db.CoreDatabase(),
                           QStringLiteral("INSERT INTO TBL VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
    const QDateTime start(QDate(2009, 3, 1), QTime(0, 0));
    const char* const flags[] = {"--------", "------X-", "------X-", "-----X--", "----X---"};
    for (int i = 0; i < rows; ++i) {
        insert.Bind(0, QString::fromLatin1(flags[i % 5]));
        insert.Bind(1, QString::number(200 + i % 64));
        insert.Bind(2, QString::number(1 + i % 30));
        insert.Bind(3, start.addSecs(static_cast<qint64>(i) * 2678400 / std::max(rows, 1)));
        insert.Bind(4, QDateTime(QDate(1899, 12, 30), QTime(0, i % 60, (i / 60) % 60)));
        insert.Bind(5, i % 3 == 0 ? 255 : i % 40);
        insert.Bind(6, QStringLiteral("0%1").arg(30000000 + i));
        insert.Bind(7, i % 5 == 4 ? QStringLiteral("%1").arg(i % 250, 3, 10, QLatin1Char('0'))
                                  : QStringLiteral("---"));
        insert.Execute();
        insert.Reset();
    }
    transaction.Commit();
}

// The heap in use less the record blocks closed recordsets left for the next open.
size_t HeapLessKeptBlocks() {
    return bench::HeapInUse() - DaoRecordBlocks::Current().keptBytes;
}

void BM_BillingListFill(benchmark::State& state) {
    // Under AddressSanitizer (scripts/test's one brief run) a fifth of the rows takes every step.
    const int rows = bench::BenchRows(bench::kUnderAddressSanitizer ? 10000 : 50000);
    QTemporaryDir dir;
    BenchHost host(dir.path());
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("TMPBIL.MDB"));
    host.cDatabase.CreateMdbFile(copy);
    host.cDatabase.SetDatabase(copy);
    host.cDatabase.SetConnected(true);
    FillMonth(host.cDatabase, rows);
    host.cDatabase.SetConnected(false);
    const QString main = QDir(dir.path()).filePath(QStringLiteral("rudavi.mdb"));
    host.database.CreateMdbFile(main);
    host.database.SetDatabase(main);
    host.cQuery.SetDatabase(&host.cDatabase);
    SetBillingQuery(host.cQuery, QStringLiteral("TBL"), QString(), QDateTime(QDate(2009, 3, 1), QTime(0, 0)),
                    QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59)));

    TBilhetagem window(host);
    window.show();
    double windowSeconds = 0, bareSeconds = 0;
    double rowsBytes = 0, linesBytes = 0;
    qint64 bareChars = 0;
    for (auto _ : state) {
        // The window: the lines of the last fill go first, so that each fill starts from an empty list.
        window.HuntGroupFilter = QStringLiteral("no group"); // nothing passes: the list empties
        window.FillBillingList();
        window.HuntGroupFilter.clear();
        // The lines alone: the record blocks the fill's query leaves for the next open are not lines.
        const size_t beforeLines = HeapLessKeptBlocks();
        auto t0 = Clock::now();
        window.FillBillingList();
        windowSeconds += Seconds(t0);
        linesBytes = static_cast<double>(HeapLessKeptBlocks()) - static_cast<double>(beforeLines);

        // The bare walk: the same query, each row made into its line and dropped.
        t0 = Clock::now();
        host.cDatabase.SetConnected(true);
        // The blocks kept from the last close become the query's when it opens: not counted as before.
        const size_t beforeOpen = HeapLessKeptBlocks();
        host.cQuery.Open();
        rowsBytes = static_cast<double>(bench::HeapInUse()) - static_cast<double>(beforeOpen);
        TDaoTable& q = host.cQuery;
        TField& flag = q.FieldByName(QStringLiteral("FLAG"));
        TField& ramal = q.FieldByName(QStringLiteral("RAMAL"));
        TField& tronco = q.FieldByName(QStringLiteral("TRONCO"));
        TField& data = q.FieldByName(QStringLiteral("DATA"));
        TField& duracao = q.FieldByName(QStringLiteral("DURACAO"));
        TField& tempo = q.FieldByName(QStringLiteral("TEMPO"));
        TField& numero = q.FieldByName(QStringLiteral("NUMERO"));
        TField& conta = q.FieldByName(QStringLiteral("CONTA"));
        TConvBilhete record;
        bareChars = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            record.FLAG = flag.AsString();
            record.RAMAL = ramal.AsString();
            record.TRONCO = tronco.AsString();
            record.DATA = data.AsDateTime();
            record.DURACAO = duracao.AsDateTime();
            record.TEMPO = static_cast<uint8_t>(tempo.AsInteger());
            record.NUMERO = numero.AsString();
            record.CONTA = conta.AsString();
            bareChars += FormatCallRecordLine(record, false).size();
        }
        q.Close();
        host.cDatabase.SetConnected(false);
        bareSeconds += Seconds(t0);
    }
    if (window.Lines().size() != rows) state.SkipWithError("the window did not list every call");
    if (host.prompts.boxes != 0) state.SkipWithError("the fill reported an error");
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["window_ms"] = 1000 * windowSeconds / n;
    state.counters["bare_ms"] = 1000 * bareSeconds / n;
    state.counters["ratio"] = bareSeconds > 0 ? windowSeconds / bareSeconds : 0;
    state.counters["rows_MB"] = rowsBytes / (1024 * 1024);
    state.counters["lines_MB"] = linesBytes / (1024 * 1024);
    state.counters["kept_MB"] = static_cast<double>(DaoRecordBlocks::Current().keptBytes) / (1024 * 1024);
    state.counters["mem_ratio"] = rowsBytes > 0 ? (rowsBytes + linesBytes) / rowsBytes : 0;
    state.counters["line_chars"] = static_cast<double>(bareChars);
}
BENCHMARK(BM_BillingListFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
