#pragma once
// The billing-client service: a TCP server of the server station (the settings' "PortaTarifador") for
// tariff programs. A program gets a greeting when it connects and then every call record as the plain
// text line the capture makes, without framing. The service also keeps the exchange's call-record output
// on while anybody wants the records: command 25 with 1 turns it on, with 0 off. The exchange is told
// only when the wanted state changes: a tariff program that connects and closes again and again must
// not put a frame on the serial line each time, where the consoles' and the operator's commands wait.
// What the exchange was last told is forgotten when the service closes and when the exchange comes
// back (it may have started again), and it is then told again.
//
// Only the PCs of the allowed list ("HostsTarifador") are served: anybody else would be handed every
// call of the site. The others are closed at once, logged, and never count for command 25. UI thread.
#include "link/BillingClients.h"
#include "network/ConnectionGate.h"
#include "network/TcpNetConnection.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace rudavi {

// What the billing-client service needs of the main window.
class BillingClientHost {
public:
    virtual ~BillingClientHost() = default;
    // The link object exists and the exchange is on line.
    virtual bool ExchangeOnLine() const = 0;
    // This PC is wired to the exchange.
    virtual bool IsServerStation() const = 0;
    // The service is switched on in the settings ("Tarifador").
    virtual bool ServiceOn() const = 0;
    // This station stores the call records itself ("Recebe bilhetagem").
    virtual bool StoresCallRecords() const = 0;
    // Command 25 sent to the exchange now, or queued behind the facility commands.
    virtual void SendRecordOutput(bool on) = 0;
    virtual void QueueRecordOutput(bool on) = 0;
};

// The greeting setting's text as bytes: "\n" and "\r" stand for a line feed and a carriage return (a
// settings line cannot hold a line break), "\\" for a backslash.
QByteArray DecodeGreeting(const QString& setting);
// The allowed list's entries: addresses or host names, comma separated.
QStringList AllowedBillingHosts(const QString& setting);

class BillingClientServer : public QObject, public BillingClients {
    Q_OBJECT
public:
    BillingClientServer(BillingClientHost& host, std::function<bool(const QHostAddress&)> peerAllowed,
                        QObject* parent = nullptr);
    ~BillingClientServer() override;

    bool Listen(quint16 port, const QHostAddress& address = QHostAddress::Any);
    void Close();
    bool Active() const { return server_.isListening(); }
    quint16 Port() const { return server_.serverPort(); }
    // Why the last Listen failed (the port in use, no right to it, ...).
    QAbstractSocket::SocketError Error() const { return server_.serverError(); }
    int ConnectionCount() const { return static_cast<int>(connections_.size()); }
    // What one PC and all PCs may hold of this port.
    ConnectionGate& Gate() { return gate_; }

    // The bytes a program gets when it connects, and when the exchange is back.
    QByteArray Greeting = QByteArrayLiteral("Rudavi\n");

    // Every connected program, in the order they connected, gets the line unchanged.
    void BroadcastToBillingClients(const QByteArray& line) override;
    // The exchange is back: every program is greeted, and the call-record output is asked for again.
    void GreetBillingClients();
    // Call-record output is wanted: the service has a program, or this station stores the records.
    bool RecordOutputWanted() const;

signals:
    void ProgramRefused(const QString& address);

private:
    void Accept();
    void Drop(TcpNetConnection* connection);
    // Command 25 with `on`, unless that is what the exchange was last told by this service.
    void TellRecordOutput(bool on);

    BillingClientHost& host_;
    // What this service last told the exchange; nothing when it does not know.
    std::optional<bool> recordOutputTold_;
    std::function<bool(const QHostAddress&)> peerAllowed_;
    QTcpServer server_;
    ConnectionGate gate_{"billing program", server_};
    std::vector<TcpNetConnection*> connections_;
};

} // namespace rudavi
