// DurableAppend: appending to a file so that what was appended survives a crash or a power cut - the
// bytes and, for a new file, its folder entry are on the disk before the call returns. For the records
// the exchange forgets once they are acknowledged (call records kept aside, the failed-record log).
// POSIX; any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace rudavi {

// Appends `bytes` to the file (created when missing) and waits until they are on the disk; false when
// any of it failed, `error` then says why.
bool AppendDurably(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace rudavi
