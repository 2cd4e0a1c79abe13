#include "network/TcpNetConnection.h"

#include "network/ConsoleNetworkService.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>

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
        NetworkLog().Note(RemoteAddress(), QStringLiteral("connections closed for unread bytes"),
                          QStringLiteral("the peer at %1 left %2 bytes unread; its connection is closed")
                              .arg(RemoteAddress())
                              .arg(socket_->bytesToWrite()));
        overflowed_ = true;
        MarkClosing();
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
    if (flushFirst && socket_->state() == QAbstractSocket::ConnectedState) {
        socket_->flush();
        // Input left unread would make the system reset the connection at the close, and the reset may
        // take the last bytes written with it: what the peer sent is read and dropped first (a peer that
        // keeps sending is not waited for).
        socket_->readAll();
        const auto descriptor = static_cast<int>(socket_->socketDescriptor());
        char sink[4096];
        for (int i = 0; descriptor >= 0 && i < 16 && ::recv(descriptor, sink, sizeof sink, MSG_DONTWAIT) > 0;
             ++i) {
        }
    }
    socket_->abort();
    deleteLater();
}

void TcpNetConnection::Close() {
    MarkClosing();
    QMetaObject::invokeMethod(
        this, [this] { socket_->disconnectFromHost(); }, Qt::QueuedConnection);
}

ConsoleServerSocket::ConsoleServerSocket(ConsoleNetworkService& network,
                                         std::function<bool(const QHostAddress&)> peerAllowed,
                                         std::function<int()> model, QObject* parent)
    : QObject(parent), network_(network), peerAllowed_(std::move(peerAllowed)), model_(std::move(model)) {
    connect(&gate_, &ConnectionGate::NewConnection, this, &ConsoleServerSocket::Accept);
    deadlines_.setInterval(1000);
    connect(&deadlines_, &QTimer::timeout, this, [this] { CloseLateConnections(); });
}

ConsoleServerSocket::~ConsoleServerSocket() {
    Close();
}

bool ConsoleServerSocket::Listen(quint16 port, const QHostAddress& address) {
    if (server_.isListening()) return true;
    // Connections the system holds for the gate until it takes them: under a crowd that reconnects as
    // fast as it is closed, a short queue drops a console's first packet, which the console's system
    // sends again only a second later.
    server_.setListenBacklogSize(kListenBacklog);
    if (!server_.listen(address, port)) {
        LogStationEvent(QStringLiteral("ports not listened on"),
                        QStringLiteral("the console server cannot listen on port %1: %2")
                            .arg(QString::number(port), server_.errorString()));
        return false;
    }
    gate_.Listening();
    return true;
}

qint64 ConsoleServerSocket::UnsentBytes() const {
    qint64 unsent = 0;
    for (const TcpNetConnection* connection : connections_) unsent += connection->UnsentBytes();
    return unsent;
}

void ConsoleServerSocket::Close() {
    deadlines_.stop();
    gate_.StopListening();
    server_.close();
    // The consoles are told that the line to the exchange is down (the server's communication closes with
    // it: a line that failed, the user, the program's end), and go on trying to come back.
    while (!connections_.empty()) Drop(connections_.back(), ServerRefusal::LinkDown);
    gate_.Clear();
}

