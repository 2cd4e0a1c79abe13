#pragma once
// What the fuzz targets share: the check whose failure is a finding, and a temporary folder for the
// targets that work through files.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace rudavi::fuzz {

// A broken promise of the code under test: says where, and stops the run so that the input is kept.
inline void Check(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at %s:%d\n", file, line);
    std::abort();
}

// The folder, made once per process and removed at its end. It lies in memory (/dev/shm) where there is
// such a folder: the databases and the spool wait for their writes to reach the disk, which on a disk
// would make each input cost milliseconds.

inline QString FuzzFolder(const QString& name) {
    static const QString base =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static QTemporaryDir folder(base + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
    return folder.path();
}

// Empties the folder (files only) for the next input.
inline void EmptyFolder(const QString& path) {
    QDir dir(path);
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden)) dir.remove(file);
}

} // namespace rudavi::fuzz
