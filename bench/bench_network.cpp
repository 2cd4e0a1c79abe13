// The console network's client read loop on 1 MB of frames and raw downloads mixed, delivered in one
// read and in reads of one byte, as a slow or busy connection hands them over. Every iteration times
// both; the figures are over all iterations: frames and bytes per second through the loop, in one read
// and in one-byte reads.
//
// The goals, each printed beside its figure (a label says whether the run meets them):
//   - "over_bare_calls": the one-byte reads over the same one-byte reads handed to a function that only
//     adds their bytes up. The bare call per read is the floor a loop fed one byte at a time cannot go
//     below; what the loop adds per byte (finding the frame's end, dispatching) stays under kGoalOverBare
//     times that floor.
//   - "growth_bytes" and "growth_one": 4 MB over four times 1 MB, in one-byte reads and in one read; 1 is
//     linear, and the goal is under kGoalGrowth. A loop that copied what it buffered on every read, or cut
//     its buffer once per frame, would grow with the stream.
// "ratio" (one-byte reads over one read) is printed as well, without a goal: one read of 1 MB costs well
// under a nanosecond per byte, so it mostly measures the bare calls.
#include "link/StateTables.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkHost.h"
#include "network/ConsoleNetworkService.h"

#include "BenchSupport.h"

#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

using namespace rudavi;
using rudavi::bench::kUnderAddressSanitizer;

