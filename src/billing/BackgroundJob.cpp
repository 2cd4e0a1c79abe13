/*
 * Runs the work on a thread started last in construction. Run records any exception for Finish to
 * rethrow, then marks the end and takes the stored end callback under the mutex, so exactly one of
 * Run and WhenEnded fires it. News are queued under the same mutex and swapped out whole by
 * RunNews.
 */
#include "billing/BackgroundJob.h"

namespace rudavi {

BackgroundJob::BackgroundJob(Work work, std::function<void()> wake)
    : work_(std::move(work)), wake_(std::move(wake)), thread_([this] { Run(); }) {}

BackgroundJob::~BackgroundJob() {
    if (!ended_) Cancel();
    if (thread_.joinable()) thread_.join();
}

void BackgroundJob::Finish() {
    if (thread_.joinable()) thread_.join();
    if (error_) std::rethrow_exception(error_);
}

void BackgroundJob::WhenEnded(std::function<void()> told) {
    {
        const std::lock_guard lock(mutex_);
        if (!ended_) {
            told_ = std::move(told);
            return;
        }
    }
    // Called outside the lock, on the caller's thread, because the work has already ended.
    told();
}

void BackgroundJob::Tell(std::function<void()> news) {
    {
        const std::lock_guard lock(mutex_);
        news_.push_back(std::move(news));
    }
    // Outside the lock: the window may be taking earlier news meanwhile.
    if (wake_) wake_();
}

void BackgroundJob::RunNews() {
    std::vector<std::function<void()>> news;
    {
        const std::lock_guard lock(mutex_);
        news.swap(news_);
    }
    for (const std::function<void()>& told : news) told();
}

void BackgroundJob::Run() {
    try {
        work_(*this);
    } catch (...) {
        error_ = std::current_exception();
    }
    std::function<void()> told;
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        told = std::move(told_);
    }
    if (told) told();
}

} // namespace rudavi
