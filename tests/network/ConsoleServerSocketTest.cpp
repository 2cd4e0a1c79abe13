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
        : net(host, flags), matcher([](const QString&, QObject*, auto done) { done({}); }),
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
        EXPECT_TRUE(WaitUntil([&] { return console->state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(console->readAll(), QByteArray());
        EXPECT_EQ(server.socket.ConnectionCount(), 0);
        EXPECT_EQ(server.refusals.size(), 1);
    }
}

TEST(ConsoleServerSocket, TheServerLooksAtItsUploadFlagNotAtAConsolesDownloadFlag) {
    // The download flag belongs to a client station's read; on the server it says nothing.
    Server server;
    server.net.TransferActive = 1;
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
    QByteArray got;
    EXPECT_EQ(HexOf(Server::Received(*console, leave.size(), got)), HexOf(leave));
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
