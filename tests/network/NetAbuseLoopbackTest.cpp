// The server station under consoles that misbehave, over real loopback connections: a peer that asks
// and never reads, a console that floods the exchange link with commands while another works, and what
// the server holds for them meanwhile.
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
#include "support/Wait.h"

#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {
namespace {

struct Server {
    Server()
        : port(host.linkHost.log, exchange), net(host, flags), messages(host), handlers(net, messages),
          socket(
              net, [](const QHostAddress&) { return true; }, [] { return 130; }) {
        // The exchange answers each frame; its answers wait on the line until the test delivers them.
        host.link = std::make_unique<PabxLink>(host.linkHost, host.linkHost.frames, host.linkHost.transfers,
                                               &port, 1, false);
        host.link->onLine = 1;
        messages.rows = {{"console-pc", "201"}, {"third-pc", "203"}};
        messages.addresses = {{"console-pc", "127.0.0.1"}, {"third-pc", "127.0.0.1"}};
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
        for (char byte : waiting) ReceiveLinkByte(*host.link, static_cast<uint8_t>(byte));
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
    // Identity requests: each a short answer, none of them a repeat the server could ignore.
    auto peer = server.Connect(1024);
    peer->write(NetFrameBytes(253, kNetMsgIdentity, {}).repeated(400000));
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
};

TEST(NetAbuseLoopback, AFloodingConsoleDelaysAnotherConsolesCommandByAFrameAtMost) {
    const FairCase cases[] = {{"nothing else waits", false}, {"an own command waits", true}};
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

        server.exchange.ClearRecords();
        other->write(NetFrameBytes(4, kNetMsgPabxCommand, "\x05other"));
        ASSERT_TRUE(WaitUntil([&] {
            const auto& queue = server.host.link->sendQueue;
            return std::any_of(queue.begin(), queue.end(), [](const auto& e) { return e.address == 4; });
        })) << c.name;
        // The exchange answers frame after frame until the queue is empty: the frames in the order they
        // went out after the other console's command came.
        for (int frames = 0; frames <= kFlood && !server.host.link->sendQueue.empty(); ++frames)
            server.DeliverAnswers();
        std::vector<uint8_t> order;
        for (const auto& frame : server.exchange.Frames()) order.push_back(frame.command);
        // Next after the flooder's command that was on the wire: the other console's. The server's own
        // command keeps its place behind the flooder's commands that waited before it.
        std::vector<uint8_t> expected{0x05};
        expected.insert(expected.end(), kMaxWaitingRelayedCommands - 1, 0x23);
        if (c.ownCommandWaits) expected.push_back(57);
        EXPECT_EQ(order, expected) << c.name;
    }
}

} // namespace
} // namespace rudavi::test
