/*
 * Detects a peer that went quiet, using a replaceable interval timer set to the bound. Heard
 * optionally samples the progress count and re-enables the timer. Tick treats a moved count as
 * activity and keeps waiting, and otherwise stops and calls silent.
 */
#include "network/PeerSilenceWatch.h"

#include <utility>

namespace rudavi {

PeerSilenceWatch::PeerSilenceWatch(int boundMs, std::function<void()> silent,
                                   std::function<qint64()> progress)
    : boundMs_(boundMs), silent_(std::move(silent)), progress_(std::move(progress)) {
    UseTimer(std::make_unique<QtIntervalTimer>(boundMs));
}

void PeerSilenceWatch::UseTimer(std::unique_ptr<IntervalTimer> timer) {
    // The new timer inherits whether the old one was running. The old one is disabled and unhooked
    // so it cannot tick into this watch.
    const bool running = timer_ && timer_->Enabled();
    if (timer_) {
        timer_->SetEnabled(false);
        timer_->OnTimer = nullptr;
    }
    timer_ = std::move(timer);
    timer_->SetInterval(boundMs_);
    timer_->OnTimer = [this] { Tick(); };
    timer_->SetEnabled(running);
}

void PeerSilenceWatch::Heard() {
    if (progress_) lastProgress_ = progress_();
    // A running timer enabled again counts its interval from now.
    timer_->SetEnabled(true);
}

void PeerSilenceWatch::Stop() {
    timer_->SetEnabled(false);
}

void PeerSilenceWatch::Tick() {
    if (progress_) {
        const qint64 now = progress_();
        // The bound in which progress moved does not count as silence. The new value becomes the
        // baseline for the next tick, and the timer stays enabled.
        if (now != lastProgress_) {
            lastProgress_ = now;
            return;
        }
    }
    // Stopping before the callback means the owner finds the watch already stopped and may call
    // Heard again from inside silent.
    Stop();
    silent_();
}

} // namespace rudavi
