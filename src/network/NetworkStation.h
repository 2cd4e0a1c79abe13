// NetworkStation: this PC as a station of the console network, the one object of the network that the
// main window owns. It holds the network's state for the whole run: the byte logic with its table of
// registered consoles and its transfers (ConsoleNetworkService), the three sockets - the server
// station's socket for consoles (`ServerSocket1`), a client station's socket to its server station
// (`ClientSocket1`) and the billing-client service (`ServerTarifador`) - the message and file-transfer
// handlers installed into the byte logic, the remote link (`ClientInternet`), and the network database
// with its station table, opened on first use.
//
// What the network reports or asks goes to the hosts it is handed (the main window's adapters); the
// transfer flags and the client's reconnection timer are the main window's and are lent to it.
// Made by the main window in its constructor and kept for the run; it goes before its hosts. Every
// socket's event comes from the event loop of the user-interface thread, which runs it all.
#pragma once

#include "network/BillingClientServer.h"
#include "network/ConsoleClientSocket.h"
#include "network/ConsoleNetworkService.h"
#include "network/HostAddressMatcher.h"
#include "network/NetMessageHandlers.h"
#include "network/NetTransferHandlers.h"
#include "network/RemoteLinkSocket.h"
#include "network/TcpNetConnection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace rudavi {

class ConsoleNetworkHost;
class IntervalTimer;
class NetMessageHost;
class NetTransferHost;
class NetworkDatabase;
class PabxConfig;
class StationTableHost;
struct TransferFlags;

class NetworkStation final : private StationRightsLookup {
public:
    struct Parts {
        // ---- the hosts: the byte logic's, the client socket's, the billing-client service's, the
        // message handlers', the remote link's, the file transfers' and the network database's.
        ConsoleNetworkHost& network;
        ConsoleClientHost& client;
        BillingClientHost& billing;
        NetMessageHost& messages;
        RemoteLinkHost& remoteLink;
        NetTransferHost& transfers;
        StationTableHost& stations;
        // On the server station `e2pRelayActive` is the network's busy flag and `e2pOwner` the
        // uploading console's station.
        TransferFlags& flags;
        // The client's reconnection timer (`TimerClienteRede`).
        IntervalTimer& retryTimer;
        // The image, whose exchange model is told to every console that connects.
        const PabxConfig& config;
        // The network database's file ("Net.mdb" of the program folder).
        QString databaseFile;
    };
    explicit NetworkStation(Parts parts);
    ~NetworkStation();
    NetworkStation(const NetworkStation&) = delete;
    NetworkStation& operator=(const NetworkStation&) = delete;

    ConsoleNetworkService& Service() { return service_; }
    ConsoleServerSocket& Server() { return server_; }
    ConsoleClientSocket& Client() { return client_; }
    BillingClientServer& Billing() { return billing_; }
    RemoteLinkSocket& RemoteLink() { return remoteLink_; }
    HostAddressMatcher& Matcher() { return matcher_; }

    // The PCs whose tariff programs the billing-client service lets in (the settings' entries).
    void SetBillingHosts(QStringList hosts) { billingHosts_ = std::move(hosts); }

    // The network database and its station table, made at the first use and kept for the run.
    NetworkDatabase& Database();
    // Disconnects the network database if it was ever made; the next look-up shares the file again.
    void CloseDatabase();

private:
    // What the consoles' rows grant, from the station table (the network database).
    CallRights RowCallRights(const StationRowName& row) override;
    // Only a PC that a row of the station table names could ever register.
    bool StationHostMatches(const QHostAddress& peer);
    bool BillingHostMatches(const QHostAddress& peer);

    Parts parts_;
    HostAddressMatcher matcher_;
    QStringList billingHosts_;
    std::unique_ptr<NetworkDatabase> database_;
    ConsoleNetworkService service_;
    ConsoleServerSocket server_;
    ConsoleClientSocket client_;
    BillingClientServer billing_;
    // The handlers install themselves into the byte logic's tables: the messages first, then the
    // transfers, which take the raw downloads and the transfer messages.
    NetMessageHandlers messageHandlers_;
    NetTransferHandlers transferHandlers_;
    RemoteLinkSocket remoteLink_;
};

} // namespace rudavi
