/*
 * Maps system error numbers to storage faults and probes a billing file and its folder to find
 * what keeps it from being written. DiagnoseStorage checks in a fixed order: that a descriptor can
 * be opened, that an existing file is readable and writable, that the folder is writable and
 * searchable, and that the disk has at least a megabyte free. It reports the first check that
 * fails, with the path at fault. HeldByAnotherProgram asks the database engine instead, and counts
 * a busy or locked refusal as another program's hold. AccessOf and WriteAccessCommand describe
 * ownership and mode to the operator and suggest one command that would give back write access.
 */
#include "billing/StorageFault.h"

#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <iterator>
#include <linux/fs.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace rudavi {

namespace {

// Less room than this on the disk is a full disk: a billing file grows by pages, and the engine needs
// room for its journal beside it.
constexpr unsigned long long kFullDiskBytes = 1024 * 1024;

// Falls back to the numeric id when the user database has no entry for it: uid 1005 with no passwd
// line gives "1005".
QString UserName(uid_t uid) {
    const passwd* user = ::getpwuid(uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

} // namespace

// Any number not listed falls to Other; errno 0 stands for no fault, so a caller passing an unset
// errno gets None.
StorageFault StorageFaultOfErrno(int error) {
    switch (error) {
    case 0:
        return StorageFault::None;
    case ENOSPC:
    case EDQUOT:
        return StorageFault::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return StorageFault::NoPermission;
    case EMFILE:
    case ENFILE:
        return StorageFault::TooManyFiles;
    case EBUSY:
    case ETXTBSY:
        return StorageFault::HeldByAnother;
    default:
        return StorageFault::Other;
    }
}

StorageFault DiagnoseStorage(const QString& path, QString* where) {
    const QString folderPath = QFileInfo(path).absolutePath();
    // Every return goes through this, so `where` is set on each path, including the final Other.
    const auto answer = [where](StorageFault fault, const QString& at) {
        if (where) *where = at;
        return fault;
    };
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(folderPath);
    // A missing file is probed through its folder, where it would be created.
    const bool exists = ::access(file.constData(), F_OK) == 0;
    // Every look at a file needs a descriptor: none left is the fault whatever else is.
    const int fd = ::open(exists ? file.constData() : folder.constData(), O_RDONLY | O_CLOEXEC);
    // With the descriptor table full, open sets EMFILE and the answer is TooManyFiles at the file
    // (or at its folder when the file is missing), before any permission check runs.
    if (fd < 0) return answer(StorageFaultOfErrno(errno), exists ? path : folderPath);
    ::close(fd);
    // AT_EACCESS checks with the effective user and group, the ones the program writes as; a
    // missing file skips this and is judged by its folder alone.
    if (exists && ::faccessat(AT_FDCWD, file.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return answer(StorageFaultOfErrno(errno), path);
    // A new file, and the journal of every write, are made beside it.
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return answer(StorageFaultOfErrno(errno), folderPath);
    struct statvfs disk {};
    // A failed statvfs is no fault here and falls through. For example, 200 free blocks of 4096
    // bytes are 819200 bytes, under 1048576, so DiskFull.
    if (::statvfs(folder.constData(), &disk) == 0 &&
        static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kFullDiskBytes)
        return answer(StorageFault::DiskFull, folderPath);
    // Every probe passed, so the cause is none of these, and `where` names the file.
    return answer(StorageFault::Other, path);
}

bool HeldByAnotherProgram(const QString& path) {
    if (!QFile::exists(path)) return false;
    std::shared_ptr<SqliteConnection> db;
    try {
        // A read-only open and then a query on the schema make the engine take a read lock; if
        // either throws, the connection's last error tells why.
        db = SqliteConnection::Open(path, SqliteConnection::OpenMode::ReadOnly, 0);
        SqliteStatement(db, QStringLiteral("SELECT count(*) FROM sqlite_master")).Execute();
    } catch (const std::exception&) {
        // The low byte is the primary result code of an extended one; when Open itself threw, db
        // is null, and the code 0 counts as not held.
        const int code = db ? db->LastError().Number & 0xFF : 0;
        return code == SQLITE_BUSY || code == SQLITE_LOCKED;
    }
    return false;
}

const char* StorageFaultName(StorageFault fault) {
    // In the order of StorageFault.
    static constexpr const char* kNames[] = {
        "no fault",
        "the disk is full",
        "no permission to write",
        "too many open files",
        "held by another program",
        "held by the import of the older billing",
        "damaged",
        "a write error",
    };
    // Ties the table's length to the enum's last member, so adding a cause without a name fails to
    // compile.
    static_assert(std::size(kNames) == static_cast<size_t>(StorageFault::Other) + 1);
    return kNames[static_cast<size_t>(fault)];
}

FileAccess AccessOf(const QString& path) {
    FileAccess access{path, {}, {}};
    struct stat st {};
    // A missing file is described by its folder, and `path` is changed to say so; if the folder is
    // missing too, owner and mode stay empty.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        access.path = QFileInfo(path).absolutePath();
        if (::stat(QFile::encodeName(access.path).constData(), &st) != 0) return access;
    }
    access.owner = UserName(st.st_uid);
    // Base 8, width 4, zero fill: st_mode 0100644 masked with 07777 gives "0644".
    access.mode = QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return access;
}

QString ProgramUserName() {
    return UserName(::geteuid());
}

QString WriteAccessCommand(const QString& path) {
    const auto blocked = [](const QString& one) -> QString {
        const QByteArray name = QFile::encodeName(one);
        struct stat st {};
        // A path that cannot be stat'ed gives no command, so a missing file passes on to its
        // folder.
        if (::stat(name.constData(), &st) != 0) return {};
        const QString shown = QDir::toNativeSeparators(one);
        // Root is never told to chown or chmod; for root only the immutable mark is checked.
        if (st.st_uid != ::geteuid() && ::geteuid() != 0)
            return QStringLiteral("chown %1 %2").arg(ProgramUserName(), shown);
        if ((st.st_mode & S_IWUSR) == 0 && ::geteuid() != 0) return QStringLiteral("chmod u+w %1").arg(shown);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            int flags = 0;
            // An ioctl the filesystem does not support counts as not immutable.
            const bool immutable =
                ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0;
            ::close(fd);
            if (immutable) return QStringLiteral("chattr -i %1").arg(shown);
        }
        return {};
    };
    QString command = blocked(path);
    if (command.isEmpty()) command = blocked(QFileInfo(path).absolutePath());
    // When neither the file nor its folder shows a cause, the suggestion is to hand the file to
    // the program's user.
    if (command.isEmpty())
        command = QStringLiteral("chown %1 %2").arg(ProgramUserName(), QDir::toNativeSeparators(path));
    return command;
}

} // namespace rudavi
