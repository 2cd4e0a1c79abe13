// HostAddressMatcher: does the HOST of a row of the station table name the PC a connection comes from?
// The server station asks it when a console connects (any row at all) and when it registers (its row).
//
// - HOST holding an IP address matches that address (an IPv4 address also in its IPv6-mapped form).
// - HOST holding a name matches any address the name resolves to. Names are resolved asynchronously
//   (QHostInfo) and the answers are kept for kCacheMs; until a name's answer is in, it matches nothing,
//   so the console is refused this time and is let in when it tries again.
// - A loopback address (a console on the server PC itself) matches the row of the local host: its host
//   name, or one of its own addresses, or a name that resolves to one of them.
//
// Owned by the console network's server side; user-interface thread (the answers arrive on it).
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace rudavi {

class HostAddressMatcher {
public:
    // Resolves a name and calls `done` once with its addresses (empty when it does not resolve).
    using Resolver = std::function<void(const QString& name, QObject* context,
                                        std::function<void(QList<QHostAddress>)> done)>;
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    static constexpr qint64 kCacheMs = 30000;

    // Null arguments: QHostInfo and a steady clock.
    explicit HostAddressMatcher(Resolver resolver = {}, Clock clock = {});

    bool HostMatchesAddress(const QString& host, const QHostAddress& address);
    // Whether any of the hosts matches (the station table's HOST column).
    bool AnyHostMatches(const QStringList& hosts, const QHostAddress& address);
    // A name is being resolved now.
    bool Resolving() const;

    // This PC as the loopback rule sees it (tests set their own).
    QString LocalHostName;
    std::function<QList<QHostAddress>()> LocalAddresses;

private:
    struct Answer {
        QList<QHostAddress> addresses;
        qint64 at = 0;
        bool pending = true;
    };
    // The addresses of a name when known and fresh; else starts resolving it and gives nothing.
    std::optional<QList<QHostAddress>> Addresses(const QString& name);
    bool IsOwnAddress(const QHostAddress& address) const;

    Resolver resolver_;
    Clock clock_;
    QElapsedTimer steady_;
    std::map<QString, Answer> answers_; // by lower-case name
    // The resolver's answers reach this object only while it lives.
    QObject context_;
};

} // namespace rudavi
