// What one PC's bytes make the log say, over real loopback connections: a console of the station table
// that storms the server with requests it is refused, or with every kind of message in turn, and a
// server (or anything on its port) that storms a console with refusals. Each PC gets a few lines a
// minute and the count of the rest when the minute ends, whatever it sends.
#include "link/NetMessageTypes.h"
#include "link/PeerEventLog.h"
#include "network/ServerRefusal.h"
#include "network/ServerStationSupport.h"
#include "support/LogCapture.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {
namespace {

QString Last(const LogCapture& log) {
    return log.lines.empty() ? QString() : log.lines.back();
}

// The whole server station. "console-pc" (extension 201, station 2) has no billing right,
// "billing-pc" (202, station 3) has it; both are the PC at 127.0.0.1. The log's minutes go by the test's
// clock.
struct Server : WholeServerStation {
    Server() {
        net.clock = [this] { return now; };
        messages.rows = {{"console-pc", "201"}, {"billing-pc", "202"}};
        messages.addresses = {{"console-pc", "127.0.0.1"}, {"billing-pc", "127.0.0.1"}};
        host.callRights = {{3, {.billing = true}}};
        WriteBillingFile(host.folder.path(), "B2009.mdb", "janeiro", {"202"}, 1);
    }
    // `storm`, then an identity request, whose answer shows that the server has handled everything before.
    void Storm(QTcpSocket& console, uint8_t station, const QByteArray& storm) {
        console.write(storm + NetFrameBytes(station, kNetMsgIdentity, {}));
        const QByteArray identity = NetFrameBytes(1, kNetMsgIdentity, "Rudavi");
        QByteArray got;
        // The exchange answers each relayed command, so that the link takes the next.
        ASSERT_TRUE(WaitUntil(
            [&] {
                LinkReadsTheLine();
                got += console.readAll();
                if (got.size() > identity.size()) got.remove(0, got.size() - identity.size());
                return got.endsWith(identity);
            },
            60000));
    }

