#include "network/TcpNetConnection.h"

#include "network/ConsoleNetworkService.h"

#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

namespace rudavi {

QHostAddress PlainPeerAddress(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

TcpNetConnection::TcpNetConnection(QTcpSocket* socket, QObject* parent)
    : QObject(parent), socket_(socket), address_(PlainPeerAddress(socket->peerAddress())) {
    socket_->setParent(this);
}

void TcpNetConnection::Send(const QByteArray& bytes) {
    if (overflowed_ || socket_->state() != QAbstractSocket::ConnectedState) return;
    if (socket_->bytesToWrite() > kMaxUnsentBytes) {
        qCWarning(lcNet) << "the peer at" << RemoteAddress() << "left" << socket_->bytesToWrite()
                         << "bytes unread; its connection is closed";
        overflowed_ = true;
        closing = true;
        // Not here: the caller may be walking the connections, and the disconnect withdraws this one.
        QMetaObject::invokeMethod(
            this, [this] { socket_->abort(); }, Qt::QueuedConnection);
        return;
    }
    socket_->write(bytes);
    queued_ += bytes.size();
}

bool TcpNetConnection::SendFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    if (size <= 0) return false;
    if (overflowed_ || socket_->state() != QAbstractSocket::ConnectedState) return true;
    uchar* const pages = file.map(0, size);
    if (!pages) {
        const QByteArray bytes = file.readAll();
        if (bytes.size() != size) return false;
        Send(bytes);
        return true;
    }
    const char* const bytes = reinterpret_cast<const char*>(pages);
    qint64 handed = 0;
    // Only while the socket's own buffer is empty: anything in it was sent earlier and goes first. The
    // socket is non-blocking; the system takes what fits now, and no signal is raised for a peer that
    // has gone (its loss shows as the socket's own error).
    if (socket_->bytesToWrite() == 0) {
        const auto descriptor = static_cast<int>(socket_->socketDescriptor());
        while (descriptor >= 0 && handed < size) {
            const ssize_t sent = ::send(descriptor, bytes + handed, static_cast<size_t>(size - handed),
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0)
                handed += sent;
            else if (sent < 0 && errno == EINTR)
                continue;
            else
                break;
        }
        queued_ += handed;
    }
    if (handed < size) Send(QByteArray(bytes + handed, static_cast<qsizetype>(size - handed)));
    file.unmap(pages);
    return true;
}

QByteArray TcpNetConnection::TakeReceived() {
    return socket_->read(socket_->bytesAvailable());
}

void TcpNetConnection::Drop(bool flushFirst) {
    socket_->disconnect(this);
    if (flushFirst) socket_->flush();
    socket_->abort();
    deleteLater();
}

void TcpNetConnection::Close() {
    closing = true;
    QMetaObject::invokeMethod(
        this, [this] { socket_->disconnectFromHost(); }, Qt::QueuedConnection);
}

ConsoleServerSocket::ConsoleServerSocket(ConsoleNetworkService& network,
                                         std::function<bool(const QHostAddress&)> peerAllowed,
                                         std::function<int()> model, QObject* parent)
    : QObject(parent), network_(network), peerAllowed_(std::move(peerAllowed)), model_(std::move(model)) {
    connect(&server_, &QTcpServer::newConnection, this, &ConsoleServerSocket::Accept);
}

ConsoleServerSocket::~ConsoleServerSocket() {
    Close();
}

bool ConsoleServerSocket::Listen(quint16 port, const QHostAddress& address) {
    if (server_.isListening()) return true;
    if (!server_.listen(address, port)) {
        qCWarning(lcNet) << "the console server cannot listen on port" << port << ":"
                         << server_.errorString();
        return false;
    }
    return true;
}

qint64 ConsoleServerSocket::UnsentBytes() const {
    qint64 unsent = 0;
    for (const TcpNetConnection* connection : connections_) unsent += connection->UnsentBytes();
    return unsent;
}

void ConsoleServerSocket::Close() {
    server_.close();
    while (!connections_.empty()) {
        TcpNetConnection* connection = connections_.back();
        Drop(connection);
    }
}

void ConsoleServerSocket::Accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto* connection = new TcpNetConnection(socket, this);
        const QString address = connection->RemoteAddress();
        auto refuse = [&](const QString& reason) {
            qCWarning(lcNet) << "console at" << address << "refused:" << reason;
            emit ConsoleRefused(address, reason);
            connection->Drop();
        };
        // A PC that matches no row of the station table could never register: it gets nothing.
        if (!peerAllowed_ || !peerAllowed_(connection->PeerAddress())) {
            refuse(QStringLiteral("not in the station table"));
            continue;
        }
        network_.AddConnection(*connection);
        if (network_.WelcomeConsole(*connection, model_ ? model_() : 0) ==
            ConsoleNetworkService::Welcome::Refused) {
            network_.RemoveConnection(*connection);
            refuse(QStringLiteral("the exchange link is not ready"));
            continue;
        }
        connections_.push_back(connection);
        connect(socket, &QTcpSocket::readyRead, connection, [this, connection] {
            const QByteArray bytes = connection->TakeReceived();
            if (!bytes.isEmpty()) network_.ServerRead(*connection, bytes);
        });
        // An error is followed by the disconnect, which frees the connection.
        connect(socket, &QTcpSocket::disconnected, connection, [this, connection] { Drop(connection); });
        emit ConsoleConnected(address);
    }
}

void ConsoleServerSocket::Drop(TcpNetConnection* connection) {
    const auto found = std::find(connections_.begin(), connections_.end(), connection);
    if (found == connections_.end()) return;
    connections_.erase(found);
    network_.RemoveConnection(*connection);
    connection->Drop();
    emit ConsoleDisconnected(connection->RemoteAddress());
}

} // namespace rudavi
