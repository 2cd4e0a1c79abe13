#include "link/CallRecordSpool.h"

#include "link/CallAccounting.h"

#include <QDate>
#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

bool ReadAll(int fd, QByteArray* bytes) {
    bytes->clear();
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes->append(buffer, n);
    }
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// A line as Append writes it, or the first part of one: the mark, then " XX" per byte.
bool IsLineOrItsStart(QByteArrayView line, bool whole) {
    if (line.isEmpty() || (line[0] != kHeld && line[0] != kDone)) return false;
    if (whole && (line.size() - 1) % 3 != 0) return false;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const bool blank = (i - 1) % 3 == 0;
        if (blank ? line[i] != ' ' : !IsHexDigit(line[i])) return false;
    }
    return true;
}

int NibbleOf(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// The bytes of a whole line (IsLineOrItsStart): the pairs of digits after the mark and each blank. A spool
// holds a line per record, up to hundreds of thousands: read in place, without a copy of each line.
QByteArray RecordOfLine(QByteArrayView line) {
    QByteArray record((line.size() - 1) / 3, Qt::Uninitialized);
    for (qsizetype k = 0; k < record.size(); ++k)
        record[k] = static_cast<char>(NibbleOf(line[2 + 3 * k]) << 4 | NibbleOf(line[3 + 3 * k]));
    return record;
}

void SyncFolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const QByteArray folder = QFile::encodeName(slash > 0 ? path.left(slash) : QStringLiteral("."));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

enum class CopyResult { Copied, NameTaken, Failed };

// `bytes` written whole and synced under `name`, which must not exist yet.
CopyResult CopyUnderNewName(const QByteArray& bytes, const QString& name) {
    const QByteArray path = QFile::encodeName(name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? CopyResult::NameTaken : CopyResult::Failed;
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (written) return CopyResult::Copied;
    ::unlink(path.constData());
    return CopyResult::Failed;
}

} // namespace

namespace {

QString IdentityOf(const struct statx& st) {
    const bool born = (st.stx_mask & STATX_BTIME) != 0;
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(st.stx_dev_major)
        .arg(st.stx_dev_minor)
        .arg(static_cast<qulonglong>(st.stx_ino))
        .arg(born ? static_cast<qlonglong>(st.stx_btime.tv_sec) : 0)
        .arg(born ? st.stx_btime.tv_nsec : 0u);
}

} // namespace

QString SpoolFileIdentity(const QString& path) {
    struct statx st {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0)
        return {};
    return IdentityOf(st);
}

bool MarkSpoolLinesDone(const QString& path, const QString& identity, const std::vector<qint64>& offsets) {
    if (offsets.empty()) return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Another file under the name (the spool replaced since the run was handed out): its lines are
    // elsewhere, and the year file knows the records as stored.
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0 || IdentityOf(st) != identity)
        return false;
    bool marked = true;
    for (const qint64 offset : offsets) {
        char mark = 0;
        if (::pread(fd, &mark, 1, offset) != 1 || (mark != kHeld && mark != kDone)) {
            marked = false;
            continue;
        }
        if (mark == kHeld && ::pwrite(fd, &kDone, 1, offset) != 1) marked = false;
    }
    return ::fdatasync(fd) == 0 && marked;
}

bool CallRecordSpool::Append(const QByteArray& payload) {
    if (readOnly_) {
        // The spool an earlier run left cannot be written: replaced by the program's own with this line.
        appendError_ = ReplaceReadOnlySpool(LineOf(payload)) ? 0 : errno;
        if (appendError_ != 0)
            qCWarning(lcSpool).noquote()
                << "cannot hold a record in" << path_ << ":" << std::strerror(appendError_);
        return appendError_ == 0;
    }
    const QByteArray name = QFile::encodeName(path_);
    // Read as well: the last byte tells whether the last line is whole.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EACCES) fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        appendError_ = errno;
        qCWarning(lcSpool).noquote() << "cannot open" << path_ << ":" << std::strerror(errno);
        return false;
    }
    off_t start = ::lseek(fd, 0, SEEK_END);
    QByteArray line = LineOf(payload);
    // A file whose last line lost its end (cut by something else while the program ran) gets one first:
    // a line appended to the cut one would be read with it as one damaged line, and never held again.
    char last = '\n';
    if (start > 0 && ::pread(fd, &last, 1, start - 1) == 1 && last != '\n') line.prepend('\n');
    errno = 0;
    bool ok = start >= 0 && WriteAll(fd, line) && ::fsync(fd) == 0;
    // A write that stops short without an error is a full disk.
    appendError_ = ok ? 0 : (errno != 0 ? errno : ENOSPC);
    if (!ok) {
        qCWarning(lcSpool).noquote() << "cannot write" << path_ << ":" << std::strerror(appendError_);
        // What was written of the line is taken back, so that the next line starts clean.
        if (start >= 0) (void)!::ftruncate(fd, start);
        // A spool that holds nothing is not left behind empty (a full disk refused its first line).
        struct stat st {};
        if (start == 0 && heldOffsets_.empty() && !keepFile_ && ::fstat(fd, &st) == 0 &&
            S_ISREG(st.st_mode) && st.st_size == 0)
            ::unlink(name.constData());
    }
    ::close(fd);
    if (!ok) return false;
    if (start == 0) SyncFolderOf(path_);
    heldOffsets_.push_back(start + (line.startsWith('\n') ? 1 : 0));
    return true;
}

