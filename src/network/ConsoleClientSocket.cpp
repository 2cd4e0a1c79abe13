#include "network/ConsoleClientSocket.h"

#include "network/ConsoleNetworkService.h"

#include <QHostInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

namespace rudavi {

ConsoleClientSocket::ConsoleClientSocket(ConsoleNetworkService& network, ConsoleClientHost& host,
                                         IntervalTimer& retryTimer, QObject* parent)
    : QObject(parent), network_(network), host_(host), retryTimer_(retryTimer) {
    retryTimer_.SetInterval(kRetryIntervalMs);
    retryTimer_.OnTimer = [this] { OnRetryTick(); };
}

ConsoleClientSocket::~ConsoleClientSocket() {
    retryTimer_.OnTimer = nullptr;
    Drop();
}

bool ConsoleClientSocket::Active() const {
    return connection_ != nullptr && connection_->Socket().state() != QAbstractSocket::UnconnectedState;
}

void ConsoleClientSocket::Open(const QString& host, quint16 port) {
    ClosedByUser = false;
    RetryCount = 0;
    usersOpening_ = true;
    userTold_ = false;
    serverHost_ = host;
    port_ = port;
    Connect();
}

void ConsoleClientSocket::Connect() {
    Drop();
    auto* socket = new QTcpSocket;
    connection_ = new TcpNetConnection(socket, this);
    TcpNetConnection* connection = connection_;
    connect(socket, &QTcpSocket::connected, connection, [this] { OnConnected(); });
    connect(socket, &QTcpSocket::readyRead, connection, [this, connection] {
        const QByteArray bytes = connection->TakeReceived();
        if (!bytes.isEmpty()) network_.ClientRead(*connection, bytes);
    });
    connect(socket, &QTcpSocket::disconnected, connection, [this] { OnDisconnected(); });
    connect(socket, &QTcpSocket::errorOccurred, connection,
            [this](QAbstractSocket::SocketError error) { OnError(error); });
    socket->connectToHost(serverHost_, port_);
}

void ConsoleClientSocket::Close(bool byUser) {
    if (byUser) {
        ClosedByUser = true;
        retryTimer_.SetEnabled(false);
    }
    Drop();
}

void ConsoleClientSocket::Drop() {
    const bool connected = std::exchange(connected_, false);
    TcpNetConnection* connection = std::exchange(connection_, nullptr);
    if (!connection) return;
    network_.RemoveConnection(*connection);
    // What was sent last (the station's leave frame) goes out before the connection is cut.
    connection->Drop(connected);
}

void ConsoleClientSocket::OnConnected() {
    connected_ = true;
    usersOpening_ = false;
    userTold_ = false;
    retryTimer_.SetEnabled(false);
    RetryCount = 0;
    LocalHostName = QHostInfo::localHostName();
    LocalAddress = PlainPeerAddress(connection_->Socket().localAddress()).toString();
    network_.SetClientConnection(connection_);
    host_.ServerConnected();
}

void ConsoleClientSocket::OnDisconnected() {
    if (!connected_) return;
    Drop();
    host_.ServerLost();
    if (!ClosedByUser) {
        RetryCount = 0;
        retryTimer_.SetEnabled(true);
        host_.RetryingServer(serverHost_, 1, kTries);
    }
}

void ConsoleClientSocket::OnError(QAbstractSocket::SocketError error) {
    // On an open connection a broken send or receive ends in the disconnect, which starts the tries.
    if (connected_) return;
    if (SocketErrorShowing) return;
    qCWarning(lcNet) << "the server station at" << serverHost_ << "cannot be reached:" << error;
    SocketErrorShowing = true;
    // The box comes on a failure of the user's own opening and after the last try (the retry timer is
    // then stopped), never during the tries.
    const bool showBox = std::exchange(usersOpening_, false) || !retryTimer_.Enabled();
    // A failed attempt is not a loss: the tries counted so far stay counted.
    Drop();
    host_.ServerLost();
    if (!showBox)
        host_.RetryingServer(serverHost_, RetryCount + 1, kTries);
    else if (RetryCount > 0)
        host_.ServerGivenUp(serverHost_, RetryCount, !userTold_);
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
