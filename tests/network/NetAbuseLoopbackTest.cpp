// The server station under consoles that misbehave, over real loopback connections: a peer that asks
// and never reads, a console that floods the exchange link with commands while another works, a PC that
// opens a thousand connections under a real limit of open descriptors, a console that sends megabytes,
// and what the server holds for them meanwhile.
#include "link/ConsoleNetwork.h"
#include "link/DescriptorBudget.h"
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"
#include "network/PeerText.h"
#include "network/RelayedCommands.h"
#include "network/TcpNetConnection.h"
#include "support/Descriptors.h"
#include "support/FakeExchange.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <QFile>
#include <QTcpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rudavi::test {
namespace {

struct Server {
    Server()
        : port(host.linkHost.log, exchange), net(host, flags, host), messages(host), handlers(net, messages),
          socket(
              net, [](const QHostAddress&) { return true; }, [] { return 130; }) {
        // The exchange answers each frame; its answers wait on the line until the test delivers them.
        host.link = std::make_unique<PabxLink>(host.linkHost, host.linkHost.frames, host.linkHost.transfers,
                                               &port, 1, false);
        host.link->GoOnLine();
        messages.rows = {{"console-pc", "201"}, {"third-pc", "203"}, {"fifth-pc", "205"}};
        messages.addresses = {
            {"console-pc", "127.0.0.1"}, {"third-pc", "127.0.0.1"}, {"fifth-pc", "127.0.0.1"}};
        EXPECT_TRUE(socket.Listen(0, QHostAddress::LocalHost));
        // Every handled frame of every type is counted, and the most the server held unsent after it.
        for (int type = 0; type < kNetMsgTypeCount; ++type) {
            auto inner = net.ServerMessageTable[type];
            net.ServerMessageTable[type] = [this, inner](const NetPacket& message, NetConnection& from) {
                if (inner) inner(message, from);
                ++handled;
                mostUnsent = std::max(mostUnsent, socket.UnsentBytes());
            };
        }
    }
    // A console past the connect sequence; `readLimit` bounds what its socket takes from the system (a
    // peer that stops reading), 0 for none.
    std::unique_ptr<QTcpSocket> Connect(qint64 readLimit = 0) {
        auto console = std::make_unique<QTcpSocket>();
        if (readLimit > 0) console->setReadBufferSize(readLimit);
        const int seen = socket.ConnectionCount();
        console->connectToHost(QHostAddress::LocalHost, socket.Port());
        EXPECT_TRUE(
            WaitUntil([&] { return socket.ConnectionCount() > seen && console->bytesAvailable() > 0; }));
        RunEventLoopFor(20);
        return console;
    }
    // Registered as the host's extension; what it received so far is dropped.
    std::unique_ptr<QTcpSocket> Registered(const QByteArray& host, uint8_t code, qint64 readLimit = 0) {
        auto console = Connect(readLimit);
        console->write(NetFrameBytes(253, kNetMsgRegister, "M" + host));
        EXPECT_TRUE(WaitUntil([&] {
            console->readAll();
            return net.ClientSlots[code] != nullptr;
        }));
        RunEventLoopFor(20);
        console->readAll();
        return console;
    }
    // The exchange's answers waiting on the line reach the link: the next frame goes out.
    void DeliverAnswers() {
        const QByteArray waiting = std::exchange(port.input, {});
        for (char byte : waiting) host.link->ReceiveLinkByte(static_cast<uint8_t>(byte));
    }

