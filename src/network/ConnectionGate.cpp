#include "network/ConnectionGate.h"

#include "link/DescriptorBudget.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace rudavi {

namespace {

// Connections taken from the listening socket in one turn of the event loop; the notifier comes back
// for the rest on the next turn, after the other sockets and the exchange link.
constexpr int kAcceptsPerTurn = 32;

QString VerdictText(ConnectionGate::Verdict verdict, const ConnectionGate& gate) {
    switch (verdict) {
    case ConnectionGate::Verdict::HostFull:
        return QStringLiteral("this PC holds %1 connections already").arg(gate.perHost);
    case ConnectionGate::Verdict::AllFull:
        return QStringLiteral("%1 connections are open already").arg(gate.inAll);
    case ConnectionGate::Verdict::NoDescriptors:
        return QStringLiteral("the descriptors left are kept for the program's files");
    case ConnectionGate::Verdict::Admit:
        break;
    }
    return {};
}

// The accepting runs when the process may have no descriptor free. The undefined-behaviour sanitizer
// checks an object's dynamic type through a pipe the first time it meets it, and takes a check it
// cannot make for a wrong type: the sanitizer builds leave that check out here. Nothing else changes.
#define RUDAVI_WITHOUT_DESCRIPTORS __attribute__((no_sanitize("vptr")))

// The system is short of descriptors or memory: trying again at once cannot succeed.
bool ShortOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS;
}

} // namespace

ConnectionGate::ConnectionGate(const char* service, QTcpServer& server, QObject* parent)
    : QObject(parent), service_(service), server_(server) {
    resume_.setSingleShot(true);
    connect(&resume_, &QTimer::timeout, this, [this] { ResumeAccepting(); });
    refusalLog_.maxEntries = 4 * kInAll;
}

ConnectionGate::~ConnectionGate() {
    StopListening();
}

QString ConnectionGate::AddressText(const QHostAddress& address) {
    return address.isNull() ? QStringLiteral("unknown") : address.toString();
}

qint64 ConnectionGate::Now() const {
    return clock ? clock() : SteadyClockMs();
}

// ---- accepting ---------------------------------------------------------------------------------------

void ConnectionGate::Listening() {
    if (!server_.isListening()) return;
    // Qt's own accept loop stays paused: it is the one that spins (see the header).
    server_.pauseAccepting();
    notifier_ = std::make_unique<QSocketNotifier>(server_.socketDescriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { AcceptReady(); });
}

void ConnectionGate::StopListening() {
    resume_.stop();
    notifier_.reset();
    for (const QPointer<QTcpSocket>& socket : std::exchange(pending_, {}))
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
}

QTcpSocket* ConnectionGate::NextPendingConnection() {
    while (!pending_.empty()) {
        QPointer<QTcpSocket> socket = pending_.front();
        pending_.erase(pending_.begin());
        if (socket) return socket;
    }
    return nullptr;
}

RUDAVI_WITHOUT_DESCRIPTORS void ConnectionGate::AcceptReady() {
    if (!notifier_) return;
    const auto listener = static_cast<int>(server_.socketDescriptor());
    bool accepted = false;
    for (int n = 0; n < kAcceptsPerTurn; ++n) {
        const int descriptor = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) {
            const int error = errno;
            if (error == EINTR) continue;
            // A connection that went before it was taken, or a protocol error on it: the next one.
            if (error == ECONNABORTED || error == EPROTO || error == EPERM || error == ENETDOWN ||
                error == ENOPROTOOPT || error == EHOSTDOWN || error == ENONET || error == EHOSTUNREACH ||
                error == EOPNOTSUPP || error == ENETUNREACH)
                continue;
            if (error != EAGAIN && error != EWOULDBLOCK) PauseAccepting(error);
            break;
        }
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(descriptor);
            delete socket;
            continue;
        }
        pending_.emplace_back(socket);
        accepted = true;
    }
    if (accepted) emit NewConnection();
}

RUDAVI_WITHOUT_DESCRIPTORS void ConnectionGate::PauseAccepting(int error) {
    // Not one connection can be taken until descriptors or memory are free again: the notifier is
    // paused (it would fire at once, and again), and tried again in a moment. Any other failure is
    // paused alike: retrying it at once would spin just as well.
    ++acceptFailures_;
    ++acceptFailuresUnlogged_;
    acceptError_ = error;
    if (notifier_) notifier_->setEnabled(false);
    resume_.start(acceptPauseMs);
}

RUDAVI_WITHOUT_DESCRIPTORS void ConnectionGate::ResumeAccepting() {
    // Logged here, not when the accept failed: with no descriptor free, even writing the log may fail.
    // One line a minute at most, with the failures since the last.
    const qint64 now = Now();
    if (acceptFailuresUnlogged_ > 0 &&
        (acceptFailureLogged_ < 0 || now - acceptFailureLogged_ >= kRefusalLogMs)) {
        ++acceptFailureLines_;
        acceptFailureLogged_ = now;
        const QString why = ShortOfResources(acceptError_) ? QStringLiteral("no descriptor or memory free")
                                                           : QString::fromLocal8Bit(strerror(acceptError_));
        const QString service = QString::fromLatin1(service_);
        const QString line =
            QStringLiteral("%1 port: the system refused %2 connection(s) (%3); accepting "
                           "pauses %4 ms at a time until it can take them")
                .arg(service, QString::number(acceptFailuresUnlogged_), why, QString::number(acceptPauseMs));
        refusalLog_.Note({.peer = service,
                          .kind = QStringLiteral("accepts the system refused"),
                          .line = line,
                          .detail = line,
                          .subject = QStringLiteral("the %1 port").arg(service)});
        acceptFailuresUnlogged_ = 0;
    }
    if (notifier_) notifier_->setEnabled(true);
}

// ---- the bounds ----------------------------------------------------------------------------------------

ConnectionGate::Verdict ConnectionGate::Admit(const QHostAddress& address, std::intptr_t descriptor) {
    Verdict verdict = Verdict::Admit;
    if (InDescriptorReserve(descriptor))
        verdict = Verdict::NoDescriptors;
    else if (Held(address) >= perHost)
        verdict = Verdict::HostFull;
    else if (total_ >= inAll)
        verdict = Verdict::AllFull;
    if (verdict != Verdict::Admit) {
        Refuse(address, VerdictText(verdict, *this));
        return verdict;
    }
    ++held_[address];
    ++total_;
    return verdict;
}

void ConnectionGate::Leave(const QHostAddress& address) {
    const auto found = held_.find(address);
    if (found == held_.end()) return;
    --total_;
    if (--found.value() <= 0) held_.erase(found);
}

void ConnectionGate::Clear() {
    held_.clear();
    total_ = 0;
}

// ---- the refusals' log ---------------------------------------------------------------------------------

void ConnectionGate::Refuse(const QHostAddress& address, const QString& reason) {
    ++refusals_;
    const QString peer = AddressText(address);
    const QString service = QString::fromLatin1(service_);
    refusalLog_.Note({.peer = peer,
                      .kind = QStringLiteral("refused"),
                      .line = QStringLiteral("%1 connection from %2 refused: %3").arg(service, peer, reason),
                      .detail = reason,
                      .subject = QStringLiteral("%1 connections from %2").arg(service, peer)});
}

void ConnectionGate::FlushRefusalCounts() {
    refusalLog_.Flush();
}

} // namespace rudavi
