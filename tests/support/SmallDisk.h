#pragma once
// A disk of a few hundred kilobytes for the tests of a full disk: a tmpfs mounted on a folder of its own
// and unmounted when the test ends. Only a process that may mount (root, as the tests run in CI) gets
// one; elsewhere Mounted() is false and the test is skipped.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace rudavi::test {

class SmallDisk {
public:
    explicit SmallDisk(int kib) {
        const QByteArray options = QStringLiteral("size=%1k,mode=0755").arg(kib).toLatin1();
        mounted_ = dir_.isValid() && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                                             options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    QString Path() const { return dir_.path(); }

    // Fills the disk with a file of its own until no more than `leave` bytes are free.
    bool Fill(qint64 leave = 0) {
        const QByteArray name = QFile::encodeName(QDir(dir_.path()).filePath(QStringLiteral(".filler")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const QByteArray block(4096, 'f');
        qint64 written = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), static_cast<size_t>(block.size()));
            if (n <= 0) break;
            written += n;
        }
        const bool full = errno == ENOSPC;
        const bool left = ::ftruncate(fd, written > leave ? written - leave : 0) == 0;
        ::close(fd);
        return full && left;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace rudavi::test
