#pragma once
#include <QByteArray>
#include <QString>

namespace rudavi {

// The first `n` bytes of a file (the whole file when `n` is 0), every byte value kept; fewer when the
// file is shorter, nothing when it cannot be read.
QByteArray ReadFileToString(const QString& fileName, qint64 n);

} // namespace rudavi
