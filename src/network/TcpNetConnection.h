#pragma once
// The console network's connections over TCP (Qt Network): one NetConnection per QTcpSocket, and the
// server station's listening socket, which accepts consoles, hands their bytes to the network's read
// loop and withdraws each connection from the network before it goes. Sockets are deleted with
// deleteLater: a connection is never destroyed inside a handler of its own data. UI thread.
#include "network/ConnectionGate.h"
#include "network/NetConnection.h"
#include "network/ServerRefusal.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <vector>

namespace rudavi {

class ConsoleNetworkService;

// A peer's address in the one form the station table and the allowed-host lists are compared in: a
// dual-stack listener reports an IPv4 peer as "::ffff:a.b.c.d", which is taken as "a.b.c.d".
QHostAddress PlainPeerAddress(const QHostAddress& address);

class TcpNetConnection : public QObject, public NetConnection {
    Q_OBJECT
public:
    // The bytes a connection may leave unsent before it is given up. A console that reads holds a few
    // kilobytes at most (the largest answer, the image, is 7.3 KB); only a peer that stops reading, or
    // asks faster than it reads, comes near it. A single larger send (a billing copy) is still taken
    // whole when the connection holds less.
    static constexpr qint64 kMaxUnsentBytes = 1024 * 1024;

    // Takes the socket as its child.
    explicit TcpNetConnection(QTcpSocket* socket, QObject* parent = nullptr);

    // Above kMaxUnsentBytes unsent the connection is closed (logged) from the event loop, its unsent
    // bytes dropped, and nothing more is taken for it: what one peer does not read must not grow the
    // server's memory.
    void Send(const QByteArray& bytes) override;
    // While nothing sent earlier waits in the socket's buffer, the file's pages go to the system as they
    // are mapped, as far as it takes them now; only the rest is copied into the socket's buffer (and
    // counts against kMaxUnsentBytes like any send).
    bool SendFile(const QString& fileName) override;
    // Everything the socket has received and not handed over yet. The socket keeps what it reads in
    // blocks; taking exactly what it holds hands its block over as it is, where readAll would copy it
    // into a new array (a raw download of megabytes arrives in blocks of megabytes).
    QByteArray TakeReceived();
    qint64 BytesQueued() const override { return queued_; }
    qint64 UnsentBytes() const override { return socket_->bytesToWrite(); }
    // "unknown" when the system could not say it (a peer that reset before its connection was taken).
    QString RemoteAddress() const override { return ConnectionGate::AddressText(address_); }
    QHostAddress PeerAddress() const { return address_; }
    QTcpSocket& Socket() const { return *socket_; }
    // Bytes received while it was not registered (a console's server only).
    qint64 unregisteredBytes = 0;
    // Since when it waits to register (the gate's clock), or -1 while it is registered (a console's
    // server only).
    qint64 waitingSince = -1;
    // A read of what the socket still holds is due on a later turn of the event loop.
    bool readScheduled = false;
    // Given up by its owner: the socket's signals to this connection are cut (no handler runs for a
    // connection that is going, not even for the disconnect the abort causes), what was sent last is
    // written out first when `flushFirst`, the rest of the unsent bytes is dropped and the connection
    // is deleted from the event loop. The one way every socket of the network lets a connection go.
    void Drop(bool flushFirst = false);
    // What was sent goes out, then the connection closes, from the event loop.
    void Close() override;

private:
    QTcpSocket* socket_;
    QHostAddress address_;
    qint64 queued_ = 0;
    // Given up for its unsent bytes: nothing more is written, the abort is on its way.
    bool overflowed_ = false;
};

// The server station's socket for consoles (the settings' "Port").
//
// Every console is read in slices: one turn of the event loop takes at most kReadSlice bytes from one
// connection and hands them to the network, and what is left is read on a later turn, after the other
// connections and the exchange link had theirs. A console that sends megabytes cannot hold up another
// console's events, nor the exchange's, whose answer is due within its reply time. A connection that has
// not registered is read in smaller slices still, and may send only kUnregisteredBudget bytes in all
// before it registers: registering takes a few hundred.
//
// A connection that has not registered has kRegisterDeadlineMs to do it (a console registers within
// a few hundred milliseconds of its welcome: the image, then its registration), and is closed when it
// has not; one that leaves its slots and stays has the same time again.
//
// Room to register is fair whatever the crowd. A connection is welcomed at once and then has its round
// trip - the image, the console's registration, its welcome - in which it is never closed for another:
// kRoundTripMs from its welcome. Connections waiting to register are kWaitingInAll, and beyond that:
//   - a newcomer closes a waiting connection that has had its round trip: the oldest of the PC that holds
//     the most waiting ones (the newcomer's own PC counted with it, so that a PC that opens many closes
//     its own);
//   - when every waiting connection is still in its round trip, a newcomer from a PC that has none of them
//     waits beside them, and one from a PC that has one is refused: that PC is having its turn.
// So connections that never register - from one PC or from many, listed in the station table or not,
// coming back as fast as they are closed - cannot take the room a console needs: a console from a PC of
// its own is welcomed and keeps its connection until it has registered. The waiting connections are at
// most kWaitingInAll and one more for each PC that has none of them; when the crowd is so large that the
// service holds every connection it may (ConnectionGate::kInAll), a newcomer still closes a waiting
// connection that has had its round trip rather than be refused.
class ConsoleServerSocket : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kReadSlice = 8 * 1024;
    static constexpr qint64 kUnregisteredSlice = 1024;
    static constexpr qint64 kUnregisteredBudget = 16 * 1024;
    static constexpr int kRegisterDeadlineMs = 5000;
    static constexpr int kWaitingInAll = 48;
    static constexpr int kRoundTripMs = 1000;
    static constexpr int kListenBacklog = 1024;

