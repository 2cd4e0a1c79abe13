// Compiled apart from the rest of the network's code (rudavi_network_log), without NetLogGuard.h: the
// categories the network's lines go to, and its counters that belong to no object.
#include "link/PeerEventLog.h"

// Every line of the network, through the counters of link/PeerEventLog.h.
Q_LOGGING_CATEGORY(lcNet, "rudavi.network")
// Per-frame detail, for a developer's run: off unless switched on.
Q_LOGGING_CATEGORY(lcNetFrames, "rudavi.network.frames", QtInfoMsg)

namespace rudavi {

const QLoggingCategory& NetworkCategory() {
    return lcNet();
}

PeerEventLog& NetworkLog() {
    // Never destroyed: a connection may end, and write its line, while the program shuts down.
    static auto* log = new PeerEventLog(SteadyClockMs, NetworkCategory());
    return *log;
}

void LogStationEvent(const QString& kind, const QString& line, bool warning) {
    static auto* log = [] {
        auto* own = new PeerEventLog(SteadyClockMs, NetworkCategory());
        own->linesPerMinute = 64;
        return own;
    }();
    log->Note({.peer = QString(),
               .kind = kind,
               .line = line,
               .detail = line,
               .subject = QStringLiteral("this station"),
               .warning = warning});
}

} // namespace rudavi
