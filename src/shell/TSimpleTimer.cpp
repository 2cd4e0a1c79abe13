/*
 * Wraps a repeating QTimer whose active_ flag is kept apart from the ticking, so a timer can stay
 * marked active with nothing running. A process-wide count rises on each Start and falls on each
 * Stop that halts a ticking QTimer.
 */
#include "shell/TSimpleTimer.h"

#include <limits>

namespace rudavi {

namespace {
int runningTimers = 0;
}

TSimpleTimer::TSimpleTimer() {
    timer_.setSingleShot(false);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

TSimpleTimer::TSimpleTimer(uint32_t interval, TimerEvent onTimer) : TSimpleTimer() {
    interval_ = interval;
    onTimer_ = std::move(onTimer);
}

TSimpleTimer::~TSimpleTimer() {
    if (active_) Stop(true);
}

int TSimpleTimer::RunningCount() {
    return runningTimers;
}

bool TSimpleTimer::Start() {
    if (interval_ == 0) return false;
    // A running timer is stopped first, so a restart lowers the count and raises it again, leaving
    // it unchanged.
    if (timer_.isActive()) Stop(false);
    // QTimer takes a signed interval; longer ones are held at the largest it can wait.
    const int ms = interval_ > uint32_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : int(interval_);
    timer_.start(ms);
    active_ = true;
    ++runningTimers;
    return true;
}

bool TSimpleTimer::Stop(bool clear) {
    const bool wasTicking = timer_.isActive();
    timer_.stop();
    if (clear) active_ = false;
    // Stopping a timer that is not ticking leaves the count as it was.
    if (wasTicking && runningTimers > 0) --runningTimers;
    return wasTicking;
}

void TSimpleTimer::SetInterval(uint32_t interval) {
    if (interval == interval_) return;
    interval_ = interval;
    if (!active_) return;
    // A new non-zero interval goes through Start, so the wait starts again from now.
    if (interval_ != 0)
        Start();
    else
        Stop(false);
}

void TSimpleTimer::SetOnTimer(TimerEvent onTimer) {
    onTimer_ = std::move(onTimer);
    if (!onTimer_ && active_) Stop(false);
}

void TSimpleTimer::Tick() {
    // The stop comes before the event, so the event may call Start to arm the timer again.
    if (oneShot_) Stop(true);
    if (onTimer_) onTimer_(*this);
}

} // namespace rudavi