    // `peerAllowed`: whether a PC may connect at all (its address matches a row of the station table;
    // no other PC could ever register). `model`: the exchange model of the image, for the welcome.
    ConsoleServerSocket(ConsoleNetworkService& network, std::function<bool(const QHostAddress&)> peerAllowed,
                        std::function<int()> model, QObject* parent = nullptr);
    ~ConsoleServerSocket() override;

    bool Listen(quint16 port, const QHostAddress& address = QHostAddress::Any);
    // Stops listening and closes every console's connection (withdrawn from the network first).
    void Close();
    bool Active() const { return server_.isListening(); }
    quint16 Port() const { return server_.serverPort(); }
    QString ErrorText() const { return server_.errorString(); }
    // Why the last Listen failed (the port in use, no right to it, ...).
    QAbstractSocket::SocketError Error() const { return server_.serverError(); }
    // The consoles connected now, in the order they connected.
    int ConnectionCount() const { return static_cast<int>(connections_.size()); }
    // The bytes held for all consoles that the system has not taken yet.
    qint64 UnsentBytes() const;
    // What one PC and all PCs may hold of this port.
    ConnectionGate& Gate() { return gate_; }
    // The connections that have not registered, and the bound on them (a test may lower it).
    int WaitingCount() const;
    int waitingInAll = kWaitingInAll;
    // Closes the connections whose time to register is over (a timer calls it each second while
    // connections wait; the time is the gate's clock).
    void CloseLateConnections();

signals:
    // A console came (and was sent its welcome, or told to leave) or went.
    void ConsoleConnected(const QString& address);
    void ConsoleDisconnected(const QString& address);
    // A PC was closed at once, with the reason for the log.
    void ConsoleRefused(const QString& address, const QString& reason);
    // A PC that no row of the station table names was refused: said once per PC (a console whose row
    // is missing retries every 30 s), for the operator to see, not only the log.
    void StrangerRefused(const QString& address);

private:
    void Accept();
    // The connection goes, told `told` first (nothing for None).
    void Drop(TcpNetConnection* connection, ServerRefusal told = ServerRefusal::None);
    // One slice of what the console sent; the next is asked for on a later turn.
    void ReadSlice(TcpNetConnection* connection);
    bool Holds(const TcpNetConnection* connection) const;
    static bool Waiting(const TcpNetConnection* connection);
    // The waiting connection that would go to make room for one from `newcomer` (see the class's
    // comment), or null when every waiting connection is still in its round trip.
    TcpNetConnection* RoomFor(const QHostAddress& newcomer) const;
    // Closes it for a newcomer, saying why.
    void CloseForNewcomer(TcpNetConnection* connection);
    // Room for one more waiting connection from `newcomer`: false when the newcomer is the one to go.
    bool MakeRoomToWait(const QHostAddress& newcomer);

    ConsoleNetworkService& network_;
    std::function<bool(const QHostAddress&)> peerAllowed_;
    std::function<int()> model_;
    QTcpServer server_;
    ConnectionGate gate_{"console", server_};
    std::vector<TcpNetConnection*> connections_;
    QTimer deadlines_;
    // The PCs StrangerRefused has named (bounded: a flood of addresses forgets the oldest together).
    QSet<QHostAddress> strangersTold_;
};

} // namespace rudavi
