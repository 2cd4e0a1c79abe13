// The all-extensions window's drawing, offscreen:
//
// - BM_GridRefreshBurst: 201 RefreshExtensionCell in grid mode (every extension code once, as a burst
//   of single status events redraws them), against the time the 201 status events themselves take on
//   the line: one command-32 frame each (event 0 and the extension's slot) at 38400 bit/s, ten bits a
//   byte. Goal: "share" (drawing over line time) under 0.05.
// - BM_ListRedrawPhoneBook: a list-mode DrawAllExtensions with every extension busy over a phone book
//   of RUDAVI_BENCH_ROWS entries (default 10,000; the extensions' own among them as internal entries),
//   against the same redraw over an empty phone book. The names are read as the main window reads them:
//   one connection and one prepared statement with the number bound, per redraw. Goal: "ratio" under 2.
#include "billing/DatabaseScopes.h"
#include "billing/PhoneBookNames.h"
#include "config/PabxConfig.h"
#include "console/ExtensionsWindowHost.h"
#include "console/MonitorCell.h"
#include "console/TRamais.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTableManager.h"
#include "link/PabxFrame.h"
#include "link/StateTables.h"
#include "settings/StationSettings.h"

#include "BenchSupport.h"

#include <QApplication>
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

constexpr int kLineBitsPerSecond = 38400;
constexpr int kStatusEventCommand = 32;

class BenchHost : public ExtensionsWindowHost {
public:
    // A model-200 image whose every extension code 0..200 has a slot.
    BenchHost() {
        config.SetModelLimits(200);
        config.SetFirstDigitMap(QStringLiteral("1 2 3 4 5 6 7 8 9 0 "));
        for (int slot = 0; slot + 1 < config.ExtensionCount(); ++slot)
            config.SetExtensionCode(slot + 1, slot);
        config.SetExtensionCode(0, config.ExtensionCount() - 1);
        config.RebuildCodeIndex();
    }
    const StateTables& Tables() override { return tables; }
    const PabxConfig& Config() override { return config; }
    std::array<uint32_t, 24> Cores() override { return StationSettings::kDefaultCores; }
    QStringList InternalEntryNames(const QStringList& numbers) override {
        QStringList names;
        if (!database) {
            for (qsizetype i = 0; i < numbers.size(); ++i) names.append(QString());
            return names;
        }
        ConnectedWhile connected(*database);
        PhoneBookNames phoneBook(*database, PhoneBookNames::Entries::Internal);
        for (const QString& number : numbers) names.append(phoneBook.NameOfNumber(number));
        return names;
    }
    QString ExtensionWord() override { return QStringLiteral("Ramal:"); }
    QString Caption() override { return QStringLiteral("Todos os ramais"); }
    void SendToPabx(uint8_t, const QByteArray&) override {}
    bool TransferDragActive() override { return drag; }
    void SetTransferDragActive(bool active) override { drag = active; }
    bool DetailPopupPending() override { return popup; }
    void SetDetailPopupPending(bool pending) override { popup = pending; }
    bool NotAttendantStation() override { return false; }
    void SetDragCursor(bool) override {}
    void ShowCellDetails(int, QPoint) override {}
    void CloseCellDetails() override {}
    void OfferDrop(int, int, int, int) override {}
    void ExtensionsWindowClosed() override {}

    PabxConfig config;
    StateTables tables;
    TDaoDatabase* database = nullptr;
    bool drag = false;
    bool popup = false;
};

void BM_GridRefreshBurst(benchmark::State& state) {
    BenchHost host;
    for (int code = 0; code <= MonitorCell::kLastExtensionCode; ++code)
        host.tables.ExtensionStateTable[size_t(code)].state = uint32_t(code % 24);
    TRamais window(host, false);
    window.resize(652, 283);
    window.RepaintRamais();
    // The line time of the burst: one status-event frame per extension code.
    double lineSeconds = 0;
    for (int code = 0; code <= MonitorCell::kLastExtensionCode; ++code) {
        const uint8_t slot = host.config.SlotOfCode(code);
        QByteArray data(1, '\0'); // event 0 and the extension's slot
        data.append(char(slot == 255 ? 0 : slot));
        const QByteArray frame = AssemblePabxFrame(kStatusEventCommand, 0, data);
        lineSeconds += 10.0 * double(frame.size()) / kLineBitsPerSecond;
    }
    double drawSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int code = 0; code <= MonitorCell::kLastExtensionCode; ++code) window.RefreshExtensionCell(code);
        drawSeconds += Seconds(t0);
    }
    const double n = double(state.iterations());
    state.counters["cells"] = MonitorCell::kLastExtensionCode + 1;
    state.counters["draw_ms"] = 1000 * drawSeconds / n;
    state.counters["line_ms"] = 1000 * lineSeconds;
    state.counters["share"] = lineSeconds > 0 ? (drawSeconds / n) / lineSeconds : 0;
}
BENCHMARK(BM_GridRefreshBurst)->Unit(benchmark::kMillisecond);

