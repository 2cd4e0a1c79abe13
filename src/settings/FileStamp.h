// FileStamp: what identifies one version of a file on disk (its device and inode, size, modification and
// change times), so that a reader that keeps what it parsed parses the file again only when it changed.
// A file that does not exist or is not a regular file has the empty stamp. QtCore only; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace rudavi {

struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;

    // The file's stamp as it is now (one stat).
    static FileStamp Of(const QString& fileName);
    // The same for a name already in the file system's encoding (QFile::encodeName), for a reader that
    // looks at one file again and again.
    static FileStamp OfEncoded(const QByteArray& encodedName);
};

} // namespace rudavi