    FakeNetworkHost host;
    FakeExchange exchange;
    ExchangePort port;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    ConsoleServerSocket socket;
    int handled = 0;
    qint64 mostUnsent = 0;
};

// ---- bounded memory --------------------------------------------------------------------------------

// A request asked again and again by a peer that reads nothing: the server keeps at most the one copy
// of the answer the peer has not taken, and the peer stays connected.
TEST(NetAbuseLoopback, ARepeatedRequestIsIgnoredWhileItsAnswerIsUnsent) {
    const struct {
        const char* name;
        bool registered;
        QByteArray request;
    } cases[] = {
        {"the connect sequence again, before registering", false, NetFrameBytes(253, kNetMsgResync, {})},
        {"the state snapshot", true, NetFrameBytes(2, kNetMsgRefresh, {})},
        {"the image (command 77)", true, NetFrameBytes(2, kNetMsgPabxCommand, QByteArray(1, char(77)))},
    };
    constexpr int kRequests = 2000;
    // The largest answer: the connect sequence (the image and four frames).
    constexpr qint64 kOneAnswer = 7312 + 4 * 24;
    for (const auto& c : cases) {
        Server server;
        auto peer = c.registered ? server.Registered("console-pc", 2, 1024) : server.Connect(1024);
        const int before = server.handled;
        server.mostUnsent = 0;
        peer->write(c.request.repeated(kRequests));
        ASSERT_TRUE(WaitUntil([&] { return server.handled >= before + kRequests; }, 20000)) << c.name;
        EXPECT_LE(server.mostUnsent, kOneAnswer) << c.name;
        EXPECT_EQ(server.socket.ConnectionCount(), 1) << c.name;
        EXPECT_EQ(peer->state(), QAbstractSocket::ConnectedState) << c.name;
    }
}

TEST(NetAbuseLoopback, APeerThatLeavesMoreThanTheCapUnreadIsClosed) {
    Server server;
    // Identity requests: each a short answer, none of them a repeat the server could ignore. From a
    // registered console: one that has not registered is closed long before, past its small budget.
    auto peer = server.Registered("console-pc", 2, 1024);
    peer->write(NetFrameBytes(2, kNetMsgIdentity, {}).repeated(400000));
    ASSERT_TRUE(WaitUntil([&] { return server.socket.ConnectionCount() == 0; }, 60000));
    // Reading again, the peer takes what reached it and finds its connection closed.
    peer->setReadBufferSize(0);
    EXPECT_TRUE(WaitUntil([&] {
        peer->readAll();
        return peer->state() == QAbstractSocket::UnconnectedState;
    }));
    // It was held to the cap and one answer more, never beyond.
    EXPECT_GT(server.mostUnsent, TcpNetConnection::kMaxUnsentBytes / 2);
    EXPECT_LE(server.mostUnsent, TcpNetConnection::kMaxUnsentBytes + 64);
    RunQueuedCalls();
}

// ---- a fair link -----------------------------------------------------------------------------------

struct FairCase {
    const char* name;
    bool ownCommandWaits; // the server queued a command of its own after the flood
    bool flooderGoes;     // the flooding console's connection goes after its flood
};

// The commands a console left waiting are the exchange's to answer, each in its turn, whether the console
// stays, goes silent or goes: nothing of them waits on the console, and another console's command goes
// next after the one on the wire.
TEST(NetAbuseLoopback, AFloodingConsoleDelaysAnotherConsolesCommandByAFrameAtMost) {
    const FairCase cases[] = {{"nothing else waits", false, false},
                              {"an own command waits", true, false},
                              {"the flooding console gone", false, true}};
    for (const auto& c : cases) {
        Server server;
        auto flooder = server.Registered("console-pc", 2);
        auto other = server.Registered("third-pc", 4);
        constexpr int kFlood = 1000;
        QByteArray flood;
        for (int i = 0; i < kFlood; ++i)
            flood += NetFrameBytes(2, kNetMsgPabxCommand, QByteArray("\x23") + char('A' + i % 26));
        flooder->write(flood);
        // All taken: the first on the wire, fifteen waiting, the rest refused as a busy exchange refuses.
        const QByteArray refusal = NetFrameBytes(1, kNetMsgPabxCommand, QByteArray(1, char(kLinkEnd)));
        const int refused = kFlood - kMaxWaitingRelayedCommands;
        QByteArray got;
        ASSERT_TRUE(WaitUntil([&] { return (got += flooder->readAll()).size() >= refused * refusal.size(); }))
            << c.name;
        EXPECT_EQ(got, refusal.repeated(refused)) << c.name;
        EXPECT_EQ(WaitingRelayedCommands(*server.host.link, 2), kMaxWaitingRelayedCommands) << c.name;
        if (c.ownCommandWaits) SendToPabx(server.host.link.get(), 57, "own");
        if (c.flooderGoes) {
            flooder->abort();
            ASSERT_TRUE(WaitUntil([&] { return server.net.ClientSlots[2] == nullptr; })) << c.name;
        }

        server.exchange.ClearRecords();
        other->write(NetFrameBytes(4, kNetMsgPabxCommand, "\x36other"));
        ASSERT_TRUE(WaitUntil([&] {
            const auto& queue = server.host.link->SendQueue();
            return std::any_of(queue.begin(), queue.end(), [](const auto& e) { return e.address == 4; });
        })) << c.name;
        // The exchange answers frame after frame until the queue is empty: the frames in the order they
        // went out after the other console's command came.
        for (int frames = 0; frames <= kFlood && !server.host.link->SendQueue().empty(); ++frames)
            server.DeliverAnswers();
        std::vector<uint8_t> order;
        for (const auto& frame : server.exchange.Frames()) order.push_back(frame.command);
        // Next after the flooder's command that was on the wire: the other console's. The server's own
        // command keeps its place behind the flooder's commands that waited before it.
        std::vector<uint8_t> expected{0x36};
        expected.insert(expected.end(), kMaxWaitingRelayedCommands - 1, 0x23);
        if (c.ownCommandWaits) expected.push_back(57);
        EXPECT_EQ(order, expected) << c.name;
    }
}

// ---- the server's own paths -------------------------------------------------------------------------

// A console that writes an image to the exchange by raw commands - the write's announcement and every
// block, as the server's own write sends them - beside the upload that has the server write it: not one
// of its frames reaches the exchange, each is refused as a refusing exchange refuses, and the server's
// image transfer stays free. The console's own work, sent after them, reaches the exchange as its
// station.
TEST(NetAbuseLoopback, AConsolesRawImageWriteNeverReachesTheExchange) {
    Server server;
    auto console = server.Registered("console-pc", 2);
    QByteArray write = NetFrameBytes(2, kNetMsgPabxCommand, QByteArray(1, char(kCmdImageWriteStart)));
    constexpr int kBlocks = 58;
    for (int n = 0; n < kBlocks; ++n) {
        const bool last = n == kBlocks - 1;
        const QByteArray block =
            QByteArray(1, char(n | (last ? 0x80 : 0))) + QByteArray(last ? 16 : 128, 'i');
        write += NetFrameBytes(2, kNetMsgPabxCommand, char(kCmdImageWriteBlock) + block);
    }
    console->write(write + NetFrameBytes(2, kNetMsgPabxCommand, "\x23\x20\x10"));
    const QByteArray refusal = NetFrameBytes(1, kNetMsgPabxCommand, QByteArray(1, char(kLinkEnd)));
    QByteArray got;
    ASSERT_TRUE(
        WaitUntil([&] { return (got += console->readAll()).size() >= (kBlocks + 1) * refusal.size(); }));
    ASSERT_TRUE(WaitUntil([&] { return !server.exchange.Frames().empty(); }));
    RunEventLoopFor(20);
    EXPECT_EQ(got, refusal.repeated(kBlocks + 1));
    EXPECT_EQ(server.exchange.Frames(), (std::vector<ExchangeFrame>{{kCmdDial, 2, "\x20\x10"}}));
    EXPECT_EQ(server.host.link->SendQueue().size(), 1u);
    EXPECT_EQ(server.flags.e2pRelayActive, 0);
}

// ---- descriptors -----------------------------------------------------------------------------------

// What a plain socket has received so far, without waiting.
QByteArray RawTake(int fd) {
    QByteArray got;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) return got;
        got.append(buffer, n);
    }
}

