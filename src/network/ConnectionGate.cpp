#include "network/ConnectionGate.h"

#include "link/DescriptorBudget.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

namespace rudavi {

namespace {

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

} // namespace

ConnectionGate::ConnectionGate(const char* service, QTcpServer& server, QObject* parent)
    : QObject(parent), service_(service), server_(server) {
    resume_.setSingleShot(true);
    connect(&resume_, &QTimer::timeout, this, [this] {
        qCWarning(lcNet).noquote() << service_ << "port: the system refused a connection (error"
                                   << int(acceptError_) << "- no descriptor or memory free); accepting"
                                   << "paused for" << acceptPauseMs << "ms";
        if (server_.isListening()) server_.resumeAccepting();
    });
    connect(&server_, &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError error) { OnAcceptError(error); });
}

qint64 ConnectionGate::Now() const {
    if (clock) return clock();
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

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

void ConnectionGate::Refuse(const QHostAddress& address, const QString& reason) {
    ++refusals_;
    const qint64 now = Now();
    // A PC that stopped trying is forgotten, so that the table holds only the PCs of the last minute.
    if (logged_.size() > 4 * inAll) {
        for (auto it = logged_.begin(); it != logged_.end();)
            it = now - it->since >= kRefusalLogMs ? logged_.erase(it) : std::next(it);
    }
    const auto found = logged_.find(address);
    if (found != logged_.end() && now - found->since < kRefusalLogMs) {
        ++found->unlogged;
        return;
    }
    const qint64 before = found != logged_.end() ? found->unlogged : 0;
    logged_[address] = Logged{now, 0};
    ++refusalLines_;
    if (before > 0)
        qCWarning(lcNet).noquote() << service_ << "connection from" << address.toString()
                                   << "refused:" << reason
                                   << QStringLiteral("(%1 more refused since the last line)").arg(before);
    else
        qCWarning(lcNet).noquote() << service_ << "connection from" << address.toString()
                                   << "refused:" << reason;
}

void ConnectionGate::OnAcceptError(QAbstractSocket::SocketError error) {
    // Qt stops accepting after any error but a temporary one; without a resume the port would stay deaf.
    // A full table of descriptors or memory clears when connections go: try again in a moment. Logged
    // then, not now: with no descriptor free, even writing the log may fail.
    server_.pauseAccepting();
    acceptError_ = error;
    resume_.start(acceptPauseMs);
}

} // namespace rudavi
