// IntervalTimer: a repeating timer whose interval can change between ticks, as the modem hang-up
// (200 ms, then 1600 ms, or a 30 s watch) and the loop-back test (100 ms and 3 s) use them. Behind an
// interface so that tests fire it by hand instead of waiting on real seconds. Once enabled it calls
// OnTimer every interval until disabled; setting the interval of a running timer restarts its count.
// User-interface thread.
#pragma once

#include <QTimer>
#include <functional>

namespace rudavi {

class IntervalTimer {
public:
    virtual ~IntervalTimer() = default;
    virtual void SetInterval(int ms) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    std::function<void()> OnTimer;
};

// The production timer on a QTimer.
class QtIntervalTimer : public IntervalTimer {
public:
    explicit QtIntervalTimer(int intervalMs) {
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (OnTimer) OnTimer();
        });
    }
    void SetInterval(int ms) override { timer_.setInterval(ms); }
    int Interval() const override { return timer_.interval(); }
    void SetEnabled(bool enabled) override { enabled ? timer_.start() : timer_.stop(); }
    bool Enabled() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace rudavi
