#include "settings/AtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace rudavi {

namespace {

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

AtomicFileWriter::AtomicFileWriter(QString path, mode_t newFileMode, Replace replace, FileSteps& steps)
    : steps_(steps), path_(std::move(path)), newFileMode_(newFileMode), replace_(replace) {}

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
        steps_.Close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.isEmpty()) {
        steps_.Remove(QFile::encodeName(tempPath_).constData());
        tempPath_.clear();
    }
}

bool AtomicFileWriter::Open() {
    Discard();
    committed_ = false;
    alreadyExists_ = false;
    error_.clear();
    systemError_ = 0;
    const QFileInfo info(path_);
    // The temporary name lives in the target's folder so that the final rename never crosses a
    // file system; mkstemp creates it with mode 0600, so nobody else reads it while it is written.
    QByteArray templ = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                         QStringLiteral(".XXXXXX"));
    fd_ = steps_.CreateTemporary(templ.data());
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
    // A disk that fills takes some of the bytes (a short write) and refuses the rest with ENOSPC.
    while (left > 0) {
        const ssize_t n = steps_.Write(fd_, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(QStringLiteral("Cannot write"), errno);
        }
        p += n;
        left -= n;
    }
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
    const bool exists = steps_.Status(finalName.constData(), &existing) == 0;
    const mode_t mode = exists ? (existing.st_mode & 07777) : (newFileMode_ & ~ProcessUmask());
    if (steps_.SetMode(fd_, mode) != 0) return Fail(QStringLiteral("Cannot set the mode of"), errno);
    if (steps_.Flush(fd_) != 0) return Fail(QStringLiteral("Cannot flush"), errno);
    // close(2) gives the descriptor up even when it reports an error: it is never closed twice.
    if (steps_.Close(fd_) != 0) {
        fd_ = -1;
        return Fail(QStringLiteral("Cannot close"), errno);
    }
    fd_ = -1;
    if (replace_ == Replace::Never) {
        // link() refuses an existing name, so a file that appeared meanwhile is never overwritten.
        if (steps_.Link(tempName.constData(), finalName.constData()) != 0) {
            const int err = errno;
            alreadyExists_ = err == EEXIST;
            return Fail(QStringLiteral("Cannot create"), err);
        }
        steps_.Remove(tempName.constData());
    } else {
        if (steps_.Rename(tempName.constData(), finalName.constData()) != 0)
            return Fail(QStringLiteral("Cannot replace"), errno);
    }
    tempPath_.clear();
    committed_ = true;
    // The new name itself reaches the disk with the folder's entry; the file is already in place, so
    // a failure here is not one of the write.
    steps_.FlushFolder(QFile::encodeName(QFileInfo(path_).absolutePath()).constData());
    return true;
}

bool AtomicFileWriter::WriteWhole(const QString& path, const QByteArray& bytes, QString* error,
                                  mode_t newFileMode, int* systemError, FileSteps& steps) {
    AtomicFileWriter writer(path, newFileMode, Replace::Allowed, steps);
    const bool ok = writer.Open() && writer.Write(bytes) && writer.Commit();
    if (!ok && error) *error = writer.ErrorText();
    if (!ok && systemError) *systemError = writer.SystemError();
    return ok;
}

} // namespace rudavi
