// An arbitrary "bilhetes.pend" as a crash may leave it (or anything else under that name), through the
// spool of held call records: what a start holds again, a record held on top, and each replayed in turn.
// Loading is stable (the torn tail is cut once; a second start holds the same records), a record held
// after them comes back as its own bytes, and once every held record is marked taken the next start holds
// nothing and the file is gone.
//
// Input: the file's bytes; its first 23 bytes are also the record held on top.
#include "FuzzSupport.h"
#include "link/CallRecordSpool.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace rudavi;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString folder = fuzz::FuzzFolder(QStringLiteral("fuzz_call_record_spool"));
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        return true;
    }();
    (void)quiet;
    // Each input starts from an empty folder: the damaged files a start keeps aside
    // ("bilhetes.pend.damaged-...") would otherwise pile up, and each start searches further for a free
    // name.
    fuzz::EmptyFolder(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("bilhetes.pend"));
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }

    CallRecordSpool first(path);
    const std::vector<QByteArray> held = first.Load();
    CallRecordSpool second(path);
    Check(second.Load() == held);
    Check(QFile::exists(path) == !held.empty());

    const QByteArray record(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 23)));
    Check(second.Append(record));
    std::vector<QByteArray> expected = held;
    expected.push_back(record);
    CallRecordSpool third(path);
    Check(third.Load() == expected);

    // Replayed one by one: each start after a mark holds the rest.
    for (size_t taken = 1; taken <= expected.size(); ++taken) {
        third.MarkOldestDone();
        CallRecordSpool next(path);
        const std::vector<QByteArray> rest = next.Load();
        Check(rest == std::vector<QByteArray>(expected.begin() + qsizetype(taken), expected.end()));
    }
    Check(!QFile::exists(path));
    return 0;
}
