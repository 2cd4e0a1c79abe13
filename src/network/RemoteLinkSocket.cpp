/*
 * Runs the remote link over an OutgoingConnection owned by this QObject. Socket events lead to the
 * host's connected, disconnected or failed callbacks. Received bytes go to the network's server or
 * client reader, depending on the station's role. Frames of this station are sent only while the
 * link is up. Errors are handled only before the link is up; afterwards the disconnect ends it.
 */
#include "network/RemoteLinkSocket.h"

#include "network/ConsoleNetworkService.h"
#include "network/PeerText.h"

#include <QMetaEnum>

namespace rudavi {

RemoteLinkSocket::RemoteLinkSocket(ConsoleNetworkService& network, RemoteLinkHost& host, QObject* parent)
    : QObject(parent), network_(network), host_(host),
      connection_(network, *this,
                  {.connected = [this] { OnConnected(); },
                   .received =
                       [this](TcpNetConnection& connection, const QByteArray& bytes) {
                           // The role this PC plays decides how the peer's bytes are read.
                           if (host_.IsServerStation())
                               network_.ServerRead(connection, bytes);
                           else
                               network_.ClientRead(connection, bytes);
                       },
                   .disconnected = [this] { OnDisconnected(); },
                   .failed = [this](QAbstractSocket::SocketError error) { OnError(error); }}) {}

RemoteLinkSocket::~RemoteLinkSocket() {
    // Dropping in the destructor withdraws the connection from the network before this object
    // goes.
    connection_.Drop();
}

bool RemoteLinkSocket::Active() const {
    return connection_.Active();
}

void RemoteLinkSocket::Open(const QString& host, quint16 port) {
    connection_.ConnectTo(host, port);
}

void RemoteLinkSocket::Close() {
    // This is read before Drop because Drop clears the connected flag.
    const bool wasUp = connection_.Connected();
    connection_.Drop();
    if (wasUp) host_.RemoteLinkDisconnected();
}

void RemoteLinkSocket::SendFrame(uint8_t type, const QByteArray& payload) {
    if (!connection_.Connected()) {
        qCDebug(lcNetFrames) << "remote link not up: message of type" << type << "dropped";
        return;
    }
    const QByteArray frame = network_.Frame(type, payload);
    // An empty frame means the network could not frame the payload, so nothing is sent.
    if (!frame.isEmpty()) connection_.Connection()->Send(frame);
}

void RemoteLinkSocket::OnConnected() {
    // This is marked first, so that errors from now on defer to the disconnect and Close reports a
    // disconnect.
    connection_.MarkConnected();
    TcpNetConnection& connection = *connection_.Connection();
    // Registering the connection as the network's remote link comes before the host is told.
    network_.SetRemoteLink(&connection);
    NetworkLog().Note(connection.RemoteAddress(), QStringLiteral("remote links made"),
                      QStringLiteral("remote link up to %1 %2")
                          .arg(PeerText(connection.Socket().peerName()), connection.RemoteAddress()),
                      false);
    host_.RemoteLinkConnected();
}

void RemoteLinkSocket::OnDisconnected() {
    // A disconnect of a link that never came up is left to OnError, so the host hears only one
    // outcome.
    if (!connection_.Connected()) return;
    connection_.Drop();
    host_.RemoteLinkDisconnected();
}

void RemoteLinkSocket::OnError(QAbstractSocket::SocketError error) {
    // On an open link a broken send or receive ends in its disconnect.
    if (connection_.Connected()) return;
    // The error's enum key name, such as "ConnectionRefusedError", is what the log line shows.
    const QString name =
        QString::fromLatin1(QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error));
    switch (error) {
    case QAbstractSocket::SocketAddressNotAvailableError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ConnectionRefusedError:
        LogStationEvent(QStringLiteral("remote links not made"),
                        QStringLiteral("the remote link cannot be made: %1").arg(name), false);
        break;
    // Other errors add the socket's own error text. The null check allows for the connection
    // already being gone.
    default:
        LogStationEvent(QStringLiteral("remote links not made"),
                        QStringLiteral("the remote link cannot be made: %1 %2")
                            .arg(name, connection_.Connection()
                                           ? connection_.Connection()->Socket().errorString()
                                           : QString()));
        break;
    }
    // The connection is dropped before the host hears of the failure, so Active reads false inside
    // RemoteLinkFailed.
    connection_.Drop();
    host_.RemoteLinkFailed();
}

} // namespace rudavi
