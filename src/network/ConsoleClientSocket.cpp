#include "network/ConsoleClientSocket.h"

#include "network/ConsoleNetworkService.h"

#include <QHostInfo>
#include <QMetaEnum>

namespace rudavi {

ConsoleClientSocket::ConsoleClientSocket(ConsoleNetworkService& network, ConsoleClientHost& host,
                                         IntervalTimer& retryTimer, QObject* parent)
    : QObject(parent), network_(network), host_(host), retryTimer_(retryTimer),
      connection_(network, *this,
                  {.connected = [this] { OnConnected(); },
                   .received =
                       [this](TcpNetConnection& connection, const QByteArray& bytes) {
                           network_.ClientRead(connection, bytes);
                           // Bytes that were not the server's refusal are its welcome.
                           if (!welcomed_ && network_.RefusedBecause() == ServerRefusal::None) TakeWelcome();
                       },
                   .disconnected = [this] { OnDisconnected(); },
                   .failed = [this](QAbstractSocket::SocketError error) { OnError(error); }}) {
    retryTimer_.SetInterval(kRetryIntervalMs);
    retryTimer_.OnTimer = [this] { OnRetryTick(); };
}

ConsoleClientSocket::~ConsoleClientSocket() {
    retryTimer_.OnTimer = nullptr;
    connection_.Drop();
}

bool ConsoleClientSocket::Active() const {
    return connection_.Active();
}

void ConsoleClientSocket::Open(const QString& host, quint16 port) {
    closedByUser_ = false;
    RetryCount = 0;
    usersOpening_ = true;
    userTold_ = false;
    lastRefusal_ = ServerRefusal::None;
    serverHost_ = host;
    port_ = port;
    Connect();
}

void ConsoleClientSocket::Connect() {
    network_.TakeRefusal(ServerRefusal::None);
    connection_.ConnectTo(serverHost_, port_);
}

void ConsoleClientSocket::Close(bool byUser) {
    if (byUser) {
        closedByUser_ = true;
        retryTimer_.SetEnabled(false);
    }
    // What was sent last (the station's leave frame) goes out before the connection is cut.
    connection_.Drop();
}

void ConsoleClientSocket::OnConnected() {
    connection_.MarkConnected();
    // The tries are counted on until the server's welcome: a server that refuses this PC accepts the
    // connection and closes it.
    welcomed_ = false;
    retryTimer_.SetEnabled(false);
    LocalHostName = QHostInfo::localHostName();
    LocalAddress = PlainPeerAddress(connection_.Connection()->Socket().localAddress()).toString();
    network_.SetClientConnection(connection_.Connection());
    host_.ServerConnected();
}

void ConsoleClientSocket::TakeWelcome() {
    welcomed_ = true;
    usersOpening_ = false;
    userTold_ = false;
    RetryCount = 0;
    lastRefusal_ = ServerRefusal::None;
}

void ConsoleClientSocket::OnDisconnected() {
    if (!connection_.Connected()) return;
    const ServerRefusal told = network_.TakeRefusalToTell();
    connection_.Drop();
    host_.ServerLost();
    if (closedByUser_) return;
    if (welcomed_) {
        // The server went, saying why or not.
        lastRefusal_ = told;
        RetryCount = 0;
        retryTimer_.SetEnabled(true);
        host_.RetryingServer(serverHost_, 1, kTries, lastRefusal_);
        return;
    }
    // Closed before any welcome: a refusal, for the reason the server gave or, when it gave none, for
    // want of a row of its station table. Only a reason it gave is said for the tries that follow.
    lastRefusal_ = told;
    const ServerRefusal reason = told == ServerRefusal::None ? ServerRefusal::NotListed : told;
    NetworkLog().Note(serverHost_, QStringLiteral("refusals before any welcome"),
                      QStringLiteral("the server station at %1 closed the connection before any welcome: it "
                                     "refused this PC (%2)")
                          .arg(serverHost_, QChar::fromLatin1(char(reason))));
    const bool usersOpening = std::exchange(usersOpening_, false);
    if (!usersOpening && RetryCount >= kTries) {
        host_.ServerGivenUp(serverHost_, RetryCount, !userTold_, reason);
        return;
    }
    if (usersOpening) userTold_ = true;
    retryTimer_.SetEnabled(true);
    host_.ServerRefusedStation(serverHost_, RetryCount + 1, kTries, usersOpening, reason);
}

void ConsoleClientSocket::OnError(QAbstractSocket::SocketError error) {
    // On an open connection a broken send or receive ends in the disconnect, which starts the tries.
    if (connection_.Connected()) return;
    if (SocketErrorShowing) return;
    NetworkLog().Note(
        serverHost_, QStringLiteral("failed connections"),
        QStringLiteral("the server station at %1 cannot be reached: %2")
            .arg(serverHost_,
                 QString::fromLatin1(QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error))));
    SocketErrorShowing = true;
    // The box comes on a failure of the user's own opening and after the last try (the retry timer is
    // then stopped), never during the tries.
    const bool showBox = std::exchange(usersOpening_, false) || !retryTimer_.Enabled();
    // A failed attempt is not a loss: the tries counted so far stay counted.
    connection_.Drop();
    host_.ServerLost();
    if (!showBox)
        host_.RetryingServer(serverHost_, RetryCount + 1, kTries, lastRefusal_);
    else if (RetryCount > 0)
        host_.ServerGivenUp(serverHost_, RetryCount, !userTold_, lastRefusal_);
    else {
        host_.ShowConnectFailure(serverHost_);
        userTold_ = true;
    }
    SocketErrorShowing = false;
}

void ConsoleClientSocket::OnRetryTick() {
    if (host_.RemoteLinkConnected()) {
        retryTimer_.SetEnabled(false);
        return;
    }
    if (RetryCount >= kLastRetry || Active()) retryTimer_.SetEnabled(false);
    ++RetryCount;
    Connect();
}

} // namespace rudavi
