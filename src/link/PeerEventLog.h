#pragma once
// Lines about what an outside party does, counted. Every line the console network's code writes passes
// one of these, keyed by the PC whose bytes caused it (a console, a PC refused at the door, the server
// station as its client sees it; "this station" for the station's own lines), and so do the link's
// lines about frames it drops, which on a console come from the server: in one minute a PC gets the
// first line of each
// kind of event, at most kLinesPerMinute of them, and everything else it causes that minute is only
// counted; the counts - with what the last of each kind was - go into one line when the minute ends,
// whether or not the PC goes on. A PC that retries in a loop, storms every kind of message in turn or
// flips its registration between two connections writes a few lines a minute, and a storm that stops is
// still counted.
//
// The network's libraries are compiled with network/NetLogGuard.h, which takes Qt's writing macros away
// from them: these counters are the only way their text reaches the log, so a new kind of message cannot
// forget them. Per-frame lines go to lcNetFrames at debug level, off unless switched on.
//
// Owned by its user (ConsoleNetworkService for the console network's peers, ConnectionGate for the
// connections it refuses, the link and its dispatcher for the frames they drop); NetworkLog() for the
// network's few places that hold none of these. UI thread.
#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>

Q_DECLARE_LOGGING_CATEGORY(lcNetFrames)

namespace rudavi {

// The category of the console network's lines (rudavi_network_log writes it).
const QLoggingCategory& NetworkCategory();

// Milliseconds of a steady clock of the process (the clock of the logs' minutes and of the network's
// deadlines, where no test gives its own).
qint64 SteadyClockMs();

class PeerEventLog {
public:
    static constexpr qint64 kMinuteMs = 60 * 1000;
    // Lines of their own a PC's events get in one minute, by default; the rest is counted.
    static constexpr int kLinesPerMinute = 4;

    // `clock`: milliseconds of a steady clock (the owner's, which a test may drive by hand); the lines go
    // to `category`.
    PeerEventLog(std::function<qint64()> clock, const QLoggingCategory& category);

    struct Event {
        QString peer;        // the PC, as the lines name it
        QString kind;        // the events of one kind, counted together (a plural noun; never peer text)
        QString line;        // written when it is the first of its kind from the PC this minute
        QString detail;      // what the last one counted was, for the count line
        QString subject;     // what the count line is about
        bool warning = true; // written as a warning, else as information
    };
    // True when its line was written, false when it was counted.
    bool Note(const Event& event);
    // The common case: `line` about the PC at `peer`, which is also its detail.
    bool Note(const QString& peer, const QString& kind, const QString& line, bool warning = true);
    // Writes the counts of the PCs whose minute has ended since their first line, and forgets them (a
    // timer calls it when the first such minute ends).
    void Flush();
    // Lines written since the start.
    qint64 Lines() const { return lines_; }

    // The PCs remembered at most: a flood of addresses is flushed rather than held.
    int maxEntries = 1024;
    // Lines of their own one PC's events get in a minute (the station's own log, whose kinds are its own
    // failures, gives each kind its line).
    int linesPerMinute = kLinesPerMinute;

private:
    struct Counted {
        qint64 count = 0;
        QString detail;
    };
    struct Minute {
        qint64 since = 0; // when the PC's first line of this minute was written
        int lines = 0;    // lines of its own the PC got this minute
        QString subject;
        bool warning = false;
        std::map<QString, Counted> counted; // by kind, in a stable order for the count line
        QHash<QString, bool> written;       // kinds that got their line this minute
    };
    void Write(bool warning, const QString& line);
    void WriteCounts(const Minute& minute);

    std::function<qint64()> clock_;
    const QLoggingCategory& category_;
    QHash<QString, Minute> minutes_; // by PC
    qint64 lines_ = 0;
    QTimer flush_;
};

// The lines about the frames a link, its dispatcher or its status events drop - the exchange's bytes,
// on a console the server's - counted under "the exchange's line" by kind, on the process's steady
// clock: a few lines a minute, whatever comes on the line. One for each object that drops frames.
class DroppedFrameLog : public PeerEventLog {
public:
    explicit DroppedFrameLog(const QLoggingCategory& category) : PeerEventLog(SteadyClockMs, category) {}
    void Dropped(const QString& kind, const QString& line, bool warning = true);
};

// The console network's counter of lines caused where neither a service nor a gate is at hand (a
// connection's own end, the network database, the network's windows), on the process's steady clock.
PeerEventLog& NetworkLog();
// The station's own line about its console network (a port it cannot listen on, a file it cannot
// write), counted under "this station" by `kind` like a PC's.
void LogStationEvent(const QString& kind, const QString& line, bool warning = true);

} // namespace rudavi