    qint64 now = 0;
};

// Every kind of message a registered console may send, each with the payloads that reach the
// handlers' refusals and drops, as station `station`: registering and leaving aside (their storms
// have a test of their own), and the image upload's start, which opens a state of its own.
QByteArray EveryKindOfMessage(uint8_t station) {
    const QByteArray payloads[] = {
        "",  "A",         "B",      "D",    "E",    "T1nothing.mdb", "T2x",    "T3",   "T100", "T", "12",
        "M", "ntSendE2p", "MsgBin", "\x05", "\x1b", "\x4d\x01",      "CMDdir", "\xff", "R",    "P"};
    QByteArray all;
    for (int type = 0; type < kNetMsgTypeCount; ++type) {
        if (type == kNetMsgRegister || type == kNetMsgLeave) continue;
        for (const QByteArray& payload : payloads) all += NetFrameBytes(station, uint8_t(type), payload);
        // One the station did not register as.
        all += NetFrameBytes(uint8_t(station + 1), uint8_t(type), "A");
    }
    // Bytes that are no frame.
    return all + QByteArray("\x01\x02\x03garbage");
}

TEST(PeerLogStorm, OnePcsStormTakesAFewLinesAMinuteAndTheirCount) {
    constexpr int kTimes = 1000;
    const struct {
        const char* name;
        QByteArray host;
        uint8_t station;
        QByteArray storm;
    } cases[] = {
        {"billing lists asked without the right", "console-pc", 2, NetFrameBytes(2, kNetMsgBilling, "A")},
        {"copies asked without the right", "console-pc", 2, NetFrameBytes(2, kNetMsgBilling, "T1B2009.mdb")},
        {"copy steps of no copy", "console-pc", 2,
         NetFrameBytes(2, kNetMsgBilling, "D") + NetFrameBytes(2, kNetMsgBilling, "E")},
        {"a billing file the server does not list", "billing-pc", 3,
         NetFrameBytes(3, kNetMsgBilling, "T1nothing.mdb")},
        {"a table the file does not hold", "billing-pc", 3,
         NetFrameBytes(3, kNetMsgBilling, "T1B2009.mdb") + NetFrameBytes(3, kNetMsgBilling, "T2fevereiro")},
        {"every kind of message in turn", "console-pc", 2, EveryKindOfMessage(2)},
    };
    for (const auto& c : cases) {
        Server server;
        auto console = server.Registered(c.host, c.station);
        LogCapture log;
        server.Storm(*console, c.station, c.storm.repeated(c.storm.size() > 1000 ? 10 : kTimes));
        // At most a line of its own for each of a few kinds of event.
        EXPECT_LE(log.lines.size(), size_t(PeerEventLog::kLinesPerMinute))
            << c.name << ": " << qPrintable(Last(log));
        EXPECT_GE(log.lines.size(), 1u) << c.name;
        // The minute ends: one line counts the rest, with what the last of each kind was.
        const size_t before = log.lines.size();
        server.now += PeerEventLog::kMinuteMs;
        server.net.PeerLog().Flush();
        ASSERT_EQ(log.lines.size(), before + 1) << c.name;
        EXPECT_TRUE(Last(log).contains(u"127.0.0.1") && Last(log).contains(u" more "))
            << c.name << ": " << qPrintable(Last(log));
        // The same storm in the next minute: the same few lines again, no more.
        server.Storm(*console, c.station, c.storm.repeated(c.storm.size() > 1000 ? 10 : kTimes));
        EXPECT_LE(log.lines.size() - before - 1, size_t(PeerEventLog::kLinesPerMinute)) << c.name;
    }
}

// ---- the client station --------------------------------------------------------------------------------

// A console station whose server is a bare socket of the test's.
struct Console {
    Console() : net(host, flags, host), messages(host), handlers(net, messages) {
        host.server = false;
        net.clock = [this] { return now; };
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        auto* socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
        EXPECT_TRUE(WaitUntil([&] { return server.hasPendingConnections(); }));
        peer.reset(server.nextPendingConnection());
        connection = std::make_unique<TcpNetConnection>(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, connection.get(),
                         [this] { net.ClientRead(*connection, connection->TakeReceived()); });
        net.SetClientConnection(connection.get());
        EXPECT_TRUE(WaitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    }
    ~Console() { net.SetClientConnection(nullptr); }

    qint64 now = 0;
    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    QTcpServer server;
    std::unique_ptr<QTcpSocket> peer;
    std::unique_ptr<TcpNetConnection> connection;
};

// A megabyte of valid refusals from whatever answers on the server's port: a few lines, then their
// count when the minute ends.
TEST(PeerLogStorm, AServersMegabyteOfRefusalsTakesAFewLinesOnTheConsole) {
    Console console;
    LogCapture log;
    const QByteArray refusals = NetFrameBytes(1, kNetMsgBusy, RefusalPayload(ServerRefusal::Full)) +
                                NetFrameBytes(1, kNetMsgBusy, RefusalPayload(ServerRefusal::WritingImage));
    const int times = (1 << 20) / int(refusals.size());
    // An identity request last: the console's answer shows that it has handled everything before.
    console.peer->write(refusals.repeated(times) + NetFrameBytes(1, kNetMsgIdentity, {}));
    QByteArray answer;
    ASSERT_TRUE(WaitUntil([&] { return (answer += console.peer->readAll()).contains(char(kNetMsgIdentity)); },
                          30000));
    EXPECT_EQ(console.net.RefusedBecause(), ServerRefusal::WritingImage);
    EXPECT_LE(log.lines.size(), size_t(PeerEventLog::kLinesPerMinute)) << qPrintable(Last(log));
    console.now += PeerEventLog::kMinuteMs;
    console.net.PeerLog().Flush();
    EXPECT_TRUE(Last(log).contains(QString::number(2 * times - 1) + QStringLiteral(" more")))
        << qPrintable(Last(log));
}

} // namespace
} // namespace rudavi::test
