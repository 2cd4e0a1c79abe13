#pragma once
// What the fuzz targets share: the check whose failure is a finding, and a temporary folder for the
// targets that work through files.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <unistd.h>

namespace rudavi::fuzz {

// A broken promise of the code under test: says where, and stops the run so that the input is kept.
inline void Check(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at %s:%d\n", file, line);
    std::abort();
}

// The folder, made once per process as "<name>-<process id>". It lies in memory (/dev/shm) where there is
// such a folder: the databases and the spool wait for their writes to reach the disk, which on a disk
// would make each input cost milliseconds. A run that ends by a finding (or by libFuzzer's own exit)
// does not clean up after itself, so the folders of processes that are gone are removed first.
inline QString FuzzFolder(const QString& name) {
    static const QString folder = [&name] {
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                : QDir::tempPath();
        const QString prefix = name + QLatin1Char('-');
        for (const QString& entry : QDir(base).entryList({prefix + QLatin1Char('*')}, QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.mid(prefix.size()).toLongLong(&number);
            if (number && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                QDir(base + QLatin1Char('/') + entry).removeRecursively();
        }
        const QString path = base + QLatin1Char('/') + prefix + QString::number(::getpid());
        QDir(path).removeRecursively();
        Check(QDir().mkpath(path));
        return path;
    }();
    return folder;
}

// Empties the folder (files only) for the next input.
inline void EmptyFolder(const QString& path) {
    QDir dir(path);
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden)) dir.remove(file);
}

} // namespace rudavi::fuzz
