// The server station under one console that misbehaves, over real loopback connections.
//
//   - Memory: a peer that never reads asks 20,000 times for the connect sequence and 400,000 times for the
//     identity text. Goal: the server holds at most its cap per connection (1 MiB) and one answer more
//     for it, whatever the peer sends, and its heap is back where it was once the peer is closed.
//   - A command's wait: one console sends 20,000 commands at once while another sends one; the exchange
//     answers frame after frame. Goal: the other console's command goes out after at most 2 frames (the
//     flooder's one on the wire when it came, then one per other console); its wait is also given in
//     the line time of those frames at 38400 bit/s.
//
// The labels say whether each run meets its goal.
#include "link/NetMessageTypes.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"
#include "network/RelayedCommands.h"
#include "network/TcpNetConnection.h"
#include "support/FakeExchange.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace rudavi;
using namespace rudavi::test;
using rudavi::bench::HeapInUse;
using rudavi::bench::kUnderAddressSanitizer;

namespace {

template <typename Predicate> bool RunUntil(Predicate done, int limitMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Server {
    Server()
        : port(host.linkHost.log, exchange), net(host, flags), messages(host), handlers(net, messages),
          socket(
              net, [](const QHostAddress&) { return true; }, [] { return 130; }) {
        host.link = std::make_unique<PabxLink>(host.linkHost, host.linkHost.frames, host.linkHost.transfers,
                                               &port, 1, false);
        host.link->onLine = 1;
        messages.rows = {{"console-pc", "201"}, {"third-pc", "203"}};
        messages.addresses = {{"console-pc", "127.0.0.1"}, {"third-pc", "127.0.0.1"}};
        socket.Listen(0, QHostAddress::LocalHost);
        for (int type = 0; type < kNetMsgTypeCount; ++type) {
            auto inner = net.ServerMessageTable[type];
            net.ServerMessageTable[type] = [this, inner](const NetPacket& message, NetConnection& from) {
                if (inner) inner(message, from);
                ++handled;
                mostUnsent = std::max(mostUnsent, socket.UnsentBytes());
            };
        }
    }
    std::unique_ptr<QTcpSocket> Connect(qint64 readLimit = 0) {
        auto console = std::make_unique<QTcpSocket>();
        if (readLimit > 0) console->setReadBufferSize(readLimit);
        const int seen = socket.ConnectionCount();
        console->connectToHost(QHostAddress::LocalHost, socket.Port());
        RunUntil([&] { return socket.ConnectionCount() > seen && console->bytesAvailable() > 0; });
        return console;
    }
    std::unique_ptr<QTcpSocket> Registered(const QByteArray& name, uint8_t code) {
        auto console = Connect();
        console->write(NetFrameBytes(253, kNetMsgRegister, "M" + name));
        RunUntil([&] {
            console->readAll();
            return net.ClientSlots[code] != nullptr;
        });
        return console;
    }

    FakeNetworkHost host;
    FakeExchange exchange;
    ExchangePort port;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    ConsoleServerSocket socket;
    long handled = 0;
    qint64 mostUnsent = 0;
};

constexpr qint64 kOneAnswer = 7312 + 4 * 24;

void BM_ServerMemoryUnderAPeerThatNeverReads(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    qint64 mostUnsent = 0;
    long grownKb = 0, keptKb = 0;
    bool closed = false;
    for (auto _ : state) {
        Server server;
        const size_t before = HeapInUse();
        auto peer = server.Connect(1024);
        const long requests = 20000 + 400000;
        const long start = server.handled;
        QElapsedTimer timer;
        timer.start();
        peer->write(NetFrameBytes(253, kNetMsgResync, {}).repeated(20000));
        peer->write(NetFrameBytes(253, kNetMsgIdentity, {}).repeated(400000));
        size_t most = 0;
        RunUntil([&] {
            most = std::max(most, HeapInUse());
            return server.socket.ConnectionCount() == 0 || server.handled >= start + requests;
        });
        closed = server.socket.ConnectionCount() == 0;
        peer.reset();
        RunUntil([&] { return server.socket.ConnectionCount() == 0; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.SetIterationTime(timer.elapsed() / 1000.0);
        mostUnsent = server.mostUnsent;
        grownKb = static_cast<long>((std::max(most, before) - before) / 1024);
        const size_t after = HeapInUse();
        keptKb = after > before ? static_cast<long>((after - before) / 1024) : 0;
    }
    const qint64 goal = TcpNetConnection::kMaxUnsentBytes + kOneAnswer;
    state.counters["most_unsent_kb"] = mostUnsent / 1024.0;
    state.counters["goal_unsent_kb"] = goal / 1024.0;
    state.counters["heap_peak_growth_kb"] = grownKb;
    state.counters["heap_kept_kb"] = keptKb;
    state.SetLabel(
        QStringLiteral("held at most %1 KiB unsent, %2 the goal of %3 KiB; peer %4; heap +%5 KiB at "
                       "the peak, +%6 KiB after%7")
            .arg(mostUnsent / 1024)
            .arg(mostUnsent <= goal ? QStringLiteral("meets") : QStringLiteral("ABOVE"))
            .arg(goal / 1024)
            .arg(closed ? QStringLiteral("closed") : QStringLiteral("NOT closed"))
            .arg(grownKb)
            .arg(keptKb)
            .arg(kUnderAddressSanitizer ? QStringLiteral(" - under AddressSanitizer") : QString())
            .toStdString());
}

constexpr int kGoalFrames = 2;

void BM_CommandWaitUnderAFloodingConsole(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    long framesBefore = 0;
    double lineMs = 0;
    for (auto _ : state) {
        Server server;
        auto flooder = server.Registered("console-pc", 2);
        auto other = server.Registered("third-pc", 4);
        constexpr int kFlood = 20000;
        const long start = server.handled;
        flooder->write(NetFrameBytes(2, kNetMsgPabxCommand, "\x23x").repeated(kFlood));
        RunUntil([&] {
            flooder->readAll();
            return server.handled >= start + kFlood;
        });
        // The flooder's command on the wire when the other one comes counts: it is waited for.
        const size_t onWire = server.exchange.Frames().size() - 1;
        QElapsedTimer timer;
        timer.start();
        other->write(NetFrameBytes(4, kNetMsgPabxCommand, "\x05other"));
        RunUntil([&] {
            const auto& queue = server.host.link->sendQueue;
            return std::any_of(queue.begin(), queue.end(), [](const auto& e) { return e.address == 4; });
        });
        // The exchange answers each frame until the other console's is on the wire.
        auto sentOther = [&] {
            const auto& frames = server.exchange.Frames();
            return std::any_of(frames.begin(), frames.end(), [](const auto& f) { return f.address == 4; });
        };
        while (!sentOther() && !server.host.link->sendQueue.empty()) {
            const QByteArray answers = std::exchange(server.port.input, {});
            for (char byte : answers) ReceiveLinkByte(*server.host.link, static_cast<uint8_t>(byte));
        }
        state.SetIterationTime(timer.elapsed() / 1000.0);
        framesBefore = 0;
        double bits = 0;
        const auto& frames = server.exchange.Frames();
        for (size_t i = onWire; i < frames.size(); ++i) {
            const auto& frame = frames[i];
            if (frame.address == 4) break;
            ++framesBefore;
            // The frame (length, command, address, data, checksum, end) and its answer (two bytes).
            bits += (frame.data.size() + 5 + 2) * 10.0;
        }
        lineMs = bits / 38400 * 1000;
    }
    state.counters["frames_before"] = framesBefore;
    state.counters["goal_frames"] = kGoalFrames;
    state.counters["line_wait_ms"] = lineMs;
    state.SetLabel(QStringLiteral("the other console's command went out after %1 frames (%2 ms of line), %3 "
                                  "the goal of %4")
                       .arg(framesBefore)
                       .arg(lineMs, 0, 'f', 1)
                       .arg(framesBefore <= kGoalFrames ? QStringLiteral("meets") : QStringLiteral("ABOVE"))
                       .arg(kGoalFrames)
                       .toStdString());
}

} // namespace

BENCHMARK(BM_ServerMemoryUnderAPeerThatNeverReads)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandWaitUnderAFloodingConsole)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
