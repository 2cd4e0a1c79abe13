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
// BM_LinkUpWithBacklog starts the program itself with such a spool, against the fake exchange on a
// pseudo-terminal, and prints the link-up's time (from the configuration read's first frame to the
// exchange's identification answered and the link-up finished), the longest answer to a record the
// exchange sends every 100 ms meanwhile, and the time until the spool is gone (every record stored).
//
//   RUDAVI_BENCH_HELD=100000 build/release/bench/bench_held_records
#include "BenchSupport.h"
#include "billing/BillingFiles.h"
#include "billing/CallAccountingService.h"
#include "config/DefaultImage.h"
#include "config/ScriptedPrompts.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "link/DispatcherFixture.h"
#include "settings/LangText.h"
#include "settings/StationSettings.h"
#include "support/ExchangeLine.h"
#include "support/NullLinkHost.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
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

// The spool of `held` records an earlier run left in `folder`.
bool LeaveSpool(const QString& folder, int held) {
    QByteArray lines;
    lines.reserve(static_cast<qsizetype>(held) * 72);
    for (int n = 0; n < held; ++n) lines += "H " + HeldRecord(n).toHex(' ').toUpper() + '\n';
    QFile spool(QDir(folder).filePath(QStringLiteral("bilhetes.pend")));
    return spool.open(QIODevice::WriteOnly) && spool.write(lines) == lines.size();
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
        if (!LeaveSpool(f.dir.path(), held)) {
            state.SkipWithError("the spool could not be written");
            return;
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
        while (!(f.dispatcher->PendingBilhetes().empty() && !f.dispatcher->StoringHeldBilhetes()) &&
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

#ifdef RUDAVI_PROGRAM_PATH
void BM_LinkUpWithBacklog(benchmark::State& state) {
    const int held = bench::PositiveFromEnvironment("RUDAVI_BENCH_HELD", 10000, 10000000);
    constexpr int kLimitMs = 600000;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString root = dir.path() + "/prog";
        QDir().mkpath(root + "/ini");
        const layout::Image built = DefaultImage::Build(DefaultImage::Variant::Standard);
        QByteArray image(reinterpret_cast<const char*>(built.data()), static_cast<qsizetype>(built.size()));
        image[7305] = char(0x3C);
        PabxConfig config;
        config.SetModelLimits(130);
        config.SetImageBytes(image);
        config.RebuildCodeIndex();
        {
            TDaoDatabase net;
            net.CreateMdbFile(root + "/Net.mdb");
        }
        test::ExchangeLine line;
        {
            QFile settings(root + "/ini/rudavi.ini");
            if (!settings.open(QIODevice::WriteOnly) ||
                settings.write(
                    QStringLiteral("[CFG]\nPabx=0\nLanguage=0\nrede=0\nabrircom=1\nbilhet=1\nid=%1\n"
                                   "[Serial]\nPort=%2\n")
                        .arg(config.ExtensionNumberText(7), line.PortPath())
                        .toUtf8()) < 0) {
                state.SkipWithError("the settings could not be written");
                return;
            }
        }
        if (!LeaveSpool(root, held)) {
            state.SkipWithError("the spool could not be written");
            return;
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "rudavi.main.link.debug=true");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        program.setProcessEnvironment(env);
        QByteArray log;
        QObject::connect(&program, &QProcess::readyReadStandardError,
                         [&] { log += program.readAllStandardError(); });
        program.start(QStringLiteral(RUDAVI_PROGRAM_PATH), {"--data", root});
        const auto until = [](const std::function<bool()>& done, int limitMs) {
            QElapsedTimer waited;
            waited.start();
            while (!done()) {
                if (waited.elapsed() > limitMs) return false;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            return true;
        };
        const auto fail = [&](const char* what) {
            program.kill();
            program.waitForFinished(10000);
            state.SkipWithError(what);
        };
        if (!program.waitForStarted(10000) || !until([&] { return line.FramesOf(77) > 0; }, kLimitMs))
            return fail("the program sent no frame");
        QElapsedTimer linkUp;
        linkUp.start();
        if (!line.ServeImage(image, kLimitMs) || !until([&] { return line.FramesOf(56) > 0; }, kLimitMs) ||
            !line.ExchangeSends(57, QByteArray(1, char(6)), kLimitMs) ||
            !until([&] { return log.contains("link-up finished"); }, kLimitMs))
            return fail("the link did not come up");
        const double linkUpMs = linkUp.nsecsElapsed() / 1e6;
        // A record every 100 ms until the spool is gone: how long each waits for its answer.
        const QString spool = QDir(root).filePath(QStringLiteral("bilhetes.pend"));
        QElapsedTimer storing;
        storing.start();
        qint64 longestAnswer = 0;
        int live = 0;
        while (QFile::exists(spool) && storing.elapsed() < kLimitMs) {
            QElapsedTimer answer;
            answer.start();
            QByteArray record = HeldRecord(held + live);
            record[1] = 0x07;
            if (!line.ExchangeSends(27, record, 10000)) return fail("a record was not answered");
            longestAnswer = std::max(longestAnswer, answer.nsecsElapsed());
            ++live;
            QElapsedTimer pause;
            pause.start();
            until([&] { return pause.elapsed() >= 100; }, 200);
        }
        const double storeSeconds = storing.nsecsElapsed() / 1e9;
        line.exchange.SetDefaultAnswer(test::FakeExchange::kSilent);
        program.terminate();
        program.waitForFinished(30000);
        const int rows = StoredRows(QDir(root).filePath(BillingFileName(QDate::currentDate(), false)));
        state.counters["held"] = held;
        state.counters["link_up_ms"] = linkUpMs;
        state.counters["answer_ms"] = longestAnswer / 1e6;
        state.counters["store_s"] = storeSeconds;
        state.counters["rows"] = rows;
        if (rows != held + live) state.SkipWithError("a record was lost or stored twice");
    }
}
BENCHMARK(BM_LinkUpWithBacklog)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

} // namespace
} // namespace rudavi

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return rudavi::bench::RunBenchmarks(argc, argv);
}
