#pragma once
// A disk that fails one step of a whole-file write as the system call would - a full disk, a lost
// device, a folder that takes no new file - or holds that step as a slow disk does, and otherwise passes
// every step to the steps below it (the real disk unless another FaultyFileSteps is given, so that two
// faults nest: the one a writer is given meets its steps first). Because the steps fail by their
// error numbers, not by the rights on the folder, the failures happen the same way when the tests run
// as root, who may write anywhere.
//
// A writer may take its steps on a thread of its own (a save that syncs its file on a job): the fault
// and its counts are kept under a lock, and a hold runs on the thread that takes the step.
#include "settings/FileSteps.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace rudavi::test {

class FaultyFileSteps final : public FileSteps {
public:
    // One per function of FileSteps.
    enum class Step {
        Create,      // the temporary file cannot be created
        Write,       // the disk fills after `afterBytes` bytes of the file
        SetMode,     // the file's mode cannot be set
        Flush,       // the file's bytes cannot be flushed to the disk
        Close,       // the file's close reports an error
        Status,      // the final name cannot be looked at
        Rename,      // the temporary file cannot take the final name (replacing)
        Link,        // the temporary file cannot take the final name (never replacing)
        Remove,      // the temporary file cannot be removed
        FlushFolder, // the folder's entries cannot be flushed to the disk
    };

    // Fails nothing until Fail or Hold.
    explicit FaultyFileSteps(FileSteps& next = RealFileSteps()) : next_(next) {}
    FaultyFileSteps(Step step, qint64 afterBytes = 0, int error = ENOSPC, FileSteps& next = RealFileSteps())
        : next_(next) {
        Fail(step, afterBytes, error);
    }
    FaultyFileSteps(Step step, std::function<void()> held, FileSteps& next = RealFileSteps()) : next_(next) {
        Hold(step, std::move(held));
    }
    FaultyFileSteps(const FaultyFileSteps&) = delete;
    FaultyFileSteps& operator=(const FaultyFileSteps&) = delete;

    // From now on `step` fails with `error`. Step::Write first takes `afterBytes` bytes of each file
    // (counted from its creation), as a disk that fills takes a short write and then refuses. The hits
    // are counted from here.
    void Fail(Step step, qint64 afterBytes = 0, int error = ENOSPC) {
        const std::lock_guard lock(mutex_);
        fault_ = Fault{step, afterBytes, error, {}};
        hits_ = 0;
    }
    // No failure: a slow disk instead. `held` is called when the step is reached, on the thread that
    // takes it, and the step goes on as usual once it returns.
    void Hold(Step step, std::function<void()> held) {
        const std::lock_guard lock(mutex_);
        fault_ = Fault{step, 0, 0, std::move(held)};
        hits_ = 0;
    }
    // Every step passes again.
    void Heal() {
        const std::lock_guard lock(mutex_);
        fault_.reset();
    }
    // How many times a step has failed (or been held) since the last Fail or Hold.
    int Hits() const {
        const std::lock_guard lock(mutex_);
        return hits_;
    }

    int CreateTemporary(char* nameTemplate) override {
        const int fd = Take(Step::Create, [&] { return next_.CreateTemporary(nameTemplate); });
        if (fd >= 0) {
            const std::lock_guard lock(mutex_);
            written_[fd] = 0;
        }
        return fd;
    }
    ssize_t Write(int fd, const char* bytes, size_t size) override {
        const Met met = Meet(Step::Write, fd);
        if (met.error) return Refuse(*met.error);
        const size_t taken = met.room < 0 ? size : std::min(size, static_cast<size_t>(met.room));
        const ssize_t n = next_.Write(fd, bytes, taken);
        if (n > 0) {
            const std::lock_guard lock(mutex_);
            written_[fd] += n;
        }
        return n;
    }
    int SetMode(int fd, mode_t mode) override {
        return Take(Step::SetMode, [&] { return next_.SetMode(fd, mode); });
    }
    int Flush(int fd) override {
        return Take(Step::Flush, [&] { return next_.Flush(fd); });
    }
    int Close(int fd) override {
        {
            const std::lock_guard lock(mutex_);
            written_.erase(fd);
        }
        const Met met = Meet(Step::Close);
        // Like close(2), a close that reports an error has still given the descriptor up.
        const int closed = next_.Close(fd);
        return met.error ? Refuse(*met.error) : closed;
    }
    int Status(const char* path, struct stat* st) override {
        return Take(Step::Status, [&] { return next_.Status(path, st); });
    }
    int Rename(const char* from, const char* to) override {
        return Take(Step::Rename, [&] { return next_.Rename(from, to); });
    }
    int Link(const char* from, const char* to) override {
        return Take(Step::Link, [&] { return next_.Link(from, to); });
    }
    int Remove(const char* path) override {
        return Take(Step::Remove, [&] { return next_.Remove(path); });
    }
    int FlushFolder(const char* folder) override {
        return Take(Step::FlushFolder, [&] { return next_.FlushFolder(folder); });
    }

private:
    struct Fault {
        Step step;
        qint64 afterBytes;
        int error;
        std::function<void()> held;
    };
    // What a step meets here: the error it fails with (none: it goes on), and for a write the bytes the
    // disk still takes (-1: no limit).
    struct Met {
        std::optional<int> error;
        qint64 room = -1;
    };

    // A failure is counted as a hit. A held step is counted and waited out here, outside the lock (the
    // hold may take as long as it likes, and other threads go on meanwhile), and then goes on.
    Met Meet(Step step, int fd = -1) {
        std::function<void()> held;
        {
            const std::lock_guard lock(mutex_);
            if (!fault_ || fault_->step != step) return {};
            if (!fault_->held && step == Step::Write) {
                const qint64 room = std::max<qint64>(0, fault_->afterBytes - written_[fd]);
                if (room > 0) return {.room = room};
            }
            ++hits_;
            if (!fault_->held) return {.error = fault_->error};
            held = fault_->held;
        }
        held();
        return {};
    }
    // The step, unless it fails here: then -1 with errno set, as its system call fails.
    template <typename Call> auto Take(Step step, Call call) -> decltype(call()) {
        if (const Met met = Meet(step); met.error) return Refuse(*met.error);
        return call();
    }
    static int Refuse(int error) {
        errno = error;
        return -1;
    }

    FileSteps& next_;
    mutable std::mutex mutex_;
    std::optional<Fault> fault_;
    int hits_ = 0;
    // The bytes taken of each file open for writing, by its descriptor.
    std::map<int, qint64> written_;
};

} // namespace rudavi::test
