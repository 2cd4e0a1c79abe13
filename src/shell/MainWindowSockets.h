// MainWindowSockets: the main window's three sockets of the console network - the server station's
// socket for consoles (`ServerSocket1`), a client station's socket to its server station
// (`ClientSocket1`, with its reconnection timer `TimerClienteRede`) and the billing-client service
// (`ServerTarifador`) - and the main window as these sockets see it. It answers what the main window
// and its settings dialog ask of the sockets (NetworkServices, BillingClientService); call accounting
// hands every call-record line to the billing-client service itself (Billing()).
//
// Owned by the main window, made after its console network and before its call accounting, gone
// before both. User-interface thread; the sockets' events come from the event loop, so the boxes they
// open are queued like every box of a receive path.
#pragma once

#include "link/IntervalTimer.h"
#include "network/BillingClientServer.h"
#include "network/ConsoleClientSocket.h"
#include "network/HostAddressMatcher.h"
#include "network/TcpNetConnection.h"
#include "shell/BillingClientService.h"
#include "shell/NetworkServices.h"

#include <QTimer>

namespace rudavi {

class TMainForm;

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

class MainWindowSockets : public NetworkServices,
                          public BillingClientService,
                          private ConsoleClientHost,
                          private BillingClientHost {
public:
    explicit MainWindowSockets(TMainForm& form);
    ~MainWindowSockets() override;

    ConsoleServerSocket& Server() { return server_; }
    ConsoleClientSocket& Client() { return client_; }
    BillingClientServer& Billing() { return billing_; }
    HostAddressMatcher& Matcher() { return matcher_; }
    // The client's reconnection timer as the client socket drives it.
    IntervalTimer& RetryTimer() { return retryTimer_; }

    // The user closed communication: a client station does not reconnect by itself.
    void StopReconnecting();
    // The settings' allowed hosts and greeting of the billing-client service, taken again.
    void ApplyBillingClientSettings();
    // Call-record output is wanted (a tariff program on a switched-on service, or this station stores
    // the records).
    bool RecordOutputWanted() const { return billing_.RecordOutputWanted(); }

    // ---- NetworkServices
    bool ConsoleServerActive() const override { return server_.Active(); }
    void OpenConsoleServer(int port) override;
    void CloseConsoleServer() override;
    void SendE2pToClients() override;
    void OpenConsoleClient(const QString& host, int port) override;
    void CloseConsoleClient() override;
    void LeaveConsoleServer() override;
    void DropNetworkServices() override;

    // ---- BillingClientService
    bool BillingServerActive() const override { return billing_.Active(); }
    int BillingServerPort() const override { return billing_.Port(); }
    bool BillingServerHasConnections() const override { return billing_.ConnectionCount() > 0; }
    void OpenBillingServer(int port) override;
    void CloseBillingServer() override;
    void ApplyBillingServerSettings(const StationSettings& settings) override;
    void GreetBillingClients() override { billing_.GreetBillingClients(); }

private:
    // ---- ConsoleClientHost
    void ServerConnected() override;
    void ServerLost() override;
    void ShowConnectFailure(const QString& host) override;
    bool RemoteLinkConnected() const override;
    void RetryingServer(const QString& host, int nextTry, int tries) override;
    void ServerGivenUp(const QString& host, int tries) override;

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

    bool StationHostMatches(const QHostAddress& peer);
    bool BillingHostMatches(const QHostAddress& peer);

    TMainForm& form_;
    HostAddressMatcher matcher_;
    QStringList billingHosts_;
    QTimerInterval retryTimer_;
    ConsoleServerSocket server_;
    ConsoleClientSocket client_;
    BillingClientServer billing_;
};

} // namespace rudavi
