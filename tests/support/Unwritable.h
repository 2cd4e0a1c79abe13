#pragma once
// A file this process cannot open for writing, whoever it runs as: for an ordinary user its mode; for
// root (who writes any file whatever its mode, as the tests do in CI) the file system's immutable mark,
// which refuses root too. For the tests of files the program meets made read-only or left as another
// user's.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rudavi::test {

// Makes `path` a file this process cannot open for writing, whoever it runs as: for an ordinary user its
// mode; for root (who writes any file whatever its mode) the file system's immutable mark. False when the
// file system has no such mark.
inline bool MakeUnwritable(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::geteuid() != 0) return ::chmod(name.constData(), 0444) == 0;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    ::close(fd);
    return marked;
}

inline void MakeWritable(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
    ::chmod(name.constData(), 0644);
}

} // namespace rudavi::test
