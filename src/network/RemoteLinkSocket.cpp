#include "network/RemoteLinkSocket.h"

#include "network/ConsoleNetworkService.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcNetFrames)

namespace rudavi {

RemoteLinkSocket::RemoteLinkSocket(ConsoleNetworkService& network, RemoteLinkHost& host, QObject* parent)
    : QObject(parent), network_(network), host_(host) {}

RemoteLinkSocket::~RemoteLinkSocket() {
    Drop();
}

bool RemoteLinkSocket::Active() const {
    return connection_ != nullptr && connection_->Socket().state() != QAbstractSocket::UnconnectedState;
}

void RemoteLinkSocket::Open(const QString& host, quint16 port) {
    Drop();
    auto* socket = new QTcpSocket;
    connection_ = new TcpNetConnection(socket, this);
    TcpNetConnection* connection = connection_;
    connect(socket, &QTcpSocket::connected, connection, [this] { OnConnected(); });
    connect(socket, &QTcpSocket::readyRead, connection, [this, connection] {
        const QByteArray bytes = connection->TakeReceived();
        if (bytes.isEmpty()) return;
        // The role this PC plays decides how the peer's bytes are read.
        if (host_.IsServerStation())
            network_.ServerRead(*connection, bytes);
        else
            network_.ClientRead(*connection, bytes);
    });
    connect(socket, &QTcpSocket::disconnected, connection, [this] { OnDisconnected(); });
    connect(socket, &QTcpSocket::errorOccurred, connection,
            [this](QAbstractSocket::SocketError error) { OnError(error); });
    socket->connectToHost(host, port);
}

void RemoteLinkSocket::Close() {
    const bool wasUp = connected_;
    Drop();
    if (wasUp) host_.RemoteLinkDisconnected();
}

void RemoteLinkSocket::Drop() {
    const bool connected = std::exchange(connected_, false);
    TcpNetConnection* connection = std::exchange(connection_, nullptr);
    if (!connection) return;
    network_.RemoveConnection(*connection);
    connection->Drop(connected);
}

void RemoteLinkSocket::SendFrame(uint8_t type, const QByteArray& payload) {
    if (!connected_) {
        qCDebug(lcNetFrames) << "remote link not up: message of type" << type << "dropped";
        return;
    }
    const QByteArray frame = network_.Frame(type, payload);
    if (!frame.isEmpty()) connection_->Send(frame);
}

void RemoteLinkSocket::OnConnected() {
    connected_ = true;
    network_.SetRemoteLink(connection_);
    qCInfo(lcNet) << "remote link up to" << connection_->Socket().peerName() << connection_->RemoteAddress();
    host_.RemoteLinkConnected();
}

void RemoteLinkSocket::OnDisconnected() {
    if (!connected_) return;
    Drop();
    host_.RemoteLinkDisconnected();
}

void RemoteLinkSocket::OnError(QAbstractSocket::SocketError error) {
    // On an open link a broken send or receive ends in its disconnect.
    if (connected_) return;
    switch (error) {
    case QAbstractSocket::SocketAddressNotAvailableError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ConnectionRefusedError:
        qCInfo(lcNet) << "the remote link cannot be made:" << error;
        break;
    default:
        qCWarning(lcNet) << "the remote link cannot be made:" << error
                         << (connection_ ? connection_->Socket().errorString() : QString());
        break;
    }
    Drop();
    host_.RemoteLinkFailed();
}

} // namespace rudavi
