// The timer of a notice window: once enabled it fires OnTimer every interval until disabled. Behind an
// interface so that tests fire it by hand instead of waiting for five or six seconds. User-interface
// thread.
#pragma once

#include <QTimer>
#include <functional>

namespace rudavi {

class NoticeTimer {
public:
    virtual ~NoticeTimer() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual int Interval() const = 0;
    std::function<void()> OnTimer;
};

// The production timer on a QTimer.
class QtNoticeTimer : public NoticeTimer {
public:
    explicit QtNoticeTimer(int intervalMs) {
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (OnTimer) OnTimer();
        });
    }
    void SetEnabled(bool enabled) override { enabled ? timer_.start() : timer_.stop(); }
    bool Enabled() const override { return timer_.isActive(); }
    int Interval() const override { return timer_.interval(); }

private:
    QTimer timer_;
};

} // namespace rudavi
