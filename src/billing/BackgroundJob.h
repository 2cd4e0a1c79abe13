// BackgroundJob: one piece of call accounting's work whose size the outside world sets (a month of a
// busy year copied, a backlog of held call records stored) run on a thread of its own, so that the
// window is drawn and the exchange answered meanwhile. The one way the billing runs work off the
// window's thread: the work is a function handed the job, which it asks whether it was cancelled and
// tells how far it is; what it raises is the job's error, given back by Finish; its end is told once
// (WhenEnded), from the job's thread, to a function that only hands the news on to the window (a queued
// call), so that the window learns of it when it comes rather than at its next look. Everything the
// work shares with the window goes through the job: progress and cancel as atomics, the end under the
// job's one lock.
//
// Made, asked and destroyed on the user-interface thread; destroyed, it cancels the work when it has not
// ended and waits for it.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace rudavi {

class BackgroundJob {
public:
    using Work = std::function<void(BackgroundJob& job)>;

    // Starts `work` on the job's thread.
    explicit BackgroundJob(Work work);
    // Cancelled when not ended yet, and waited for.
    virtual ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // The share of the work done, in thousandths, as the work last told it.
    int Progress() const { return progress_; }
    // For the work: how far it is.
    void SetProgress(int thousandths) { progress_ = thousandths; }
    bool Ended() const { return ended_; }
    // Asks the work to stop; it looks at Cancelled() between its steps and ends soon after.
    void Cancel() { cancel_ = true; }
    bool Cancelled() const { return cancel_; }
    // Waits for the end; then raises what the work raised, if anything.
    void Finish();
    // `told` is called once, when the work has ended: on the job's thread, or at once on the caller's
    // when it has already.
    void WhenEnded(std::function<void()> told);

private:
    void Run();

    const Work work_;
    std::atomic<int> progress_{0};
    std::atomic<bool> ended_{false};
    std::atomic<bool> cancel_{false};
    std::exception_ptr error_;
    std::mutex mutex_; // the end and who is told of it
    std::function<void()> told_;
    std::thread thread_; // last: started once everything above is made
};

} // namespace rudavi
