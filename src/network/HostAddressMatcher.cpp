/*
 * Decides whether a HOST text from the station table names the address a connection comes from,
 * with plain IPv4 and its IPv6-mapped form taken as equal. A literal address is compared at once.
 * A name goes through `answers_`, a cache keyed by the lower-case name and filled by the
 * resolver's asynchronous answer, so a name whose answer is not in yet matches nothing and
 * `Resolving` reports the lookup as still running. A loopback peer also matches any text naming
 * this PC, either by `LocalHostName` or by one of the `LocalAddresses`.
 */
#include "network/HostAddressMatcher.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace rudavi {

namespace {

// An IPv4 address carried as IPv6 (::ffff:a.b.c.d, as a dual-stack socket reports it) as plain IPv4.
QHostAddress Plain(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

bool Same(const QHostAddress& a, const QHostAddress& b) {
    return Plain(a) == Plain(b);
}

} // namespace

HostAddressMatcher::HostAddressMatcher(Resolver resolver, Clock clock)
    : resolver_(std::move(resolver)), clock_(std::move(clock)) {
    steady_.start();
    // The default resolver turns a lookup error into an empty list, which is cached as a fresh
    // answer that matches nothing for kCacheMs.
    if (!resolver_)
        resolver_ = [](const QString& name, QObject* context, std::function<void(QList<QHostAddress>)> done) {
            QHostInfo::lookupHost(name, context, [done](const QHostInfo& info) {
                done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
            });
        };
    // The default clock reads `steady_`, started just above, so it counts milliseconds since
    // construction.
    if (!clock_) clock_ = [this] { return steady_.elapsed(); };
    LocalHostName = QHostInfo::localHostName();
    // Asked anew on each call, so interfaces that change while the program runs are seen.
    LocalAddresses = [] { return QNetworkInterface::allAddresses(); };
}

bool HostAddressMatcher::IsOwnAddress(const QHostAddress& address) const {
    // Any loopback address is this PC, whatever its interfaces list.
    if (Plain(address).isLoopback()) return true;
    for (const QHostAddress& own : LocalAddresses())
        if (Same(own, address)) return true;
    return false;
}

std::optional<QList<QHostAddress>> HostAddressMatcher::Addresses(const QString& name) {
    const QString key = name.toLower();
    const qint64 now = clock_();
    auto found = answers_.find(key);
    if (found != answers_.end()) {
        // A name already being resolved is not asked again; the caller gets nothing until the
        // answer is in.
        if (found->second.pending) return std::nullopt;
        // An answer taken at 1000 is reused while now is below 31000; from then on it falls
        // through and the name is asked again.
        if (now - found->second.at < kCacheMs) return found->second.addresses;
    }
    // Reset to pending before the call, so that a resolver answering synchronously overwrites this
    // entry and the check below sees its answer.
    answers_[key] = Answer{};
    resolver_(name, &context_, [this, key](QList<QHostAddress> addresses) {
        Answer& answer = answers_[key];
        answer.addresses = std::move(addresses);
        answer.at = clock_();
        answer.pending = false;
    });
    // A resolver that answered at once (a cache of its own, a test) is taken at once.
    const Answer& answer = answers_[key];
    if (!answer.pending) return answer.addresses;
    return std::nullopt;
}

bool HostAddressMatcher::HostMatchesAddress(const QString& hostText, const QHostAddress& address) {
    const QString host = hostText.trimmed();
    if (host.isEmpty() || address.isNull()) return false;
    // Only for a loopback peer do this PC's own addresses and host name also count as a match.
    const bool fromThisPc = Plain(address).isLoopback();
    QHostAddress hostAddress;
    // setAddress succeeds only for a literal address, which is compared without any lookup.
    if (hostAddress.setAddress(host))
        return Same(hostAddress, address) || (fromThisPc && IsOwnAddress(hostAddress));
    if (fromThisPc && host.compare(LocalHostName, Qt::CaseInsensitive) == 0) return true;
    const std::optional<QList<QHostAddress>> resolved = Addresses(host);
    // Still resolving: no match this time, and the console's next attempt finds the answer cached.
    if (!resolved) return false;
    for (const QHostAddress& candidate : *resolved)
        if (Same(candidate, address) || (fromThisPc && IsOwnAddress(candidate))) return true;
    return false;
}

bool HostAddressMatcher::AnyHostMatches(const QStringList& hosts, const QHostAddress& address) {
    bool any = false;
    // Every name is asked, so that all of them are resolving by the console's next attempt.
    for (const QString& host : hosts) any = HostMatchesAddress(host, address) || any;
    return any;
}

bool HostAddressMatcher::Resolving() const {
    // True while any cached entry still waits for its resolver's answer.
    for (const auto& [name, answer] : answers_)
        if (answer.pending) return true;
    return false;
}

} // namespace rudavi