std::vector<qint64> CallRecordSpool::OldestOffsets(size_t count) const {
    const size_t n = std::min(count, heldOffsets_.size());
    return {heldOffsets_.begin(), heldOffsets_.begin() + static_cast<std::ptrdiff_t>(n)};
}

void CallRecordSpool::ForgetOldest(size_t count) {
    heldOffsets_.erase(heldOffsets_.begin(), heldOffsets_.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                        count, heldOffsets_.size())));
}

QString CallRecordSpool::Identity() const {
    return SpoolFileIdentity(path_);
}

std::vector<QByteArray> CallRecordSpool::Load() {
    heldOffsets_.clear();
    damagedCopy_.clear();
    keepFile_ = readOnly_ = unreadable_ = false;
    openError_ = 0;
    std::vector<QByteArray> held;
    const QByteArray name = QFile::encodeName(path_);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 && errno == ENOENT) return held;
    // Read as it can be: records the exchange was told are stored are in it, whoever owns it.
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        openError_ = errno;
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        readOnly_ = fd >= 0;
    }
    QByteArray all;
    if (fd >= 0 && !ReadAll(fd, &all)) {
        if (openError_ == 0) openError_ = errno;
        ::close(fd);
        fd = -1;
        readOnly_ = false;
    }
    if (fd < 0) {
        // Never removed, cut or written: what it holds is not known.
        unreadable_ = keepFile_ = true;
        qCWarning(lcSpool).noquote() << "cannot read" << path_ << ":" << std::strerror(openError_)
                                     << "- it is kept as it is";
        return held;
    }
    if (readOnly_)
        qCWarning(lcSpool).noquote() << "cannot write" << path_ << ":" << std::strerror(openError_)
                                     << "- its records are read and it is kept as it is";
    // Closed when Load returns.
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    std::deque<qint64> offsets;
    bool damaged = false;
    qint64 offset = 0;
    while (offset < all.size()) {
        const qsizetype end = all.indexOf('\n', offset);
        if (end < 0) break;
        // A spool copied through a Windows share comes back with CR LF line ends.
        const qsizetype cut = end > offset && all[end - 1] == '\r' ? end - 1 : end;
        const QByteArrayView line = QByteArrayView(all).sliced(offset, cut - offset);
        if (!IsLineOrItsStart(line, true)) {
            damaged = true;
        } else if (line[0] == kHeld) {
            held.push_back(RecordOfLine(line));
            offsets.push_back(offset);
        }
        offset = end + 1;
    }
    // The last line without its line end. A whole record there is a file whose last line end was lost
    // on its way (an editor, a copy): the record is held, and the line end put back so that the next
    // line starts clean. Anything else there - the start of a line included - is damage: a line is
    // appended by one write and taken back when that fails, so a cut line is a file cut short (a copy, a
    // disk, an edit), and what followed the cut may have been records the exchange was told are stored.
    if (offset < all.size()) {
        QByteArray last = all.mid(offset);
        if (last.endsWith('\r')) last.chop(1);
        if (last.isEmpty()) {
            // A lone CR: the rest of a CR LF line end whose LF was lost. No record was ever there.
            if (!readOnly_) (void)!::ftruncate(fd, offset);
        } else if (last[0] == kHeld && IsLineOrItsStart(last, true) &&
                   (last.size() - 1) / 3 >= kCallRecordSize) {
            held.push_back(RecordOfLine(last));
            offsets.push_back(offset);
            // A spool that cannot be written gets its line end when it is replaced.
            if (!damaged && !readOnly_ &&
                !(::pwrite(fd, "\n", 1, static_cast<off_t>(all.size())) == 1 && ::fsync(fd) == 0))
                qCWarning(lcSpool).noquote() << "cannot end the last line of" << path_;
        } else {
            damaged = true;
        }
    }
    if (damaged) {
        heldOffsets_ = std::move(offsets);
        if (!PutDamagedFileAside(all, held)) {
            // Without a copy aside the file itself is kept: its held lines are replayed and marked done
            // in place, and it is not removed when nothing is held any more.
            keepFile_ = true;
            damagedCopy_ = path_;
        }
        return held;
    }
    heldOffsets_ = std::move(offsets);
    if (held.empty()) Clear();
    return held;
}

