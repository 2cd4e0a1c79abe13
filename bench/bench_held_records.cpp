// A backlog of held call records stored by call accounting's own object, its dispatcher and its link, as
// the program does after the configuration read that follows a start: an earlier run left the spool with
// RUDAVI_BENCH_HELD records (10,000 by default; 100,000 for the large figure), and while they are stored
// the exchange sends a call record every 50 ms. Printed:
//   load_ms       the start's reading of the spool, on the window's thread
//   replay_ms     how long the replay holds the window's thread before the link-up goes on
//   store_s, rate how long until every record is stored, and records stored a second
//   gap_ms        the longest gap of the window's event loop while they are stored (a 1 ms timer's
//                 lateness): how long a frame of the exchange could wait for its answer
//   answer_ms     the longest time from a live record's arrival to its acknowledgement
//   rows          the rows of the year file at the end (held + live: each once)
//
//   RUDAVI_BENCH_HELD=100000 build/release/bench/bench_held_records
#include "BenchSupport.h"
#include "billing/BillingFiles.h"
#include "billing/CallAccountingService.h"
#include "config/ScriptedPrompts.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "link/DispatcherFixture.h"
#include "settings/LangText.h"
#include "settings/StationSettings.h"
#include "support/NullLinkHost.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace rudavi {
namespace {

class NoClients : public BillingClients {
public:
    void BroadcastToBillingClients(const QByteArray&) override {}
};

// Record `n`: a minute after record n - 1, from 1 March 2009 00:00.
QByteArray HeldRecord(int n) {
    QByteArray p(23, '\0');
    p[0] = 0x00;
    p[1] = 0x01;
    p[2] = 0x03;
    p[3] = char(0xFF);
    p[4] = char(1 + n / 1440 % 28);
    p[5] = char(3 + n / (1440 * 28) % 9);
    p[6] = 0x09;
    p[7] = char(n / 60 % 24);
    p[8] = char(n % 60);
    p[10] = 0x02;
    p[11] = 0x09;
    return p;
}

int StoredRows(const QString& path) {
    auto db = SqliteConnection::Open(path, SqliteConnection::OpenMode::ReadOnly);
    SqliteStatement tables(
        db,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND instr(sql, 'NUMERO') > 0"));
    int rows = 0;
    while (tables.Step()) {
        SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(tables.Text(0)));
        if (count.Step()) rows += static_cast<int>(count.Int64(0));
    }
    return rows;
}

void BM_StoreHeldBacklog(benchmark::State& state) {
    const int held = bench::PositiveFromEnvironment("RUDAVI_BENCH_HELD", 10000, 10000000);
    for (auto _ : state) {
        test::DispatcherFixture f;
        StationSettings settings;
        settings.Bilhet = true;
        TDaoDatabase mainDatabase;
        test::ScriptedPrompts prompts;
        NoClients clients;
        LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
        test::NullNetwork network;
        f.config.SetModelLimits(72);
        TDaoDatabase::SetProgramDir(f.dir.path());
        CallAccountingService accounting(CallAccountingService::Parts{
            .config = f.config,
            .settings = settings,
            .folder = ProgramFolder(f.dir.path()),
            .mainDatabase = mainDatabase,
            .prompts = prompts,
            .clients = clients,
            .lang = lang,
            .shell = f.services,
            .network = network,
        });
        test::RecordingLinkServices& s = f.services;
        f.link.reset();
        f.dispatcher = std::make_unique<PabxDispatcher>(
            f.config, f.tables, f.flags, LinkServices{s, s, s, s, accounting, s, s}, f.dir.path());
        f.link = std::make_unique<PabxLink>(f.host, *f.dispatcher, f.services, &f.port, kServerStationAddress,
                                            false);
        f.link->GoOnLine();
        f.services.currentLink = f.link.get();
        {
            QByteArray lines;
            lines.reserve(static_cast<qsizetype>(held) * 72);
            for (int n = 0; n < held; ++n) lines += "H " + HeldRecord(n).toHex(' ').toUpper() + '\n';
            QFile spool(QDir(f.dir.path()).filePath(QStringLiteral("bilhetes.pend")));
            if (!spool.open(QIODevice::WriteOnly) || spool.write(lines) != lines.size()) {
                state.SkipWithError("the spool could not be written");
                return;
            }
        }
        // The start: the spool read, the year files' pages read.
        QElapsedTimer clock;
        clock.start();
        f.dispatcher->LoadHeldBilhetes();
        const double loadMs = clock.nsecsElapsed() / 1e6;
        accounting.NameDamagedBillingFiles();
        accounting.WaitForBillingFileChecks();

        // The configuration read is over: the replay.
        f.flags.billingCapture = 1;
        clock.restart();
        f.dispatcher->ReplayBilhetes(*f.link);
        const double replayMs = clock.nsecsElapsed() / 1e6;

        // While they are stored: the event loop's gaps, and a live record every 50 ms.
        QElapsedTimer stored;
        stored.start();
        qint64 lastTick = stored.nsecsElapsed();
        qint64 longestGap = 0;
        qint64 longestAnswer = 0;
        qint64 nextLive = stored.nsecsElapsed() + 50'000'000;
        int live = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = stored.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
            if (now >= nextLive) {
                // Due at nextLive: it waited for the loop as long as it came late.
                f.exchange.SendFrame(27, 255, HeldRecord(held + live));
                f.Pump();
                ++live;
                longestAnswer = std::max(longestAnswer, stored.nsecsElapsed() - nextLive);
                nextLive += 50'000'000;
            }
        });
        probe.start();
        const qint64 limit = 3600LL * 1'000'000'000;
        while (!(f.dispatcher->PendingBilhetes.empty() && !f.dispatcher->StoringHeldBilhetes()) &&
               stored.nsecsElapsed() < limit)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        probe.stop();
        const double storeSeconds = stored.nsecsElapsed() / 1e9;
        const int rows =
            StoredRows(QDir(f.dir.path()).filePath(BillingFileName(QDate::currentDate(), false)));
        state.counters["held"] = held;
        state.counters["load_ms"] = loadMs;
        state.counters["replay_ms"] = replayMs;
        state.counters["store_s"] = storeSeconds;
        state.counters["rate"] = held / std::max(storeSeconds, 1e-9);
        state.counters["gap_ms"] = longestGap / 1e6;
        state.counters["answer_ms"] = longestAnswer / 1e6;
        state.counters["rows"] = rows;
        if (rows != held + live) state.SkipWithError("a record was lost or stored twice");
    }
}
BENCHMARK(BM_StoreHeldBacklog)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rudavi

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return rudavi::bench::RunBenchmarks(argc, argv);
}
