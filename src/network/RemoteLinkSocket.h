#pragma once
// The remote link (`ClientInternet`): one more TCP connection, to a support station outside the site.
// It carries the console network's frames: on a server station the peer is served like a console, on a
// client station it plays the server's part. The user opens and closes it in the remote-link window;
// it stays up after that window closes. UI thread.
//
// Errors: address not available (10049), connection aborted (10053), timed out (10060) and refused
// (10061) end the attempt with the notice "cannot connect"; so does any other error before the link is
// up (a name that does not resolve). An error on an open link ends in its disconnect.
#include "network/OutgoingConnection.h"

#include <QObject>
#include <QString>

namespace rudavi {

class ConsoleNetworkService;

// What the remote link needs of the main window.
class RemoteLinkHost {
public:
    virtual ~RemoteLinkHost() = default;
    virtual bool IsServerStation() const = 0;
    // The link is up: its icon, the notice; on a client station the local link cannot be opened.
    virtual void RemoteLinkConnected() = 0;
    // The link went: its icon hidden, the notice; on a client station communication is closed.
    virtual void RemoteLinkDisconnected() = 0;
    // The link could not be made.
    virtual void RemoteLinkFailed() = 0;
};

class RemoteLinkSocket : public QObject {
    Q_OBJECT
public:
    RemoteLinkSocket(ConsoleNetworkService& network, RemoteLinkHost& host, QObject* parent = nullptr);
    ~RemoteLinkSocket() override;

    // Starts connecting; the outcome arrives as the host's connected or failed.
    void Open(const QString& host, quint16 port);
    // Closed by the user: the host hears of the disconnect when the link was up.
    void Close();
    // Connecting or connected.
    bool Active() const;
    bool Connected() const { return connection_.Connected(); }
    // A frame of this station sent on the link itself (nothing when it is not up or cannot be framed).
    void SendFrame(uint8_t type, const QByteArray& payload);

private:
    void OnConnected();
    void OnDisconnected();
    void OnError(QAbstractSocket::SocketError error);

    ConsoleNetworkService& network_;
    RemoteLinkHost& host_;
    OutgoingConnection connection_;
};

} // namespace rudavi
