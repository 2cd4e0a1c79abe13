/*
 * Keeps at most one outgoing TCP connection at a time and passes its socket's events to the
 * holder's callbacks. ConnectTo drops any earlier connection, wraps a fresh QTcpSocket in a
 * TcpNetConnection parented to the owner, and wires the socket's signals with the connection as
 * their context. The holder calls MarkConnected after the connected event. Drop clears both fields
 * first, removes the connection from the console network, and hands the connection its connected
 * state.
 */
#include "network/OutgoingConnection.h"

#include "network/ConsoleNetworkService.h"

#include <QTcpSocket>

#include <utility>

namespace rudavi {

OutgoingConnection::OutgoingConnection(ConsoleNetworkService& network, QObject& owner, Events events)
    : network_(network), owner_(owner), events_(std::move(events)) {}

bool OutgoingConnection::Active() const {
    // Any state but UnconnectedState counts, so host lookup and connecting are active as well as
    // connected.
    return connection_ != nullptr && connection_->Socket().state() != QAbstractSocket::UnconnectedState;
}

void OutgoingConnection::ConnectTo(const QString& host, quint16 port) {
    // Dropping first keeps a single connection in force, so the old socket's events can no longer
    // reach the holder.
    Drop();
    auto* socket = new QTcpSocket;
    connection_ = new TcpNetConnection(socket, &owner_);
    TcpNetConnection* connection = connection_;
    // The connection is the context of each event: none comes once it is dropped.
    QObject::connect(socket, &QTcpSocket::connected, connection, [this] { events_.connected(); });
    QObject::connect(socket, &QTcpSocket::readyRead, connection, [this, connection] {
        const QByteArray bytes = connection->TakeReceived();
        // A readyRead that leaves nothing to take produces no received event, which keeps the
        // holder's bytes non-empty.
        if (!bytes.isEmpty()) events_.received(*connection, bytes);
    });
    QObject::connect(socket, &QTcpSocket::disconnected, connection, [this] { events_.disconnected(); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, connection,
                     [this](QAbstractSocket::SocketError error) { events_.failed(error); });
    socket->connectToHost(host, port);
}

void OutgoingConnection::Drop() {
    // Both fields are cleared before any call out, so anything those calls trigger already sees no
    // connection.
    const bool connected = std::exchange(connected_, false);
    TcpNetConnection* connection = std::exchange(connection_, nullptr);
    if (!connection) return;
    network_.RemoveConnection(*connection);
    // What was sent last (a station's leave frame) goes out before the connection is cut.
    connection->Drop(connected);
}

} // namespace rudavi
