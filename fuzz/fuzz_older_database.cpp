// An older installation's Access billing database as the user may pick it: a genuine Jet 4 file
// (tests/data/access) damaged anywhere, in its header, its catalogue, its table definitions or its data
// pages, through the reader program's own work (ReadOlderDatabase: the tables, their row counts, their
// columns and every row, as frames) and back through the program's decoder of those frames. Whatever the
// file holds, the reader answers or refuses, its frames decode, and a row has as many values as its
// table has columns.
//
// Input: one byte of flags (unused, kept so that the seeds stay valid), then patches of the file:
// [page][offset low][offset high][length][bytes ...], the page taken modulo the file's pages, the offset
// modulo the page size, the length cut to what remains of the input and of the page. Patches are small,
// so that each input is a few bytes whatever the file's size.
//
// libmdb runs inside this process, as it does inside the reader program: a file that libmdb itself
// cannot survive (it trusts the offsets and counts of a damaged file) ends the run with a crash in
// libmdb. The program survives such a file, because only the reader program, a child, runs this code;
// a crash found here becomes a file the import's tests hand to the real reader program. This target is
// therefore run by hand, not in the CI's fuzz stage.
#include "FuzzSupport.h"
#include "mdbreader/OlderDatabaseFrames.h"
#include "mdbreader/ReadOlderDatabase.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <memory>

using namespace rudavi;
using fuzz::Check;

namespace {

constexpr int kPageSize = 4096; // Jet 4

QByteArray GenuineFile() {
    QFile file(QStringLiteral(RUDAVI_SOURCE_DIR "/tests/data/access/DateTestDatabase.mdb"));
    Check(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    Check(bytes.size() >= kPageSize && bytes.size() % kPageSize == 0);
    return bytes;
}

// The reader's frames, kept in memory as the pipe would carry them.
class MemorySink : public OlderFrameSink {
public:
    bool Write(const QByteArray& frame) override {
        stream.append(frame);
        return true;
    }
    QByteArray stream;
};

// The frames read back as the program reads them: each decodes, a row has its table's columns, and the
// answer ends with its end frame.
void DecodeEverything(const QByteArray& stream) {
    OlderFrameDecoder decoder;
    decoder.Feed(stream);
    qsizetype columns = -1;
    bool ended = false;
    while (std::optional<OlderFrame> frame = decoder.Next()) {
        Check(!ended);
        switch (frame->kind) {
        case OlderFrameKind::Table:
            columns = -1;
            break;
        case OlderFrameKind::Count: {
            qint64 rows = 0;
            Check(ParseOlderCount(frame->payload, &rows) && rows >= 0);
            break;
        }
        case OlderFrameKind::Columns: {
            QStringList names;
            Check(ParseOlderColumns(frame->payload, &names));
            columns = names.size();
            break;
        }
        case OlderFrameKind::Row: {
            QVariantList values;
            Check(ParseOlderRow(frame->payload, &values));
            Check(values.size() == columns);
            break;
        }
        case OlderFrameKind::Refusal: {
            OlderReadRefusal what{};
            QString words;
            Check(ParseOlderRefusal(frame->payload, &what, &words));
            break;
        }
        case OlderFrameKind::End:
            ended = true;
            break;
        }
    }
    Check(!decoder.Bad() && decoder.Pending() == 0 && ended);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString folder = fuzz::FuzzFolder(QStringLiteral("fuzz_older_database"));
    static const QByteArray genuine = GenuineFile();
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;

    QByteArray file = genuine;
    const int pages = int(file.size() / kPageSize);
    for (size_t at = 1; at + 4 <= size;) {
        const int page = data[at] % pages;
        const int offset = (data[at + 1] | data[at + 2] << 8) % kPageSize;
        const size_t length = std::min<size_t>({data[at + 3], size - at - 4, size_t(kPageSize - offset)});
        file.replace(page * kPageSize + offset, qsizetype(length),
                     reinterpret_cast<const char*>(data + at + 4), qsizetype(length));
        at += 4 + length;
    }

    fuzz::EmptyFolder(folder);
    const QString name = QStringLiteral("Bil2009.mdb");
    const QString path = QDir(folder).filePath(name);
    {
        QFile out(path);
        Check(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(out.write(file) == file.size());
    }

    MemorySink sink;
    Check(ReadOlderDatabase(path, sink) == 0);
    DecodeEverything(sink.stream);
    return 0;
}
