#include "link/CallRecordSpool.h"

#include <QFile>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSpool, "rudavi.link.spool")

namespace rudavi {

namespace {

constexpr char kHeld = 'H';
constexpr char kDone = 'D';

QByteArray LineOf(const QByteArray& payload) {
    QByteArray line(1, kHeld);
    for (const char byte : payload) {
        line += ' ';
        line += QByteArray(1, byte).toHex().toUpper();
    }
    line += '\n';
    return line;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

void SyncFolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const QByteArray folder = QFile::encodeName(slash > 0 ? path.left(slash) : QStringLiteral("."));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

} // namespace

bool CallRecordSpool::Append(const QByteArray& payload) {
    const QByteArray name = QFile::encodeName(path_);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        qCWarning(lcSpool).noquote() << "cannot open" << path_ << ":" << std::strerror(errno);
        return false;
    }
    const off_t start = ::lseek(fd, 0, SEEK_END);
    bool ok = start >= 0 && WriteAll(fd, LineOf(payload)) && ::fsync(fd) == 0;
    if (!ok) {
        qCWarning(lcSpool).noquote() << "cannot write" << path_ << ":" << std::strerror(errno);
        // What was written of the line is taken back, so that the next line starts clean.
        if (start >= 0) (void)!::ftruncate(fd, start);
    }
    ::close(fd);
    if (!ok) return false;
    if (start == 0) SyncFolderOf(path_);
    heldOffsets_.push_back(start);
    return true;
}

std::vector<QByteArray> CallRecordSpool::Load() {
    heldOffsets_.clear();
    std::vector<QByteArray> held;
    QFile file(path_);
    if (!file.exists()) return held;
    if (!file.open(QIODevice::ReadWrite)) {
        qCWarning(lcSpool).noquote() << "cannot read" << path_ << ":" << file.errorString();
        return held;
    }
    const QByteArray all = file.readAll();
    qint64 offset = 0;
    while (offset < all.size()) {
        const qsizetype end = all.indexOf('\n', offset);
        if (end < 0) break; // torn: never acknowledged
        const QByteArray line = all.mid(offset, end - offset);
        if (line.startsWith(kHeld)) {
            const QByteArray bytes = QByteArray::fromHex(line.mid(1)); // the blanks are skipped
            held.push_back(bytes);
            heldOffsets_.push_back(offset);
        }
        offset = end + 1;
    }
    if (offset < all.size()) file.resize(offset);
    file.close();
    if (held.empty()) Clear();
    return held;
}

void CallRecordSpool::MarkOldestDone() {
    if (heldOffsets_.empty()) return;
    const qint64 offset = heldOffsets_.front();
    heldOffsets_.pop_front();
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (::pwrite(fd, &kDone, 1, offset) != 1 || ::fdatasync(fd) != 0)
        qCWarning(lcSpool).noquote() << "cannot mark a replayed record in" << path_ << ":"
                                     << std::strerror(errno);
    ::close(fd);
}

void CallRecordSpool::Clear() {
    heldOffsets_.clear();
    if (QFile::exists(path_) && !QFile::remove(path_))
        qCWarning(lcSpool).noquote() << "cannot remove" << path_;
}

} // namespace rudavi
