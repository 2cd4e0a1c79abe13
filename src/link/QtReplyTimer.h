#pragma once
// The reply timer on a QTimer: the window's length, then every kReplyMs until disabled. `onTimeout` runs on
// the UI thread.
#include "link/ReplyTimer.h"

#include <QTimer>
#include <functional>

namespace rudavi {

class QtReplyTimer : public ReplyTimer {
public:
    static constexpr int kIntervalMs = kReplyMs;

    explicit QtReplyTimer(std::function<void()> onTimeout);
    void EnableAfter(int lineMs) override;
    void Disable() override;
    bool IsEnabled() const override;
    // The length of the window running now.
    int IntervalMs() const { return timer_.interval(); }

private:
    QTimer timer_;
};

} // namespace rudavi
