#pragma once
// OutgoingConnection: a TCP connection this station opens itself - a client station's to its server
// station, and the remote link. It holds the connection while it is being made and while it is up, and
// tells its holder of the socket's events; dropping it withdraws it from the console network and lets
// what was sent last go out before the connection is cut. UI thread.
#include "network/TcpNetConnection.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace rudavi {

class ConsoleNetworkService;

class OutgoingConnection {
public:
    // What the holder hears of the socket. An event comes only from the connection in force: a dropped
    // connection's socket events die with it.
    struct Events {
        std::function<void()> connected;
        // Bytes the peer sent (never empty).
        std::function<void(TcpNetConnection& connection, const QByteArray& bytes)> received;
        std::function<void()> disconnected;
        std::function<void(QAbstractSocket::SocketError error)> failed;
    };
    // `owner` is the parent of each connection made.
    OutgoingConnection(ConsoleNetworkService& network, QObject& owner, Events events);

    // The connection there is dropped, and a new one started towards `host`:`port`.
    void ConnectTo(const QString& host, quint16 port);
    // The connection goes (deleted later) and the network forgets it; nothing when there is none.
    void Drop();
    // The socket's connected event came: what the holder says once it has taken the connection.
    void MarkConnected() { connected_ = true; }

    // Connecting or connected.
    bool Active() const;
    bool Connected() const { return connected_; }
    // Null when there is none.
    TcpNetConnection* Connection() const { return connection_; }

private:
    ConsoleNetworkService& network_;
    QObject& owner_;
    Events events_;
    TcpNetConnection* connection_ = nullptr;
    bool connected_ = false;
};

} // namespace rudavi
