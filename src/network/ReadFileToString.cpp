/*
 * Reads a file's first n bytes, or all of it when n is not positive.
 */
#include "network/ReadFileToString.h"

#include <QFile>

namespace rudavi {

QByteArray ReadFileToString(const QString& fileName, qint64 n) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return n > 0 ? file.read(n) : file.readAll();
}

} // namespace rudavi
