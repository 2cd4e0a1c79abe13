// The server station under one console that misbehaves, over real loopback connections.
//
//   - Memory: a peer that never reads asks 20,000 times for the connect sequence and 400,000 times for the
//     identity text. Goal: the server holds at most its cap per connection (1 MiB) and one answer more
//     for it, whatever the peer sends, and its heap is back where it was once the peer is closed.
//   - A command's wait: one console sends 20,000 commands at once while another sends one; the exchange
//     answers frame after frame. Goal: the other console's command goes out after at most 2 frames (the
//     flooder's one on the wire when it came, then one per other console); its wait is also given in
//     the line time of those frames at 38400 bit/s.
//   - An event's delay: one console sends 5 MB of frames at once while the exchange's events for another
//     console come every millisecond (as the serial port's batches come, from the event loop). Goal: every
//     event reaches the other console less than 200 ms after it came.
//   - Memory under one PC: 100 connections from one PC that never register, each sending as fast as
//     the server takes. Goal: the server's resident memory grows by less than 16 MB.
//   - Processor time per MB: a registered console sends identity requests (each answered from the
//     settings in memory, as the main window answers it: one look at the file's stamp), then the same
//     number of bytes of garbage. Both are given in ms of processor time per MB, and their ratio.
//   - An event's delay during an identity flood: as for the burst, with 5 MB of identity requests,
//     each answered, and the flooder reading its answers; the worst delay over the whole flood, its
//     first moments included. Goal: under 200 ms.
//   - Refused accepts: the listener has accepted a console, then the process has no descriptor free
//     while a connection waits in the backlog, for 5 s. Goal: the server's share of one processor
//     stays under 5 % (the system's refusal is retried a few times a second, not at every turn).
//   - A console among a crowd: 60 PCs of the station table (127.0.0.10 .. 127.0.0.69) each keep 1 or 8
//     connections that never register, and open a new one as soon as one is closed, from a process of
//     their own (this program started again with --crowd); the server runs under the soft limit of
//     open descriptors the program raises itself to, or under 1,024. A console from another listed PC
//     (127.0.0.1) connects, takes the image and registers, 30 times. Goal: it is registered within 2 s
//     at least 29 times of 30. The crowd's connects a second and the console's slowest registration
//     are given too.
//   - The log under one PC's storm: a console of the station table sends, for 10 s and as fast as its
//     socket takes, every kind of message with the payloads the server drops or refuses (relays of
//     commands no console may have relayed, commands that cannot be framed, messages as another
//     station, garbage). Goal: the log grows by a few lines (at most 8), whatever the PC sends; the
//     messages handled a second and the log's bytes are given too.
//
// The labels say whether each run meets its goal.
#include "link/DescriptorBudget.h"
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
#include "settings/FileStamp.h"
#include "settings/NetworkSettings.h"
#include "settings/TIniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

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

// The identity as the main window answers it: from the settings held in memory, the file looked at
// (its stamp) for every request and read again only when it changed.
class SettingsIdentityHost : public FakeMessageHost {
public:
    using FakeMessageHost::FakeMessageHost;
    QString IdInternet() const override {
        const FileStamp stamp = FileStamp::Of(file);
        if (!cached || stamp != stamp_) {
            cached = RemoteLinkSettings::Load(TIniFile(file)).IDInternet;
            stamp_ = stamp;
        }
        return *cached;
    }
    QString file;

private:
    mutable std::optional<QString> cached;
    mutable FileStamp stamp_;
};

