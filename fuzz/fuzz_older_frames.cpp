// What the program reads from the reader program's pipe: arbitrary bytes, given to the program's frame
// decoder in pieces as the pipe may cut them, and every whole frame read back by the parser of its kind.
// The reader is a child that may be damaged by its file (libmdb writes over memory it does not own), so
// its frames are outside input like any other: the decoder never reads past a frame, never takes one
// longer than the bound, and stays bad once it met a frame it does not know.
//
// Input: one byte that sets the size of the pieces (1..64 bytes; 0 feeds everything at once), then the
// stream.
#include "FuzzSupport.h"
#include "mdbreader/OlderDatabaseFrames.h"

#include <cstddef>
#include <cstdint>

using namespace rudavi;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = data[0] % 65;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    OlderFrameDecoder decoder;
    qsizetype fed = 0;
    qsizetype taken = 0;
    while (fed < stream.size()) {
        const qsizetype next =
            piece == 0 ? stream.size() - fed : std::min<qsizetype>(piece, stream.size() - fed);
        decoder.Feed(stream.mid(fed, next));
        fed += next;
        while (std::optional<OlderFrame> frame = decoder.Next()) {
            Check(!decoder.Bad());
            Check(quint32(frame->payload.size()) <= kMaxOlderFramePayload);
            // A frame's kind byte and its 4-byte length, then its payload.
            taken += 5 + frame->payload.size();
            Check(taken <= fed);
            qint64 rows = 0;
            QStringList names;
            QVariantList values;
            OlderReadRefusal what{};
            QString words;
            switch (frame->kind) {
            case OlderFrameKind::Count:
                ParseOlderCount(frame->payload, &rows);
                break;
            case OlderFrameKind::Columns:
                ParseOlderColumns(frame->payload, &names);
                break;
            case OlderFrameKind::Row:
                ParseOlderRow(frame->payload, &values);
                break;
            case OlderFrameKind::Refusal:
                ParseOlderRefusal(frame->payload, &what, &words);
                break;
            case OlderFrameKind::Table:
                (void)QString::fromUtf8(frame->payload);
                break;
            case OlderFrameKind::End:
                break;
            }
        }
        if (decoder.Bad()) break;
    }
    if (!decoder.Bad()) Check(decoder.Pending() == fed - taken);
    return 0;
}
