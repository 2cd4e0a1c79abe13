// A client station's connection to its server station over real loopback sockets, with the retry
// timer fired by hand: the connection coming and going, the 21 tries after a loss, and when the box
// telling that the server cannot be reached is shown.
#include "network/ConsoleClientSocket.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

class FakeClientHost : public ConsoleClientHost {
public:
    void ServerConnected() override { ++connects; }
    void ServerLost() override { ++losses; }
    void ShowConnectFailure(const QString& host) override { boxes << host; }
    bool RemoteLinkConnected() const override { return remoteLink; }
    // A reason the server gave follows the text: "127.0.0.1 2/21 L".
    static QString Said(ServerRefusal reason) {
        return reason == ServerRefusal::None ? QString() : QString(" ") + QChar(char(reason));
    }
    void RetryingServer(const QString& host, int nextTry, int tries, ServerRefusal reason) override {
        retries << QString("%1 %2/%3").arg(host).arg(nextTry).arg(tries) + Said(reason);
    }
    // The box after the last try names the server like the box of a failed opening.
    void ServerGivenUp(const QString& host, int tries, bool showBox, ServerRefusal reason) override {
        if (showBox) boxes << host + Said(reason);
        givenUpAfter = tries;
        givenUpRefused = reason;
    }
    void ServerRefusedStation(const QString& host, int nextTry, int tries, bool showBox,
                              ServerRefusal reason) override {
        refusals << QString("%1 %2/%3").arg(host).arg(nextTry).arg(tries) + Said(reason);
        if (showBox) boxes << "refused " + host + Said(reason);
    }
    QStringList refusals;
    ServerRefusal givenUpRefused = ServerRefusal::None;
    int connects = 0;
    QStringList retries;
    int givenUpAfter = 0;
    int losses = 0;
    QStringList boxes;
    bool remoteLink = false;
};

// A port on this PC where nobody listens: an attempt there is refused at once.
quint16 ClosedPort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

struct Client {
    Client()
        : net(host, flags, host), messages(host), handlers(net, messages), socket(net, clientHost, timer) {
        host.server = false;
    }
    // The server station's side of a connection, once the client is connected and has had the server's
    // first frame (a server that sends nothing before it closes refused the PC).
    QTcpSocket* ConnectTo(QTcpServer& server) {
        socket.Open("127.0.0.1", server.serverPort());
        return Welcome(server);
    }
    QTcpSocket* Welcome(QTcpServer& server) {
        if (!WaitUntil([&] { return server.hasPendingConnections() && socket.Connected(); })) return nullptr;
        QTcpSocket* station = server.nextPendingConnection();
        station->write(NetFrameBytes(1, kNetMsgConfigImage, "M130"));
        if (!WaitUntil([&] { return socket.Welcomed(); })) return nullptr;
        return station;
    }
    // One tick of the retry timer, and the attempt it starts taken to its end.
    void Tick() {
        const int before = clientHost.losses + clientHost.connects;
        timer.Fire();
        EXPECT_TRUE(WaitUntil([&] { return clientHost.losses + clientHost.connects > before; }));
    }
    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    // The client's messages as the main window installs them: the server's busy message among them.
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    FakeClientHost clientHost;
    ManualIntervalTimer timer;
    ConsoleClientSocket socket;
};