TEST(NetAbuseLoopback, TheSoftDescriptorLimitIsRaisedToTheHardOne) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max < 2048) GTEST_SKIP() << "no hard limit to raise to";
    SoftDescriptorLimit lowered(1024);
    EXPECT_EQ(RaiseDescriptorLimit(), static_cast<long>(limit.rlim_max));
    EXPECT_EQ(DescriptorLimit(), static_cast<long>(limit.rlim_max));
}

// A PC that opens a thousand connections and never registers, under a limit of open descriptors that
// the server would pass if it kept them: the server keeps what one PC may hold and closes the rest at
// once, so that a registered console still gets its events, a new console its welcome, and files (the
// call records' log, the saved image) can still be opened. The refusals take one log line.
TEST(NetAbuseLoopback, AThousandConnectionsFromOnePcLeaveTheServerToTheOthers) {
    constexpr int kAttack = 1000;
    Server server;
    server.socket.Gate().acceptPauseMs = 20;
    auto console = server.Registered("console-pc", 2);
    // Room for the PC's thousand sockets, what the server may keep of them, the reserve it keeps out of,
    // and a few more; not for the thousand more the server would hold if it kept every connection.
    const int base = LowestFreeDescriptor();
    SoftDescriptorLimit limit(base + kAttack + ConnectionGate::kPerHost + kDescriptorReserve + 32);

    std::vector<int> attack;
    for (int i = 0; i < kAttack; ++i) {
        const int fd = RawConnect("127.0.0.2", server.socket.Port());
        if (fd >= 0) attack.push_back(fd);
        // The server accepts as they come, as it would under a real attack (its backlog is short).
        if (i % 25 == 24) RunEventLoopFor(2);
    }
    EXPECT_EQ(int(attack.size()), kAttack);
    const QHostAddress attacker(QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(WaitUntil(
        [&] { return server.socket.Gate().Refusals() >= kAttack - ConnectionGate::kPerHost; }, 20000));
    EXPECT_EQ(server.socket.Gate().Held(attacker), ConnectionGate::kPerHost);

    // The registered console's event.
    const QByteArray event("\x40\x02\x07");
    server.net.SendToNetwork(event, kNetMsgPabxCommand, 2);
    const QByteArray eventFrame = server.net.Frame(kNetMsgPabxCommand, event);
    QByteArray got;
    EXPECT_TRUE(WaitUntil([&] { return (got += console->readAll()).contains(eventFrame); }));
    // A new console's welcome: the connect sequence, the image in it.
    QTcpSocket fresh;
    fresh.connectToHost(QHostAddress::LocalHost, server.socket.Port());
    QByteArray welcome;
    EXPECT_TRUE(WaitUntil([&] { return (welcome += fresh.readAll()).contains(server.host.image); }));
    // The files call capture and the image's saving open.
    std::vector<std::unique_ptr<QFile>> files;
    for (int i = 0; i < 8; ++i) {
        files.push_back(std::make_unique<QFile>(server.host.ProgramFile(QStringLiteral("file%1").arg(i))));
        EXPECT_TRUE(files.back()->open(QIODevice::WriteOnly)) << i;
    }
    // One line for the PC's refusals.
    EXPECT_EQ(server.socket.Gate().RefusalLines(), 1);
    for (int fd : attack) ::close(fd);
}

// The system refuses an accept for want of descriptors: the server pauses accepting and tries again,
// and the console that waited in the backlog gets its welcome once descriptors are free.
TEST(NetAbuseLoopback, AnAcceptRefusedForWantOfDescriptorsIsTriedAgain) {
    Server server;
    server.socket.Gate().acceptPauseMs = 50;
    const int fd = RawConnect("127.0.0.1", server.socket.Port());
    ASSERT_GE(fd, 0);
    {
        // Not one descriptor free: the accept fails (EMFILE).
        SoftDescriptorLimit full(LowestFreeDescriptor());
        EXPECT_TRUE(WaitUntil([&] { return server.socket.Gate().AcceptPaused(); }));
        EXPECT_EQ(server.socket.ConnectionCount(), 0);
    }
    QByteArray welcome;
    EXPECT_TRUE(WaitUntil([&] { return (welcome += RawTake(fd)).contains(server.host.image); }));
    EXPECT_EQ(server.socket.ConnectionCount(), 1);
    ::close(fd);
}

// ---- bounded work per turn -------------------------------------------------------------------------

// A registered console sends 5 MB of frames at once. An exchange event that comes (from the event loop,
// as the serial port's batches come) while the server works through them reaches another console after
// one slice of the burst at most, not after all the system had buffered of it: the server reads the
// burst a slice per turn.
TEST(NetAbuseLoopback, AnEventReachesAnotherConsoleWithinOneSliceOfABurst) {
    Server server;
    auto flooder = server.Registered("console-pc", 2);
    auto other = server.Registered("third-pc", 4);
    // Frames the server takes and ignores: a command text that is not one.
    const QByteArray frame = NetFrameBytes(2, kNetMsgProceed, QByteArray(250, 'x'));
    const int frames = 5 * 1024 * 1024 / frame.size();
    const qint64 total = qint64(frames) * frame.size();
    qint64 burstTaken = 0;
    qint64 takenAtEvent = -1;
    qint64 takenAtDelivery = -1;
    const QByteArray event("\x40\x04\x07");
    auto inner = server.net.ServerMessageTable[kNetMsgProceed];
    server.net.ServerMessageTable[kNetMsgProceed] = [&](const NetPacket& message, NetConnection& from) {
        if (inner) inner(message, from);
        burstTaken += frame.size();
        // Once the burst is well under way, when the system's buffers for the connection have grown.
        if (takenAtEvent >= 0 || burstTaken < total / 2) return;
        takenAtEvent = burstTaken;
        QMetaObject::invokeMethod(
            &server.socket,
            [&] {
                takenAtDelivery = burstTaken;
                server.net.SendToNetwork(event, kNetMsgPabxCommand, 4);
            },
            Qt::QueuedConnection);
    };
    const qint64 pushed = PushBurst(*flooder, frame.repeated(frames));
    const QByteArray eventFrame = server.net.Frame(kNetMsgPabxCommand, event);
    QByteArray got;
    ASSERT_TRUE(WaitUntil([&] { return (got += other->readAll()).contains(eventFrame); }, 60000));
    EXPECT_LT(takenAtDelivery, total);
    EXPECT_LE(takenAtDelivery - takenAtEvent, ConsoleServerSocket::kReadSlice + frame.size())
        << "pushed before the first read: " << pushed
        << ", taken after the event came: " << takenAtDelivery - takenAtEvent;
    ASSERT_TRUE(WaitUntil([&] { return burstTaken == total; }, 60000));
}

// A PC that is not registered gets the few bytes registering takes, not a budget to burn: past it, its
// connection is closed, and the server has handled no more than that of it.
TEST(NetAbuseLoopback, AnUnregisteredPeerIsClosedPastItsBudget) {
    Server server;
    auto peer = server.Connect();
    const int before = server.handled;
    peer->write(NetFrameBytes(253, kNetMsgIdentity, {}).repeated(1024 * 1024 / 5));
    ASSERT_TRUE(WaitUntil([&] { return server.socket.ConnectionCount() == 0; }, 20000));
    EXPECT_LE(server.handled - before, ConsoleServerSocket::kUnregisteredBudget / 5);
    EXPECT_EQ(server.socket.Gate().RefusalLines(), 1);
}

// ---- quiet logs ------------------------------------------------------------------------------------

// A console that sends, a thousand times each, what the server drops or refuses takes a line or two
// per kind of message, not one per message: the per-frame lines are in a debug category that is off
// unless switched on, in every build.
TEST(NetAbuseLoopback, MessagesDroppedByTheThousandTakeALineEach) {
    constexpr int kTimes = 1000;
    const struct {
        const char* name;
        bool registered;
        QByteArray message;
    } cases[] = {
        {"commands before registering", false, NetFrameBytes(253, kNetMsgPabxCommand, "\x05")},
        {"commands as another station", true, NetFrameBytes(7, kNetMsgPabxCommand, "\x05")},
        {"relays without a command", true, NetFrameBytes(2, kNetMsgPabxCommand, {})},
        {"commands beyond the ones that may wait", true, NetFrameBytes(2, kNetMsgPabxCommand, "\x23x")},
        {"the snapshot asked again unread", true, NetFrameBytes(2, kNetMsgRefresh, {})},
        {"aborts of no voice transfer", true, NetFrameBytes(2, kNetMsgVoiceFile, "A")},
        {"voice files offered", true, NetFrameBytes(2, kNetMsgVoiceFile, "T100")},
        {"image uploads of a wrong size", true, NetFrameBytes(2, kNetMsgConfigImage, "12")},
        {"registrations again", true, NetFrameBytes(253, kNetMsgRegister, "Mconsole-pc")},
        {"messages of no handler", true, NetFrameBytes(2, 12, "\x05")},
    };
    for (const auto& c : cases) {
        Server server;
        auto console = c.registered ? server.Registered("console-pc", 2) : server.Connect();
        LogCapture log;
        // An unregistered console: within its budget of bytes.
        const int times =
            c.registered ? kTimes : int(ConsoleServerSocket::kUnregisteredBudget / c.message.size()) - 2;
        // The identity request last: its answer shows that everything before it was handled.
        console->write(c.message.repeated(times) + NetFrameBytes(253, kNetMsgIdentity, {}));
        const QByteArray identity = NetFrameBytes(1, kNetMsgIdentity, "Rudavi");
        QByteArray got;
        ASSERT_TRUE(WaitUntil([&] { return (got += console->readAll()).endsWith(identity); }, 20000))
            << c.name;
        EXPECT_LE(log.lines.size(), 2u)
            << c.name << ": " << (log.lines.empty() ? "" : qPrintable(log.lines.back()));
    }
}

// ---- room for a console ------------------------------------------------------------------------------

// Forty PCs of the station table open eight connections each and never register: the connections
// waiting to register are bounded apart from the registered ones - the room, and one more for each PC
// that has none in it - and a PC that has one in its round trip waits for it. A console that connects
// then is welcomed and registers at once; once the deadline has passed, the silent connections are
// closed and the console stays.
TEST(NetAbuseLoopback, SilentConnectionsFromFortyPcsKeepNoConsoleOut) {
    constexpr int kPcs = 40;
    Server server;
    qint64 now = 0;
    server.socket.Gate().clock = [&now] { return now; };
    std::vector<int> silent;
    for (int pc = 0; pc < kPcs; ++pc) {
        const QByteArray from = "127.0.0." + QByteArray::number(10 + pc);
        for (int i = 0; i < ConnectionGate::kPerHost; ++i) {
            const int fd = RawConnect(from.constData(), server.socket.Port());
            ASSERT_GE(fd, 0);
            silent.push_back(fd);
        }
        RunEventLoopFor(2);
    }
    constexpr int kMostWaiting = ConsoleServerSocket::kWaitingInAll + kPcs;
    ASSERT_TRUE(WaitUntil([&] {
        return server.socket.Gate().Refusals() + server.socket.WaitingCount() ==
               kPcs * ConnectionGate::kPerHost;
    }));
    EXPECT_GE(server.socket.WaitingCount(), ConsoleServerSocket::kWaitingInAll);
    EXPECT_LE(server.socket.WaitingCount(), kMostWaiting);

    QTcpSocket console;
    console.connectToHost(QHostAddress::LocalHost, server.socket.Port());
    QByteArray welcome;
    ASSERT_TRUE(WaitUntil([&] { return (welcome += console.readAll()).contains(server.host.image); }));
    console.write(NetFrameBytes(253, kNetMsgRegister, "Mconsole-pc"));
    ASSERT_TRUE(WaitUntil([&] { return server.net.ClientSlots[2] != nullptr; }));

    // The deadline passes: every connection that did not register goes, the console stays.
    now += ConsoleServerSocket::kRegisterDeadlineMs;
    server.socket.CloseLateConnections();
    EXPECT_EQ(server.socket.WaitingCount(), 0);
    EXPECT_EQ(server.socket.ConnectionCount(), 1);
    EXPECT_EQ(console.state(), QAbstractSocket::ConnectedState);
    for (int fd : silent) ::close(fd);
}

// A console that connects while the room to wait is full of silent connections from other listed PCs,
// one each, is welcomed; the newcomers that come after it, each from a PC of its own, close the silent
// connections that have had their round trip, never the console before it had its own: it registers.
TEST(NetAbuseLoopback, ANewcomerIsNeverClosedToMakeRoomBeforeItsRoundTrip) {
    Server server;
    qint64 now = 0;
    server.socket.Gate().clock = [&now] { return now; };
    std::vector<int> silent;
    const auto connectFrom = [&](int pc) {
        const int fd = RawConnect(("127.0.0." + QByteArray::number(pc)).constData(), server.socket.Port());
        ASSERT_GE(fd, 0);
        silent.push_back(fd);
    };
    for (int pc = 10; pc < 10 + ConsoleServerSocket::kWaitingInAll; ++pc) connectFrom(pc);
    ASSERT_TRUE(
        WaitUntil([&] { return server.socket.WaitingCount() == ConsoleServerSocket::kWaitingInAll; }));
    // Their round trip is over; the console's begins.
    now += ConsoleServerSocket::kRoundTripMs;
    QTcpSocket console;
    console.connectToHost(QHostAddress::LocalHost, server.socket.Port());
    QByteArray welcome;
    ASSERT_TRUE(WaitUntil([&] { return (welcome += console.readAll()).contains(server.host.image); }));
    // As many newcomers as the room holds, from PCs of their own, before the console's registration.
    for (int pc = 100; pc < 100 + ConsoleServerSocket::kWaitingInAll; ++pc) connectFrom(pc);
    ASSERT_TRUE(
        WaitUntil([&] { return server.socket.Gate().Refusals() >= ConsoleServerSocket::kWaitingInAll - 1; }));
    RunEventLoopFor(200);
    console.write(NetFrameBytes(253, kNetMsgRegister, "Mconsole-pc"));
    EXPECT_TRUE(WaitUntil([&] { return server.net.ClientSlots[2] != nullptr; }, 2000));
    EXPECT_EQ(console.state(), QAbstractSocket::ConnectedState);
    for (int fd : silent) ::close(fd);
}

// A connection that has not registered by its deadline is closed; one that registered is not.
TEST(NetAbuseLoopback, AConnectionThatDoesNotRegisterInTimeIsClosed) {
    Server server;
    qint64 now = 0;
    server.socket.Gate().clock = [&now] { return now; };
    auto registered = server.Registered("console-pc", 2);
    auto silent = server.Connect();
    now += ConsoleServerSocket::kRegisterDeadlineMs - 1;
    server.socket.CloseLateConnections();
    EXPECT_EQ(server.socket.ConnectionCount(), 2);
    now += 1;
    server.socket.CloseLateConnections();
    EXPECT_EQ(server.socket.ConnectionCount(), 1);
    EXPECT_TRUE(WaitUntil([&] {
        silent->readAll();
        return silent->state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_EQ(registered->state(), QAbstractSocket::ConnectedState);
}

// ---- accept failures -----------------------------------------------------------------------------------

// The listener has accepted before (Qt's own accept loop would then retry a refused accept at every
// turn, at full CPU, without a word): a connection the system cannot accept for want of descriptors
// pauses accepting, is tried again a few times a second, is logged once, and is welcomed as soon as
// descriptors are free, with no refusal logged.
TEST(NetAbuseLoopback, AnAcceptRefusedOnAListenerThatAcceptedBeforeNeitherSpinsNorLingers) {
    Server server;
    constexpr int kPauseMs = 50;
    constexpr int kShortageMs = 500;
    server.socket.Gate().acceptPauseMs = kPauseMs;
    auto first = server.Connect();
    LogCapture log;
    const int fd = RawConnect("127.0.0.1", server.socket.Port());
    ASSERT_GE(fd, 0);
    {
        // Not one descriptor free: every accept fails (EMFILE).
        SoftDescriptorLimit full(LowestFreeDescriptor());
        RunEventLoopFor(kShortageMs);
        EXPECT_GE(server.socket.Gate().AcceptFailures(), 1);
        EXPECT_LE(server.socket.Gate().AcceptFailures(), kShortageMs / kPauseMs + 2);
        EXPECT_EQ(server.socket.ConnectionCount(), 1);
    }
    QByteArray welcome;
    EXPECT_TRUE(WaitUntil([&] { return (welcome += RawTake(fd)).contains(server.host.image); }));
    EXPECT_EQ(server.socket.ConnectionCount(), 2);
    // Accepting works again: the next console is taken at once.
    QTcpSocket next;
    next.connectToHost(QHostAddress::LocalHost, server.socket.Port());
    QByteArray nextWelcome;
    EXPECT_TRUE(WaitUntil([&] { return (nextWelcome += next.readAll()).contains(server.host.image); }));
    EXPECT_EQ(server.socket.Gate().AcceptFailureLines(), 1);
    EXPECT_EQ(server.socket.Gate().Refusals(), 0);
    const auto failureLines = std::count_if(log.lines.begin(), log.lines.end(),
                                            [](const QString& line) { return line.contains(u"refused"); });
    EXPECT_EQ(failureLines, 1);
    ::close(fd);
}

// ---- rights on the live relay -------------------------------------------------------------------------

// The exchange's call records go to every station (address 255) and are relayed live as the station
// table's rights let the billing file go: every call to a console whose row has PRIV, its own
// extension's calls to one with the billing right only, none to one without it. Another frame to every
// station reaches them all.
TEST(NetAbuseLoopback, CallRecordsReachTheConsolesAsTheirRightsSay) {
    Server server;
    using Rights = ConsoleNetworkHost::CallRights;
    server.host.callRights = {{2, Rights{.billing = true, .every = true}},
                              {4, Rights{.billing = true, .every = false}}};
    auto every = server.Registered("console-pc", 2);
    auto own = server.Registered("third-pc", 4);
    auto none = server.Registered("fifth-pc", 6);
    // A call record: flags, extension slot, trunk, then the rest of its 23 bytes.
    const auto record = [](uint8_t flags, uint8_t slot) {
        QByteArray data(23, '\0');
        data[0] = char(flags);
        data[1] = char(slot);
        data[2] = char(1);
        return data;
    };
    const QByteArray ofOwn = record(0x00, 4);
    const QByteArray ofOther = record(0x00, 2);
    const QByteArray ofTrunk = record(0x40, 4); // a trunk's own call: byte 2 names trunk 4
    const QByteArray status("\x11\x22");
    // As the link hands on each good frame of the exchange to address 255.
    for (const QByteArray& data : {ofOwn, ofOther, ofTrunk})
        server.net.BroadcastToNetworkClients(PabxMessageText(kCmdCallRecord, data), kNetMsgPabxCommand);
    server.net.BroadcastToNetworkClients(PabxMessageText(32, status), kNetMsgPabxCommand);
    const auto relayed = [&](uint8_t command, const QByteArray& data) {
        return server.net.Frame(kNetMsgPabxCommand, char(command) + data);
    };
    const QByteArray statusFrame = relayed(32, status);
    const struct {
        const char* name;
        QTcpSocket* console;
        QByteArray expected;
    } cases[] = {
        {"PRIV", every.get(),
         relayed(kCmdCallRecord, ofOwn) + relayed(kCmdCallRecord, ofOther) +
             relayed(kCmdCallRecord, ofTrunk) + statusFrame},
        {"billing right only", own.get(), relayed(kCmdCallRecord, ofOwn) + statusFrame},
        {"no right", none.get(), statusFrame},
    };
    for (const auto& c : cases) {
        QByteArray got;
        EXPECT_TRUE(WaitUntil([&] { return (got += c.console->readAll()).endsWith(statusFrame); })) << c.name;
        EXPECT_EQ(got.toHex(' ').toStdString(), c.expected.toHex(' ').toStdString()) << c.name;
    }
}

// ---- a bad byte ------------------------------------------------------------------------------------

// Bytes that are not a frame, then a good frame, in one write: the good frame is answered.
TEST(NetAbuseLoopback, AFrameAfterStrayBytesInTheSameWriteIsAnswered) {
    const struct {
        const char* name;
        QByteArray stray;
    } cases[] = {
        {"one stray byte", QByteArray(1, '\0')},
        {"a start byte with a type above 16", QByteArray("\x5a\x02\x63")},
        {"a frame whose trailer is wrong", QByteArray("\x5a\x02\x0d\x00\x00", 5)},
    };
    for (const auto& c : cases) {
        Server server;
        auto console = server.Registered("console-pc", 2);
        console->write(c.stray + NetFrameBytes(2, kNetMsgIdentity, {}));
        const QByteArray identity = NetFrameBytes(1, kNetMsgIdentity, "Rudavi");
        QByteArray got;
        EXPECT_TRUE(WaitUntil([&] { return (got += console->readAll()).endsWith(identity); })) << c.name;
    }
}

// ---- what the log says ----------------------------------------------------------------------------

// A console whose host name the station table does not know registers by its address next: one line
// says what happened, not a refusal before it.
TEST(NetAbuseLoopback, ARegistrationByAddressAfterAnUnknownHostNameIsOneLine) {
    Server server;
    server.messages.rows["127.0.0.1"] = "207";
    auto console = server.Connect();
    LogCapture log;
    console->write(NetFrameBytes(253, kNetMsgRegister, "Mvm"));
    console->write(NetFrameBytes(253, kNetMsgRegister, "M127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return server.net.ClientSlots[8] != nullptr; }));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].contains(u"registered by its address")) << qPrintable(log.lines[0]);
    EXPECT_TRUE(log.lines[0].contains(u"host \"vm\" is not in the station table"))
        << qPrintable(log.lines[0]);
}

// Outside text reaches the log escaped and bounded: a listed PC's registration name holding line breaks,
// a terminal's escape and a line that begins like the program's own is written with each control
// character as \xNN and cut to its first characters, in the refusal, in the registration by address
// that follows it and in the deadline's line.
TEST(NetAbuseLoopback, ARegistrationNameIsWrittenToTheLogEscapedAndBounded) {
    const QByteArray forged =
        "pc\nrudavi.network: console \"third-pc\" at 127.0.0.1 registered as extension 203"
        "\x1b[2J\r" +
        QByteArray(120, 'x');
    ASSERT_LE(forged.size(), 254);
    const struct {
        const char* name;
        QByteArray second; // the registration after the forged one; empty: the deadline passes
    } cases[] = {
        {"refused twice", "M" + forged.left(200)},
        {"refused, then registered by its address", "M127.0.0.1"},
        {"refused, then closed at its deadline", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        server.messages.rows["127.0.0.1"] = "207";
        qint64 now = 0;
        server.socket.Gate().clock = [&now] { return now; };
        auto console = server.Connect();
        LogCapture log;
        console->write(NetFrameBytes(253, kNetMsgRegister, "M" + forged));
        const QByteArray refused = server.net.Frame(kNetMsgWelcome, QByteArray(1, char(kNoStation)));
        QByteArray got;
        ASSERT_TRUE(WaitUntil([&] { return (got += console->readAll()).contains(refused); }));
        if (!c.second.isEmpty()) {
            console->write(NetFrameBytes(253, kNetMsgRegister, c.second));
        } else {
            now += ConsoleServerSocket::kRegisterDeadlineMs;
            server.socket.CloseLateConnections();
        }
        ASSERT_TRUE(WaitUntil([&] { return !log.lines.empty(); }));
        RunEventLoopFor(50);
        for (const QString& line : log.lines) {
            EXPECT_FALSE(std::any_of(line.begin(), line.end(), [](QChar ch) { return ch.unicode() < 0x20; }))
                << qPrintable(line.toUtf8().toPercentEncoding(" :\"\\"));
            // Two names at most, each cut to its first characters.
            EXPECT_LE(line.size(), 2 * kPeerTextCap + 240) << qPrintable(line);
            EXPECT_TRUE(line.contains(u"pc\\x0arudavi.network")) << qPrintable(line);
        }
    }
}

// A listed PC that flips its registration between two connections writes a line or two, not two lines a
// flip: its repeated registrations are counted per minute, as refusals are, and the count is written
// when the minute ends.
TEST(NetAbuseLoopback, APcFlippingItsRegistrationBetweenTwoConnectionsTakesALineAMinute) {
    constexpr int kFlips = 50;
    Server server;
    qint64 now = 0;
    server.net.clock = [&now] { return now; };
    auto first = server.Registered("console-pc", 2);
    auto second = server.Connect();
    const QByteArray welcome = server.net.Frame(kNetMsgWelcome, QByteArray(1, char(2)) + "201");
    LogCapture log;
    for (int i = 0; i < kFlips; ++i) {
        QTcpSocket& flipping = i % 2 ? *first : *second;
        flipping.write(NetFrameBytes(253, kNetMsgRegister, "Mconsole-pc"));
        QByteArray got;
        ASSERT_TRUE(WaitUntil([&] { return (got += flipping.readAll()).contains(welcome); }));
    }
    EXPECT_LE(log.lines.size(), 4u) << (log.lines.empty() ? "" : qPrintable(log.lines.back()));
    const size_t before = log.lines.size();
    now += PeerEventLog::kMinuteMs;
    server.net.PeerLog().Flush();
    ASSERT_GT(log.lines.size(), before);
    EXPECT_TRUE(log.lines.back().contains(u"127.0.0.1") && log.lines.back().contains(u" more "))
        << qPrintable(log.lines.back());
}

// The refusals of a PC within a minute take one line, and their count is written when the minute
// ends, whether or not the PC tries again; a peer whose address the system could not say is named
// "unknown".
TEST(NetAbuseLoopback, RefusalCountsAreWrittenWhenTheMinuteEnds) {
    Server server;
    ConnectionGate& gate = server.socket.Gate();
    qint64 now = 0;
    gate.clock = [&now] { return now; };
    LogCapture log;
    const QHostAddress pc(QStringLiteral("127.0.0.9"));
    for (int i = 0; i < 5; ++i) gate.Refuse(pc, QStringLiteral("not in the station table"));
    gate.Refuse(QHostAddress(), QStringLiteral("not in the station table"));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.lines[1].contains(u"connection from unknown refused")) << qPrintable(log.lines[1]);
    now += ConnectionGate::kRefusalLogMs - 1;
    gate.FlushRefusalCounts();
    EXPECT_EQ(log.lines.size(), 2u);
    now += 1;
    gate.FlushRefusalCounts();
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.lines[2].contains(u"127.0.0.9") && log.lines[2].contains(u" 4 more refused"))
        << qPrintable(log.lines[2]);
    EXPECT_EQ(gate.RefusalLines(), 3);
}

} // namespace
} // namespace rudavi::test
