#include "link/QtReplyTimer.h"

#include <algorithm>

namespace rudavi {

QtReplyTimer::QtReplyTimer(std::function<void()> onTimeout) {
    timer_.setInterval(kReplyMs);
    // A coarse timer may fire 5 % early, which at 1500 ms is about the time of a short frame at 1200 bit/s.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, std::move(onTimeout));
}

void QtReplyTimer::EnableAfter(int lineMs) {
    timer_.start(kReplyMs + std::max(lineMs, 0));
}
void QtReplyTimer::EnablePause(int ms) {
    timer_.start(std::max(ms, 0));
}
void QtReplyTimer::Disable() {
    timer_.stop();
}
bool QtReplyTimer::IsEnabled() const {
    return timer_.isActive();
}

} // namespace rudavi
