// Where outgoing messages go: by role and station on the server, to the server from a console, and
// never to a connection that has not registered or is busy with a billing download.
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkTestSupport.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

constexpr uint8_t kStation = 40;

// A server station (own station 1) with four consoles: `a` registered for codes 10 and 20, which both
// belong to extension slot 40; `b` for code 30 (slot 41); `all` for every message; `fresh` connected
// and not registered. Code 201 is given a console too, which must never be used.
struct Routing {
    Routing() : net(host, flags, host) {
        host.slotOfCode[10] = kStation;
        host.slotOfCode[20] = kStation;
        host.slotOfCode[30] = kStation + 1;
        host.slotOfCode[201] = kStation;
        for (FakeConnection* c : {&a, &b, &all, &fresh}) net.AddConnection(*c);
        net.RegisterClient(a, 10, 10);
        net.RegisterClient(a, 20, 10);
        net.RegisterClient(b, 30, 30);
        net.RegisterClient(all, kAllMessagesSlot, 50);
        net.ClientSlots[201] = &fresh; // as a stray write would leave it
        net.SetRemoteLink(&remote);
    }
    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeConnection a{"10.0.0.1"}, b{"10.0.0.2"}, all{"10.0.0.3"}, fresh{"10.0.0.4"}, remote{"10.9.9.9"};
    // How many frames each connection got, in the order a, b, all, fresh, remote.
    std::vector<int> Counts(const QByteArray& frame) const {
        std::vector<int> counts;
        for (const FakeConnection* c : {&a, &b, &all, &fresh, &remote})
            counts.push_back(frame.isEmpty() ? int(c->sent.size()) : int(c->sent.count(frame)));
        return counts;
    }
};

TEST(ConsoleNetworkRoutingTest, ServerSendsByStation) {
    const QByteArray frame = NetFrameBytes(1, kNetMsgPabxCommand, "cmd");
    struct Case {
        const char* name;
        uint8_t station;
        std::vector<int> counts; // a, b, all, fresh, remote
    };
    const Case cases[] = {
        // `a` stands in two slots of the station and gets the frame once for each, as the table says.
        {"a station", kStation, {2, 0, 1, 0, 1}},
        {"another station", kStation + 1, {0, 1, 1, 0, 1}},
        {"a station no console serves", 99, {0, 0, 1, 0, 1}},
        {"no station", kNoStation, {0, 0, 0, 0, 0}},
        {"the server's own station", 1, {0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Routing r;
        r.fresh.Register(kStation, {}); // registered, but only in the slot that is never used
        r.net.SendToNetwork("cmd", kNetMsgPabxCommand, c.station);
        EXPECT_EQ(r.Counts(frame), c.counts);
        EXPECT_EQ(r.Counts({}), [&] {
            std::vector<int> sizes;
            for (int n : c.counts) sizes.push_back(n * int(frame.size()));
            return sizes;
        }()) << "nothing else is sent";
    }
}

TEST(ConsoleNetworkRoutingTest, BroadcastReachesRegisteredConsolesAndTheRemoteLink) {
    Routing r;
    r.net.BroadcastToNetworkClients("ev", kNetMsgPabxCommand);
    EXPECT_EQ(r.Counts(NetFrameBytes(1, kNetMsgPabxCommand, "ev")), (std::vector<int>{1, 1, 1, 0, 1}));
}

TEST(ConsoleNetworkRoutingTest, BillingDownloadPeerGetsNothingElse) {
    Routing r;
    r.net.StartBillingDownload(r.a);
    r.net.SendToNetwork("x", 2, kStation);
    r.net.BroadcastToNetworkClients("y", 2);
    EXPECT_TRUE(r.a.sent.isEmpty());
    EXPECT_EQ(r.Counts({}), (std::vector<int>{0, 6, 12, 0, 12}));
}

TEST(ConsoleNetworkRoutingTest, BillingDownloadPeerIsAConnectionNotAnAddress) {
    Routing r;
    FakeConnection sameAddress{"10.0.0.1"};
    r.net.AddConnection(sameAddress);
    r.net.RegisterClient(sameAddress, 11, 11);
    r.host.slotOfCode[11] = kStation;
    r.net.StartBillingDownload(r.a);
    r.net.SendToNetwork("x", 2, kStation);
    EXPECT_EQ(sameAddress.sent, NetFrameBytes(1, 2, "x"));
}

TEST(ConsoleNetworkRoutingTest, NothingWhileTheNetworkIsOff) {
    Routing r;
    r.host.networkOn = false;
    r.net.SendToNetwork("x", 2, kStation);
    r.net.BroadcastToNetworkClients("y", 2);
    EXPECT_EQ(r.Counts({}), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(ConsoleNetworkRoutingTest, WithoutALinkOnlyTheRemoteLink) {
    Routing r;
    r.host.linkPresent = false;
    r.net.SendToNetwork("x", 2, kStation);
    EXPECT_EQ(r.Counts(NetFrameBytes(0, 2, "x")), (std::vector<int>{0, 0, 0, 0, 1})) << "station byte 0";
}

TEST(ConsoleNetworkRoutingTest, ConsoleSendsToItsServerAndTheRemoteLink) {
    Routing r;
    r.host.server = false;
    FakeConnection server{"10.0.0.254"};
    r.net.SetClientConnection(&server);
    r.net.SendToNetwork("x", 2, kNoStation);
    EXPECT_EQ(server.sent, NetFrameBytes(1, 2, "x"));
    EXPECT_EQ(r.Counts({}), (std::vector<int>{0, 0, 0, 0, 6}));
}

TEST(ConsoleNetworkRoutingTest, LeavingConsoleLosesItsSlots) {
    Routing r;
    r.net.RemoveConnection(r.a);
    EXPECT_EQ(r.net.ClientSlots[10], nullptr);
    EXPECT_EQ(r.net.ClientSlots[20], nullptr);
    r.net.BroadcastToNetworkClients("y", 2);
    EXPECT_TRUE(r.a.sent.isEmpty());
    r.net.ClearClientSlots();
    EXPECT_FALSE(r.b.RegisteredStation().has_value());
    r.net.BroadcastToNetworkClients("y", 2);
    EXPECT_EQ(r.Counts({}), (std::vector<int>{0, 6, 6, 0, 12}));
}

} // namespace
} // namespace rudavi::test
