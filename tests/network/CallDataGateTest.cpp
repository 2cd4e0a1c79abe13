// Call data - the exchange's call records relayed live, and the copy of the billing file - reaches a peer
// of the server station only as the station table's row it registered by allows: nothing without the
// billing right (BILHETE), its own extension's calls with it, every call with PRIV beside it. One table
// of rows, kinds of peer and routes: the record the exchange addresses to one station, the record it
// sends to every station, and the copy of the billing file; for a console registered by its row, the
// observer on the server's own PC (registered for all messages, the server's own row) and the
// remote-link peer (served as the server's own station, the server's own row).
#include "link/ConsoleNetwork.h"
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/TransferFlags.h"
#include "network/BillingTransferSupport.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetBillingTransfers.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using Rights = ConsoleNetworkHost::CallRights;

constexpr uint8_t kConsoleStation = 2; // extension 201
constexpr uint8_t kOwnStation = 1;     // the server's own extension, 200
constexpr uint8_t kOtherStation = 6;   // extension 205

// A call record as the link relays it: the command byte, then the flags (bit 6: a trunk's own call, the
// next byte then names the trunk), the extension slot, the trunk, and the rest of its 23 bytes.
QByteArray CallRecord(uint8_t flags, uint8_t slot) {
    QByteArray data(23, '\0');
    data[0] = char(flags);
    data[1] = char(slot);
    data[2] = char(1);
    return PabxMessageText(kCmdCallRecord, data);
}

// The server station, its registration, its billing copy and "B2009.mdb" with one call of extension
// 200 (the server's own), 201 (the console's) and 205 (another's) in "janeiro".
struct Server {
    Server()
        : net(host, flags, host), messages(host), handlers(net, messages), billing(host.folder.path()),
          transfers(net, billing) {
        messages.rows = {{"console-pc", "201"}, {"server-pc", "200"}, {"other-pc", "205"}};
        messages.addresses = {{"console-pc", "10.0.0.1"}, {"other-pc", "10.0.0.6"}};
        TDaoDatabase::SetProgramDir(host.folder.path());
        WriteBillingFile(host.folder.path(), "B2009.mdb", "janeiro", {"200", "201", "205"}, 1);
    }
    // A row of the station table, after those granted before: `rowHost` works as extension `ramal`
    // with `rights`.
    void Grant(const QString& rowHost, const QString& ramal, Rights rights) {
        host.stationRows.push_back({rowHost, ramal, rights});
    }
    void Send(FakeConnection& from, uint8_t station, uint8_t type, const QByteArray& payload) {
        net.ServerRead(from, NetFrameBytes(station, type, payload));
    }

    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    FakeBillingHost billing;
    NetBillingTransfers transfers;
};

enum class Peer { Console, Observer, RemoteLink };
enum class Route { ToOneStation, ToEveryStation, BillingCopy };

// The peer registered on `server`; what it was sent so far is dropped.
FakeConnection& Registered(Server& server, Peer peer, FakeConnection& connection) {
    server.net.AddConnection(connection);
    switch (peer) {
    case Peer::Console:
        server.Send(connection, 253, kNetMsgRegister, "Mconsole-pc");
        break;
    case Peer::Observer:
        server.Send(connection, 253, kNetMsgRegister, "C");
        break;
    case Peer::RemoteLink:
        server.net.SetRemoteLink(&connection);
        server.Send(connection, 0, kNetMsgRegister, "Msuporte");
        break;
    }
    EXPECT_TRUE(connection.RegisteredStation().has_value());
    connection.TakeSent();
    return connection;
}

