#pragma once
// A client station's connection to its server station (the settings' "Host" and "Port"), and its
// reconnection after a loss: 21 tries, one per tick of the retry timer (30 s), then none until
// communication is opened again. A connection the server closes before it sent anything is a refusal
// (the server lets in only the PCs its station table names); one on which the server said why it
// refuses this PC (ServerRefusal.h: its line to the exchange is down, it is full, it is writing a
// console's image) is a refusal for that reason. A refusal counts as a try like an attempt with no
// answer, and is told with its reason; only a connection that brought the server's welcome ends the
// tries. The reason the server gave last is said for the tries that cannot reach it afterwards too (a
// server whose line failed closes its communication), until a welcome. The frames and raw downloads it
// carries go to the console network's client read loop. UI thread.
//
// The socket errors the stations' sockets name by their Windows Sockets numbers, and what they are here:
// 10049 (address not available) QAbstractSocket::SocketAddressNotAvailableError, 10053 (connection
// aborted) RemoteHostClosedError, 10060 (timed out) SocketTimeoutError (NetworkError when the system's own
// connect time-out ends the attempt), 10061 (refused) ConnectionRefusedError. A name that does not resolve
// is HostNotFoundError. This socket treats every error outside an open connection alike: the attempt ends,
// and a send or receive error on an open connection ends in its disconnect.
#include "link/IntervalTimer.h"
#include "network/OutgoingConnection.h"
#include "network/ServerRefusal.h"

#include <QObject>
#include <QString>

namespace rudavi {

class ConsoleNetworkService;

// What the client station's socket needs of the main window.
class ConsoleClientHost {
public:
    virtual ~ConsoleClientHost() = default;
    // Connected to the server station: the link object is made if there is none, and set on line.
    virtual void ServerConnected() = 0;
    // The connection went, or an attempt failed: the link goes off line and communication is closed
    // (without stopping the reconnection).
    virtual void ServerLost() = 0;
    // The box telling that the server at `host` cannot be reached (queued to the event loop).
    virtual void ShowConnectFailure(const QString& host) = 0;
    // The remote link is connected: reconnection is not tried.
    virtual bool RemoteLinkConnected() const = 0;
    // The server at `host` is out of reach and try `nextTry` of `tries` comes at the next tick of the
    // retry timer (after a loss, and after each try that failed but the last). `reason`: what the server
    // said last, when it refused this PC or told it that its line to the exchange is down (None: it said
    // nothing).
    virtual void RetryingServer(const QString& host, int nextTry, int tries, ServerRefusal reason) = 0;
    // The last of `tries` tries failed: none comes until communication is opened again. `showBox` is
    // false when the user was told already, by the box of this opening's own failure: the status bar
    // says it then, and no second box comes minutes later. `reason`: why the server refused this PC, as
    // it said last (None: it was out of reach).
    virtual void ServerGivenUp(const QString& host, int tries, bool showBox, ServerRefusal reason) = 0;
    // The server at `host` accepted the connection and closed it before any welcome: it refused this PC
    // for `reason` (NotListed when it said nothing: its station table names no row for it). Try
    // `nextTry` of `tries` comes at the next tick. `showBox`: this was the user's own opening, which gets
    // the box.
    virtual void ServerRefusedStation(const QString& host, int nextTry, int tries, bool showBox,
                                      ServerRefusal reason) = 0;
};

class ConsoleClientSocket : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryIntervalMs = 30000;
    // The tries after a loss: the timer stops at the last.
    static constexpr int kLastRetry = 20;
    // Every try after a loss, the last one included.
    static constexpr int kTries = kLastRetry + 1;

    // `retryTimer` is the client's reconnection timer (TimerClienteRede); its OnTimer is taken here.
    ConsoleClientSocket(ConsoleNetworkService& network, ConsoleClientHost& host, IntervalTimer& retryTimer,
                        QObject* parent = nullptr);
    ~ConsoleClientSocket() override;

    // Communication is opened: a connection is started towards the server station.
    void Open(const QString& host, quint16 port);
    // Closed: by the user (no more tries) or by the program (a loss, an error: the tries go on).
    void Close(bool byUser);
    // Connecting or connected.
    bool Active() const;
    bool Connected() const { return connection_.Connected(); }
    // The connection in force brought the server's first bytes.
    bool Welcomed() const { return welcomed_; }

    int RetryCount = 0;
    // The user closed the communication: a lost connection is not made again until the next Open.
    bool ClosedByUser() const { return closedByUser_; }
    void KeepClosed() { closedByUser_ = true; }
    bool SocketErrorShowing = false;
    // This PC as the connection to the server shows it.
    QString LocalHostName;
    QString LocalAddress;
    // The server station this console connects to, as the settings name it.
    const QString& ServerHost() const { return serverHost_; }

private:
    bool closedByUser_ = false;
    void Connect();
    void OnConnected();
    void OnDisconnected();
    void OnError(QAbstractSocket::SocketError error);
    void OnRetryTick();
    // The first bytes of the server came on this connection: it was let in.
    void TakeWelcome();
    // The connection in force brought bytes of the server.
    bool welcomed_ = false;
    // The attempt started by the user's own opening: its failure gets the box even while the tries
    // run.
    bool usersOpening_ = false;
    // The box of the user's own opening was shown, and no connection came since.
    bool userTold_ = false;
    // What the server said last of why it refuses this PC, until a welcome.
    ServerRefusal lastRefusal_ = ServerRefusal::None;

    ConsoleNetworkService& network_;
    ConsoleClientHost& host_;
    IntervalTimer& retryTimer_;
    QString serverHost_;
    quint16 port_ = 0;
    OutgoingConnection connection_;
};

} // namespace rudavi
