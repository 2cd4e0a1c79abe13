// An arbitrary ".msg" file through what the program does with one: the reading into messages, their
// listing lines for each exchange model, and the sending queue that cuts the chosen messages into the
// exchange's blocks. Nothing is read past the file's end; every message lies inside the file in whole
// blocks, one after the other; and the blocks the queue gives, written out, are a file that reads back as
// the same messages, ended where the exchange must see the end.
#include "FuzzSupport.h"
#include "config/VoiceMessageFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace rudavi;
using fuzz::Check;

namespace {

QString Name(int key) {
    return QStringLiteral("Mensagem %1").arg(key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const VoiceMessageFile file = VoiceMessageFile::Read(bytes);

    qsizetype next = 0;
    VoiceMessageQueue queue;
    for (const VoiceMessage& message : file.messages) {
        Check(message.offset == next && message.length > 0 && message.length % kVoiceBlockSize == 0);
        Check(message.offset + message.length <= bytes.size());
        Check(message.number >= 0 && message.number <= 63 && message.durationCount >= 0);
        next = message.offset + message.length;
        for (int model : {72, 130, 200}) {
            const auto line = VoiceMessageListingLine(message, model, Name);
            Check(line.has_value() == VoiceMessageListed(message.number, model));
            if (!line) continue;
            // What a server station sends a console for this message reads back as it was.
            const auto progress =
                ParseVoiceMessageProgress(QStringLiteral("%1,%2").arg(message.length).arg(*line));
            Check(progress && progress->length == message.length && progress->name == *line);
        }
        queue.Append(Name(message.number), bytes.mid(message.offset, message.length));
    }
    ParseVoiceMessageProgress(QString::fromUtf8(bytes));

    // Sent twice (a console follows the server through the same messages again): the same blocks.
    queue.MarkStart();
    QByteArray sent[2];
    for (QByteArray& out : sent) {
        int remaining = queue.RemainingLength();
        while (const auto block = queue.TakeBlock()) {
            Check(block->bytes.size() == kVoiceBlockSize);
            out += block->bytes;
            remaining -= kVoiceBlockSize;
            Check(queue.RemainingLength() >= remaining);
        }
        Check(queue.Empty() && queue.RemainingLength() == 0);
        queue.Rewind();
    }
    Check(sent[0] == sent[1] && sent[0].size() == next);
    const VoiceMessageFile again = VoiceMessageFile::Read(sent[0]);
    Check(again.messages.size() == file.messages.size());
    Check(!again.cut || file.messages.empty());
    for (size_t i = 0; i < again.messages.size(); ++i) {
        Check(again.messages[i].number == file.messages[i].number);
        Check(again.messages[i].durationCount == file.messages[i].durationCount);
        Check(again.messages[i].length == file.messages[i].length);
    }
    return 0;
}
