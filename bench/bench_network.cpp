// The console network's client read loop on 1 MB of frames and raw downloads mixed, delivered in one
// read and in reads of one byte, as a slow or busy connection hands them over. The goal set for the loop
// is a ratio (one-byte reads over one read) under 3: no buffer handling that grows with what is buffered
// or with the number of frames in a read. The label says whether the run meets it.
//
// Two more figures tell a fixed cost per read from a cost that grows:
//   - "bare_ratio": the same one-byte reads handed to a function that only adds up their bytes, over the
//     one read. One read of 1 MB costs well under a nanosecond per byte (raw downloads are handed over in
//     place), so the bare call per read already sets a floor far above 3; what the loop adds on top is
//     "ratio" minus "bare_ratio".
//   - "growth_bytes" and "growth_one": 4 MB over four times 1 MB, in one-byte reads and in one read. 1 is
//     linear; a loop that copied what it buffered on every read, or cut its buffer once per frame, would
//     grow with the stream.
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
    void Close() override { closing = true; }
};

class Host : public ConsoleNetworkHost {
public:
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
    ConsoleNetworkService net(host, flags);
    Connection connection;
    dispatched = 0;
    for (auto& entry : net.ClientMessageTable)
        entry = [&](const NetPacket& m, NetConnection&) {
            ++dispatched;
            if (m.Type == kNetMsgRefreshPa) net.StartRawDownload(kTransferRefreshPa, m.Payload.toInt());
        };
    net.TransferKindTable[kTransferRefreshPa] = [&](QByteArrayView, NetConnection&) {
        if (net.TransferRemaining == 0) net.TransferActive = 0;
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

constexpr double kGoalRatio = 3;

void BM_ClientReadOneByteReadsOverOneRead(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    const QByteArray stream = MixedStream(1 << 20);
    const QByteArray large = MixedStream(4 << 20);
    double whole = 0, bytes = 0, bare = 0, wholeLarge = 0, bytesLarge = 0;
    long dispatchedWhole = 0, dispatchedBytes = 0, dispatchedLarge = 0;
    for (auto _ : state) {
        whole = ReadTime(stream, stream.size(), dispatchedWhole);
        bytes = ReadTime(stream, 1, dispatchedBytes);
        bare = BareCallTime(stream);
        wholeLarge = ReadTime(large, large.size(), dispatchedLarge);
        bytesLarge = ReadTime(large, 1, dispatchedLarge);
        state.SetIterationTime(whole + bytes);
    }
    if (dispatchedWhole != dispatchedBytes) state.SkipWithError("the reads dispatched differently");
    const double ratio = bytes / whole;
    const double growthBytes = bytesLarge / (4 * bytes);
    const double growthOne = wholeLarge / (4 * whole);
    state.counters["one_read_ms"] = whole * 1000;
    state.counters["byte_reads_ms"] = bytes * 1000;
    state.counters["ratio"] = ratio;
    state.counters["goal_ratio"] = kGoalRatio;
    state.counters["bare_ratio"] = bare / whole;
    state.counters["growth_bytes"] = growthBytes;
    state.counters["growth_one"] = growthOne;
    state.SetLabel(QStringLiteral("ratio %1 %2 the goal of %3 (bare calls alone %4); growth %5 and %6%7")
                       .arg(ratio, 0, 'f', 1)
                       .arg(ratio < kGoalRatio ? QStringLiteral("meets") : QStringLiteral("ABOVE"))
                       .arg(kGoalRatio)
                       .arg(bare / whole, 0, 'f', 1)
                       .arg(growthBytes, 0, 'f', 2)
                       .arg(growthOne, 0, 'f', 2)
                       .arg(kUnderAddressSanitizer ? QStringLiteral(" - under AddressSanitizer: measure "
                                                                    "in a Release build")
                                                   : QString())
                       .toStdString());
    state.SetBytesProcessed(state.iterations() * stream.size() * 2);
}

} // namespace

BENCHMARK(BM_ClientReadOneByteReadsOverOneRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
