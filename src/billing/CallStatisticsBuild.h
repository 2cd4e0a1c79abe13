// CallStatisticsBuild: the call statistics (TGeraLig) of the billing query built for a window - the calls
// view's grid, the date filter's chart - without holding the window: a month of a busy year takes a few
// hundred milliseconds to count, and is counted on a BackgroundJob while the window is drawn and answers;
// a month of few calls is counted at once, where a thread would cost more than the count. The builder is
// begun on the window's thread (the databases connected, the statement prepared, the names read whole),
// and only its count runs on the job's thread, which alone uses the working copy meanwhile. Its end is
// looked for from the window's event loop (the job's ended flag, an atomic set after the work's last
// write, so that what it built is seen whole; nothing is handed across threads through Qt's event queue,
// whose locking the thread checker cannot see) and told once, with the rows and the total, or with the
// database's error; never part of the rows.
//
// Owned by the window that shows the rows; made, asked and destroyed on the user-interface thread.
// Destroyed while counting, it breaks the count off and waits for it, and tells nothing.
#pragma once

#include "billing/TGeraLig.h"

#include <QTimer>
#include <exception>
#include <functional>
#include <memory>

namespace rudavi {

class BackgroundJob;
class BillingWindowHost;

class CallStatisticsBuild {
public:
    struct Built {
        CallStatistics rows;
        CallTotal total;
    };
    // The rows and the total, or (`error` not null) the error that ended the build, with nothing built.
    using Told = std::function<void(Built& built, const std::exception* error)>;

    // Begins the statistics of the host's billing query. A working copy of at most `atOnce` calls is
    // counted now and `told` before Start returns; a longer one on the job, `told` from the event loop.
    // The end of a long one is looked for every kEndLookMs while the build lives.
    static std::unique_ptr<CallStatisticsBuild> Start(BillingWindowHost& host, qint64 atOnce, Told told);
    static constexpr int kEndLookMs = 10;
    ~CallStatisticsBuild();
    CallStatisticsBuild(const CallStatisticsBuild&) = delete;
    CallStatisticsBuild& operator=(const CallStatisticsBuild&) = delete;

    // True while counting on the job, until the end is told.
    bool Running() const { return job_ != nullptr; }
    // Waits for the count now, and tells its end (tests).
    void Finish();

private:
    CallStatisticsBuild(BillingWindowHost& host, Told told);
    void TakeEnd();

    Told told_;
    TGeraLig builder_;
    // The job's rows or error, written by its work and read once it has been waited for.
    Built built_;
    std::exception_ptr error_;
    std::unique_ptr<BackgroundJob> job_;
    // Looks for the job's end on the window's thread; it goes with this object, and no look outlives it.
    std::unique_ptr<QTimer> endLook_;
};

} // namespace rudavi