bool CallRecordSpool::PutDamagedFileAside(const QByteArray& bytes, const std::vector<QByteArray>& held) {
    // The readable held records, in a new spool that replaces the damaged one once the damaged one has
    // its copy aside; a crash in between finds the damaged file again and keeps another copy.
    const QString fresh = path_ + QStringLiteral(".new");
    QByteArray lines;
    std::deque<qint64> offsets;
    for (const QByteArray& record : held) {
        offsets.push_back(lines.size());
        lines += LineOf(record);
    }
    if (!held.empty()) {
        const int fd =
            ::open(QFile::encodeName(fresh).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = fd >= 0 && WriteAll(fd, lines) && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!written) {
            qCWarning(lcSpool).noquote() << "cannot write" << fresh << ":" << std::strerror(errno);
            QFile::remove(fresh);
            return false;
        }
    }
    const QString base = path_ + QStringLiteral(".damaged-") + QDate::currentDate().toString(Qt::ISODate);
    QString aside;
    for (int n = 1; aside.isEmpty(); ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        // A copy of its own, never a hard link: the held lines are marked done in the spool, and that
        // must not change the copy. Made only under a name not taken yet.
        const CopyResult copied = CopyUnderNewName(bytes, name);
        if (copied == CopyResult::Copied) {
            aside = name;
        } else if (copied == CopyResult::NameTaken) {
            continue;
        } else {
            qCWarning(lcSpool).noquote() << "cannot keep the damaged" << path_ << "as" << name;
            QFile::remove(fresh);
            return false;
        }
    }
    const bool replaced = held.empty() ? QFile::remove(path_)
                                       : ::rename(QFile::encodeName(fresh).constData(),
                                                  QFile::encodeName(path_).constData()) == 0;
    SyncFolderOf(path_);
    qCWarning(lcSpool).noquote() << "the damaged" << path_ << "is kept as" << aside << ";" << held.size()
                                 << "readable held records are held again";
    damagedCopy_ = aside;
    // Not replaced: the held lines are marked done in the damaged file, whose copy is aside.
    if (replaced) {
        heldOffsets_ = std::move(offsets);
        readOnly_ = false; // the program's own file now, or none
    } else
        qCWarning(lcSpool).noquote() << "cannot replace the damaged" << path_;
    QFile::remove(fresh);
    return true;
}

bool CallRecordSpool::ReplaceReadOnlySpool(const QByteArray& more) {
    // A damaged spool without its copy aside is never replaced: it is the only copy.
    if (keepFile_) {
        errno = EACCES;
        return false;
    }
    QByteArray all;
    const int in = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const bool read = ReadAll(in, &all);
    const int readError = errno;
    ::close(in);
    if (!read) {
        errno = readError;
        return false;
    }
    // The lines still held, as they are (a CR LF line end becomes LF), then the new one.
    QByteArray lines;
    std::deque<qint64> offsets;
    for (const qint64 offset : heldOffsets_) {
        qsizetype end = all.indexOf('\n', offset);
        if (end < 0) end = all.size();
        QByteArray line = all.mid(offset, end - offset);
        if (line.endsWith('\r')) line.chop(1);
        offsets.push_back(lines.size());
        lines += line + '\n';
    }
    if (!more.isEmpty()) {
        offsets.push_back(lines.size());
        lines += more;
    }
    const QByteArray target = QFile::encodeName(path_);
    if (lines.isEmpty()) {
        if (::unlink(target.constData()) != 0) return false;
    } else {
        const QByteArray fresh = QFile::encodeName(path_ + QStringLiteral(".new"));
        const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const bool written = WriteAll(fd, lines) && ::fsync(fd) == 0;
        const int writeError = errno;
        ::close(fd);
        if (!written || ::rename(fresh.constData(), target.constData()) != 0) {
            const int error = written ? errno : writeError;
            ::unlink(fresh.constData());
            errno = error != 0 ? error : ENOSPC;
            return false;
        }
    }
    SyncFolderOf(path_);
    qCInfo(lcSpool).noquote() << "the spool" << path_
                              << "that could not be written is replaced by one of the "
                                 "program's own holding its"
                              << heldOffsets_.size() << "held records";
    heldOffsets_ = std::move(offsets);
    readOnly_ = false;
    return true;
}

void CallRecordSpool::MarkOldestDone() {
    if (heldOffsets_.empty()) return;
    const qint64 offset = heldOffsets_.front();
    heldOffsets_.pop_front();
    const int fd = readOnly_ ? -1 : ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        // Not writable in place: replaced by the program's own spool, which no longer holds this one.
        if (readOnly_ || errno == EACCES || errno == EPERM || errno == EROFS) {
            readOnly_ = true;
            if (!ReplaceReadOnlySpool())
                qCWarning(lcSpool).noquote()
                    << "cannot mark a replayed record in" << path_ << ":" << std::strerror(errno)
                    << "- the next start holds it again, and the year file knows it as stored";
        }
        return;
    }
    if (::pwrite(fd, &kDone, 1, offset) != 1 || ::fdatasync(fd) != 0)
        qCWarning(lcSpool).noquote() << "cannot mark a replayed record in" << path_ << ":"
                                     << std::strerror(errno);
    ::close(fd);
}

void CallRecordSpool::Clear() {
    heldOffsets_.clear();
    if (keepFile_) return;
    if (QFile::exists(path_) && !QFile::remove(path_))
        qCWarning(lcSpool).noquote() << "cannot remove" << path_;
}

} // namespace rudavi