void ConsoleServerSocket::Accept() {
    while (QTcpSocket* socket = gate_.NextPendingConnection()) {
        auto* connection = new TcpNetConnection(socket, this);
        const QString address = ConnectionGate::AddressText(connection->PeerAddress());
        // The console is told why before the connection goes (ServerRefusal.h).
        auto refuse = [&](const QString& reason, ServerRefusal told, bool toldAlready = false) {
            gate_.Refuse(connection->PeerAddress(), reason);
            emit ConsoleRefused(address, reason);
            if (!toldAlready) network_.TellRefusal(*connection, told);
            connection->Drop(told != ServerRefusal::None);
        };
        // A PC that matches no row of the station table could never register: it gets nothing, which a
        // console of any version takes for this refusal.
        if (!peerAllowed_ || !peerAllowed_(connection->PeerAddress())) {
            refuse(QStringLiteral("not in the station table"), ServerRefusal::None);
            if (strangersTold_.size() >= ConnectionGate::kInAll) strangersTold_.clear();
            if (!connection->PeerAddress().isNull() && !strangersTold_.contains(connection->PeerAddress())) {
                strangersTold_.insert(connection->PeerAddress());
                emit StrangerRefused(address);
            }
            continue;
        }
        // A service that holds every connection it may: a waiting connection that has had its round trip
        // goes rather than the newcomer.
        if (gate_.Full())
            if (TcpNetConnection* room = RoomFor(connection->PeerAddress())) CloseForNewcomer(room);
        if (gate_.Admit(connection->PeerAddress(), socket->socketDescriptor()) !=
            ConnectionGate::Verdict::Admit) {
            emit ConsoleRefused(address, QStringLiteral("too many connections"));
            network_.TellRefusal(*connection, ServerRefusal::Full);
            connection->Drop(true);
            continue;
        }
        if (!MakeRoomToWait(connection->PeerAddress())) {
            gate_.Leave(connection->PeerAddress());
            refuse(QStringLiteral("%1 connections wait to register, each in its round trip, one of them from "
                                  "this PC")
                       .arg(WaitingCount()),
                   ServerRefusal::Full);
            continue;
        }
        connection->waitingSince = gate_.Now();
        network_.AddConnection(*connection);
        if (network_.WelcomeConsole(*connection, model_ ? model_() : 0) ==
            ConsoleNetworkService::Welcome::Refused) {
            const ServerRefusal why = network_.RefusalNow();
            network_.RemoveConnection(*connection);
            gate_.Leave(connection->PeerAddress());
            refuse(why == ServerRefusal::WritingImage
                       ? QStringLiteral("a console's image is being written to "
                                        "the exchange")
                       : QStringLiteral("the exchange link is not ready"),
                   why, true);
            continue;
        }
        // What the socket takes from the system ahead of the reads: one slice.
        socket->setReadBufferSize(kReadSlice);
        connections_.push_back(connection);
        connect(socket, &QTcpSocket::readyRead, connection, [this, connection] {
            if (!connection->readScheduled) ReadSlice(connection);
        });
        // An error is followed by the disconnect, which frees the connection.
        connect(socket, &QTcpSocket::disconnected, connection, [this, connection] { Drop(connection); });
        if (!deadlines_.isActive()) deadlines_.start();
        emit ConsoleConnected(address);
    }
}

bool ConsoleServerSocket::Waiting(const TcpNetConnection* connection) {
    return !connection->RegisteredStation() && !connection->Closing();
}

int ConsoleServerSocket::WaitingCount() const {
    return static_cast<int>(std::count_if(connections_.begin(), connections_.end(), Waiting));
}

TcpNetConnection* ConsoleServerSocket::RoomFor(const QHostAddress& newcomer) const {
    // The newcomer's own PC counts with the newcomer.
    QHash<QHostAddress, int> waiting;
    waiting[newcomer] = 1;
    for (const TcpNetConnection* c : connections_)
        if (Waiting(c)) ++waiting[c->PeerAddress()];
    const qint64 now = gate_.Now();
    TcpNetConnection* room = nullptr;
    int most = 0;
    for (TcpNetConnection* c : connections_) {
        // In its round trip it is never closed for another (a connection whose time to register starts
        // again at the next look has had it).
        if (!Waiting(c) || (c->waitingSince >= 0 && now - c->waitingSince < kRoundTripMs)) continue;
        const int held = waiting.value(c->PeerAddress());
        // Connections are kept in the order they came: the first one met of a PC is its oldest.
        if (held > most) {
            most = held;
            room = c;
        }
    }
    return room;
}

