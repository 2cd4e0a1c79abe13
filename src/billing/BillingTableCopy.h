// BillingTableCopy: the chooser's copy of one month's table into the working copy, made on a thread of
// its own so that the window is drawn and answers while a month of a busy year is copied and indexed
// (a quarter of a million calls takes most of a second); the chooser shows its progress and can break it
// off. The thread has its own connections to the billing file and to the new copy: the capture's
// components stay the capture's, and it goes on storing records (held in the link's spool while the
// copy reads the file, see CallRecordCapture::HoldBillingFiles). Made, asked and destroyed on the
// user-interface thread.
#pragma once

#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace rudavi {

class BillingTableCopy {
public:
    // Starts copying table `table` of the billing file `source` into the new database file `copy` (which
    // must not exist) as `kWorkingTable`, with all its fields and their declared types and the index by
    // date its billing file has.
    static std::unique_ptr<BillingTableCopy> OfMonth(QString source, QString table, QString copy);
    // Starts `work` on the copy's thread: what it raises is the copy's error, and then the file `made`,
    // when named, is removed (a copy that is not whole is no copy). The work looks at Cancelled().
    explicit BillingTableCopy(std::function<void(BillingTableCopy& copy)> work, QString made = {});
    // Broken off and waited for when not ended yet; a copy not whole is removed.
    ~BillingTableCopy();
    BillingTableCopy(const BillingTableCopy&) = delete;
    BillingTableCopy& operator=(const BillingTableCopy&) = delete;

    // The share of the work done, in thousandths (an estimate while it runs; 1000 once ended well).
    int Progress() const { return progress_; }
    bool Ended() const { return ended_; }
    // Breaks the copy off; it ends soon after, with nothing made.
    void Cancel();
    bool Cancelled() const { return cancel_; }
    // Until it has ended; then nothing when the copy is whole, else the database's error raised (a copy
    // broken off raises too).
    void Finish();
    // `told` is called once, when the copy has ended: on the copy's thread, or at once on the caller's
    // when it has already. It only hands the news on (a queued call to the window's thread), so that the
    // window learns of the end when it comes rather than at its next look.
    void WhenEnded(std::function<void()> told);

private:
    void Run();
    void CopyTable(const QString& sourceFile, const QString& monthTable, const QString& copyFile);
    // The engine's progress calls: the work done counted, and the copy broken off when cancelled.
    static int OnProgress(void* self);

    const std::function<void(BillingTableCopy&)> work_;
    const QString made_;
    std::atomic<int> progress_{0};
    std::atomic<bool> ended_{false};
    std::atomic<bool> cancel_{false};
    // The engine's steps expected in the step being done, those done, and the share of the whole it
    // stands for.
    double stepsExpected_ = 1;
    double stepsDone_ = 0;
    int shareFrom_ = 0, shareTo_ = 0;
    std::exception_ptr error_;
    std::mutex toldMutex_;
    std::function<void()> told_;
    std::thread thread_;
};

} // namespace rudavi
