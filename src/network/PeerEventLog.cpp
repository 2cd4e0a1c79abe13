/*
 * Rate-limits log lines to one per minute for each pair of PC and event kind, and counts the rest.
 * Note writes the first event of a pair, then only counts repeats until sixty seconds after that
 * line. A single-shot timer calls Flush when the soonest pending minute ends. Flush writes the
 * counts of expired pairs and forgets them, and a late event of an expired pair writes the pending
 * count before its own line.
 */
#include "network/PeerEventLog.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

namespace rudavi {

qint64 SteadyClockMs() {
    // The timer starts on the first call, so every later value is the number of milliseconds since
    // then.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

PeerEventLog::PeerEventLog(std::function<qint64()> clock) : clock_(std::move(clock)) {
    flush_.setSingleShot(true);
    QObject::connect(&flush_, &QTimer::timeout, [this] { Flush(); });
}

void PeerEventLog::Write(bool warning, const QString& line) {
    ++lines_;
    if (warning)
        qCWarning(lcNet).noquote() << line;
    else
        qCInfo(lcNet).noquote() << line;
}

void PeerEventLog::WriteCount(const Entry& entry) {
    Write(entry.warning, QStringLiteral("%1: %2 more %3 in the minute after the last line (last: %4)")
                             .arg(entry.subject, QString::number(entry.unlogged), entry.kind, entry.detail));
}

bool PeerEventLog::Note(const Event& event) {
    const qint64 now = clock_();
    // A PC that stopped is forgotten, so that the table holds only the PCs of the last minute.
    if (entries_.size() > maxEntries) Flush();
    // The newline cannot appear in a kind or a peer written in the ordinary way, which keeps each
    // peer and kind pair a distinct key.
    const QString key = event.peer + u'\n' + event.kind;
    const auto found = entries_.find(key);
    if (found != entries_.end() && now - found->since < kMinuteMs) {
        ++found->unlogged;
        found->detail = event.detail;
        // Its count is written when the minute ends, whether or not the PC goes on.
        if (!flush_.isActive()) flush_.start(int(kMinuteMs - (now - found->since)) + 1);
        return false;
    }
    if (found != entries_.end() && found->unlogged > 0) WriteCount(*found);
    entries_[key] = Entry{now, 0, event.kind, event.detail, event.subject, event.warning};
    Write(event.warning, event.line);
    return true;
}

void PeerEventLog::Flush() {
    const qint64 now = clock_();
    qint64 next = -1;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const qint64 age = now - it->since;
        if (age < kMinuteMs) {
            // next is the shortest time left among the pairs that hold a count. Pairs with nothing
            // counted are kept but schedule no flush.
            if (it->unlogged > 0 && (next < 0 || kMinuteMs - age < next)) next = kMinuteMs - age;
            ++it;
            continue;
        }
        if (it->unlogged > 0) WriteCount(*it);
        it = entries_.erase(it);
    }
    if (next >= 0)
        flush_.start(int(next) + 1);
    else
        flush_.stop();
}

} // namespace rudavi
