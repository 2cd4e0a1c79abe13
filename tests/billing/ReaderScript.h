#pragma once
// The script that stands in the place of an older Access file for the stand-in reader program
// (FakeMdbReader.cpp), written where the file would lie. The reader holds a table's rows to what its
// file could hold, so the script is padded with bytes of value 0 to a size that holds the largest
// number of rows it names (`bytesPerRow` a row: the least a row can cost, unless told; an Access file's
// billing row costs some 64 bytes, which sizes the bound on the reader's output like a genuine file's).
#include "billing/ChildOlderDatabaseReader.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace rudavi::test {

inline bool WriteReaderScript(const QString& path, const QByteArray& script,
                              qint64 bytesPerRow = ChildOlderDatabaseReader::kMinimumRowBytes) {
    qint64 largest = 0;
    static const QRegularExpression number(QStringLiteral("(?:^|[ =])(\\d+)"));
    for (auto it = number.globalMatch(QString::fromUtf8(script)); it.hasNext();)
        largest = std::max(largest, it.next().captured(1).toLongLong());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes = script;
    if (!bytes.endsWith('\n')) bytes += '\n';
    const qint64 size = std::max<qint64>(bytes.size(), largest * bytesPerRow);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return file.write(bytes) == bytes.size();
}

} // namespace rudavi::test
