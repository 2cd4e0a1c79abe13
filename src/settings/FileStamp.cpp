/*
 * One stat gives a FileStamp. A failed stat or a file that is not regular returns the default
 * stamp, whose exists is false.
 */
#include "settings/FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace rudavi {

FileStamp FileStamp::Of(const QString& fileName) {
    return OfEncoded(QFile::encodeName(fileName));
}

FileStamp FileStamp::OfEncoded(const QByteArray& encodedName) {
    FileStamp stamp;
    struct stat st {};
    if (::stat(encodedName.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
    stamp.exists = true;
    stamp.dev = st.st_dev;
    stamp.ino = st.st_ino;
    stamp.size = st.st_size;
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return stamp;
}

} // namespace rudavi