// A phone book of `rows` entries: the extensions' numbers as internal entries first, then external
// numbers up to `rows`.
void FillPhoneBook(TDaoDatabase& db, const PabxConfig& config, int rows) {
    TDaoTableManager agenda(&db);
    agenda.TableName = QStringLiteral("agenda");
    agenda.FieldDefs().Add(QStringLiteral("AGENDANO"), ftAutoInc);
    agenda.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
    agenda.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
    agenda.FieldDefs().Add(QStringLiteral("INTERNO"), ftBoolean);
    agenda.BuildTable();
    if (rows == 0) return;
    SqliteTransaction transaction(db.CoreDatabase());
    SqliteStatement insert(db.CoreDatabase(),
                           QStringLiteral("INSERT INTO agenda (NOME, NUMERO, INTERNO) VALUES (?1, ?2, ?3)"));
    int made = 0;
    for (int code = 0; code <= MonitorCell::kLastExtensionCode && made < rows; ++code) {
        const uint8_t slot = config.SlotOfCode(code);
        if (slot == 255) continue;
        insert.Bind(0, QStringLiteral("Sala %1").arg(code));
        insert.Bind(1, config.ExtensionNumberText(slot));
        insert.Bind(2, true);
        insert.Execute();
        insert.Reset();
        ++made;
    }
    for (; made < rows; ++made) {
        insert.Bind(0, QStringLiteral("Contato %1").arg(made));
        insert.Bind(1, QStringLiteral("0%1").arg(30000000 + made));
        insert.Bind(2, false);
        insert.Execute();
        insert.Reset();
    }
    transaction.Commit();
}

void BM_ListRedrawPhoneBook(benchmark::State& state) {
    const int rows = bench::BenchRows(10000);
    QTemporaryDir dir;
    BenchHost host;
    int busy = 0;
    for (int code = 0; code <= MonitorCell::kLastExtensionCode; ++code) {
        host.tables.ExtensionStateTable[size_t(code)].state = 2;
        if (host.config.SlotOfCode(code) != 255) ++busy;
    }
    TDaoDatabase full, empty;
    for (auto [db, name, count] : {std::tuple{&full, "full.mdb", rows}, std::tuple{&empty, "empty.mdb", 0}}) {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name));
        db->CreateMdbFile(path);
        db->SetDatabase(path);
        db->SetConnected(true);
        FillPhoneBook(*db, host.config, count);
        db->SetConnected(false);
    }
    TRamais window(host, true);
    window.resize(652, 283);
    window.RepaintRamais();
    double fullSeconds = 0, emptySeconds = 0;
    int named = 0;
    for (auto _ : state) {
        host.database = &full;
        auto t0 = Clock::now();
        window.DrawAllExtensions();
        fullSeconds += Seconds(t0);
        named = 0;
        for (const auto& entry : window.ActiveEntries())
            if (entry.name.startsWith(QStringLiteral("Sala "))) ++named;
        host.database = &empty;
        t0 = Clock::now();
        window.DrawAllExtensions();
        emptySeconds += Seconds(t0);
    }
    if (named != busy) state.SkipWithError("not every busy extension found its name");
    const double n = double(state.iterations());
    state.counters["entries"] = rows;
    state.counters["busy"] = busy;
    state.counters["full_ms"] = 1000 * fullSeconds / n;
    state.counters["empty_ms"] = 1000 * emptySeconds / n;
    state.counters["ratio"] = emptySeconds > 0 ? fullSeconds / emptySeconds : 0;
}
BENCHMARK(BM_ListRedrawPhoneBook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return rudavi::bench::RunBenchmarks(argc, argv);
}
