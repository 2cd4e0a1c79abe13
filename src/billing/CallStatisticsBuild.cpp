#include "billing/CallStatisticsBuild.h"

#include "billing/BackgroundJob.h"
#include "billing/BillingWindowHost.h"
#include "widgets/WaitCursor.h"

#include <QObject>
#include <QTimer>

namespace rudavi {

CallStatisticsBuild::CallStatisticsBuild(BillingWindowHost& host, Told told)
    : told_(std::move(told)), builder_(host.WorkingCopy(), host.BillingQuery(), host.MainDatabase()) {}

CallStatisticsBuild::~CallStatisticsBuild() {
    if (!job_) return;
    job_->Cancel();
    builder_.Interrupt();
    // Waited for; what it built goes with it.
    job_.reset();
}

std::unique_ptr<CallStatisticsBuild> CallStatisticsBuild::Start(BillingWindowHost& host, qint64 atOnce,
                                                                Told told) {
    std::unique_ptr<CallStatisticsBuild> build(new CallStatisticsBuild(host, std::move(told)));
    CallStatisticsBuild& b = *build;
    try {
        WaitCursor wait;
        b.builder_.Begin();
        if (b.builder_.ExpectedCalls() <= atOnce) {
            Built built;
            built.rows = b.builder_.Count(&built.total);
            b.builder_.End();
            b.told_(built, nullptr);
            return build;
        }
    } catch (const std::exception& error) {
        b.builder_.End();
        Built none;
        b.told_(none, &error);
        return build;
    }
    // A long month: counted on a job of its own. The work touches only the builder and what it built.
    b.job_ = std::make_unique<BackgroundJob>([&b](BackgroundJob& job) {
        try {
            b.built_.rows = b.builder_.Count(&b.built_.total, [&job] { return job.Cancelled(); });
        } catch (...) {
            b.built_ = {};
            b.error_ = std::current_exception();
        }
    });
    // Taken on the window's thread, from its event loop, once the job has ended. The end may let this
    // build go (the window drops it in what it does with the news), the timer with it: Qt allows a timer
    // to go in its own timeout, and nothing of this object is touched after the news.
    b.endLook_ = std::make_unique<QTimer>();
    b.endLook_->setInterval(kEndLookMs);
    QObject::connect(b.endLook_.get(), &QTimer::timeout, [&b] { b.TakeEnd(); });
    b.endLook_->start();
    return build;
}

void CallStatisticsBuild::Finish() {
    if (!job_) return;
    WaitCursor wait;
    job_->Finish();
    TakeEnd();
}

void CallStatisticsBuild::TakeEnd() {
    // A hand-over left by a build already taken (Finish) finds nothing more to do.
    if (!job_ || !job_->Ended()) return;
    job_.reset();
    if (endLook_) endLook_->stop();
    builder_.End();
    // The window may let this build go in what it does with the news (a box runs the event loop): the
    // news are taken out first, and nothing of this object is touched after.
    const Told told = told_;
    Built built = std::move(built_);
    const std::exception_ptr error = error_;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        Built none;
        told(none, &failure);
        return;
    }
    told(built, nullptr);
}

} // namespace rudavi
