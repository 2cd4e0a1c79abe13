// The firmware load's data phase over a pseudo-terminal at memory speed: the simulated boot loader,
// on a thread of its own, asks for the whole 524288-byte file block by block, each request answered
// before the next is made, as the real one does. Each block takes 35 bytes of line time (the request,
// 0xA6, 32 bytes, the check), about 3 ms at 115200 bit/s; the program's CPU time per block - the serial
// component's event thread, the hand-over to the UI thread, the loader, the write - must stay under a tenth
// of that (0.3 ms).
//
// Reported: cpu_per_block_us (the process's CPU time less the boot loader's own thread, per block),
// blocks_per_s (wall clock), and the wire time of a block for comparison; and, apart, the loader's
// own cost per block without the line (FlashBlocksWithoutTheLine, items per second).
#include "BenchSupport.h"
#include "config/FlashLoader.h"
#include "config/FlashLoaderWindow.h"
#include "config/Prompts.h"
#include "link/TSerialPort.h"
#include "settings/LangText.h"
#include "shell/SerialFlashPort.h"
#include "support/FakeBootLoader.h"
#include "support/PtyPair.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace rudavi;
using namespace rudavi::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBlocks = 524288 / FlashLoader::kBlockBytes;
// A block's 35 bytes at 115200 bit/s, ten bits a byte.
constexpr double kBlockWireSeconds = FlashLoader::kBlockLineBytes * 10.0 / 115200.0;

double CpuSeconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class NoPrompts : public Prompts {
public:
    void Information(const QString&, const QString&) override {}
    void Warning(const QString&, const QString&) override {}
    void Error(const QString&, const QString&) override {}
    bool Question(const QString&, const QString&) override { return true; }
};

class BenchWindow : public FlashLoaderWindow {
public:
    void AddFlashLogLine(int, const QString&) override {}
    void SetGaugeMaximum(int) override {}
    void SetGaugeProgress(int progress) override { gauge = progress; }
    QString ChosenSpeed() const override { return QStringLiteral("115200"); }
    void LockSpeedChoice() override {}
    void SetTimerInterval(int) override {}
    void SetTimerEnabled(bool) override {}
    void WatchAnswer(int) override {}
    void CloseWindow() override {
        closed = true;
        if (loop) loop->quit();
    }
    int gauge = 0;
    bool closed = false;
    QEventLoop* loop = nullptr;
};

// The boot loader's side of the line: answers at once whatever the PC wrote.
class BootLoaderLine {
public:
    explicit BootLoaderLine(int fd) : fd_(fd) { boot_.blocksToWrite = kBlocks; }

    void Run() {
        char buffer[4096];
        bool readySent = false;
        while (!stop && !boot_.done) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) continue;
            QByteArray answer = boot_.Hear(QByteArrayView(buffer, n));
            if (boot_.speedByte >= 0 && !readySent) {
                // Both sides change speed; the boot loader speaks again once the PC's port is open.
                while (!reopened && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                cpuAtDataPhase = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                answer += FakeBootLoader::Ready() + FakeBootLoader::Request();
                readySent = true;
            }
            for (qsizetype at = 0; at < answer.size();) {
                const ssize_t w = ::write(fd_, answer.constData() + at, size_t(answer.size() - at));
                if (w > 0) at += w;
            }
        }
        cpuAtEnd = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        finished = true;
    }

    const FakeBootLoader& Boot() const { return boot_; }
    std::atomic<bool> reopened{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    double cpuAtDataPhase = 0;
    double cpuAtEnd = 0;

private:
    int fd_;
    FakeBootLoader boot_;
};

