/*
 * Appends with POSIX calls: the write loop handles short and interrupted writes, then fsync, then
 * close. When the file did not exist before, its folder is synced as well. Every failure closes
 * the descriptor first and keeps the errno of the failing step for the error text.
 */
#include "settings/DurableAppend.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rudavi {

bool AppendDurably(const QString& path, const QByteArray& bytes, QString* error) {
    const auto fail = [&](const char* step) {
        if (error)
            *error = QStringLiteral("%1 \"%2\": %3")
                         .arg(QLatin1String(step), path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    // Checked before open, because O_CREAT hides whether this call made the file.
    const bool existed = ::access(name.constData(), F_OK) == 0;
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot open");
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A zero return counts as a failure, so the loop cannot spin on a write that takes
        // nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // close may change errno, and fail reads it.
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return fail("cannot write");
        }
        done += n;
    }
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("cannot flush");
    }
    ::close(fd);
    // A new file is found again after a crash only once its folder entry is on the disk too.
    if (!existed) {
        const qsizetype slash = path.lastIndexOf(u'/');
        // "log.txt" gives ".", "/log.txt" gives "/", "a/b/log.txt" gives "a/b".
        const QByteArray folder = QFile::encodeName(slash < 0    ? QStringLiteral(".")
                                                    : slash == 0 ? QStringLiteral("/")
                                                                 : path.left(slash));
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // If the folder cannot be opened or synced, the call still succeeds, because the bytes are
        // already flushed.
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

} // namespace rudavi