TEST(ConsoleClientSocket, ConnectedItReadsTheServersFramesAndALossStartsTheTries) {
    Client client;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray payloads;
    client.net.ClientMessageTable[kNetMsgLeave] = [&](const NetPacket& message, NetConnection&) {
        payloads += message.Payload + ";";
    };
    QTcpSocket* station = client.ConnectTo(server);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(client.clientHost.connects, 1);
    EXPECT_EQ(client.socket.LocalAddress, QString("127.0.0.1"));
    EXPECT_EQ(client.timer.interval, 30000);

    station->write(NetFrameBytes(1, kNetMsgLeave, "a") + NetFrameBytes(1, kNetMsgLeave, "b"));
    EXPECT_TRUE(WaitUntil([&] { return payloads == "a;b;"; }));
    // What the console sends reaches the server station.
    client.net.SendToNetwork("x", kNetMsgLeave, 1);
    const QByteArray sent = NetFrameBytes(1, kNetMsgLeave, "x");
    QByteArray got;
    EXPECT_TRUE(WaitUntil([&] { return (got += station->readAll()) == sent; }));

    station->disconnectFromHost();
    EXPECT_TRUE(WaitUntil([&] { return client.clientHost.losses == 1; }));
    EXPECT_TRUE(client.timer.enabled);
    EXPECT_EQ(client.socket.RetryCount, 0);
    EXPECT_FALSE(client.socket.Active());
    EXPECT_TRUE(client.clientHost.boxes.isEmpty());
}

TEST(ConsoleClientSocket, AfterALossItTries21TimesAndShowsTheBoxOnlyAfterTheLast) {
    Client client;
    quint16 port = 0;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        port = server.serverPort();
        QTcpSocket* station = client.ConnectTo(server);
        ASSERT_NE(station, nullptr);
        station->abort();
        ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 1; }));
    } // the server station is gone
    // The station says which try comes next, from the loss on.
    QStringList announced{"127.0.0.1 1/21"};
    EXPECT_EQ(client.clientHost.retries, announced);
    for (int attempt = 1; attempt <= 21; ++attempt) {
        ASSERT_TRUE(client.timer.enabled) << attempt;
        client.Tick();
        EXPECT_EQ(client.socket.RetryCount, attempt);
        EXPECT_EQ(client.clientHost.boxes.size(), attempt == 21 ? 1 : 0) << attempt;
        if (attempt < 21) announced << QString("127.0.0.1 %1/21").arg(attempt + 1);
        EXPECT_EQ(client.clientHost.retries, announced) << attempt;
    }
    EXPECT_FALSE(client.timer.enabled);
    EXPECT_EQ(client.clientHost.boxes, QStringList{"127.0.0.1"});
    EXPECT_EQ(client.clientHost.givenUpAfter, 21);
    const int losses = client.clientHost.losses;
    client.timer.Fire(); // disabled: no tick comes
    RunQueuedCalls();
    EXPECT_EQ(client.clientHost.losses, losses);
    EXPECT_EQ(client.clientHost.connects, 1);
    (void)port;
}

TEST(ConsoleClientSocket, AFailureOfTheUsersOwnOpeningShowsTheBoxAndStartsNoTries) {
    Client client;
    client.socket.Open("127.0.0.1", ClosedPort());
    ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 1; }));
    EXPECT_EQ(client.clientHost.boxes, QStringList{"127.0.0.1"});
    EXPECT_EQ(client.clientHost.givenUpAfter, 0); // no tries were given up: none were made
    EXPECT_TRUE(client.clientHost.retries.isEmpty());
    EXPECT_FALSE(client.timer.enabled);
    EXPECT_EQ(client.socket.RetryCount, 0);
    EXPECT_FALSE(client.socket.Active());
}

// The main window arms the tries as the user opens communication: the failure of that first attempt is
// still the user's own and gets its box; the tries go on.
TEST(ConsoleClientSocket, AFailureOfTheUsersOwnOpeningShowsTheBoxAlsoWhileTheTriesRun) {
    Client client;
    client.socket.Open("127.0.0.1", ClosedPort());
    client.timer.enabled = true;
    ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 1; }));
    EXPECT_EQ(client.clientHost.boxes, QStringList{"127.0.0.1"});
    EXPECT_TRUE(client.timer.enabled);
    // A try that fails too shows nothing.
    client.Tick();
    ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 2; }));
    EXPECT_EQ(client.clientHost.boxes.size(), 1);
    EXPECT_EQ(client.socket.RetryCount, 1);
}

