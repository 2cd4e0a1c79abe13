#pragma once
// Lines about what one PC does, at most one a minute for each kind of event of each PC: the first is
// written, the others of that minute are only counted, and their count - with what the last one was -
// is written when the minute ends, whether or not the PC goes on. A PC that retries in a loop, or that
// flips its registration between two connections, must not fill the log; a storm that stops is still
// counted. Used for the connections a service refuses (ConnectionGate) and for the consoles'
// registrations (ConsoleNetworkService). Owned by its user; UI thread.
#include <QHash>
#include <QString>
#include <QTimer>
#include <functional>

namespace rudavi {

// Milliseconds of a steady clock of the process (the clock of the logs' minutes and of the network's
// deadlines, where no test gives its own).
qint64 SteadyClockMs();

class PeerEventLog {
public:
    static constexpr qint64 kMinuteMs = 60 * 1000;

    // `clock`: milliseconds of a steady clock (the owner's, which a test may drive by hand).
    explicit PeerEventLog(std::function<qint64()> clock);

    // The count line reads "<subject>: <count> more <kind> in the minute after the last line (last:
    // <detail>)".
    struct Event {
        QString peer;        // the PC, as the lines name it
        QString kind;        // the events of one kind of one PC, counted together (a plural noun)
        QString line;        // written when it is the first of its kind from the PC this minute
        QString detail;      // what the last one counted was, for the count line
        QString subject;     // what the count line is about
        bool warning = true; // written as a warning, else as information
    };
    // True when its line was written, false when it was counted.
    bool Note(const Event& event);
    // Writes the counts of the PCs whose minute has ended since their last line, and forgets them (a
    // timer calls it when the first such minute ends).
    void Flush();
    // Lines written since the start.
    qint64 Lines() const { return lines_; }

    // The PCs remembered at most: a flood of addresses is flushed rather than held.
    int maxEntries = 1024;

private:
    struct Entry {
        qint64 since = 0;    // when the last line of this PC and kind was written
        qint64 unlogged = 0; // events counted since then
        QString kind;
        QString detail;
        QString subject;
        bool warning = true;
    };
    void Write(bool warning, const QString& line);
    void WriteCount(const Entry& entry);

    std::function<qint64()> clock_;
    QHash<QString, Entry> entries_; // by PC and kind
    qint64 lines_ = 0;
    QTimer flush_;
};

} // namespace rudavi
