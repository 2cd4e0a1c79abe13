// The console network's client read loop on 1 MB of frames and raw downloads mixed, delivered in one
// read and in reads of one byte, as a slow or busy connection hands them over. The byte-by-byte run may
// cost more per read, but not per byte buffered: the counter "ratio" (one-byte reads over one read) is
// to stay under 3. A loop that cut its buffer once per frame, or copied what it buffered on every read,
// would show it here.
#include "link/StateTables.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkHost.h"
#include "network/ConsoleNetworkService.h"

#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace rudavi;

namespace {

class Connection : public NetConnection {
public:
    void Send(const QByteArray&) override {}
    QString RemoteAddress() const override { return QStringLiteral("10.0.0.1"); }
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
    bool LoadUploadedImage(const QString&) override { return false; }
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

void BM_ClientReadOneByteReadsOverOneRead(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    const QByteArray stream = MixedStream(1 << 20);
    double whole = 0, bytes = 0;
    long dispatchedWhole = 0, dispatchedBytes = 0;
    for (auto _ : state) {
        whole = ReadTime(stream, stream.size(), dispatchedWhole);
        bytes = ReadTime(stream, 1, dispatchedBytes);
        state.SetIterationTime(whole + bytes);
    }
    if (dispatchedWhole != dispatchedBytes) state.SkipWithError("the reads dispatched differently");
    state.counters["one_read_ms"] = whole * 1000;
    state.counters["byte_reads_ms"] = bytes * 1000;
    state.counters["ratio"] = bytes / whole;
    state.SetBytesProcessed(state.iterations() * stream.size() * 2);
}

} // namespace

BENCHMARK(BM_ClientReadOneByteReadsOverOneRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