// The user was told at once that the opening failed: the tries that follow end, after the last, without
// a second box minutes later (the status bar says it).
TEST(ConsoleClientSocket, AfterTheBoxOfTheUsersOwnOpeningTheLastTryShowsNoSecondBox) {
    Client client;
    client.socket.Open("127.0.0.1", ClosedPort());
    client.timer.enabled = true;
    ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 1; }));
    ASSERT_EQ(client.clientHost.boxes, QStringList{"127.0.0.1"});
    for (int attempt = 1; attempt <= 21; ++attempt) {
        ASSERT_TRUE(client.timer.enabled) << attempt;
        client.Tick();
    }
    EXPECT_FALSE(client.timer.enabled);
    EXPECT_EQ(client.clientHost.givenUpAfter, 21);
    EXPECT_EQ(client.clientHost.boxes, QStringList{"127.0.0.1"});
}

TEST(ConsoleClientSocket, ATryThatReachesTheServerEndsTheTries) {
    Client client;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* station = client.ConnectTo(server);
    ASSERT_NE(station, nullptr);
    station->abort();
    ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 1; }));
    client.Tick();
    EXPECT_EQ(client.clientHost.connects, 2);
    EXPECT_FALSE(client.timer.enabled);
    // Counted until the server's welcome.
    EXPECT_EQ(client.socket.RetryCount, 1);
    ASSERT_NE(client.Welcome(server), nullptr);
    EXPECT_EQ(client.socket.RetryCount, 0);
    EXPECT_FALSE(client.timer.enabled);
    EXPECT_TRUE(client.clientHost.boxes.isEmpty());
}

// A server that takes the connection and closes it before sending anything refused this PC (its station
// table has no row for it): each such connection is a try, told as a refusal - the user's own opening
// with its box, the tries in the status text - and after the last the station gives up as a refusal,
// with no second box.
TEST(ConsoleClientSocket, AServerThatClosesBeforeAnyWelcomeRefusedThePcAndEachIsATry) {
    Client client;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        while (QTcpSocket* station = server.nextPendingConnection()) {
            station->abort();
            station->deleteLater();
        }
    });
    client.socket.Open("127.0.0.1", server.serverPort());
    ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 1; }));
    EXPECT_EQ(client.clientHost.boxes, QStringList{"refused 127.0.0.1 T"});
    QStringList announced{"127.0.0.1 1/21 T"};
    EXPECT_EQ(client.clientHost.refusals, announced);
    EXPECT_TRUE(client.clientHost.retries.isEmpty());
    for (int attempt = 1; attempt <= 21; ++attempt) {
        ASSERT_TRUE(client.timer.enabled) << attempt;
        const int losses = client.clientHost.losses;
        client.timer.Fire();
        ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses > losses; })) << attempt;
        EXPECT_EQ(client.socket.RetryCount, attempt);
        if (attempt < 21) announced << QString("127.0.0.1 %1/21 T").arg(attempt + 1);
        EXPECT_EQ(client.clientHost.refusals, announced) << attempt;
    }
    EXPECT_FALSE(client.timer.enabled);
    EXPECT_EQ(client.clientHost.givenUpAfter, 21);
    EXPECT_EQ(client.clientHost.givenUpRefused, ServerRefusal::NotListed);
    EXPECT_EQ(client.clientHost.boxes, QStringList{"refused 127.0.0.1 T"});
}