// What of the three calls - the peer's own extension's, another extension's, a trunk's - reached the
// peer by `route`: "own", "other", "trunk" in that order, or "refused" for a copy refused.
QStringList CallsReached(Server& server, Peer peer, Route route) {
    FakeConnection connection(peer == Peer::Console    ? "10.0.0.1"
                              : peer == Peer::Observer ? "127.0.0.1"
                                                       : "203.0.113.5");
    Registered(server, peer, connection);
    const uint8_t own = peer == Peer::Console ? kConsoleStation : kOwnStation;
    const struct {
        const char* name;
        QByteArray record;
        QString extension; // as the billing file holds it
    } calls[] = {
        {"own", CallRecord(0x00, own), peer == Peer::Console ? "201" : "200"},
        {"other", CallRecord(0x00, kOtherStation), "205"},
        {"trunk", CallRecord(0x40, own), QString()},
    };
    QStringList reached;
    if (route == Route::BillingCopy) {
        server.Send(connection, *connection.RegisteredStation(), kNetMsgBilling, "T1B2009.mdb");
        server.Send(connection, *connection.RegisteredStation(), kNetMsgBilling, "T2janeiro");
        server.Send(connection, *connection.RegisteredStation(), kNetMsgBilling, "T3");
        const QString copy = QDir(server.host.folder.path()).filePath("CLIBIL.MDB");
        if (server.net.BillingDownloadPeer() != &connection) return {"refused"};
        const QStringList rows = CopyExtensions(copy);
        for (const auto& call : calls)
            if (!call.extension.isEmpty() && rows.contains(call.extension)) reached << call.name;
        return reached;
    }
    for (const auto& call : calls) {
        const QByteArray frame = server.net.Frame(kNetMsgPabxCommand, call.record);
        if (route == Route::ToOneStation)
            server.net.SendToNetwork(call.record, kNetMsgPabxCommand, kConsoleStation);
        else
            server.net.BroadcastToNetworkClients(call.record, kNetMsgPabxCommand);
        if (connection.TakeSent().contains(frame)) reached << call.name;
    }
    server.net.RemoveConnection(connection);
    return reached;
}

TEST(CallDataGate, EveryRouteOfCallDataPassesTheRightsOfThePeersOwnRow) {
    const struct {
        const char* name;
        Rights rights;
        QStringList relayed; // by the live relay, to one station or to every station
        QStringList copied;  // in the billing copy
    } rows[] = {
        {"no right", Rights{}, {}, {"refused"}},
        {"the billing right", Rights{.billing = true}, {"own"}, {"own"}},
        {"the billing right and PRIV",
         Rights{.billing = true, .every = true},
         {"own", "other", "trunk"},
         {"own", "other"}},
    };
    const struct {
        const char* name;
        Peer peer;
        const char* rowHost;
        const char* ramal;
    } peers[] = {
        {"a console", Peer::Console, "console-pc", "201"},
        {"the observer on the server's PC", Peer::Observer, "server-pc", "200"},
        {"the remote-link peer", Peer::RemoteLink, "server-pc", "200"},
    };
    const struct {
        const char* name;
        Route route;
    } routes[] = {
        {"a record addressed to one station", Route::ToOneStation},
        {"a record sent to every station", Route::ToEveryStation},
        {"the billing copy", Route::BillingCopy},
    };
    for (const auto& row : rows)
        for (const auto& peer : peers)
            for (const auto& route : routes) {
                SCOPED_TRACE(std::string(row.name) + ", " + peer.name + ", " + route.name);
                Server server;
                server.Grant(peer.rowHost, peer.ramal, row.rights);
                // Every other row grants everything: only the peer's own row may decide.
                for (const auto& [rowHost, ramal] : server.messages.rows)
                    if (rowHost != peer.rowHost)
                        server.Grant(rowHost, ramal, Rights{.billing = true, .every = true});
                const QStringList expected = route.route == Route::BillingCopy ? row.copied : row.relayed;
                EXPECT_EQ(CallsReached(server, peer.peer, route.route).join(u' ').toStdString(),
                          expected.join(u' ').toStdString());
            }
}

// A site may give one extension two PCs, each with its own row and its own rights. A console's rights
// are those of the row it registered by (its host's), never those of another row of the same extension
// that comes first in the table.
TEST(CallDataGate, TheRightsAreThoseOfTheRowTheConsoleRegisteredBy) {
    for (const Route route : {Route::ToOneStation, Route::ToEveryStation, Route::BillingCopy}) {
        SCOPED_TRACE(int(route));
        Server server;
        server.messages.rows["spare-pc"] = "201";
        server.Grant("spare-pc", "201", Rights{.billing = true, .every = true});
        server.Grant("console-pc", "201", Rights{});
        EXPECT_EQ(CallsReached(server, Peer::Console, route).join(u' ').toStdString(),
                  route == Route::BillingCopy ? "refused" : "");
    }
}

} // namespace
} // namespace rudavi::test
