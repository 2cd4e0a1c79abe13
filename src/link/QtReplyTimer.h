#pragma once
// The reply timer on a QTimer: 1500 ms, repeating until disabled. `onTimeout` runs on the UI thread.
#include "link/ReplyTimer.h"

#include <QTimer>
#include <functional>

namespace rudavi {

class QtReplyTimer : public ReplyTimer {
public:
    static constexpr int kIntervalMs = 1500;

    explicit QtReplyTimer(std::function<void()> onTimeout);
    void Enable() override;
    void Disable() override;
    bool IsEnabled() const override;

private:
    QTimer timer_;
};

} // namespace rudavi