struct Server {
    Server()
        : port(host.linkHost.log, exchange), net(host, flags, host), messages(host), handlers(net, messages),
          socket(
              net, [](const QHostAddress&) { return true; }, [] { return 130; }) {
        host.link = std::make_unique<PabxLink>(host.linkHost, host.linkHost.frames, host.linkHost.transfers,
                                               &port, 1, false);
        host.link->GoOnLine();
        messages.rows = {{"console-pc", "201"}, {"third-pc", "203"}};
        messages.addresses = {{"console-pc", "127.0.0.1"}, {"third-pc", "127.0.0.1"}};
        QFile settings(folder.filePath(QStringLiteral("rudavi.ini")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[CFG]\nid=200\nIDInternet=Central\nPortaInternetServidor=5500\n"
                           "PortaInternetCliente=5501\nHostInternet=suporte\n");
        settings.close();
        messages.file = settings.fileName();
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
    std::unique_ptr<QTcpSocket> Registered(const QByteArray& name, uint8_t code, qint64 readLimit = 0) {
        auto console = Connect(readLimit);
        console->write(NetFrameBytes(253, kNetMsgRegister, "M" + name));
        RunUntil([&] {
            console->readAll();
            return net.ClientSlots[code] != nullptr;
        });
        return console;
    }

    QTemporaryDir folder;
    FakeNetworkHost host;
    FakeExchange exchange;
    ExchangePort port;
    TransferFlags flags;
    ConsoleNetworkService net;
    SettingsIdentityHost messages;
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
        // Registered: a PC that has not registered is closed long before, past its small budget.
        auto peer = server.Registered("console-pc", 2, 1024);
        const long requests = 20000 + 400000;
        const long start = server.handled;
        QElapsedTimer timer;
        timer.start();
        peer->write(NetFrameBytes(2, kNetMsgResync, {}).repeated(20000));
        peer->write(NetFrameBytes(2, kNetMsgIdentity, {}).repeated(400000));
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
            const auto& queue = server.host.link->SendQueue();
            return std::any_of(queue.begin(), queue.end(), [](const auto& e) { return e.address == 4; });
        });
        // The exchange answers each frame until the other console's is on the wire.
        auto sentOther = [&] {
            const auto& frames = server.exchange.Frames();
            return std::any_of(frames.begin(), frames.end(), [](const auto& f) { return f.address == 4; });
        };
        while (!sentOther() && !server.host.link->SendQueue().empty()) {
            const QByteArray answers = std::exchange(server.port.input, {});
            for (char byte : answers) server.host.link->ReceiveLinkByte(static_cast<uint8_t>(byte));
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

// ---- an event's delay during a burst ---------------------------------------------------------------

constexpr qint64 kGoalEventDelayMs = 200;

void BM_EventDelayDuringABurst(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    qint64 worstMs = 0;
    int events = 0;
    bool burstTaken = false;
    for (auto _ : state) {
        Server server;
        auto flooder = server.Registered("console-pc", 2);
        auto other = server.Registered("third-pc", 4);
        const QByteArray frame = NetFrameBytes(2, kNetMsgProceed, QByteArray(250, 'x'));
        const int frames = 5 * 1024 * 1024 / frame.size();
        const long start = server.handled;
        // Event k, due (k + 1) ms after the burst starts, carries k; its delay is counted from when it
        // was due, so that a timer held up by the burst counts too.
        QElapsedTimer clock;
        std::vector<qint64> due;
        QTimer eventTimer;
        eventTimer.setTimerType(Qt::PreciseTimer);
        eventTimer.setInterval(1);
        QObject::connect(&eventTimer, &QTimer::timeout, [&] {
            const auto k = static_cast<int>(due.size());
            due.push_back(k + 1);
            server.net.SendToNetwork(QByteArray("\x40") + char(4) + char(k & 0x7F) + char(k >> 7),
                                     kNetMsgPabxCommand, 4);
        });
        const QByteArray burst = frame.repeated(frames);
        clock.start();
        PushBurst(*flooder, burst);
        eventTimer.start();
        QByteArray got;
        qsizetype seen = 0;
        // An event's frame up to its two bytes of k: start, station, type, length, 0x40, 4.
        const QByteArray head = server.net.Frame(kNetMsgPabxCommand, QByteArray("\x40\x04kk")).left(6);
        worstMs = 0;
        RunUntil([&] {
            got += other->readAll();
            // Each event frame: its head, then the two bytes of k.
            for (qsizetype at = got.indexOf(head, seen); at >= 0 && at + head.size() + 2 <= got.size();
                 at = got.indexOf(head, seen)) {
                const int k = uint8_t(got[at + head.size()]) | (uint8_t(got[at + head.size() + 1]) << 7);
                if (k < int(due.size())) worstMs = std::max(worstMs, clock.elapsed() - due[k]);
                seen = at + head.size() + 2;
            }
            return server.handled >= start + frames;
        });
        eventTimer.stop();
        burstTaken = server.handled >= start + frames;
        events = static_cast<int>(due.size());
        state.SetIterationTime(clock.elapsed() / 1000.0);
    }
    state.counters["worst_event_delay_ms"] = static_cast<double>(worstMs);
    state.counters["goal_ms"] = kGoalEventDelayMs;
    state.SetLabel(
        QStringLiteral("%1 events during a 5 MB burst%2: the worst reached the other console %3 ms "
                       "after it came, %4 the goal of %5 ms%6")
            .arg(events)
            .arg(burstTaken ? QString() : QStringLiteral(" (burst NOT all taken)"))
            .arg(worstMs)
            .arg(worstMs < kGoalEventDelayMs ? QStringLiteral("meets") : QStringLiteral("ABOVE"))
            .arg(kGoalEventDelayMs)
            .arg(kUnderAddressSanitizer ? QStringLiteral(" - under AddressSanitizer") : QString())
            .toStdString());
}

// ---- memory under one PC ---------------------------------------------------------------------------

// The process's resident memory, in bytes.
long ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

constexpr long kGoalResidentGrowthMb = 16;

void BM_ServerMemoryWithAHundredConnectionsFromOnePc(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    long grownKb = 0, heapKb = 0;
    int held = 0;
    qint64 sentMb = 0;
    for (auto _ : state) {
        Server server;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const long before = ResidentBytes();
        long most = before;
        const size_t heapBefore = HeapInUse();
        size_t heapMost = heapBefore;
        // Plain sockets from one PC (127.0.0.2): what they send waits in the system, not in this process.
        std::vector<int> peers;
        for (int i = 0; i < 100; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, "127.0.0.2", &local.sin_addr);
            sockaddr_in remote{};
            remote.sin_family = AF_INET;
            remote.sin_port = htons(server.socket.Port());
            inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
            ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
            peers.push_back(fd);
            if (i % 10 == 9) RunUntil([] { return false; }, 5);
        }
        // Each sends 1 MiB of identity requests, as fast as it is taken, and reads nothing.
        const QByteArray requests = NetFrameBytes(253, kNetMsgIdentity, {}).repeated(1024 * 1024 / 5);
        std::vector<qint64> offsets(peers.size(), 0);
        qint64 sent = 0;
        QElapsedTimer timer;
        timer.start();
        RunUntil(
            [&] {
                bool more = false;
                for (size_t i = 0; i < peers.size(); ++i) {
                    if (offsets[i] >= requests.size()) continue;
                    const ssize_t n =
                        ::send(peers[i], requests.constData() + offsets[i],
                               size_t(requests.size() - offsets[i]), MSG_DONTWAIT | MSG_NOSIGNAL);
                    if (n > 0) {
                        offsets[i] += n;
                        sent += n;
                    }
                    if (n > 0 || (n < 0 && errno == EAGAIN)) more = more || offsets[i] < requests.size();
                }
                most = std::max(most, ResidentBytes());
                heapMost = std::max(heapMost, HeapInUse());
                return !more;
            },
            20000);
        held = server.socket.ConnectionCount();
        // Until the server has read what its connections may take before registering, and closed them.
        RunUntil(
            [&] {
                most = std::max(most, ResidentBytes());
                heapMost = std::max(heapMost, HeapInUse());
                return server.socket.ConnectionCount() == 0;
            },
            5000);
        for (int fd : peers) ::close(fd);
        state.SetIterationTime(timer.elapsed() / 1000.0);
        grownKb = (most - before) / 1024;
        heapKb = static_cast<long>((heapMost - heapBefore) / 1024);
        sentMb = sent / (1024 * 1024);
    }
    state.counters["resident_growth_kb"] = grownKb;
    state.counters["goal_kb"] = kGoalResidentGrowthMb * 1024;
    state.counters["connections_held"] = held;
    state.counters["heap_growth_kb"] = heapKb;
    state.SetLabel(
        QStringLiteral("100 connections from one PC (%1 kept, %2 MB sent): resident memory +%3 KiB, %4 the "
                       "goal of +%5 MB; heap +%6 KiB%7")
            .arg(held)
            .arg(sentMb)
            .arg(grownKb)
            .arg(grownKb < kGoalResidentGrowthMb * 1024 ? QStringLiteral("meets") : QStringLiteral("ABOVE"))
            .arg(kGoalResidentGrowthMb)
            .arg(heapKb)
            .arg(kUnderAddressSanitizer
                     ? QStringLiteral(" - under AddressSanitizer, whose quarantine of freed "
                                      "blocks swells the resident figure")
                     : QString())
            .toStdString());
}

// ---- processor time per MB -------------------------------------------------------------------------

double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void BM_ProcessorTimePerMbOfIdentityRequestsAndOfGarbage(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    constexpr int kMb = 2;
    double identityMs = 0, garbageMs = 0;
    for (auto _ : state) {
        Server server;
        auto console = server.Registered("console-pc", 2);
        const int requests = kMb * 1024 * 1024 / 5;
        const QByteArray identity = NetFrameBytes(2, kNetMsgIdentity, {});
        // In pieces the console reads the answers of as it goes: one that asks faster than it reads is
        // closed once the server holds a megabyte of answers for it.
        constexpr int kPiece = 2000;
        const long start = server.handled;
        double cpu = ProcessCpuMs();
        for (int sent = 0; sent < requests; sent += kPiece) {
            console->write(identity.repeated(std::min(kPiece, requests - sent)));
            RunUntil([&] {
                console->readAll();
                return server.handled >= start + std::min(sent + kPiece, requests);
            });
        }
        identityMs = (ProcessCpuMs() - cpu) / kMb;

        // The same bytes of garbage: no frame in them.
        const QByteArray garbage(64 * 1024, '\x11');
        qint64 taken = 0;
        cpu = ProcessCpuMs();
        for (int i = 0; i < kMb * 16; ++i) console->write(garbage);
        RunUntil([&] {
            taken = console->bytesToWrite();
            return taken == 0;
        });
        // The server has read it all once an identity request after it is answered (one that arrives in
        // the same read as garbage goes with it: asked again until answered).
        for (bool answered = false; !answered;) {
            console->write(identity);
            answered = RunUntil([&] { return console->readAll().contains("Central"); }, 20);
        }
        garbageMs = (ProcessCpuMs() - cpu) / kMb;
        state.SetIterationTime((identityMs + garbageMs) * kMb / 1000.0);
    }
    state.counters["identity_cpu_ms_per_mb"] = identityMs;
    state.counters["garbage_cpu_ms_per_mb"] = garbageMs;
    state.SetLabel(QStringLiteral("processor time per MB: %1 ms of identity requests (%2 requests), %3 ms of "
                                  "garbage; ratio %4%5")
                       .arg(identityMs, 0, 'f', 1)
                       .arg(kMb * 1024 * 1024 / 5)
                       .arg(garbageMs, 0, 'f', 1)
                       .arg(garbageMs > 0 ? identityMs / garbageMs : 0.0, 0, 'f', 1)
                       .arg(kUnderAddressSanitizer ? QStringLiteral(" - under AddressSanitizer") : QString())
                       .toStdString());
}

// ---- an event's delay during an identity flood ---------------------------------------------------------

void BM_EventDelayDuringAnIdentityFlood(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    qint64 worstMs = 0;
    qint64 worstFirstSecondMs = 0;
    int events = 0;
    bool floodTaken = false;
    long handledFrames = 0;
    for (auto _ : state) {
        Server server;
        auto flooder = server.Registered("console-pc", 2);
        auto other = server.Registered("third-pc", 4);
        const QByteArray frame = NetFrameBytes(2, kNetMsgIdentity, {});
        const int frames = 5 * 1024 * 1024 / frame.size();
        const long start = server.handled;
        QElapsedTimer clock;
        std::vector<qint64> due;
        QTimer eventTimer;
        eventTimer.setTimerType(Qt::PreciseTimer);
        eventTimer.setInterval(1);
        // Each event is due a millisecond after the one before came: a turn that holds the timer up counts,
        // a loaded machine's slower timer does not add up.
        qint64 last = 0;
        QObject::connect(&eventTimer, &QTimer::timeout, [&] {
            const auto k = static_cast<int>(due.size());
            due.push_back(last + 1);
            last = clock.elapsed();
            server.net.SendToNetwork(QByteArray("\x40") + char(4) + char(k & 0x7F) + char(k >> 7),
                                     kNetMsgPabxCommand, 4);
        });
        const QByteArray flood = frame.repeated(frames);
        clock.start();
        PushBurst(*flooder, flood);
        eventTimer.start();
        QByteArray got;
        qsizetype seen = 0;
        const QByteArray head = server.net.Frame(kNetMsgPabxCommand, QByteArray("\x40\x04kk")).left(6);
        worstMs = 0;
        worstFirstSecondMs = 0;
        RunUntil([&] {
            flooder->readAll(); // the flooder takes its answers
            got += other->readAll();
            for (qsizetype at = got.indexOf(head, seen); at >= 0 && at + head.size() + 2 <= got.size();
                 at = got.indexOf(head, seen)) {
                const int k = uint8_t(got[at + head.size()]) | (uint8_t(got[at + head.size() + 1]) << 7);
                if (k < int(due.size())) {
                    const qint64 delay = clock.elapsed() - due[k];
                    worstMs = std::max(worstMs, delay);
                    if (due[k] < 1000) worstFirstSecondMs = std::max(worstFirstSecondMs, delay);
                }
                seen = at + head.size() + 2;
            }
            // A flooder that does not take its answers fast enough is closed (its unsent bytes passed
            // the cap): the flood ends there.
            return server.handled >= start + frames || flooder->state() == QAbstractSocket::UnconnectedState;
        });
        eventTimer.stop();
        floodTaken = server.handled >= start + frames;
        handledFrames = server.handled - start;
        events = static_cast<int>(due.size());
        state.SetIterationTime(clock.elapsed() / 1000.0);
    }
    state.counters["worst_event_delay_ms"] = static_cast<double>(worstMs);
    state.counters["worst_first_second_ms"] = static_cast<double>(worstFirstSecondMs);
    state.counters["goal_ms"] = kGoalEventDelayMs;
    state.SetLabel(QStringLiteral("%1 events during a 5 MB identity flood%2: the worst reached the other "
                                  "console %3 ms after it came (%4 ms in the first second), %5 the goal of "
                                  "%6 ms%7")
                       .arg(events)
                       .arg(floodTaken
                                ? QString()
                                : QStringLiteral(" (the flooder was closed for its unread answers after %1 "
                                                 "requests)")
                                      .arg(handledFrames))
                       .arg(worstMs)
                       .arg(worstFirstSecondMs)
                       .arg(worstMs < kGoalEventDelayMs ? QStringLiteral("meets") : QStringLiteral("ABOVE"))
                       .arg(kGoalEventDelayMs)
                       .arg(kUnderAddressSanitizer ? QStringLiteral(" - under AddressSanitizer") : QString())
                       .toStdString());
}

// ---- refused accepts ----------------------------------------------------------------------------------

constexpr double kGoalAcceptCpuShare = 0.05;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int LowestFreeDescriptor() {
    int fd = 0;
    while (fcntl(fd, F_GETFD) != -1) ++fd;
    return fd;
}

void BM_ProcessorShareOverRefusedAccepts(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    // Idle but for the retries: the same 5 s under the sanitizers.
    const int seconds = 5;
    double share = 0;
    qint64 failures = 0;
    bool welcomedAfter = false;
    for (auto _ : state) {
        Server server;
        // The listener has accepted before; the console registered, so that its deadline to register,
        // as long as the shortage, does not close it meanwhile.
        auto console = server.Registered("console-pc", 2);
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(server.socket.Port());
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
        rlimit saved{};
        getrlimit(RLIMIT_NOFILE, &saved);
        rlimit full = saved;
        full.rlim_cur = LowestFreeDescriptor();
        QElapsedTimer wall;
        const double cpuBefore = ProcessCpuSeconds();
        wall.start();
        setrlimit(RLIMIT_NOFILE, &full);
        // The event loop waits for its events as the program's does (the gate's pause is one of them);
        // nothing here is a new object's first call, which the sanitizers check with a descriptor.
        while (wall.elapsed() < seconds * 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        setrlimit(RLIMIT_NOFILE, &saved);
        share = (ProcessCpuSeconds() - cpuBefore) / (wall.elapsed() / 1000.0);
        failures = server.socket.Gate().AcceptFailures();
        state.SetIterationTime(wall.elapsed() / 1000.0);
        welcomedAfter = RunUntil([&] { return server.socket.ConnectionCount() == 2; }, 5000);
        ::close(fd);
    }
    state.counters["cpu_share_percent"] = share * 100;
    state.counters["goal_percent"] = kGoalAcceptCpuShare * 100;
    state.counters["accepts_refused"] = static_cast<double>(failures);
    state.SetLabel(
        QStringLiteral("%1 s without a descriptor free: %2 accepts refused, %3 % of a processor, %4 "
                       "the goal of %5 %; the waiting console %6 afterwards%7")
            .arg(seconds)
            .arg(failures)
            .arg(share * 100, 0, 'f', 2)
            .arg(share < kGoalAcceptCpuShare ? QStringLiteral("meets") : QStringLiteral("ABOVE"))
            .arg(kGoalAcceptCpuShare * 100, 0, 'f', 0)
            .arg(welcomedAfter ? QStringLiteral("taken") : QStringLiteral("NOT taken"))
            .arg(kUnderAddressSanitizer ? QStringLiteral(" - under AddressSanitizer") : QString())
            .toStdString());
}

// ---- a console among a crowd of listed PCs ------------------------------------------------------------

constexpr int kCrowdPcs = 60;
constexpr int kCrowdFirstPc = 10; // 127.0.0.10 ..
constexpr int kConsoleTries = 30;
constexpr int kGoalConsolesIn = 29;
constexpr qint64 kGoalRegisterMs = 2000;

// The crowd, in a process of its own (this program with --crowd PORT PER_PC): kCrowdPcs PCs, each with
// `perPc` connections to the server that send nothing, read what comes and are opened again at once
// when the server closes them. It runs until its standard input ends and then prints how many connects
// it made.
int RunCrowd(quint16 port, int perPc) {
    struct Peer {
        int fd = -1;
        bool connecting = false;
        sockaddr_in from{};
    };
    std::vector<Peer> peers(size_t(kCrowdPcs * perPc));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    long connects = 0;
    const auto open = [&](Peer& peer) {
        peer.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int one = 1;
        // The port is chosen at the connect, so that a PC's ports are not used up by closed connections.
        ::setsockopt(peer.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
        ::bind(peer.fd, reinterpret_cast<const sockaddr*>(&peer.from), sizeof peer.from);
        const int result = ::connect(peer.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        peer.connecting = result < 0 && errno == EINPROGRESS;
        ++connects;
    };
    const auto reopen = [&](Peer& peer) {
        ::close(peer.fd);
        open(peer);
    };
    for (size_t i = 0; i < peers.size(); ++i) {
        peers[i].from.sin_family = AF_INET;
        const QByteArray address = "127.0.0." + QByteArray::number(kCrowdFirstPc + int(i) / perPc);
        inet_pton(AF_INET, address.constData(), &peers[i].from.sin_addr);
        open(peers[i]);
    }
    std::vector<pollfd> polled(peers.size() + 1);
    char sink[16 * 1024];
    for (;;) {
        polled[0] = {0, POLLIN, 0};
        for (size_t i = 0; i < peers.size(); ++i)
            polled[i + 1] = {peers[i].fd, short(peers[i].connecting ? POLLOUT : POLLIN), 0};
        if (::poll(polled.data(), polled.size(), 100) < 0 && errno != EINTR) break;
        if (polled[0].revents && ::read(0, sink, sizeof sink) <= 0) break;
        for (size_t i = 0; i < peers.size(); ++i) {
            const short events = polled[i + 1].revents;
            if (!events) continue;
            Peer& peer = peers[i];
            if (peer.connecting) {
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(peer.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                if (error != 0 || (events & (POLLERR | POLLHUP))) {
                    reopen(peer);
                    continue;
                }
                peer.connecting = false;
                continue;
            }
            const ssize_t n = ::read(peer.fd, sink, sizeof sink);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) reopen(peer);
        }
    }
    std::printf("%ld\n", connects);
    std::fflush(stdout);
    return 0;
}

void BM_AConsoleAmongACrowdOfListedPcs(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    const int perPc = static_cast<int>(state.range(0));
    const long limit = static_cast<long>(state.range(1));
    int consolesIn = 0;
    qint64 slowestMs = 0;
    double connectsPerSecond = 0;
    for (auto _ : state) {
        rlimit saved{};
        getrlimit(RLIMIT_NOFILE, &saved);
        if (limit > 0) {
            rlimit lowered = saved;
            lowered.rlim_cur = std::min<rlim_t>(rlim_t(limit), saved.rlim_max);
            setrlimit(RLIMIT_NOFILE, &lowered);
        } else {
            RaiseDescriptorLimit();
        }
        Server server;
        QProcess crowd;
        crowd.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--crowd"), QString::number(server.socket.Port()), QString::number(perPc)});
        crowd.waitForStarted();
        QElapsedTimer crowdTime;
        crowdTime.start();
        // The crowd takes the room first.
        RunUntil([] { return false; }, 1000);
        consolesIn = 0;
        slowestMs = 0;
        const QByteArray registered = server.net.Frame(kNetMsgWelcome, QByteArray(1, char(2)) + "201");
        for (int t = 0; t < kConsoleTries; ++t) {
            QTcpSocket console;
            QElapsedTimer took;
            took.start();
            console.connectToHost(QHostAddress::LocalHost, server.socket.Port());
            QByteArray got;
            bool asked = false;
            const bool in = RunUntil(
                [&] {
                    got += console.readAll();
                    if (!asked && got.contains(server.host.image)) {
                        console.write(NetFrameBytes(253, kNetMsgRegister, "Mconsole-pc"));
                        asked = true;
                    }
                    return got.contains(registered) || console.state() == QAbstractSocket::UnconnectedState;
                },
                int(kGoalRegisterMs));
            const qint64 ms = took.elapsed();
            if (in && got.contains(registered) && ms <= kGoalRegisterMs) ++consolesIn;
            slowestMs = std::max(slowestMs, in && got.contains(registered) ? ms : kGoalRegisterMs + 1);
            console.abort();
            RunUntil([] { return false; }, 20);
        }
        crowd.closeWriteChannel();
        crowd.waitForFinished(5000);
        connectsPerSecond =
            crowd.readAllStandardOutput().trimmed().toDouble() / (crowdTime.elapsed() / 1000.0);
        state.SetIterationTime(crowdTime.elapsed() / 1000.0);
        if (limit > 0) setrlimit(RLIMIT_NOFILE, &saved);
    }
    state.counters["consoles_in"] = consolesIn;
    state.counters["goal_in"] = kGoalConsolesIn;
    state.counters["slowest_ms"] = static_cast<double>(slowestMs);
    state.counters["crowd_connects_per_s"] = connectsPerSecond;
    rlimit now{};
    getrlimit(RLIMIT_NOFILE, &now);
    state.SetLabel(
        QStringLiteral("%1 PCs x %2 silent connections reconnecting (%3 connects/s), server under %4 "
                       "open files: the console registered within %5 s %6 of %7 times, %8 the goal of "
                       "%9; slowest %10 ms%11")
            .arg(kCrowdPcs)
            .arg(perPc)
            .arg(connectsPerSecond, 0, 'f', 0)
            .arg(limit > 0 ? limit : long(now.rlim_cur))
            .arg(kGoalRegisterMs / 1000)
            .arg(consolesIn)
            .arg(kConsoleTries)
            .arg(consolesIn >= kGoalConsolesIn ? QStringLiteral("meets") : QStringLiteral("BELOW"))
            .arg(kGoalConsolesIn)
            .arg(slowestMs > kGoalRegisterMs ? QStringLiteral("more than %1").arg(kGoalRegisterMs)
                                             : QString::number(slowestMs))
            .arg(kUnderAddressSanitizer ? QStringLiteral(" - under AddressSanitizer") : QString())
            .toStdString());
}

// ---- the log under a storm -----------------------------------------------------------------------------

qint64 logLines = 0;
qint64 logBytes = 0;

void BM_LogUnderAStormFromOnePc(benchmark::State& state) {
    for (auto _ : state) {
        Server server;
        auto console = server.Registered("console-pc", 2);
        QByteArray storm;
        const QByteArray payloads[] = {"",  "A",    "D",    "E",    "T1nothing.mdb", "T100", "12",
                                       "M", "\x0e", "\x10", "\x45", "\x19\x00",      "\x50", "\xff"};
        for (int type = 0; type < kNetMsgTypeCount; ++type) {
            if (type == kNetMsgRegister || type == kNetMsgLeave) continue;
            for (const QByteArray& payload : payloads) storm += NetFrameBytes(2, uint8_t(type), payload);
            storm += NetFrameBytes(3, uint8_t(type), "A");
        }
        storm += QByteArray("\x01\x02garbage");
        storm = storm.repeated(64);
        logLines = 0;
        logBytes = 0;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtDebugMsg) return;
                ++logLines;
                logBytes += text.toUtf8().size() + 1;
            });
        const long handledBefore = server.handled;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            if (console->bytesToWrite() < storm.size()) console->write(storm);
            // The exchange answers every frame, so that the link takes the next.
            const QByteArray waiting = std::exchange(server.port.input, {});
            for (char byte : waiting) server.host.link->ReceiveLinkByte(static_cast<uint8_t>(byte));
            console->readAll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const double seconds = double(timer.elapsed()) / 1000;
        qInstallMessageHandler(previous);
        state.SetIterationTime(seconds);
        state.counters["log_lines"] = double(logLines);
        state.counters["log_bytes"] = double(logBytes);
        state.counters["messages_per_s"] = double(server.handled - handledBefore) / seconds;
        state.SetLabel(logLines <= 8 ? "meets the goal" : "MISSES the goal");
    }
}

} // namespace

BENCHMARK(BM_ServerMemoryUnderAPeerThatNeverReads)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandWaitUnderAFloodingConsole)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventDelayDuringABurst)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerMemoryWithAHundredConnectionsFromOnePc)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessorTimePerMbOfIdentityRequestsAndOfGarbage)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventDelayDuringAnIdentityFlood)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessorShareOverRefusedAccepts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogUnderAStormFromOnePc)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// Connections per PC, and the server's soft limit of open descriptors (0: as the program raises it).
BENCHMARK(BM_AConsoleAmongACrowdOfListedPcs)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1024})
    ->Args({8, 1024})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--crowd") == 0)
        return RunCrowd(static_cast<quint16>(std::atoi(argv[2])), std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    return rudavi::bench::RunBenchmarks(argc, argv);
}