void ConsoleServerSocket::CloseForNewcomer(TcpNetConnection* connection) {
    gate_.Refuse(connection->PeerAddress(),
                 QStringLiteral("%1 connections wait to register; the oldest past its round trip of the PC "
                                "holding the most is closed for a newcomer")
                     .arg(WaitingCount()));
    Drop(connection, ServerRefusal::Full);
}

bool ConsoleServerSocket::MakeRoomToWait(const QHostAddress& newcomer) {
    if (WaitingCount() < waitingInAll) return true;
    if (TcpNetConnection* room = RoomFor(newcomer)) {
        CloseForNewcomer(room);
        return true;
    }
    // Every waiting connection is in its round trip: a PC that has one of them is having its turn; a PC
    // that has none waits beside them.
    return std::none_of(connections_.begin(), connections_.end(), [&](const TcpNetConnection* c) {
        return Waiting(c) && c->PeerAddress() == newcomer;
    });
}

void ConsoleServerSocket::CloseLateConnections() {
    const qint64 now = gate_.Now();
    std::vector<TcpNetConnection*> late;
    for (TcpNetConnection* c : connections_) {
        if (c->RegisteredStation()) {
            c->waitingSince = -1;
        } else if (c->waitingSince < 0) {
            c->waitingSince = now; // it left its slots and stays: its time starts again
        } else if (!c->Closing() && now - c->waitingSince >= kRegisterDeadlineMs) {
            late.push_back(c);
        }
    }
    for (TcpNetConnection* c : late) {
        const QString refused =
            c->FirstRefusal().isEmpty()
                ? QString()
                : QStringLiteral(" (its registration was refused: %1)").arg(c->FirstRefusal());
        gate_.Refuse(c->PeerAddress(), QStringLiteral("did not register within %1 s%2; closed")
                                           .arg(kRegisterDeadlineMs / 1000)
                                           .arg(refused));
        Drop(c);
    }
    if (connections_.empty()) deadlines_.stop();
}

bool ConsoleServerSocket::Holds(const TcpNetConnection* connection) const {
    return std::find(connections_.begin(), connections_.end(), connection) != connections_.end();
}

void ConsoleServerSocket::ReadSlice(TcpNetConnection* connection) {
    connection->readScheduled = false;
    if (!Holds(connection) || connection->Closing()) return;
    QTcpSocket& socket = connection->Socket();
    const bool registered = connection->RegisteredStation().has_value();
    const QByteArray bytes =
        socket.read(std::min(socket.bytesAvailable(), registered ? kReadSlice : kUnregisteredSlice));
    if (bytes.isEmpty()) return;
    if (!registered) {
        connection->unregisteredBytes += bytes.size();
        if (connection->unregisteredBytes > kUnregisteredBudget) {
            gate_.Refuse(
                connection->PeerAddress(),
                QStringLiteral("sent %1 bytes without registering; closed").arg(kUnregisteredBudget));
            Drop(connection);
            return;
        }
    }
    network_.ServerRead(*connection, bytes);
    // The rest on a later turn: the other consoles, the exchange link and the timers go first. A
    // connection deleted meanwhile takes the call with it.
    if (!Holds(connection) || connection->Closing() || socket.bytesAvailable() <= 0) return;
    connection->readScheduled = true;
    QMetaObject::invokeMethod(
        connection, [this, connection] { ReadSlice(connection); }, Qt::QueuedConnection);
}

void ConsoleServerSocket::Drop(TcpNetConnection* connection, ServerRefusal told) {
    const auto found = std::find(connections_.begin(), connections_.end(), connection);
    if (found == connections_.end()) return;
    connections_.erase(found);
    if (!connection->Closing()) network_.TellRefusal(*connection, told);
    network_.RemoveConnection(*connection);
    gate_.Leave(connection->PeerAddress());
    connection->Drop(told != ServerRefusal::None);
    emit ConsoleDisconnected(connection->RemoteAddress());
}

} // namespace rudavi
