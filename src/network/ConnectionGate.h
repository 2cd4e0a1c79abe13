#pragma once
// What one PC, and all PCs together, may hold of one of the server station's TCP services (the consoles'
// port, the tariff programs' port). The adversary is a PC, not a connection: a PC that opens a thousand
// idle connections would otherwise hold a thousand descriptors, and once the table of descriptors is
// full the exchange's call records can no longer be stored. So every accepted connection passes here
// first: beyond kPerHost from one PC, kInAll in all, or when its descriptor lies in the reserve the
// program keeps for its files (link/DescriptorBudget.h), it is closed at once.
//
// A refusal is logged once per PC and minute, and the next line says how many followed: a PC that
// retries in a loop must not fill the log. An accept the system refuses for want of descriptors or
// memory (EMFILE, ENFILE, ENOMEM) pauses accepting for a moment instead of trying again at once,
// which would spin; the connections wait in the system's backlog meanwhile. Owned by its service; UI
// thread.
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace rudavi {

class ConnectionGate : public QObject {
    Q_OBJECT
public:
    static constexpr int kPerHost = 8;
    static constexpr int kInAll = 256;
    static constexpr int kAcceptPauseMs = 250;
    static constexpr qint64 kRefusalLogMs = 60 * 1000;

    // `service` names the port in the log ("console", "billing program").
    ConnectionGate(const char* service, QTcpServer& server, QObject* parent = nullptr);

    // The bounds; a test may lower them.
    int perHost = kPerHost;
    int inAll = kInAll;
    int acceptPauseMs = kAcceptPauseMs;
    // Milliseconds of a steady clock, for the refusal log.
    std::function<qint64()> clock;

    enum class Verdict { Admit, HostFull, AllFull, NoDescriptors };
    // A connection was just accepted on `descriptor` from `address`: Admit counts it (its Leave must
    // follow); any other verdict is logged and the caller closes the connection at once.
    Verdict Admit(const QHostAddress& address, std::intptr_t descriptor);
    // An admitted connection went.
    void Leave(const QHostAddress& address);
    // Everything went (the service closed).
    void Clear();
    // A refusal for another reason (a PC outside the allowed list), logged the same way.
    void Refuse(const QHostAddress& address, const QString& reason);

    int Held(const QHostAddress& address) const { return held_.value(address, 0); }
    int HeldInAll() const { return total_; }
    // Connections refused since the start, and log lines written for them.
    qint64 Refusals() const { return refusals_; }
    qint64 RefusalLines() const { return refusalLines_; }
    // Accepting was paused after the system refused an accept, and not resumed yet.
    bool AcceptPaused() const { return resume_.isActive(); }

private:
    void OnAcceptError(QAbstractSocket::SocketError error);
    qint64 Now() const;

    const char* service_;
    QTcpServer& server_;
    QHash<QHostAddress, int> held_;
    int total_ = 0;
    struct Logged {
        qint64 since = 0;    // when the last line for this PC was written
        qint64 unlogged = 0; // refusals since then
    };
    QHash<QHostAddress, Logged> logged_;
    qint64 refusals_ = 0;
    qint64 refusalLines_ = 0;
    QAbstractSocket::SocketError acceptError_ = QAbstractSocket::UnknownSocketError;
    QTimer resume_;
};

} // namespace rudavi
