// An interval timer that the test fires by hand.
#pragma once

#include "link/IntervalTimer.h"

namespace rudavi::test {

class ManualIntervalTimer : public IntervalTimer {
public:
    void SetInterval(int ms) override { interval = ms; }
    int Interval() const override { return interval; }
    void SetEnabled(bool value) override { enabled = value; }
    bool Enabled() const override { return enabled; }
    // One tick, as the real timer would give it while enabled.
    void Fire() {
        if (enabled && OnTimer) OnTimer();
    }
    int interval = 0;
    bool enabled = false;
};

} // namespace rudavi::test
