#include "link/QtReplyTimer.h"

namespace rudavi {

QtReplyTimer::QtReplyTimer(std::function<void()> onTimeout) {
    timer_.setInterval(kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, std::move(onTimeout));
}

void QtReplyTimer::Enable() { timer_.start(); }
void QtReplyTimer::Disable() { timer_.stop(); }
bool QtReplyTimer::IsEnabled() const { return timer_.isActive(); }

} // namespace rudavi
