/*
 * Limits log lines per peer: Note finds or opens the peer's one-minute window in minutes_, writes
 * the first line of each kind until linesPerMinute lines are used, and otherwise only counts the
 * event with its latest detail. A window a minute old is closed by WriteCounts, which writes one
 * summary line. This happens at the peer's next event or when the single-shot flush_ timer runs
 * Flush. Flush closes every expired window and rearms the timer for the nearest window that still
 * holds counts. Write is where the text is emitted and where lines_ is counted.
 */
#include "link/PeerEventLog.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QStringList>

namespace rudavi {

qint64 SteadyClockMs() {
    // The static local is initialized once, at the first call, so later calls measure from then
    // and the first values are near 0.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

PeerEventLog::PeerEventLog(std::function<qint64()> clock, const QLoggingCategory& category)
    : clock_(std::move(clock)), category_(category) {
    flush_.setSingleShot(true);
    QObject::connect(&flush_, &QTimer::timeout, [this] { Flush(); });
}

void PeerEventLog::Write(bool warning, const QString& line) {
    // Both first lines and summary lines are counted here, which is what Lines() reports.
    ++lines_;
    if (warning)
        qCWarning(category_).noquote() << line;
    else
        qCInfo(category_).noquote() << line;
}

void PeerEventLog::WriteCounts(const Minute& minute) {
    if (minute.counted.empty()) return;
    // One kind: for example, 3 counted retries give "X: 3 more retries in the minute after the
    // last line (last: ...)".
    if (minute.counted.size() == 1) {
        const auto& [kind, counted] = *minute.counted.begin();
        Write(minute.warning, QStringLiteral("%1: %2 more %3 in the minute after the last line (last: %4)")
                                  .arg(minute.subject, QString::number(counted.count), kind, counted.detail));
        return;
    }
    // Several kinds: the counts are summed and each kind is listed in the map's key order, so
    // counts of 2 and 5 give "7 more events".
    qint64 total = 0;
    QStringList kinds;
    for (const auto& [kind, counted] : minute.counted) {
        total += counted.count;
        kinds << QStringLiteral("%1 %2 (last: %3)").arg(QString::number(counted.count), kind, counted.detail);
    }
    Write(minute.warning, QStringLiteral("%1: %2 more events in the minute after the last line: %3")
                              .arg(minute.subject, QString::number(total), kinds.join(QStringLiteral("; "))));
}

bool PeerEventLog::Note(const Event& event) {
    const qint64 now = clock_();
    // A PC that stopped is forgotten, so that the table holds only the PCs of the last minute.
    if (minutes_.size() > maxEntries) Flush();
    auto found = minutes_.find(event.peer);
    // An expired window is summarized and dropped before this event is handled, so the event opens
    // a fresh minute. For example, since 1000 and now 61000 give an age of 60000, which is not
    // under kMinuteMs.
    if (found != minutes_.end() && now - found->since >= kMinuteMs) {
        WriteCounts(*found);
        minutes_.erase(found);
        found = minutes_.end();
    }
    if (found == minutes_.end()) found = minutes_.insert(event.peer, Minute{.since = now});
    Minute& minute = *found;
    // Each kind gets at most one line per window, and each window at most linesPerMinute lines.
    // With 4, a fifth new kind is only counted.
    if (!minute.written.contains(event.kind) && minute.lines < linesPerMinute) {
        minute.written.insert(event.kind, true);
        ++minute.lines;
        Write(event.warning, event.line);
        return true;
    }
    // operator[] creates the entry at count 0 the first time a kind is counted.
    Counted& counted = minute.counted[event.kind];
    ++counted.count;
    counted.detail = event.detail;
    minute.subject = event.subject;
    // subject and detail keep the last event's values, but warning only ever turns on, so one
    // counted warning makes the whole summary a warning.
    minute.warning = minute.warning || event.warning;
    // Its count is written when the minute ends, whether or not the PC goes on (on a thread with an event
    // loop; elsewhere at the PC's next event after the minute, or at Flush).
    if (!flush_.isActive() && QAbstractEventDispatcher::instance())
        flush_.start(int(kMinuteMs - (now - minute.since)) + 1);
    return false;
}

bool PeerEventLog::Note(const QString& peer, const QString& kind, const QString& line, bool warning) {
    return Note({.peer = peer,
                 .kind = kind,
                 .line = line,
                 .detail = line,
                 .subject = QStringLiteral("the PC at %1").arg(peer),
                 .warning = warning});
}

void PeerEventLog::Flush() {
    const qint64 now = clock_();
    qint64 next = -1;
    for (auto it = minutes_.begin(); it != minutes_.end();) {
        const qint64 age = now - it->since;
        if (age < kMinuteMs) {
            // next is the shortest time left among live windows that hold counts. Windows with
            // only written lines need no timer.
            if (!it->counted.empty() && (next < 0 || kMinuteMs - age < next)) next = kMinuteMs - age;
            ++it;
            continue;
        }
        // WriteCounts does nothing without counts, so an expired window that only wrote lines is
        // dropped silently.
        WriteCounts(*it);
        it = minutes_.erase(it);
    }
    // Without an event dispatcher on this thread no timer runs, and summaries wait for a later
    // Note or Flush.
    if (next >= 0 && QAbstractEventDispatcher::instance())
        flush_.start(int(next) + 1);
    else
        flush_.stop();
}

void DroppedFrameLog::Dropped(const QString& kind, const QString& line, bool warning) {
    // Every drop uses the one key "line", so all kinds from this object share a single
    // linesPerMinute budget.
    Note({.peer = QStringLiteral("line"),
          .kind = kind,
          .line = line,
          .detail = line,
          .subject = QStringLiteral("the exchange's line"),
          .warning = warning});
}

} // namespace rudavi
