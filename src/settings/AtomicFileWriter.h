// AtomicFileWriter: writes a file whole or not at all. The bytes go to a temporary file in the same
// folder, are flushed to disk, and only then take the final name (rename). Until Commit() succeeds the
// old file, if any, is untouched; a writer destroyed without Commit() removes its temporary file.
// Every file the program writes whole goes through it: the settings file, the seeding of the program
// folder, the configuration files and their patches, the console network's block files.
// A failure is returned with its reason as a text that names the file.
// Plain POSIX underneath; usable from any thread, one writer per file at a time.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace rudavi {

class AtomicFileWriter;

// ScopedWriteFault: a failure injected into every AtomicFileWriter made on the calling thread while the
// object lives. The chosen step fails with `error` exactly as its system call would on a full disk or
// a lost device, whatever the rights of the caller, so that "a failed save keeps the old file" is
// checked under root too (root may write into any read-only folder). The fault follows the writer: a
// writer made under it meets it at every step, on whatever thread the step runs (a save that syncs its
// file on a thread of its own), as long as the fault lives. Test support; nested faults stack, the
// innermost wins.
class ScopedWriteFault {
public:
    enum class Step {
        Create, // the temporary file cannot be created
        Write,  // the disk fills after `afterBytes` bytes of the file
        Flush,  // the bytes cannot be flushed to the disk
        Rename, // the temporary file cannot take the final name
    };

    explicit ScopedWriteFault(Step step, qint64 afterBytes = 0, int error = ENOSPC);
    // No failure: a slow disk instead. `held` is called when the step is reached (on the thread that
    // takes it), and the step goes on as usual once it returns.
    ScopedWriteFault(Step step, std::function<void()> held);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

    // How many writes this fault has failed (or held).
    int Hits() const;

private:
    friend class AtomicFileWriter;
    struct State;
    // The innermost fault of the calling thread (none: null).
    static std::shared_ptr<State> Current();

    std::shared_ptr<State> state_;
    ScopedWriteFault* outer_;
};

class AtomicFileWriter {
public:
    enum class Replace { Allowed, Never };

    // Modes for a file that does not exist yet. Like open(2), the process's umask is taken off them.
    static constexpr mode_t kPrivateFileMode = 0600;  // settings, seeded files: the user's own
    static constexpr mode_t kOrdinaryFileMode = 0666; // configuration images and other shared files

    // newFileMode is the mode of a file that does not exist yet; an existing file keeps its own mode.
    explicit AtomicFileWriter(QString path, mode_t newFileMode = kPrivateFileMode,
                              Replace replace = Replace::Allowed);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Opens the temporary file. False (with ErrorText) when the folder cannot take it.
    bool Open();
    bool Write(const QByteArray& bytes);
    // Flushes and gives the file its final name. With Replace::Never an existing file wins and
    // Commit() returns false with AlreadyExists() true.
    bool Commit();

    bool AlreadyExists() const { return alreadyExists_; }
    const QString& ErrorText() const { return error_; }
    // The system's error number of the failure (errno), 0 when there was none; a box for the user
    // words the failure in the program's language and adds the system's own reason.
    int SystemError() const { return systemError_; }

    // The whole job in one call: true when the file now holds exactly these bytes.
    static bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                           mode_t newFileMode = kPrivateFileMode, int* systemError = nullptr);

private:
    void Discard();
    bool Fail(const QString& what, int err);
    // The fault injected at `step` (test support); null when there is none. A fault that only holds the
    // step is waited out here, counted, and gives null.
    std::shared_ptr<ScopedWriteFault::State> FaultAt(ScopedWriteFault::Step step);
    // Counts the fault as met and fails with its error.
    bool FailWith(ScopedWriteFault::State& fault, const QString& what);

    std::shared_ptr<ScopedWriteFault::State> fault_;
    QString path_;
    QString tempPath_;
    mode_t newFileMode_;
    Replace replace_;
    int fd_ = -1;
    qint64 written_ = 0;
    bool committed_ = false;
    bool alreadyExists_ = false;
    QString error_;
    int systemError_ = 0;
};

} // namespace rudavi
