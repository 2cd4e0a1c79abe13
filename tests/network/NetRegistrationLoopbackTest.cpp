// A console registering with the server station over a real loopback connection, then working the
// exchange through it; and PCs that skip the registration or claim a station that is not theirs.
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"
#include "network/TcpNetConnection.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {
namespace {

struct Server {
    Server()
        : net(host, flags, host), messages(host), handlers(net, messages),
          socket(
              net, [](const QHostAddress&) { return true; }, [] { return 130; }) {
        // The console's PC is "console-pc" on this loopback address; "other-pc" is elsewhere.
        messages.rows = {{"console-pc", "201"}, {"other-pc", "202"}};
        messages.addresses = {{"console-pc", "127.0.0.1"}, {"other-pc", "10.0.0.5"}};
        EXPECT_TRUE(socket.Listen(0, QHostAddress::LocalHost));
    }
    // A console connected and past the server's connect sequence (its bytes read and dropped).
    std::unique_ptr<QTcpSocket> Connect() {
        auto console = std::make_unique<QTcpSocket>();
        const int seen = socket.ConnectionCount();
        console->connectToHost(QHostAddress::LocalHost, socket.Port());
        EXPECT_TRUE(
            WaitUntil([&] { return socket.ConnectionCount() > seen && console->bytesAvailable() > 0; }));
        RunEventLoopFor(20);
        console->readAll();
        return console;
    }
    static void Send(QTcpSocket& console, uint8_t station, uint8_t type, const QByteArray& payload) {
        console.write(NetFrameBytes(station, type, payload));
        console.flush();
    }
    static QByteArray Await(QTcpSocket& console, qsizetype size) {
        QByteArray got;
        WaitUntil([&] {
            got += console.readAll();
            return got.size() >= size;
        });
        return got;
    }
    std::vector<uint8_t> QueuedAddresses() const {
        std::vector<uint8_t> addresses;
        for (const auto& e : host.link->SendQueue()) addresses.push_back(e.address);
        return addresses;
    }

    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    ConsoleServerSocket socket;
};

TEST(NetRegistrationLoopback, AConsoleRegistersByHostNameAndWorksTheExchangeAsItsStation) {
    Server server;
    auto console = server.Connect();
    Server::Send(*console, 253, kNetMsgRegister, "Mconsole-pc");
    const QByteArray welcome = NetFrameBytes(1, kNetMsgWelcome, QByteArray(1, '\x02') + "201");
    EXPECT_EQ(Server::Await(*console, welcome.size()).toHex(' '), welcome.toHex(' '));

    Server::Send(*console, 2, kNetMsgPabxCommand,
                 "\x23"
                 "ab");
    ASSERT_TRUE(WaitUntil([&] { return !server.host.link->SendQueue().empty(); }));
    const PabxQueueEntry& queued = server.host.link->SendQueue().back();
    EXPECT_EQ(queued.command, kCmdDial);
    EXPECT_EQ(queued.data, QByteArray("ab"));
    EXPECT_EQ(queued.address, 2);
}

TEST(NetRegistrationLoopback, APcThatSkipsRegistrationOrClaimsAnotherStationReachesNothing) {
    Server server;
    auto owner = server.Connect();
    Server::Send(*owner, 253, kNetMsgRegister, "Mconsole-pc");
    Server::Await(*owner, 9);

    auto intruder = server.Connect();
    // Unregistered, it sends as the owner's station; then it claims a PC it is not, twice.
    Server::Send(*intruder, 2, kNetMsgPabxCommand,
                 "\x23"
                 "xx");
    Server::Send(*intruder, 253, kNetMsgRegister, "Mother-pc");
    Server::Send(*intruder, 2, kNetMsgPabxCommand,
                 "\x23"
                 "yy");
    Server::Send(*intruder, 253, kNetMsgRegister, "Mother-pc");
    const QByteArray refusal = NetFrameBytes(1, kNetMsgWelcome, QByteArray(1, '\xff'));
    EXPECT_EQ(Server::Await(*intruder, 2 * refusal.size()).toHex(' '), (refusal + refusal).toHex(' '));
    // The second refusal closes its connection.
    EXPECT_TRUE(WaitUntil([&] { return intruder->state() == QAbstractSocket::UnconnectedState; }));
    // The owner's own command, sent last, is the only one that reached the exchange.
    Server::Send(*owner, 2, kNetMsgPabxCommand,
                 "\x23"
                 "ok");
    ASSERT_TRUE(WaitUntil([&] { return !server.host.link->SendQueue().empty(); }));
    RunEventLoopFor(20);
    ASSERT_EQ(server.host.link->SendQueue().size(), 1u);
    EXPECT_EQ(server.host.link->SendQueue().front().data, QByteArray("ok"));
    EXPECT_EQ(server.QueuedAddresses(), (std::vector<uint8_t>{2}));
    RunQueuedCalls();
}

TEST(NetRegistrationLoopback, AConsoleDisplacedByASecondRegistrationOfItsStationIsToldToLeave) {
    const struct {
        const char* name;
        QByteArray registration;
        QByteArray welcome;
    } cases[] = {
        {"its extension", "Mconsole-pc", QByteArray(1, '\x02') + "201"},
        {"every message", "C", QByteArray(1, char(kAllMessagesSlot))},
    };
    for (const auto& c : cases) {
        Server server;
        server.messages.ownExtension = "201"; // the server's own row is this PC's
        auto first = server.Connect();
        Server::Send(*first, 253, kNetMsgRegister, c.registration);
        const QByteArray welcome = NetFrameBytes(1, kNetMsgWelcome, c.welcome);
        EXPECT_EQ(Server::Await(*first, welcome.size()).toHex(' '), welcome.toHex(' ')) << c.name;

        auto second = server.Connect();
        Server::Send(*second, 253, kNetMsgRegister, c.registration);
        EXPECT_EQ(Server::Await(*second, welcome.size()).toHex(' '), welcome.toHex(' ')) << c.name;
        // The first one is not left believing it is on line: it is told to leave, as when the server
        // goes away, and reconnects.
        const QByteArray leave = NetFrameBytes(1, kNetMsgLeave, {});
        EXPECT_EQ(Server::Await(*first, leave.size()).toHex(' '), leave.toHex(' ')) << c.name;
        RunQueuedCalls();
    }
}

} // namespace
} // namespace rudavi::test
