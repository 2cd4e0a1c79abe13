// BackgroundJob: one piece of call accounting's work whose size the outside world sets (a month of a
// busy year copied, a backlog of held call records stored) run on a thread of its own, so that the
// window is drawn and the exchange answered meanwhile. The one way the billing runs work off the
// window's thread: the work is a function handed the job, which it asks whether it was cancelled and
// tells how far it is; what it raises is the job's error, given back by Finish; its end is told once
// (WhenEnded), from the job's thread, to a function that only hands the news on to the window (a queued
// call), so that the window learns of it when it comes rather than at its next look. A work that has
// more to hand over before its end (a long month's first screen) tells it as news (Tell): a function
// queued under the job's lock, the window woken by the job's wake function, and the news run on the
// window's thread when it takes them (RunNews), in the order told. What the job itself shares between
// the work and the window: progress and cancel as atomics, the news and the end under the job's one
// lock; a user whose work shares more with the window keeps that to itself (the billing files' checks
// their queue under their own lock, the billing list its count of calls read as an atomic).
//
// Its users: the chooser's copy of a month (BillingTableCopy), the held call records stored a run at a
// time (CallAccountingService::StoreHeldCallRecords), the billing list's reading of a long month
// (TBilhetagem), the call totals of the calls view and the date filter's chart (CallStatisticsBuild),
// the saved list's last step, its sync to the disk (ListPrintSave), and the reading of
// the billing files' pages (BillingFileChecks).
//
// Made, asked and destroyed on the user-interface thread; destroyed, it cancels the work when it has not
// ended and waits for it, and news not taken by then go with it.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rudavi {

class BackgroundJob {
public:
    using Work = std::function<void(BackgroundJob& job)>;

    // Starts `work` on the job's thread. `wake`, when given, is called on the job's thread each time the
    // work tells news; it only hands the call on to the window's thread (a queued call), where the window
    // runs RunNews. Given here, before the work starts, so that no news comes before it.
    explicit BackgroundJob(Work work, std::function<void()> wake = {});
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

    // For the work, on the job's thread: `news` is run later on the window's thread, by RunNews; what it
    // captures is handed over with it, and the work keeps no reference to it.
    void Tell(std::function<void()> news);
    // For the window, on its thread: the news told so far run, in the order told. They are taken out of
    // the job before the first runs, and the job is not touched after, so that a news may let the job
    // go (a box it shows runs the event loop, where the window may drop the work); the news taken with
    // it still run.
    void RunNews();

private:
    void Run();

    const Work work_;
    const std::function<void()> wake_;
    std::atomic<int> progress_{0};
    std::atomic<bool> ended_{false};
    std::atomic<bool> cancel_{false};
    std::exception_ptr error_;
    std::mutex mutex_; // the news, the end and who is told of it
    std::vector<std::function<void()>> news_;
    std::function<void()> told_;
    std::thread thread_; // last: started once everything above is made
};

} // namespace rudavi
