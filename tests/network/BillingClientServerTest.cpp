// The billing-client service over real loopback sockets: which programs are served, the greeting, the
// call-record lines in connection order, and command 25 following the programs as they come and go.
#include "network/BillingClientServer.h"
#include "network/HostAddressMatcher.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace rudavi::test {
namespace {

class FakeBillingHost : public BillingClientHost {
public:
    bool ExchangeOnLine() const override { return onLine; }
    bool IsServerStation() const override { return server; }
    bool ServiceOn() const override { return serviceOn; }
    bool StoresCallRecords() const override { return storesRecords; }
    void SendRecordOutput(bool on) override { commands.push_back(on ? "25/1" : "25/0"); }
    void QueueRecordOutput(bool on) override { commands.push_back(on ? "queued 25/1" : "queued 25/0"); }
    bool onLine = true;
    bool server = true;
    bool serviceOn = true;
    bool storesRecords = false;
    std::vector<std::string> commands;
};

struct Service {
    explicit Service(QString allowed = "127.0.0.1")
        : matcher([](const QString&, QObject*, auto done) { done({}); }), hosts(AllowedBillingHosts(allowed)),
          server(host, [this](const QHostAddress& peer) { return matcher.AnyHostMatches(hosts, peer); }) {
        QObject::connect(&server, &BillingClientServer::ProgramRefused, [this] { ++refused; });
        EXPECT_TRUE(server.Listen(0, QHostAddress::LocalHost));
    }
    std::unique_ptr<QTcpSocket> Connect() {
        auto program = std::make_unique<QTcpSocket>();
        const int seen = server.ConnectionCount() + refused;
        program->connectToHost(QHostAddress::LocalHost, server.Port());
        EXPECT_TRUE(WaitUntil([&] { return server.ConnectionCount() + refused > seen; }));
        return program;
    }
    void Leave(std::unique_ptr<QTcpSocket>& program) {
        const int count = server.ConnectionCount();
        program->abort();
        EXPECT_TRUE(WaitUntil([&] { return server.ConnectionCount() == count - 1; }));
    }
    // What a program has received once `size` bytes are in.
    static QByteArray Read(QTcpSocket& program, qsizetype size) {
        QByteArray got;
        WaitUntil([&] { return (got += program.readAll()).size() >= size; });
        return got;
    }
    FakeBillingHost host;
    HostAddressMatcher matcher;
    QStringList hosts;
    BillingClientServer server;
    int refused = 0;
};

TEST(BillingClientServer, CommandOutputFollowsTheProgramsAsTheyComeAndGo) {
    Service s;
    auto a = s.Connect();
    auto b = s.Connect();
    s.Leave(b);
    s.Leave(a);
    // The second program finds the output on already: the exchange is not told again.
    EXPECT_EQ(s.host.commands, (std::vector<std::string>{"25/1", "25/0"}));
}

TEST(BillingClientServer, ProgramsThatComeAndGoSendCommand25OnlyWhenTheOutputChanges) {
    const struct {
        const char* name;
        bool storesRecords;
        bool keeperStays;
        std::vector<std::string> perCycle; // after the first cycle
    } cases[] = {
        // The station keeps the output on for itself: only the first program's connect says so.
        {"records stored here", true, true, {}},
        // Another program keeps it on: the ones that come and go change nothing.
        {"another program stays", false, true, {}},
        // Each program is the only one: on when it comes, off when it goes.
        {"no records stored here", false, false, {"25/1", "25/0"}},
    };
    for (const auto& c : cases) {
        Service s;
        s.host.storesRecords = c.storesRecords;
        auto keeper = s.Connect(); // one program stays connected throughout in the first cases
        if (!c.keeperStays) s.Leave(keeper);
        const std::vector<std::string> first = s.host.commands;
        s.host.commands.clear();
        // A tariff program that reconnects in a loop, as one did against a server station.
        constexpr int kCycles = 300;
        for (int i = 0; i < kCycles; ++i) {
            auto program = s.Connect();
            s.Leave(program);
        }
        std::vector<std::string> expected;
        for (int i = 0; i < kCycles; ++i)
            expected.insert(expected.end(), c.perCycle.begin(), c.perCycle.end());
        EXPECT_EQ(s.host.commands, expected) << c.name;
        EXPECT_EQ(first.front(), "25/1") << c.name;
    }
}

TEST(BillingClientServer, TheExchangeBackOrTheServiceOpenedAgainIsToldTheOutputAgain) {
    Service s;
    s.host.storesRecords = true;
    auto a = s.Connect();
    // The exchange came back: what it was told before is forgotten, it is told again, and a program
    // connecting after that does not repeat it.
    s.server.GreetBillingClients();
    auto b = s.Connect();
    EXPECT_EQ(s.host.commands, (std::vector<std::string>{"25/1", "queued 25/1"}));
    // Closed with communication and opened again: the first program tells it once more.
    s.server.Close();
    ASSERT_TRUE(s.server.Listen(0, QHostAddress::LocalHost));
    auto c = s.Connect();
    EXPECT_EQ(s.host.commands, (std::vector<std::string>{"25/1", "queued 25/1", "25/1"}));
    RunQueuedCalls();
}

TEST(BillingClientServer, AStationStoringItsOwnRecordsNeverTurnsTheOutputOff) {
    Service s;
    s.host.storesRecords = true;
    auto a = s.Connect();
    s.Leave(a);
    EXPECT_EQ(s.host.commands, (std::vector<std::string>{"25/1"}));
}

TEST(BillingClientServer, WhileTheExchangeIsOffLineAProgramIsKeptAndToldNothing) {
    Service s;
    s.host.onLine = false;
    auto a = s.Connect();
    EXPECT_EQ(s.server.ConnectionCount(), 1);
    s.server.GreetBillingClients();
    RunEventLoopFor(20);
    EXPECT_EQ(a->readAll(), QByteArray());
    EXPECT_TRUE(s.host.commands.empty());

    // The exchange is back: greeted, and the output asked for through the facility queue.
    s.host.onLine = true;
    s.server.GreetBillingClients();
    EXPECT_EQ(Service::Read(*a, 7), QByteArray("Rudavi\n"));
    EXPECT_EQ(s.host.commands, (std::vector<std::string>{"queued 25/1"}));
}

TEST(BillingClientServer, EveryProgramGetsTheLinesInOrderAndALostOneDoesNotStopTheOthers) {
    Service s;
    auto a = s.Connect();
    auto b = s.Connect();
    auto c = s.Connect();
    ASSERT_EQ(Service::Read(*a, 7), QByteArray("Rudavi\n"));
    ASSERT_EQ(Service::Read(*c, 7), QByteArray("Rudavi\n"));
    b->abort(); // reset: the service may not have seen it go yet
    s.server.BroadcastToBillingClients("line 1\n");
    s.server.BroadcastToBillingClients("line 2\n");
    EXPECT_EQ(Service::Read(*a, 14), QByteArray("line 1\nline 2\n"));
    EXPECT_EQ(Service::Read(*c, 14), QByteArray("line 1\nline 2\n"));
}

TEST(BillingClientServer, AHostNotAllowedIsClosedAndChangesNothing) {
    Service s("10.1.2.3, tariff-pc");
    auto a = s.Connect();
    EXPECT_TRUE(WaitUntil([&] { return a->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(a->readAll(), QByteArray());
    EXPECT_EQ(s.refused, 1);
    EXPECT_EQ(s.server.ConnectionCount(), 0);
    EXPECT_TRUE(s.host.commands.empty());
    s.server.BroadcastToBillingClients("line\n");
}

// A PC that opens connection after connection holds its share of the service; the rest are closed at
// once, never count for command 25, and take one line of the log.
TEST(BillingClientServer, APcHoldsItsShareOfTheServiceAndTheRestAreClosed) {
    Service s;
    constexpr int kMore = 12;
    std::vector<std::unique_ptr<QTcpSocket>> programs;
    for (int i = 0; i < ConnectionGate::kPerHost + kMore; ++i) programs.push_back(s.Connect());
    EXPECT_EQ(s.server.ConnectionCount(), ConnectionGate::kPerHost);
    EXPECT_EQ(s.refused, kMore);
    EXPECT_EQ(s.server.Gate().RefusalLines(), 1);
    EXPECT_EQ(s.host.commands, std::vector<std::string>{"25/1"});
}

TEST(BillingClientServer, TheGreetingSettingsEscapesStandForLineBreaks) {
    const struct {
        const char* setting;
        QByteArray bytes;
    } cases[] = {
        {"X\\r\\n", QByteArray("\x58\x0D\x0A")}, {"Rudavi\\n", QByteArray("Rudavi\n")},
        {"a\\\\n", QByteArray("a\\n")},          {"end\\", QByteArray("end\\")},
        {"plain", QByteArray("plain")},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeGreeting(c.setting), c.bytes) << c.setting;

    Service s;
    s.server.Greeting = DecodeGreeting("X\\r\\n");
    auto a = s.Connect();
    EXPECT_EQ(Service::Read(*a, 3).toHex(' '), QByteArray("58 0d 0a"));
}

TEST(BillingClientServer, TheAllowedListTakesAddressesAndNamesSeparatedByCommas) {
    EXPECT_EQ(AllowedBillingHosts(" 127.0.0.1 ,tariff-pc,, 10.0.0.9 "),
              (QStringList{"127.0.0.1", "tariff-pc", "10.0.0.9"}));
    EXPECT_TRUE(AllowedBillingHosts("").isEmpty());
}

TEST(BillingClientServer, ClosingTheServiceClosesItsProgramsWithoutCommands) {
    Service s;
    auto a = s.Connect();
    s.server.Close();
    EXPECT_FALSE(s.server.Active());
    EXPECT_TRUE(WaitUntil([&] { return a->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(s.host.commands, (std::vector<std::string>{"25/1"}));
    RunQueuedCalls();
}

} // namespace
} // namespace rudavi::test
