// The billing's one way of running work off the window's thread: what the work raises comes back from
// Finish, its end is told exactly once whenever the window asks to be told, a cancel reaches the work and
// a job let go unfinished cancels and waits for it, and what the work tells reaches the window in order,
// on the window's thread, after a wake from the job's.
#include "billing/BackgroundJob.h"
#include "db/EDatabaseError.h"
#include "support/Wait.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;

// A gate the test opens for the work (or the work for the test), so that each side waits for the other's
// step rather than for a time; false when it was never opened within a generous bound, so that a broken
// job fails the test instead of holding it up.
class Gate {
public:
    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    bool Wait() {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, std::chrono::minutes(1), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Waits on the work's side until the job is cancelled; false when no cancel came within a generous
// bound, so that a broken job fails the test instead of holding it up.
bool WaitForCancel(const BackgroundJob& job) {
    for (int i = 0; i < 20000 && !job.Cancelled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return job.Cancelled();
}

TEST(BackgroundJobTest, TheWorksErrorComesBackFromFinishAndAWholeWorkRaisesNothing) {
    BackgroundJob failing([](BackgroundJob& job) {
        job.SetProgress(400);
        throw EDatabaseError(QStringLiteral("database disk image is malformed"));
    });
    try {
        failing.Finish();
        ADD_FAILURE() << "the work's error was lost";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "database disk image is malformed");
    }
    EXPECT_TRUE(failing.Ended());
    EXPECT_EQ(failing.Progress(), 400);
    // Asked again, it raises the same error again.
    EXPECT_THROW(failing.Finish(), EDatabaseError);

    // An error of any kind, not only the database's.
    BackgroundJob other([](BackgroundJob&) { throw std::runtime_error("out of room"); });
    EXPECT_THROW(other.Finish(), std::runtime_error);

    bool ran = false;
    BackgroundJob whole([&ran](BackgroundJob& job) {
        ran = true;
        job.SetProgress(1000);
    });
    EXPECT_NO_THROW(whole.Finish());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(whole.Ended());
    EXPECT_EQ(whole.Progress(), 1000);
}

// Asked before the end, the job's thread tells it when the work ends; asked after, the caller is told at
// once. Either way once, and never again, the job's life long.
TEST(BackgroundJobTest, TheEndIsToldOnceWhetherAskedBeforeOrAfterIt) {
    const std::thread::id window = std::this_thread::get_id();
    {
        Gate asked;
        std::atomic<int> told{0};
        std::atomic<bool> endedWhenTold{false};
        std::atomic<bool> onTheJobsThread{false};
        auto job = std::make_unique<BackgroundJob>([&asked](BackgroundJob&) { asked.Wait(); });
        BackgroundJob* seen = job.get();
        job->WhenEnded([&, seen] {
            ++told;
            endedWhenTold = seen->Ended();
            onTheJobsThread = std::this_thread::get_id() != window;
        });
        EXPECT_FALSE(job->Ended());
        EXPECT_EQ(told, 0) << "told before the work ended";
        asked.Open();
        job->Finish();
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(endedWhenTold);
        EXPECT_TRUE(onTheJobsThread);
        job->Finish();
        job.reset();
        EXPECT_EQ(told, 1);
    }
    {
        int told = 0;
        std::thread::id toldOn;
        auto job = std::make_unique<BackgroundJob>([](BackgroundJob&) {});
        job->Finish();
        job->WhenEnded([&] {
            ++told;
            toldOn = std::this_thread::get_id();
        });
        EXPECT_EQ(told, 1) << "an ended job tells at once";
        EXPECT_EQ(toldOn, window);
        job.reset();
        EXPECT_EQ(told, 1);
    }
    {
        // A work that fails ends too, and is told so.
        std::atomic<int> told{0};
        Gate asked;
        BackgroundJob job([&asked](BackgroundJob&) {
            asked.Wait();
            throw std::runtime_error("broken");
        });
        job.WhenEnded([&told] { ++told; });
        asked.Open();
        EXPECT_THROW(job.Finish(), std::runtime_error);
        EXPECT_EQ(told, 1);
    }
}

TEST(BackgroundJobTest, TheWorkSeesTheCancelAndAJobLetGoUnfinishedCancelsAndWaitsForIt) {
    {
        Gate started;
        std::atomic<bool> sawCancel{false};
        BackgroundJob job([&](BackgroundJob& self) {
            started.Open();
            sawCancel = WaitForCancel(self);
        });
        ASSERT_TRUE(started.Wait());
        EXPECT_FALSE(job.Cancelled());
        job.Cancel();
        EXPECT_TRUE(job.Cancelled());
        job.Finish();
        EXPECT_TRUE(sawCancel);
        EXPECT_TRUE(job.Ended());
    }
    {
        Gate started;
        std::atomic<bool> sawCancel{false};
        std::atomic<bool> left{false};
        std::atomic<int> told{0};
        auto job = std::make_unique<BackgroundJob>([&](BackgroundJob& self) {
            started.Open();
            sawCancel = WaitForCancel(self);
            // A last step after the cancel: the job's end waits for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            left = true;
        });
        job->WhenEnded([&told] { ++told; });
        ASSERT_TRUE(started.Wait());
        EXPECT_FALSE(job->Ended());
        job.reset();
        EXPECT_TRUE(sawCancel) << "let go unfinished, the job did not cancel its work";
        EXPECT_TRUE(left) << "the job went before its work had ended";
        EXPECT_EQ(told, 1);
    }
    {
        // Let go once ended, a job cancels nothing; it only waits for its thread.
        std::atomic<bool> cancelledAtTheEnd{true};
        Gate ended;
        auto job = std::make_unique<BackgroundJob>(
            [&](BackgroundJob& self) { cancelledAtTheEnd = self.Cancelled(); });
        job->WhenEnded([&ended] { ended.Open(); });
        ASSERT_TRUE(ended.Wait());
        ASSERT_TRUE(job->Ended());
        EXPECT_FALSE(job->Cancelled());
        job.reset();
        EXPECT_FALSE(cancelledAtTheEnd);
    }
}

// The work tells news from its thread; each wakes the window from there, and the window runs them on its
// own thread, in the order told, each once, as many turns as it takes them.
TEST(BackgroundJobTest, NewsToldByTheWorkRunOnTheWindowsThreadInOrderAfterAWake) {
    const std::thread::id window = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    bool wokenOffTheWindow = true;
    Gate firstTaken;
    std::vector<int> ran;
    bool allOnTheWindow = true;
    const auto news = [&](int n) {
        return [&, n] {
            ran.push_back(n);
            allOnTheWindow = allOnTheWindow && std::this_thread::get_id() == window;
        };
    };
    BackgroundJob job(
        [&](BackgroundJob& self) {
            self.Tell(news(1));
            firstTaken.Wait();
            self.Tell(news(2));
            self.Tell(news(3));
            self.Tell(news(4));
        },
        [&] {
            const std::lock_guard lock(mutex);
            ++wakes;
            wokenOffTheWindow = wokenOffTheWindow && std::this_thread::get_id() != window;
            woken.notify_all();
        });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(woken.wait_for(lock, std::chrono::minutes(1), [&] { return wakes >= 1; }))
            << "the news told woke nobody";
    }
    job.RunNews();
    EXPECT_THAT(ran, ElementsAre(1));
    firstTaken.Open();
    job.Finish();
    job.RunNews();
    job.RunNews();
    EXPECT_THAT(ran, ElementsAre(1, 2, 3, 4));
    EXPECT_TRUE(allOnTheWindow);
    const std::lock_guard lock(mutex);
    EXPECT_EQ(wakes, 4);
    EXPECT_TRUE(wokenOffTheWindow);
}

// As the windows use it: the wake is a queued call to the window's event loop, which takes the news.
TEST(BackgroundJobTest, AQueuedWakeBringsTheNewsToTheWindowsEventLoop) {
    QObject window;
    std::vector<QString> shown;
    std::unique_ptr<BackgroundJob> job;
    job = std::make_unique<BackgroundJob>(
        [&shown](BackgroundJob& self) {
            for (const char* part : {"first screen", "whole month"}) {
                const QString text = QString::fromLatin1(part);
                self.Tell([&shown, text] { shown.push_back(text); });
            }
        },
        [&window, &job] {
            QMetaObject::invokeMethod(
                &window, [&job] { job->RunNews(); }, Qt::QueuedConnection);
        });
    ASSERT_TRUE(WaitUntil([&] { return shown.size() == 2; }, 60000));
    EXPECT_THAT(shown, ElementsAre("first screen", "whole month"));
    job->Finish();
    // The wakes still queued find nothing more.
    ASSERT_TRUE(RunQueuedCalls(60000));
    EXPECT_EQ(shown.size(), 2u);
}

// News the window has not taken go with the job, never run; a news may let its own job go, and the
// news taken with it still run.
TEST(BackgroundJobTest, NewsNotTakenGoWithTheJobAndANewsMayLetItsJobGo) {
    auto token = std::make_shared<int>(0);
    bool ran = false;
    {
        BackgroundJob job([&](BackgroundJob& self) { self.Tell([&ran, token] { ran = true; }); });
        job.Finish();
        EXPECT_GT(token.use_count(), 1) << "the news is held by the job";
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(token.use_count(), 1) << "a news not taken outlived its job";

    std::vector<int> order;
    std::unique_ptr<BackgroundJob> job = std::make_unique<BackgroundJob>([&](BackgroundJob& self) {
        self.Tell([&] {
            order.push_back(1);
            job.reset();
        });
        self.Tell([&] { order.push_back(2); });
    });
    job->Finish();
    job->RunNews();
    EXPECT_TRUE(job == nullptr);
    EXPECT_THAT(order, ElementsAre(1, 2));
}

} // namespace
} // namespace rudavi::test
