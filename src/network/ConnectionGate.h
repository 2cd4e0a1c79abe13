#pragma once
// What one PC, and all PCs together, may hold of one of the server station's TCP services (the consoles'
// port, the tariff programs' port). The adversary is a PC, not a connection: a PC that opens a thousand
// idle connections would otherwise hold a thousand descriptors, and once the table of descriptors is
// full the exchange's call records can no longer be stored. So every accepted connection passes here
// first: beyond kPerHost from one PC, kInAll in all, or when its descriptor lies in the reserve the
// program keeps for its files (link/DescriptorBudget.h), it is closed at once.
//
// A refusal is logged once per PC and minute, and the count of those that followed is written when
// that minute ends (PeerEventLog): a PC that retries in a loop must not fill the log, and a storm that
// stops is still counted.
//
// The gate also accepts the connections itself, from its own notifier on the listening socket: Qt's
// own accept loop reports a failed accept only while the listener has never failed before (its socket
// engine keeps the first error it met, and an accept loop always ends with "try again later"), so that
// a listener that has accepted once retries an accept the system refuses for want of descriptors at
// every turn of the event loop, at full CPU, without a word. Here an accept refused for want of
// descriptors or memory (EMFILE, ENFILE, ENOMEM, ENOBUFS) pauses the notifier for acceptPauseMs and
// then tries again; the connections wait in the system's backlog meanwhile, and the next one that can
// be accepted is taken at once. Owned by its service; UI thread.
#include "link/PeerEventLog.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
    ~ConnectionGate() override;

    // The server listens now: the gate takes over its accepting (Qt's own is paused for good).
    void Listening();
    // Before the server closes: the gate lets go of the listening socket; connections accepted and not
    // taken yet are closed.
    void StopListening();
    // The next connection accepted and not taken yet, or null; NewConnection says when there are some.
    // The caller owns it.
    QTcpSocket* NextPendingConnection();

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
    // It holds every connection it may in all.
    bool Full() const { return total_ >= inAll; }
    // Connections refused since the start, and log lines written for them.
    qint64 Refusals() const { return refusals_; }
    qint64 RefusalLines() const { return refusalLog_.Lines(); }
    // Accepting was paused after the system refused an accept, and not resumed yet.
    bool AcceptPaused() const { return resume_.isActive(); }
    // Accepts the system refused for want of descriptors or memory, and the lines written for them.
    qint64 AcceptFailures() const { return acceptFailures_; }
    qint64 AcceptFailureLines() const { return acceptFailureLines_; }
    // Writes the counts of the PCs whose minute has ended since their last line (a timer calls it).
    void FlushRefusalCounts();
    qint64 Now() const;
    // A peer's address for the log: "unknown" when the system could not say it (a peer that reset
    // before its connection was taken).
    static QString AddressText(const QHostAddress& address);

signals:
    void NewConnection();

private:
    // Takes what the listening socket holds, a bounded number per turn of the event loop.
    void AcceptReady();
    void PauseAccepting(int error);
    void ResumeAccepting();

    const char* service_;
    QTcpServer& server_;
    QHash<QHostAddress, int> held_;
    int total_ = 0;
    qint64 refusals_ = 0;
    PeerEventLog refusalLog_{[this] { return Now(); }, NetworkCategory()};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<QPointer<QTcpSocket>> pending_;
    int acceptError_ = 0;
    qint64 acceptFailures_ = 0;
    qint64 acceptFailureLines_ = 0;
    qint64 acceptFailuresUnlogged_ = 0;
    qint64 acceptFailureLogged_ = -1; // when the last line was written; -1 never
    QTimer resume_;
};

} // namespace rudavi
