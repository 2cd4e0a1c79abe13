#include "settings/AtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rudavi {

AtomicFileWriter::AtomicFileWriter(QString path, mode_t newFileMode, Replace replace)
    : path_(std::move(path)), newFileMode_(newFileMode), replace_(replace) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) Discard();
}

bool AtomicFileWriter::Fail(const QString& what, int err) {
    error_ = QStringLiteral("%1 \"%2\": %3").arg(what, path_, QString::fromLocal8Bit(std::strerror(err)));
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
    error_.clear();
    const QFileInfo info(path_);
    // The temporary name lives in the target's folder so that the final rename never crosses a
    // file system; mkstemp creates it with mode 0600.
    QByteArray templ = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                         QStringLiteral(".XXXXXX"));
    fd_ = ::mkstemp(templ.data());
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
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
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
    const bool exists = ::stat(finalName.constData(), &existing) == 0;
    const mode_t mode = exists ? (existing.st_mode & 07777) : newFileMode_;
    if (::fchmod(fd_, mode) != 0) return Fail(QStringLiteral("Cannot set the mode of"), errno);
    if (::fsync(fd_) != 0) return Fail(QStringLiteral("Cannot flush"), errno);
    if (::close(fd_) != 0) {
        fd_ = -1;
        return Fail(QStringLiteral("Cannot close"), errno);
    }
    fd_ = -1;
    if (replace_ == Replace::Never) {
        // link() refuses an existing name, so a file that appeared meanwhile is never overwritten.
        if (::link(tempName.constData(), finalName.constData()) != 0) {
            const int err = errno;
            alreadyExists_ = err == EEXIST;
            return Fail(QStringLiteral("Cannot create"), err);
        }
        ::unlink(tempName.constData());
    } else if (::rename(tempName.constData(), finalName.constData()) != 0) {
        return Fail(QStringLiteral("Cannot replace"), errno);
    }
    tempPath_.clear();
    committed_ = true;
    return true;
}

bool AtomicFileWriter::WriteWhole(const QString& path, const QByteArray& bytes, QString* error,
                                  mode_t newFileMode) {
    AtomicFileWriter writer(path, newFileMode);
    const bool ok = writer.Open() && writer.Write(bytes) && writer.Commit();
    if (!ok && error) *error = writer.ErrorText();
    return ok;
}

} // namespace rudavi
