// The configuration read of the link-up over a pseudo-terminal, with the line paced at 38400 bit/s:
// the fake exchange writes its bytes no faster than the wire would carry them and takes each answer
// of the PC as arrived only after its own wire time. The read moves 7312 image bytes in 59 frames of
// up to 136 bytes, each acknowledged before the next, which is about 2 s of wire time. The PC's own time
// is the CPU time the process spends on the read - the serial component's event thread, the receive
// machine, the dispatcher and the transfer, the taking-over of the image - less that of the fake
// exchange's thread: on a loaded machine the exchange's pacing stretches the total, never the PC's CPU
// time. Goal: the PC's own time under 2 % of the wire time. The total less the wire time is printed too.
#include "config/ConfigFiles.h"
#include "link/TransferFixture.h"
#include "support/PtyPair.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

using namespace rudavi;
using namespace rudavi::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBaud = 38400;

// CPU time of the whole process (every thread), in seconds.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
// 8 data bits, no parity, one stop bit: ten bit times per byte.
constexpr std::chrono::nanoseconds kByteTime{1'000'000'000LL * 10 / kBaud};

// The exchange's side of the line, on a thread of its own.
class PacedExchange {
public:
    PacedExchange(int fd, QByteArray image) : fd_(fd), image_(std::move(image)) {}

    // Serves one read: waits for command 77, acknowledges it, then sends the signature block and the
    // 58 image blocks, each after the PC's acknowledgement of the one before. False on a stall.
    bool ServeRead() {
        wireBytes = 0;
        if (!Expect(5)) return false; // the frame of command 77
        Send(LinkControlFrame(kLinkAck));
        QByteArray signature = Header(0x7F) + QByteArray("%!P_ZVK!%");
        if (!SendFrameAndWaitForAck(signature)) return false;
        for (int n = 0; n * 128 < image_.size(); ++n) {
            const bool last = (n + 1) * 128 >= image_.size();
            if (!SendFrameAndWaitForAck(Header(uint8_t(n | (last ? 0x80 : 0))) + image_.mid(n * 128, 128)))
                return false;
        }
        return true;
    }
    long wireBytes = 0;

private:
    static QByteArray Header(uint8_t block) {
        QByteArray d;
        d.append(char(0x1C)).append(char(0x90)).append(char(block));
        return d;
    }
    bool SendFrameAndWaitForAck(const QByteArray& data) {
        Send(AssemblePabxFrame(13, 255, data));
        return Expect(2);
    }
    // Writes the bytes no faster than the wire carries them.
    void Send(const QByteArray& bytes) {
        auto due = Clock::now();
        for (char byte : bytes) {
            due += kByteTime;
            while (::write(fd_, &byte, 1) != 1) std::this_thread::sleep_for(std::chrono::microseconds(50));
            std::this_thread::sleep_until(due);
        }
        wireBytes += bytes.size();
    }
    // Reads `count` bytes from the PC; they count as arrived once their own wire time has passed.
    bool Expect(int count) {
        int got = 0;
        const auto limit = Clock::now() + std::chrono::seconds(5);
        char buffer[64];
        while (got < count) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                const ssize_t n = ::read(fd_, buffer, std::min<size_t>(sizeof buffer, size_t(count - got)));
                if (n > 0) got += int(n);
            }
            if (Clock::now() > limit) return false;
        }
        std::this_thread::sleep_for(kByteTime * count);
        wireBytes += count;
        return true;
    }

    int fd_;
    QByteArray image_;
};

void ImageReadAtLinkUp(benchmark::State& state) {
    FakeLinkHost host;
    PtyPair pty;
    TSerialPort port;
    PabxConfig config;
    StateTables tables;
    TransferFlags flags;
    QTemporaryDir dir;
    ForwardingLinkServices services{host.log, config};
    ScriptedPrompts prompts;
    ConfigFiles files{config, prompts, [](int, const char*) { return QString(); }};
    RecordingTransferHost transferHost{host.log, host};
    PlainImage(config);
    config.Image()[0] = 255;
    QByteArray image = config.ImageBytes();
    for (int i = 1000; i < 7312; ++i) image[i] = char(i * 7 + 3);
    transferHost.stationId = QStringLiteral("9");

    PabxDispatcher dispatcher(config, tables, flags, services.Bundle(), dir.path());
    const std::unique_ptr<E2promTransfer> transferOwner =
        MakeForwardedTransfer(transferHost, services, host, prompts, config, files, flags);
    E2promTransfer& transfer = *transferOwner;
    transferHost.dispatcher = &dispatcher;
    host.extensionCount = config.ExtensionCount();

    std::unique_ptr<PabxLink> link;
    port.SetPort(pty.SlavePath());
    port.SetBaudRate(br38400);
    port.OnRxChar = [&](TCustomSerialPort&, int count) {
        if (link) link->ReadLinkBytes(count);
    };
    port.Open();

    double totalSeconds = 0, wireSeconds = 0, ownCpuSeconds = 0;
    for (auto _ : state) {
        config.Image()[7000] = 0; // the PC's image differs from the exchange's
        link = std::make_unique<PabxLink>(host, dispatcher, services, &port, kServerStationAddress, false);
        services.currentLink = link.get();
        PacedExchange exchange(pty.MasterFd(), image);
        std::atomic<bool> served{false}, ok{false};
        double exchangeCpu = 0;

        // The UI thread sleeps in its event loop while the read goes on. Only once the exchange has served
        // the read does the line's thread start a light check that ends the loop when the transfer is
        // done: a check running all along would wake the UI thread a thousand times a second and count
        // the harness's own turns as the PC's time.
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (transfer.transferMode == 0) loop.quit();
        });
        const auto start = Clock::now();
        const double processCpuAtStart = ProcessCpuSeconds();
        std::thread line([&] {
            const double c0 = bench::ThreadCpuSeconds();
            ok = exchange.ServeRead();
            exchangeCpu = bench::ThreadCpuSeconds() - c0;
            served = true;
            QMetaObject::invokeMethod(
                &check, [&check] { check.start(1); }, Qt::QueuedConnection);
        });
        transfer.SetDumpStartedAutomatically();
        transfer.StartE2promRead();
        loop.exec();
        const auto end = Clock::now();
        line.join();
        ownCpuSeconds += ProcessCpuSeconds() - processCpuAtStart - exchangeCpu;
        if (!ok || config.ImageBytes() != image) {
            state.SkipWithError("the image was not read whole");
            break;
        }
        const double total = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(total);
        totalSeconds += total;
        wireSeconds += std::chrono::duration<double>(kByteTime * exchange.wireBytes).count();
        services.currentLink = nullptr;
        link.reset();
        // Whatever the PC queued after the read (the rest of the link-up) is left on the line.
        pty.ReadAvailable();
    }
    port.Close();
    if (totalSeconds > 0) {
        state.counters["wire_s"] = wireSeconds / double(state.iterations());
        state.counters["total_s"] = totalSeconds / double(state.iterations());
        state.counters["total_less_wire_pct"] = 100.0 * (totalSeconds - wireSeconds) / totalSeconds;
        state.counters["own_cpu_s"] = ownCpuSeconds / double(state.iterations());
        bench::ReportRatio(state, "own_cpu_over_wire_pct", 100.0 * ownCpuSeconds / wireSeconds, 2);
    }
}
BENCHMARK(ImageReadAtLinkUp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return rudavi::bench::RunBenchmarks(argc, argv);
}
