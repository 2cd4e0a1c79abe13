#pragma once
// The reply timer on a QTimer: it ticks once the window (the frame's line time and kReplyMs) has passed;
// the main window's handler stops it before the link hears of the time-out. `onTimeout` runs on the UI
// thread.
#include "link/ReplyTimer.h"

#include <QTimer>
#include <functional>

namespace rudavi {

class QtReplyTimer : public ReplyTimer {
public:
    explicit QtReplyTimer(std::function<void()> onTimeout);
    void EnableAfter(int lineMs) override;
    void EnablePause(int ms) override;
    void Disable() override;
    bool IsEnabled() const override;

private:
    QTimer timer_;
};

} // namespace rudavi