void FlashDataPhase(benchmark::State& state) {
    QTemporaryDir dir;
    QByteArray firmware(524288, '\0');
    for (int i = 0; i < firmware.size(); ++i) firmware[i] = char(i * 13 + 7);
    firmware[524284] = char(0x5C);
    firmware[524285] = char(0xA4);
    const QString path = dir.path() + QStringLiteral("/bench.sum");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(firmware) != firmware.size()) {
            state.SkipWithError("cannot write the firmware file");
            return;
        }
    }
    // No language file: the texts are empty, which costs the loader nothing.
    LangText texts(ProgramFolder(dir.path()), 0);
    NoPrompts prompts;

    double cpuTotal = 0, wallTotal = 0;
    long blocksTotal = 0;
    for (auto _ : state) {
        PtyPair pty;
        TSerialPort port;
        port.SetPort(pty.SlavePath());
        SerialFlashPort flashPort(port);
        BenchWindow window;
        FlashLoader loader(flashPort, window, prompts, texts, 130);
        port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
            QByteArray bytes;
            sender.ReadStr(bytes, count);
            loader.OnFlashBootByte(bytes);
        };
        BootLoaderLine line(pty.MasterFd());
        std::thread boot([&] { line.Run(); });

        loader.FormShow();
        loader.StartLoad([&] { return path; });
        // The hand-shake: ticks every 2 ms, far quicker than the program's 10 ms, until the data phase.
        for (int tick = 0; tick < 2000 && !loader.DataPhase() && !window.closed; ++tick) {
            loader.Timer1Timer();
            if (loader.BootStep() == 7) line.reopened = true;
            QEventLoop pause;
            QTimer::singleShot(2, &pause, &QEventLoop::quit);
            pause.exec();
        }
        if (!loader.DataPhase()) {
            line.stop = true;
            boot.join();
            state.SkipWithError("the hand-shake did not end");
            break;
        }
        const auto wallStart = Clock::now();
        const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        {
            QEventLoop loop;
            window.loop = &loop;
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
            limit.start(600000);
            if (!window.closed) loop.exec();
            window.loop = nullptr;
        }
        const double cpuEnd = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
        line.stop = true;
        boot.join();
        const FakeBootLoader& fake = line.Boot();
        if (!fake.done || fake.written != firmware || loader.Cancelled()) {
            state.SkipWithError("the firmware did not reach the boot loader whole");
            break;
        }
        state.SetIterationTime(wall);
        cpuTotal += (cpuEnd - cpuStart) - (line.cpuAtEnd - line.cpuAtDataPhase);
        wallTotal += wall;
        blocksTotal += fake.blocksReceived;
        loader.FormClose();
        port.Close();
    }
    if (blocksTotal > 0) {
        state.counters["cpu_per_block_us"] = 1e6 * cpuTotal / double(blocksTotal);
        state.counters["blocks_per_s"] = double(blocksTotal) / wallTotal;
        state.counters["wire_per_block_us"] = 1e6 * kBlockWireSeconds;
        state.counters["cpu_share_of_wire_pct"] = 100.0 * cpuTotal / double(blocksTotal) / kBlockWireSeconds;
    }
}
BENCHMARK(FlashDataPhase)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The loader's own share of a block: the request read, the block framed and handed to a port that
// only counts it - no line, no threads. What the line adds is the serial component's.
class CountingFlashPort : public FlashLoaderPort {
public:
    bool IsOpen() const override { return open; }
    void Open() override { open = true; }
    void Close() override { open = false; }
    void SetSpeed(int) override {}
    void ClearBuffers() override {}
    void Write(const QByteArray& bytes) override { written += bytes.size(); }
    bool open = false;
    long written = 0;
};

void FlashBlocksWithoutTheLine(benchmark::State& state) {
    QTemporaryDir dir;
    QByteArray firmware(524288, '\x5A');
    firmware[524284] = 0; // no trailer: any boot loader takes it
    const QString path = dir.path() + QStringLiteral("/bench.sum");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(firmware) != firmware.size()) {
            state.SkipWithError("cannot write the firmware file");
            return;
        }
    }
    LangText texts(ProgramFolder(dir.path()), 0);
    NoPrompts prompts;
    const QByteArray request(1, char(0xB6));
    long blocks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CountingFlashPort port;
        BenchWindow window;
        FlashLoader loader(port, window, prompts, texts, 130);
        loader.FormShow();
        loader.StartLoad([&] { return path; });
        loader.Timer1Timer(); // the port opens
        for (int answer : {0xB1, 0xB2, 0xB3, 0xB4, 0xB7, 0xB6}) {
            loader.OnFlashBootByte(QByteArray(1, char(answer)));
            loader.Timer1Timer();
            if (answer == 0xB7) loader.Timer1Timer(); // the speed change
        }
        if (!loader.DataPhase()) {
            state.SkipWithError("the hand-shake did not end");
            break;
        }
        state.ResumeTiming();
        for (int n = 0; n < kBlocks; ++n) loader.OnFlashBootByte(request);
        blocks += kBlocks;
        benchmark::DoNotOptimize(port.written);
    }
    state.SetItemsProcessed(blocks);
    state.SetLabel("blocks");
}
BENCHMARK(FlashBlocksWithoutTheLine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return rudavi::bench::RunBenchmarks(argc, argv);
}
