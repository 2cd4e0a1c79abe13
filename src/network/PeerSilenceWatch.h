#pragma once
// The bound on a state a peer opened on the server station and that waits on the peer: an image it
// uploads, the voice messages it sends or has received for it, a billing copy it takes. A peer that
// stopped without its connection going (its PC hung, its program stuck, its network cut without a
// reset) would otherwise hold the state for as long as the connection lives, and every other console
// would be refused it meanwhile.
//
// The state's owner starts the watch when the state opens and again each time the peer does its part
// (Heard), and stops it when the state ends. A peer that has done nothing for a whole bound is silent:
// the owner is told, and undoes the state as the peer's going would undo it. Where the peer's part shows
// only as progress the owner can measure (the bytes of a copy the peer's system takes, the exchange's
// packets relayed to the peer), the owner gives that measure: a bound in which it moved is not silence,
// and the watch runs on; the state then ends at most two bounds after the last movement.
//
// Behind IntervalTimer, so that tests end a silence by hand instead of waiting on real seconds. Owned by
// the state's owner; UI thread.
#include "link/IntervalTimer.h"

#include <QtGlobal>
#include <functional>
#include <memory>

namespace rudavi {

// How long a peer in the middle of a state may say nothing: a console answers each go-ahead of the
// server at once, so one silent this long has gone without a word. The network's own measure of a peer
// that went away: a console's reconnection interval.
constexpr int kPeerSilenceMs = 30000;

class PeerSilenceWatch {
public:
    // `silent` is told when the peer did nothing for a whole bound (the watch has stopped by then).
    // `progress`, when given, is a count that moves while the peer does its part.
    PeerSilenceWatch(int boundMs, std::function<void()> silent, std::function<qint64()> progress = {});

    // The timer that measures the bound (the default: a QTimer). Tests give one they fire by hand.
    void UseTimer(std::unique_ptr<IntervalTimer> timer);
    // The state opened, or the peer did its part: its silence is counted from now.
    void Heard();
    // The state ended.
    void Stop();

private:
    void Tick();

    int boundMs_;
    std::function<void()> silent_;
    std::function<qint64()> progress_;
    // The progress measured when the silence was last counted from.
    qint64 lastProgress_ = 0;
    std::unique_ptr<IntervalTimer> timer_;
};

} // namespace rudavi
