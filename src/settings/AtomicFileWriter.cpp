#include "settings/AtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rudavi {

namespace {

thread_local ScopedWriteFault* activeFault = nullptr;

// umask() can only be read by setting it, which would race with any other thread creating a file at
// that moment; Linux shows it in /proc/self/status instead. The usual 022 when that cannot be read.
mode_t ProcessUmask() {
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

} // namespace

struct ScopedWriteFault::State {
    Step step;
    qint64 afterBytes = 0;
    int error = 0;
    std::function<void()> held;
    std::atomic<int> hits{0};
    // False once the fault's scope has ended: the writers made under it write as usual from then on.
    std::atomic<bool> live{true};
};

ScopedWriteFault::ScopedWriteFault(Step step, qint64 afterBytes, int error)
    : state_(std::make_shared<State>()), outer_(activeFault) {
    state_->step = step;
    state_->afterBytes = afterBytes;
    state_->error = error;
    activeFault = this;
}

ScopedWriteFault::ScopedWriteFault(Step step, std::function<void()> held)
    : state_(std::make_shared<State>()), outer_(activeFault) {
    state_->step = step;
    state_->held = std::move(held);
    activeFault = this;
}

ScopedWriteFault::~ScopedWriteFault() {
    state_->live = false;
    activeFault = outer_;
}

int ScopedWriteFault::Hits() const {
    return state_->hits;
}

std::shared_ptr<ScopedWriteFault::State> ScopedWriteFault::Current() {
    return activeFault ? activeFault->state_ : nullptr;
}

AtomicFileWriter::AtomicFileWriter(QString path, mode_t newFileMode, Replace replace)
    : fault_(ScopedWriteFault::Current()), path_(std::move(path)), newFileMode_(newFileMode),
      replace_(replace) {}

std::shared_ptr<ScopedWriteFault::State> AtomicFileWriter::FaultAt(ScopedWriteFault::Step step) {
    // The fault the writer was made under, else one its thread has taken since.
    std::shared_ptr<ScopedWriteFault::State> fault =
        fault_ && fault_->live ? fault_ : ScopedWriteFault::Current();
    if (!fault || fault->step != step) return nullptr;
    if (fault->held) {
        ++fault->hits;
        fault->held();
        return nullptr;
    }
    return fault;
}

bool AtomicFileWriter::FailWith(ScopedWriteFault::State& fault, const QString& what) {
    ++fault.hits;
    return Fail(what, fault.error);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) Discard();
}

bool AtomicFileWriter::Fail(const QString& what, int err) {
    error_ = QStringLiteral("%1 \"%2\": %3").arg(what, path_, QString::fromLocal8Bit(std::strerror(err)));
    systemError_ = err;
    Discard();
    return false;
}

void AtomicFileWriter::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.isEmpty()) {
        ::unlink(QFile::encodeName(tempPath_).constData());
        tempPath_.clear();
    }
}

bool AtomicFileWriter::Open() {
    Discard();
    committed_ = false;
    alreadyExists_ = false;
    written_ = 0;
    error_.clear();
    systemError_ = 0;
    if (const auto fault = FaultAt(ScopedWriteFault::Step::Create))
        return FailWith(*fault, QStringLiteral("Cannot create a temporary file for"));
    const QFileInfo info(path_);
    // The temporary name lives in the target's folder so that the final rename never crosses a
    // file system; mkstemp creates it with mode 0600, so nobody else reads it while it is written.
    QByteArray templ = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                         QStringLiteral(".XXXXXX"));
    fd_ = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail(QStringLiteral("Cannot create a temporary file for"), errno);
    tempPath_ = QFile::decodeName(templ);
    return true;
}

bool AtomicFileWriter::Write(const QByteArray& bytes) {
    if (fd_ < 0) {
        error_ = QStringLiteral("Cannot write \"%1\": the file is not open").arg(path_);
        return false;
    }
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    // An injected full disk takes the bytes up to its limit, as a real one would, and then refuses.
    const auto fault = FaultAt(ScopedWriteFault::Step::Write);
    if (fault) left = std::max<qint64>(0, std::min<qint64>(left, fault->afterBytes - written_));
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(QStringLiteral("Cannot write"), errno);
        }
        p += n;
        left -= n;
        written_ += n;
    }
    if (fault && p != bytes.constData() + bytes.size())
        return FailWith(*fault, QStringLiteral("Cannot write"));
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0) {
        error_ = QStringLiteral("Cannot write \"%1\": the file is not open").arg(path_);
        return false;
    }
    const QByteArray finalName = QFile::encodeName(path_);
    const QByteArray tempName = QFile::encodeName(tempPath_);
    struct stat existing {};
    const bool exists = ::stat(finalName.constData(), &existing) == 0;
    const mode_t mode = exists ? (existing.st_mode & 07777) : (newFileMode_ & ~ProcessUmask());
    if (::fchmod(fd_, mode) != 0) return Fail(QStringLiteral("Cannot set the mode of"), errno);
    if (const auto fault = FaultAt(ScopedWriteFault::Step::Flush))
        return FailWith(*fault, QStringLiteral("Cannot flush"));
    if (::fsync(fd_) != 0) return Fail(QStringLiteral("Cannot flush"), errno);
    if (::close(fd_) != 0) {
        fd_ = -1;
        return Fail(QStringLiteral("Cannot close"), errno);
    }
    fd_ = -1;
    const auto renameFault = FaultAt(ScopedWriteFault::Step::Rename);
    if (replace_ == Replace::Never) {
        // link() refuses an existing name, so a file that appeared meanwhile is never overwritten.
        if (renameFault) return FailWith(*renameFault, QStringLiteral("Cannot create"));
        if (::link(tempName.constData(), finalName.constData()) != 0) {
            const int err = errno;
            alreadyExists_ = err == EEXIST;
            return Fail(QStringLiteral("Cannot create"), err);
        }
        ::unlink(tempName.constData());
    } else {
        if (renameFault) return FailWith(*renameFault, QStringLiteral("Cannot replace"));
        if (::rename(tempName.constData(), finalName.constData()) != 0)
            return Fail(QStringLiteral("Cannot replace"), errno);
    }
    tempPath_.clear();
    committed_ = true;
    // The new name itself reaches the disk with the folder's entry; the file is already in place, so
    // a failure here is not one of the write.
    const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool AtomicFileWriter::WriteWhole(const QString& path, const QByteArray& bytes, QString* error,
                                  mode_t newFileMode, int* systemError) {
    AtomicFileWriter writer(path, newFileMode);
    const bool ok = writer.Open() && writer.Write(bytes) && writer.Commit();
    if (!ok && error) *error = writer.ErrorText();
    if (!ok && systemError) *systemError = writer.SystemError();
    return ok;
}

} // namespace rudavi
