// The server station's socket for consoles over real loopback connections: who is let in, what a
// console is sent when it connects, its frames reaching the network's read loop, and its leaving.
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/HostAddressMatcher.h"
#include "network/NetworkTestSupport.h"
#include "network/TcpNetConnection.h"
#include "support/LinkStates.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {
namespace {

constexpr int kModel = 130;

std::string HexOf(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

struct Server {
    explicit Server(QStringList hosts = {"127.0.0.1"})
        : net(host, flags, host), matcher([](const QString&, QObject*, auto done) { done({}); }),
          stationHosts(std::move(hosts)),
          socket(
              net, [this](const QHostAddress& peer) { return matcher.AnyHostMatches(stationHosts, peer); },
              [] { return kModel; }) {
        matcher.LocalHostName = "server-pc";
        matcher.LocalAddresses = [] { return QList<QHostAddress>{QHostAddress("192.168.0.10")}; };
        QObject::connect(&socket, &ConsoleServerSocket::ConsoleRefused,
                         [this](const QString&, const QString& why) { refusals << why; });
        EXPECT_TRUE(socket.Listen(0, QHostAddress::LocalHost));
    }
    // A console's socket connected to the server; the server has taken it (welcomed or refused).
    std::unique_ptr<QTcpSocket> Connect() {
        auto console = std::make_unique<QTcpSocket>();
        const int seen = socket.ConnectionCount() + refusals.size();
        console->connectToHost(QHostAddress::LocalHost, socket.Port());
        EXPECT_TRUE(WaitUntil([&] { return socket.ConnectionCount() + refusals.size() > seen; }));
        return console;
    }
    // What the console has received once `size` bytes are in (or the wait gave up).
    static QByteArray Received(QTcpSocket& console, qsizetype size, QByteArray& got) {
        WaitUntil([&] {
            got += console.readAll();
            return got.size() >= size;
        });
        return got;
    }

    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    HostAddressMatcher matcher;
    QStringList stationHosts;
    ConsoleServerSocket socket;
    QStringList refusals;
    // A connection a case holds open.
    std::unique_ptr<QTcpSocket> held;
};

QByteArray Welcome(const FakeNetworkHost& host, const QByteArray& family) {
    QByteArray boards;
    for (uint8_t type : host.link->BoardTypes()) boards += char(type);
    return NetFrameBytes(1, kNetMsgConfigImage, "B" + family) +
           NetFrameBytes(1, kNetMsgConfigImage, "P" + boards) +
           NetFrameBytes(1, kNetMsgConfigImage, "T7312") + host.image +
           NetFrameBytes(1, kNetMsgConfigImage, "M130");
}

TEST(ConsoleServerSocket, AConsoleFromAListedAddressIsSentTheFamilyTheBoardsTheImageAndTheModel) {
    Server server;
    std::array<uint8_t, 16> boards;
    boards.fill(7);
    boards[3] = 2;
    TakeBoardTypes(*server.host.link, boards);
    TakeFamilyFlags(*server.host.link, {1, 0, 0, 1, 1, 0}); // the first further family set is the third
    auto console = server.Connect();
    const QByteArray expected = Welcome(server.host, "3");
    QByteArray got;
    EXPECT_EQ(HexOf(Server::Received(*console, expected.size(), got)), HexOf(expected));
    EXPECT_EQ(server.socket.ConnectionCount(), 1);
    EXPECT_TRUE(server.refusals.isEmpty());
}

TEST(ConsoleServerSocket, TheFamilyDigitFollowsTheLinksFlags) {
    const struct {
        std::array<uint8_t, 6> flags;
        QByteArray digit;
    } cases[] = {
        {{0, 1, 1, 1, 1, 1}, "0"},
        {{1, 1, 0, 0, 0, 0}, "1"},
        {{1, 0, 0, 0, 0, 1}, "5"},
        {{1, 0, 0, 0, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        Server server;
        TakeFamilyFlags(*server.host.link, c.flags);
        auto console = server.Connect();
        const QByteArray expected = Welcome(server.host, c.digit);
        QByteArray got;
        EXPECT_EQ(HexOf(Server::Received(*console, expected.size(), got).first(5)), HexOf(expected.first(5)))
            << c.digit.toStdString();
    }
}

TEST(ConsoleServerSocket, APcMatchingNoRowOfTheStationTableIsClosedAtOnceAndGetsNothing) {
    Server server({"10.1.2.3", "other-pc"});
    auto console = server.Connect();
    EXPECT_TRUE(WaitUntil([&] { return console->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(console->readAll(), QByteArray());
    EXPECT_EQ(server.socket.ConnectionCount(), 0);
    EXPECT_EQ(server.refusals, QStringList{"not in the station table"});
}

TEST(ConsoleServerSocket, AConsoleOnThisPcMatchesTheLocalHostsRow) {
    Server server({"server-pc"});
    auto console = server.Connect();
    EXPECT_EQ(server.socket.ConnectionCount(), 1);
    EXPECT_TRUE(server.refusals.isEmpty());
}

TEST(ConsoleServerSocket, WhileTheLinkIsStartingOrAbsentOrAConsoleUploadsAnImageAConsoleIsClosed) {
    FakeConnection uploader;
    const std::function<void(Server&)> cases[] = {
        [](Server& s) { s.host.link->TakeOwnAddress(253); },
        [](Server& s) { s.host.link->TakeOwnAddress(255); },
        [](Server& s) { s.host.linkPresent = false; },
        // Another console is sending its image in blocks: the server's upload flag is set.
        [&uploader](Server& s) { ASSERT_TRUE(s.net.StartUpload(uploader, 2)); },
    };
    for (const auto& prepare : cases) {
        Server server;
        prepare(server);
        auto console = server.Connect();
        QByteArray got;
        EXPECT_TRUE(WaitUntil([&] {
            got += console->readAll();
            return console->state() == QAbstractSocket::UnconnectedState;
        }));
        // Nothing but why it is refused.
        EXPECT_EQ(got.left(3).toHex().toStdString(),
                  server.net.Frame(kNetMsgBusy, {}).left(3).toHex().toStdString());
        EXPECT_EQ(server.socket.ConnectionCount(), 0);
        EXPECT_EQ(server.refusals.size(), 1);
    }
}

// A console the server refuses is told why, in a busy message an older console ignores ("ntRecusa" and
// a letter), before the connection is closed: its line to the exchange is not up (L), it is writing a
// console's image to the exchange (G), it holds as many connections as it may (C). A PC no row names
// gets nothing, as before: an older console takes a connection closed without a byte for that refusal.
TEST(ConsoleServerSocket, ARefusalCarriesItsReason) {
    FakeConnection uploader;
    const struct {
        const char* name;
        std::function<void(Server&)> prepare;
        QByteArray told; // empty: nothing
    } cases[] = {
        {"no row of the station table", [](Server& s) { s.stationHosts = {"10.1.2.3"}; }, {}},
        {"the link starting", [](Server& s) { s.host.link->TakeOwnAddress(253); }, "ntRecusaL"},
        {"no link", [](Server& s) { s.host.linkPresent = false; }, "ntRecusaL"},
        {"a console's image being written",
         [&uploader](Server& s) { ASSERT_TRUE(s.net.StartUpload(uploader, 2)); }, "ntRecusaG"},
        {"as many connections from this PC as it may",
         [](Server& s) {
             s.socket.Gate().perHost = 1;
             s.held = s.Connect();
         },
         "ntRecusaC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        c.prepare(server);
        auto console = server.Connect();
        QByteArray got;
        EXPECT_TRUE(WaitUntil([&] {
            got += console->readAll();
            return console->state() == QAbstractSocket::UnconnectedState;
        }));
        got += console->readAll();
        EXPECT_EQ(HexOf(got), HexOf(c.told.isEmpty() ? QByteArray() : server.net.Frame(kNetMsgBusy, c.told)));
    }
}

// The exchange's line is down while the server's communication is open: the console is told why, then
// told to leave, and stays; when the server's communication closes - a pulled line, the user - every
// console is told that the line to the exchange is down before its connection is closed.
TEST(ConsoleServerSocket, AConsoleIsToldThatTheLineToTheExchangeIsDown) {
    Server server;
    server.host.link->GoOffLine();
    auto console = server.Connect();
    // Off line, the server's frames carry no station.
    const QByteArray expected =
        server.net.Frame(kNetMsgBusy, "ntRecusaL") + server.net.Frame(kNetMsgLeave, {});
    QByteArray got;
    EXPECT_EQ(HexOf(Server::Received(*console, expected.size(), got)), HexOf(expected));
    EXPECT_EQ(console->state(), QAbstractSocket::ConnectedState);

    server.host.link->GoOnLine();
    const QByteArray lineDown = server.net.Frame(kNetMsgBusy, "ntRecusaL");
    auto working = server.Connect();
    const QByteArray welcome = Welcome(server.host, "0");
    got.clear();
    Server::Received(*working, welcome.size(), got);
    server.socket.Close();
    EXPECT_TRUE(WaitUntil([&] {
        got += working->readAll();
        return working->state() == QAbstractSocket::UnconnectedState;
    }));
    got += working->readAll();
    EXPECT_EQ(HexOf(got), HexOf(welcome + lineDown));
}

TEST(ConsoleServerSocket, TheServerLooksAtItsUploadFlagNotAtAConsolesDownloadFlag) {
    // The download flag belongs to a client station's read; on the server it says nothing.
    Server server;
    server.net.StartRawDownload(kTransferImage, 100);
    auto console = server.Connect();
    const QByteArray expected = Welcome(server.host, "0");
    QByteArray got;
    EXPECT_EQ(HexOf(Server::Received(*console, expected.size(), got)), HexOf(expected));
    EXPECT_TRUE(server.refusals.isEmpty());
}

TEST(ConsoleServerSocket, WhileTheExchangeIsOffLineAConsoleIsToldToLeaveAndStays) {
    Server server;
    server.host.link->GoOffLine();
    auto console = server.Connect();
    const QByteArray leave = server.net.Frame(kNetMsgLeave, {});
    ASSERT_EQ(leave.size(), 5);
    // Told why first: the line to the exchange is down.
    const QByteArray expected = server.net.Frame(kNetMsgBusy, "ntRecusaL") + leave;
    QByteArray got;
    EXPECT_EQ(HexOf(Server::Received(*console, expected.size(), got)), HexOf(expected));
    EXPECT_EQ(server.socket.ConnectionCount(), 1);
    EXPECT_EQ(console->state(), QAbstractSocket::ConnectedState);
}

TEST(ConsoleServerSocket, AConsolesFramesReachTheReadLoopAndItsLeavingFreesItsSlots) {
    Server server;
    NetConnection* from = nullptr;
    QByteArray payloads;
    server.net.ServerMessageTable[kNetMsgRegister] = [&](const NetPacket& message,
                                                         NetConnection& connection) {
        from = &connection;
        payloads += message.Payload;
        server.net.RegisterClient(connection, 12, 12);
    };
    auto console = server.Connect();
    // A frame cut in two by the sender reaches the handler whole.
    const QByteArray frame = NetFrameBytes(12, kNetMsgRegister, "R12");
    console->write(frame.first(3));
    console->flush();
    RunEventLoopFor(20);
    console->write(frame.sliced(3));
    ASSERT_TRUE(WaitUntil([&] { return from != nullptr; }));
    EXPECT_EQ(payloads, QByteArray("R12"));
    EXPECT_EQ(from->RemoteAddress(), QString("127.0.0.1"));
    EXPECT_EQ(server.net.ClientSlots[12], from);

    console->disconnectFromHost();
    EXPECT_TRUE(WaitUntil([&] { return server.socket.ConnectionCount() == 0; }));
    EXPECT_EQ(server.net.ClientSlots[12], nullptr);
}

TEST(ConsoleServerSocket, ClosingTheServerClosesItsConsolesAndStopsListening) {
    Server server;
    auto a = server.Connect();
    auto b = server.Connect();
    ASSERT_EQ(server.socket.ConnectionCount(), 2);
    server.socket.Close();
    EXPECT_FALSE(server.socket.Active());
    EXPECT_EQ(server.socket.ConnectionCount(), 0);
    EXPECT_TRUE(WaitUntil([&] {
        return a->state() == QAbstractSocket::UnconnectedState &&
               b->state() == QAbstractSocket::UnconnectedState;
    }));
    RunQueuedCalls(); // the connections' deferred deletes
}

} // namespace
} // namespace rudavi::test
