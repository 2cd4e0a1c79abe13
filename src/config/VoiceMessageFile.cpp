/*
 * Splits a voice-message file's bytes into messages and turns each message into its listing line.
 * It also queues chosen messages and hands them out again one block at a time. Read walks the
 * bytes in 131-byte steps. It closes a message at each block whose h1 bit 7 is set, and stops
 * after the message in which an h0 end mark was seen. The queue keeps owned copies of whole blocks
 * and hands them out from `head_`. `MarkStart` and `Rewind` let the same run of entries be taken
 * again from `start_` with every offset back at zero.
 */
#include "config/VoiceMessageFile.h"
#include "config/PabxConfig.h"

#include <QLatin1Char>

#include <algorithm>

namespace rudavi {

namespace {

constexpr uint8_t kEndOfFileBit = 0x80;     // h0
constexpr uint8_t kLastOfMessageBit = 0x80; // h1
constexpr uint8_t kNumberMask = 0x3F;
constexpr int kDurationStepMs = 70;

uint8_t ByteAt(const QByteArray& bytes, qsizetype i) {
    return static_cast<uint8_t>(bytes[i]);
}

} // namespace

VoiceMessageFile VoiceMessageFile::Read(const QByteArray& bytes) {
    VoiceMessageFile file;
    qsizetype pos = 0;
    qsizetype start = 0;
    bool endMarked = false;
    for (;;) {
        // Fewer than three bytes left means no header can be read. This includes empty input and a
        // file that ends exactly on a block boundary without an end mark. Either way the file
        // counts as cut.
        if (bytes.size() - pos < kVoiceHeaderSize) {
            file.cut = true;
            break;
        }
        const uint8_t h0 = ByteAt(bytes, pos);
        const uint8_t h1 = ByteAt(bytes, pos + 1);
        const uint8_t h2 = ByteAt(bytes, pos + 2);
        // The mark sticks once seen, even on an early block of the message, so the loop reads on
        // to that message's last block and breaks there.
        endMarked = endMarked || (h0 & kEndOfFileBit);
        const bool lastOfMessage = h1 & kLastOfMessageBit;
        if (bytes.size() - pos < kVoiceBlockSize) {
            // The block is cut short: its message is not taken. When it was the file's last block the
            // file has lost its tail; otherwise the reading stopped inside the file.
            file.tailCut = endMarked && lastOfMessage;
            // `cut` and `tailCut` are never both set: a short block is either the file's marked
            // final block or a loss somewhere earlier.
            file.cut = !file.tailCut;
            break;
        }
        pos += kVoiceBlockSize;
        if (!lastOfMessage) continue;
        // Worked example: h0 0x85, h1 0x81, h2 0x02 give message 5 with count (1 << 8) | 2 = 258.
        // A two-block message starting at 0 gets offset 0 and length 262.
        file.messages.push_back({h0 & kNumberMask, ((h1 & kNumberMask) << 8) | h2, start, pos - start});
        start = pos;
        if (endMarked) break;
    }
    return file;
}

double VoiceMessageSeconds(int durationCount) {
    // 258 steps x 70 ms = 18060 ms, returned as 18.06.
    return durationCount * kDurationStepMs * 0.001;
}

bool VoiceMessageListed(int number, int model) {
    return !IsModel72(model) || (number >= 0 && number <= 2);
}

int VoiceMessageNameKey(int number, int model) {
    if (IsModel72(model)) return number == 1 ? 1 : 0;
    // On other models, message 50 and message 47 both map to key 47, while 12 keeps key 12.
    return number < kVoiceLastNamedMessage ? number : kVoiceLastNamedMessage;
}

std::optional<QString> VoiceMessageListingLine(const VoiceMessage& message, int model,
                                               const std::function<QString(int)>& name) {
    if (!VoiceMessageListed(message.number, model)) return std::nullopt;
    // QString::number is locale-independent: the point stays a point under pt_BR.
    return QStringLiteral("%1 (%2 s) - %3")
        .arg(message.number, 2, 10, QLatin1Char('0'))
        .arg(QString::number(VoiceMessageSeconds(message.durationCount), 'f', 2))
        .arg(name(VoiceMessageNameKey(message.number, model)));
}

std::optional<VoiceMessageProgress> ParseVoiceMessageProgress(const QString& text) {
    const qsizetype comma = text.indexOf(u',');
    // No comma (-1) or a leading comma gives no digits. More than nine digits is refused, which
    // keeps `length` at most 999,999,999 and inside int range.
    if (comma <= 0 || comma > 9) return std::nullopt;
    int length = 0;
    for (qsizetype i = 0; i < comma; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') return std::nullopt;
        length = length * 10 + (c.unicode() - u'0');
    }
    // The rest after the comma is taken as is and may be empty.
    return VoiceMessageProgress{length, text.mid(comma + 1)};
}

void VoiceMessageQueue::Append(const QString& name, const QByteArray& data) {
    // Rounds down to whole blocks: 300 bytes keep 262 and drop the trailing 38, and fewer than 131
    // queue nothing.
    const qsizetype whole = data.size() / kVoiceBlockSize * kVoiceBlockSize;
    if (whole == 0) return;
    entries_.push_back({name, data.left(whole), 0});
}

void VoiceMessageQueue::Clear() {
    entries_.clear();
    head_ = 0;
    start_ = 0;
}

int VoiceMessageQueue::RemainingLength() const {
    int total = 0;
    for (size_t i = head_; i < entries_.size(); ++i) total += entries_[i].Length();
    return total;
}

void VoiceMessageQueue::Rewind() {
    // Clamped to the entry count.
    head_ = std::min(start_, entries_.size());
    // Offsets go back to zero so each rewound entry reports its first block as `first` again. The
    // end mark already set in a copy stays, and setting it twice changes nothing.
    for (size_t i = head_; i < entries_.size(); ++i) entries_[i].offset = 0;
}

std::optional<VoiceMessageQueue::Block> VoiceMessageQueue::TakeBlock() {
    if (Empty()) return std::nullopt;
    Entry& entry = entries_[head_];
    Block block;
    block.first = entry.offset == 0;
    block.name = entry.name;
    block.messageLength = entry.Length();
    // Applied only when the block taken is the last entry's first one. The mark lands in that
    // entry's final block before any of its blocks leave.
    if (block.first && head_ + 1 == entries_.size()) {
        // The exchange learns from this bit that no message follows.
        const qsizetype lastBlock = entry.data.size() - kVoiceBlockSize;
        entry.data[lastBlock] = static_cast<char>(ByteAt(entry.data, lastBlock) | kEndOfFileBit);
    }
    block.bytes = entry.data.mid(entry.offset, kVoiceBlockSize);
    entry.offset += kVoiceBlockSize;
    // The entry leaves the head once its offset reaches its length. Because `Append` keeps whole
    // blocks only, the offset lands exactly on the length.
    if (entry.offset >= entry.Length()) ++head_;
    return block;
}

} // namespace rudavi
