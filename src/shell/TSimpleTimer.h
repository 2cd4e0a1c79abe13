// TSimpleTimer: a light timer that needs no window and no owner; the tray icon runs its icon cycle on
// one. Built on a QTimer of the thread that creates it (the user-interface thread): Qt's event loop
// takes the place of the hidden window that received the system's timer messages, so no window is
// shared or counted. The count of running timers is kept for the process, as before.
#pragma once

#include <QTimer>

#include <cstdint>
#include <functional>

namespace rudavi {

class TSimpleTimer {
public:
    using TimerEvent = std::function<void(TSimpleTimer& sender)>;

    // Interval 1000 ms, no event, inactive.
    TSimpleTimer();
    TSimpleTimer(uint32_t interval, TimerEvent onTimer);
    ~TSimpleTimer();
    TSimpleTimer(const TSimpleTimer&) = delete;
    TSimpleTimer& operator=(const TSimpleTimer&) = delete;

    // False, and nothing runs, when the interval is 0. A running timer starts again from now.
    bool Start();
    // Stops the ticking; `clear` also marks the timer inactive. False when it was not ticking.
    bool Stop(bool clear);

    bool Active() const { return active_; }
    uint32_t Interval() const { return interval_; }
    // A running timer takes a new non-zero interval at once; 0 stops the ticking but leaves the timer
    // marked active.
    void SetInterval(uint32_t interval);
    // A one-shot timer is stopped (and marked inactive) before its event runs.
    void SetOneShot(bool oneShot) { oneShot_ = oneShot; }
    // Without an event a running timer stops ticking.
    void SetOnTimer(TimerEvent onTimer);

    // Timers of the process now ticking.
    static int RunningCount();

private:
    void Tick();

    QTimer timer_;
    bool active_ = false;
    uint32_t interval_ = 1000;
    bool oneShot_ = false;
    TimerEvent onTimer_;
};

} // namespace rudavi
