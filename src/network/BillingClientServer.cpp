#include "network/BillingClientServer.h"

#include <algorithm>

namespace rudavi {

QByteArray DecodeGreeting(const QString& setting) {
    const QByteArray text = setting.toUtf8();
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 'r' || next == '\\') {
                bytes += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

QStringList AllowedBillingHosts(const QString& setting) {
    QStringList hosts;
    for (const QString& entry : setting.split(',')) {
        const QString host = entry.trimmed();
        if (!host.isEmpty()) hosts << host;
    }
    return hosts;
}

BillingClientServer::BillingClientServer(BillingClientHost& host,
                                         std::function<bool(const QHostAddress&)> peerAllowed,
                                         QObject* parent)
    : QObject(parent), host_(host), peerAllowed_(std::move(peerAllowed)) {
    connect(&gate_, &ConnectionGate::NewConnection, this, &BillingClientServer::Accept);
}

BillingClientServer::~BillingClientServer() {
    Close();
}

bool BillingClientServer::Listen(quint16 port, const QHostAddress& address) {
    if (server_.isListening()) return true;
    if (!server_.listen(address, port)) {
        LogStationEvent(QStringLiteral("ports not listened on"),
                        QStringLiteral("the billing-client service cannot listen on port %1: %2")
                            .arg(QString::number(port), server_.errorString()));
        return false;
    }
    gate_.Listening();
    return true;
}

void BillingClientServer::Close() {
    gate_.StopListening();
    server_.close();
    recordOutputTold_.reset();
    // Closed with communication: no command 25 for the programs that go with it.
    for (TcpNetConnection* connection : std::exchange(connections_, {})) connection->Drop();
    gate_.Clear();
}

bool BillingClientServer::RecordOutputWanted() const {
    return (host_.ServiceOn() && !connections_.empty()) || host_.StoresCallRecords();
}

void BillingClientServer::Accept() {
    while (QTcpSocket* socket = gate_.NextPendingConnection()) {
        auto* connection = new TcpNetConnection(socket, this);
        if (!peerAllowed_ || !peerAllowed_(connection->PeerAddress())) {
            gate_.Refuse(connection->PeerAddress(), QStringLiteral("not in the allowed hosts"));
            emit ProgramRefused(connection->RemoteAddress());
            connection->Drop();
            continue;
        }
        // Closed before it counts for command 25: a program refused here never switches the output.
        if (gate_.Admit(connection->PeerAddress(), socket->socketDescriptor()) !=
            ConnectionGate::Verdict::Admit) {
            emit ProgramRefused(connection->RemoteAddress());
            connection->Drop();
            continue;
        }
        connections_.push_back(connection);
        connect(socket, &QTcpSocket::readyRead, connection, [connection] { connection->Socket().readAll(); });
        connect(socket, &QTcpSocket::disconnected, connection, [this, connection] { Drop(connection); });
        // While the exchange is off line the program is kept and told nothing; it is greeted when the
        // exchange is back.
        if (!host_.ExchangeOnLine()) continue;
        connection->Send(Greeting);
        if (RecordOutputWanted() && host_.IsServerStation()) TellRecordOutput(true);
    }
}

void BillingClientServer::TellRecordOutput(bool on) {
    if (recordOutputTold_ == on) return;
    recordOutputTold_ = on;
    host_.SendRecordOutput(on);
}

void BillingClientServer::Drop(TcpNetConnection* connection) {
    const auto found = std::find(connections_.begin(), connections_.end(), connection);
    if (found == connections_.end()) return;
    // Counted before the leaving program is removed: it was the last one.
    if (host_.ServiceOn() && connections_.size() == 1 && !host_.StoresCallRecords()) TellRecordOutput(false);
    connections_.erase(found);
    gate_.Leave(connection->PeerAddress());
    connection->Drop();
}

void BillingClientServer::BroadcastToBillingClients(const QByteArray& line) {
    // A broken connection loses the line; the others still get it.
    for (TcpNetConnection* connection : connections_) connection->Send(line);
}

void BillingClientServer::GreetBillingClients() {
    if (!host_.ExchangeOnLine()) return;
    for (TcpNetConnection* connection : connections_) connection->Send(Greeting);
    if (RecordOutputWanted() && host_.IsServerStation()) {
        // The exchange is back and may have started again: it is told whatever it was told before.
        recordOutputTold_ = true;
        host_.QueueRecordOutput(true);
    } else {
        recordOutputTold_.reset();
    }
}

} // namespace rudavi