namespace {

class Connection : public NetConnection {
public:
    void Send(const QByteArray&) override {}
    QString RemoteAddress() const override { return QStringLiteral("10.0.0.1"); }
    void Close() override { MarkClosing(); }
};

class Host : public ConsoleNetworkHost, public StationRightsLookup {
public:
    // No station row grants anything of the calls.
    CallRights RowCallRights(const StationRowName&) override { return {}; }
    bool NetworkOn() const override { return true; }
    bool IsServerStation() const override { return false; }
    const PabxLink* Link() const override { return nullptr; }
    uint8_t SlotOfCode(int) const override { return 255; }
    QString ProgramFile(const QString& name) const override { return name; }
    QByteArray CurrentImage() const override { return {}; }
    const StateTables& Tables() const override { return tables; }
    bool PatchUploadFile(const QString&, const QByteArray&, int, uint8_t) override { return false; }
    void LoadUploadedImage(const QString&, std::function<void(bool)> loaded) override { loaded(false); }
    void RefreshHuntGroupBoards() override {}
    bool StartUploadedImageWrite() override { return false; }
    StateTables tables;
};

QByteArray Frame(uint8_t type, const QByteArray& payload) {
    return BuildNetFrame(uint8_t{1}, type, payload).value();
}

// Small frames (the exchange's events), now and then a download of a state table or an image.
QByteArray MixedStream(qsizetype size) {
    QByteArray stream;
    for (int i = 0; stream.size() < size; ++i) {
        stream += Frame(kNetMsgPabxCommand, QByteArray(3 + i % 20, char(i)));
        if (i % 50 == 0) {
            const int raw = i % 200 == 0 ? 7312 : 201;
            stream += Frame(kNetMsgRefreshPa, QByteArray::number(raw)) + QByteArray(raw, char(0x5A));
        }
    }
    return stream;
}

// Seconds to read the stream in reads of `length` bytes; the dispatches are counted.
double ReadTime(const QByteArray& stream, qsizetype length, long& dispatched) {
    Host host;
    TransferFlags flags;
    ConsoleNetworkService net(host, flags, host);
    Connection connection;
    dispatched = 0;
    for (auto& entry : net.ClientMessageTable)
        entry = [&](const NetPacket& m, NetConnection&) {
            ++dispatched;
            if (m.Type == kNetMsgRefreshPa) net.StartRawDownload(kTransferRefreshPa, m.Payload.toInt());
        };
    net.TransferKindTable[kTransferRefreshPa] = [&](QByteArrayView, NetConnection&) {
        if (net.TransferRemaining == 0) net.EndRawDownload();
    };
    const auto start = std::chrono::steady_clock::now();
    for (qsizetype at = 0; at < stream.size(); at += length)
        net.ClientRead(connection, QByteArrayView(stream).sliced(at, std::min(length, stream.size() - at)));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds to hand the stream in one-byte reads to a function that only adds their bytes up.
double BareCallTime(const QByteArray& stream) {
    long sum = 0;
    const std::function<void(QByteArrayView)> read = [&sum](QByteArrayView bytes) { sum += bytes.front(); };
    const auto start = std::chrono::steady_clock::now();
    for (qsizetype at = 0; at < stream.size(); ++at) read(QByteArrayView(stream).sliced(at, 1));
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr double kGoalOverBare = 10;
constexpr double kGoalGrowth = 1.25;

void BM_ClientReadOneByteReadsOverOneRead(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    const QByteArray stream = MixedStream(1 << 20);
    const QByteArray large = MixedStream(4 << 20);
    double whole = 0, bytes = 0, bare = 0, wholeLarge = 0, bytesLarge = 0;
    long dispatchedWhole = 0, dispatchedBytes = 0, dispatchedLarge = 0;
    for (auto _ : state) {
        const double oneRead = ReadTime(stream, stream.size(), dispatchedWhole);
        const double byteReads = ReadTime(stream, 1, dispatchedBytes);
        whole += oneRead;
        bytes += byteReads;
        bare += BareCallTime(stream);
        wholeLarge += ReadTime(large, large.size(), dispatchedLarge);
        bytesLarge += ReadTime(large, 1, dispatchedLarge);
        state.SetIterationTime(oneRead + byteReads);
    }
    if (dispatchedWhole != dispatchedBytes) state.SkipWithError("the reads dispatched differently");
    const double n = static_cast<double>(state.iterations());
    const double overBare = bare > 0 ? bytes / bare : 0;
    const double growthBytes = bytesLarge / (4 * bytes);
    const double growthOne = wholeLarge / (4 * whole);
    state.counters["one_read_ms"] = whole * 1000 / n;
    state.counters["byte_reads_ms"] = bytes * 1000 / n;
    state.counters["frames_per_s_one_read"] = static_cast<double>(dispatchedWhole) * n / whole;
    state.counters["frames_per_s_byte_reads"] = static_cast<double>(dispatchedBytes) * n / bytes;
    state.counters["bytes_per_s_one_read"] = static_cast<double>(stream.size()) * n / whole;
    state.counters["bytes_per_s_byte_reads"] = static_cast<double>(stream.size()) * n / bytes;
    state.counters["ratio"] = bytes / whole;
    bench::ReportRatio(state, "over_bare_calls", overBare, kGoalOverBare);
    bench::ReportRatio(state, "growth_bytes", growthBytes, kGoalGrowth);
    bench::ReportRatio(state, "growth_one", growthOne, kGoalGrowth);
    const bool met = overBare < kGoalOverBare && growthBytes < kGoalGrowth && growthOne < kGoalGrowth;
    state.SetLabel(QStringLiteral("over bare calls %1 (goal %2), growth %3 and %4 (goal %5): %6%7")
                       .arg(overBare, 0, 'f', 1)
                       .arg(kGoalOverBare)
                       .arg(growthBytes, 0, 'f', 2)
                       .arg(growthOne, 0, 'f', 2)
                       .arg(kGoalGrowth)
                       .arg(met ? QStringLiteral("meets the goals") : QStringLiteral("ABOVE a goal"))
                       .arg(kUnderAddressSanitizer ? QStringLiteral(" - under AddressSanitizer: measure "
                                                                    "in a Release build")
                                                   : QString())
                       .toStdString());
    state.SetBytesProcessed(state.iterations() * stream.size() * 2);
}

} // namespace

BENCHMARK(BM_ClientReadOneByteReadsOverOneRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