// A server that refuses this PC for a reason of its own - its line to the exchange is down, it holds as
// many connections as it may, it is writing a console's image to the exchange - says so in a busy
// message before it closes the connection: a refusal, not a welcome, told with its reason at the user's
// opening (with the box) and at each try.
TEST(ConsoleClientSocket, ARefusalWithItsReasonIsNotAWelcome) {
    for (const char reason : {'L', 'C', 'G'}) {
        SCOPED_TRACE(reason);
        Client client;
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [&server, reason] {
            while (QTcpSocket* station = server.nextPendingConnection()) {
                station->write(NetFrameBytes(1, kNetMsgBusy, QByteArray("ntRecusa") + reason));
                station->disconnectFromHost();
                QObject::connect(station, &QTcpSocket::disconnected, station, &QObject::deleteLater);
            }
        });
        client.socket.Open("127.0.0.1", server.serverPort());
        ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 1; }));
        EXPECT_FALSE(client.socket.Welcomed());
        const QString said = QString(" ") + reason;
        EXPECT_EQ(client.clientHost.refusals, QStringList{"127.0.0.1 1/21" + said});
        EXPECT_EQ(client.clientHost.boxes, QStringList{"refused 127.0.0.1" + said});
        EXPECT_TRUE(client.clientHost.retries.isEmpty());
        // The try is taken to its refusal, not only to its connect: on a loaded machine the server's busy
        // message and close come well after the connection is made.
        client.timer.Fire();
        ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 2; }));
        EXPECT_EQ(client.clientHost.refusals,
                  QStringList({"127.0.0.1 1/21" + said, "127.0.0.1 2/21" + said}));
        EXPECT_EQ(client.socket.RetryCount, 1);
    }
}

// The server's line to the exchange fails while the console works: the server says so before it closes
// its communication, and the console says it at every try that finds the server closed afterwards -
// never only that the server is out of reach - until a welcome.
TEST(ConsoleClientSocket, ALineThatFailedOnTheServerIsSaidAtEveryTry) {
    Client client;
    auto server = std::make_unique<QTcpServer>();
    ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    const quint16 port = server->serverPort();
    QTcpSocket* station = client.ConnectTo(*server);
    ASSERT_NE(station, nullptr);
    station->write(NetFrameBytes(1, kNetMsgBusy, "ntRecusaL"));
    station->disconnectFromHost();
    ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 1; }));
    server.reset(); // its communication is closed
    EXPECT_EQ(client.clientHost.retries, QStringList{"127.0.0.1 1/21 L"});
    client.Tick();
    EXPECT_EQ(client.clientHost.retries, QStringList({"127.0.0.1 1/21 L", "127.0.0.1 2/21 L"}));
    // The server is back and welcomes the console: the reason is forgotten.
    QTcpServer back;
    ASSERT_TRUE(back.listen(QHostAddress::LocalHost, port));
    client.timer.Fire();
    QTcpSocket* welcomed = client.Welcome(back);
    ASSERT_NE(welcomed, nullptr);
    welcomed->abort();
    ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 3; }));
    EXPECT_EQ(client.clientHost.retries.back(), "127.0.0.1 1/21");
}

TEST(ConsoleClientSocket, ClosingByTheUserStopsTheTriesAndALaterLossStartsNone) {
    Client client;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* station = client.ConnectTo(server);
    ASSERT_NE(station, nullptr);
    station->abort();
    ASSERT_TRUE(WaitUntil([&] { return client.clientHost.losses == 1; }));
    ASSERT_TRUE(client.timer.enabled);
    client.socket.Close(true);
    EXPECT_FALSE(client.timer.enabled);
    EXPECT_TRUE(client.socket.ClosedByUser());

    // Opened again by the user and closed by the user while connected: no tries.
    station = client.ConnectTo(server);
    ASSERT_NE(station, nullptr);
    client.socket.Close(true);
    EXPECT_TRUE(WaitUntil([&] { return station->state() == QAbstractSocket::UnconnectedState; }));
    RunQueuedCalls();
    EXPECT_FALSE(client.timer.enabled);
}

TEST(ConsoleClientSocket, WhileTheRemoteLinkIsConnectedATickOnlyStopsTheTimer) {
    Client client;
    client.timer.enabled = true;
    client.clientHost.remoteLink = true;
    client.timer.Fire();
    EXPECT_FALSE(client.timer.enabled);
    EXPECT_FALSE(client.socket.Active());
    EXPECT_EQ(client.socket.RetryCount, 0);
}

} // namespace
} // namespace rudavi::test
