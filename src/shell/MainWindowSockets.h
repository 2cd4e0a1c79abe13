// MainWindowSockets: the main window's side of the three sockets of the console network, which its
// network station holds - the server station's socket for consoles (`ServerSocket1`), a client
// station's socket to its server station (`ClientSocket1`, with its reconnection timer
// `TimerClienteRede`) and the billing-client service (`ServerTarifador`) - and the main window as
// these sockets see it (ConsoleClientHost, BillingClientHost). It answers what the main window and its
// settings dialog ask of the sockets (the server and client sockets, the billing-client service); call
// accounting hands every call-record line to the billing-client service itself (Billing()).
//
// Built from the named parts of the main window it uses; owned by the main window, made before its
// network station (whose host it is) and before its call-record capture, gone after the station.
// User-interface thread; the sockets' events come from the event loop, so the boxes they open are
// queued like every box of a receive path.
#pragma once

#include "link/IntervalTimer.h"
#include "network/BillingClientServer.h"
#include "network/ConsoleClientSocket.h"
#include "network/HostAddressMatcher.h"
#include "network/TcpNetConnection.h"
#include "settings/StationSettings.h"
#include "shell/LinkControlNetwork.h"
#include "shell/NetworkAdapterHost.h"

#include <QTimer>

namespace rudavi {

class LinkNotices;
class LinkTexts;
class MainWindowConsole;
class NetworkStation;
class ShellServices;
struct MainWindowState;

// A QTimer the main window owns, driven as an IntervalTimer (tests fire the client's retries by hand
// through OnTimer instead of waiting 30 s).
class QTimerInterval : public IntervalTimer {
public:
    explicit QTimerInterval(QTimer& timer);
    ~QTimerInterval() override;
    void SetInterval(int ms) override { timer_.setInterval(ms); }
    int Interval() const override { return timer_.interval(); }
    void SetEnabled(bool enabled) override { enabled ? timer_.start() : timer_.stop(); }
    bool Enabled() const override { return timer_.isActive(); }

private:
    QTimer& timer_;
    QMetaObject::Connection tick_;
};

class MainWindowSockets : public ConsoleClientHost, public BillingClientHost, public LinkSockets {
public:
    struct Parts {
        // The network part, whose station holds the sockets (made after this object, its host): the
        // link object of a client station, the server socket's start (ServerSocket1Listen) and the
        // network's state in the status bar's role panel and the tray's hint (ShowNetworkState).
        NetworkAdapterHost& network;
        StationSettings& settings;
        MainWindowState& state;
        // The client's reconnection timer (`TimerClienteRede`).
        QTimer& retryTimer;
        // The link object (CurrentLink) and the end of communication.
        ShellServices& shell;
        LinkNotices& notices;
        const LinkTexts& texts;
        // The exchange's facility commands, one per 200 ms (call-record output asked while on line): the
        // console's queue in use, asked at each call because the console may replace it.
        MainWindowConsole& console;
    };
    explicit MainWindowSockets(Parts parts);
    ~MainWindowSockets() override;

    ConsoleServerSocket& Server();
    ConsoleClientSocket& Client();
    BillingClientServer& Billing();
    // The client's reconnection timer as the client socket drives it.
    IntervalTimer& RetryTimer() override { return retryTimer_; }

    // The user closed communication: a client station does not reconnect by itself.
    void StopReconnecting() override;
    // The settings' allowed hosts and greeting of the billing-client service, taken again.
    void ApplyBillingClientSettings();
    // Call-record output is wanted (a tariff program on a switched-on service, or this station stores
    // the records).
    bool RecordOutputWanted() const override;

    // ---- the server station's socket for consoles and a client station's socket to its server
    bool ConsoleServerActive() const override;
    void OpenConsoleServer(int port) override;
    void CloseConsoleServer() override;
    void OpenConsoleClient(const QString& host, int port) override;
    void CloseConsoleClient() override;
    void LeaveConsoleServer() override;

    // ---- the billing-client service (`ServerTarifador`); GreetBillingClients tells the connected
    // billing programs that the exchange is back
    bool BillingServerActive() const;
    int BillingServerPort() const;
    bool BillingServerHasConnections() const;
    void OpenBillingServer(int port);
    void CloseBillingServer() override;
    void ApplyBillingServerSettings(const StationSettings& settings) override;
    void GreetBillingClients();

private:
    // ---- ConsoleClientHost
    void ServerConnected() override;
    void ServerLost() override;
    void ShowConnectFailure(const QString& host) override;
    bool RemoteLinkConnected() const override;
    void RetryingServer(const QString& host, int nextTry, int tries, ServerRefusal reason) override;
    void ServerGivenUp(const QString& host, int tries, bool showBox, ServerRefusal reason) override;
    void ServerRefusedStation(const QString& host, int nextTry, int tries, bool showBox,
                              ServerRefusal reason) override;

    // A server socket that cannot listen: the box and the status bar say which service, which port
    // and why (`service` the caption of the service's box in the settings).
    void ShowListenFailure(int messageNumber, int serviceNumber, int port,
                           QAbstractSocket::SocketError error);

    // ---- BillingClientHost
    bool ExchangeOnLine() const override;
    bool IsServerStation() const override;
    bool ServiceOn() const override;
    bool StoresCallRecords() const override;
    void SendRecordOutput(bool on) override;
    void QueueRecordOutput(bool on) override;

    NetworkStation& Station() const { return parts_.network.Station(); }

    Parts parts_;
    QTimerInterval retryTimer_;
};

} // namespace rudavi
