// VoiceMessageFile: the exchange's recorded voice messages as the PC keeps them in a ".msg" file, and
// the listing line under which the operator chooses them.
//
// The file is nothing but the blocks the exchange sends (command 18) and takes back (command 20), in
// order, 131 bytes each, with no header or trailer of its own:
//   byte 0 (h0)  bits 0..5 the message number 0..63; bit 7 set in the final block of the file; bit 6
//                means nothing to the PC
//   byte 1 (h1)  bit 7: the last block of its message; bits 0..5 the high part of the duration count
//   byte 2 (h2)  the low part of the duration count
//   bytes 3..130 128 bytes of audio
// A message runs to the first block with h1 bit 7, which gives its number (h0 & 0x3F) and its duration
// (((h1 & 0x3F) << 8) | h2 steps of 70 ms). The file ends after the message that holds h0 bit 7.
//
// Reading never goes past the bytes read: a message whose last block is cut short is not taken, and
// only whole blocks are ever copied. QtCore only; any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace rudavi {

constexpr int kVoiceBlockSize = 131;
constexpr int kVoiceHeaderSize = 3;
// Message numbers from this one on share the last name of the language file's message names.
constexpr int kVoiceLastNamedMessage = 47;
// The largest voice-message file the program takes, on every path (the menu's sending, a console's file
// sent through the server station, the server's reception sent back to a console): what an exchange's
// message memory could hold many times over (64 message numbers; the file itself has no length field).
constexpr int32_t kVoiceFileMax = 32 * 1024 * 1024;

// Whether `size` bytes of voice messages are more than `max` (the largest file unless a test lowers it):
// such a file is refused before anything of it goes to the exchange.
inline bool VoiceFileTooBig(qint64 size, qint64 max = kVoiceFileMax) {
    return size > max;
}

struct VoiceMessage {
    int number = 0;        // h0 & 0x3F of its last block
    int durationCount = 0; // steps of 70 ms
    qsizetype offset = 0;  // its first byte in the file
    qsizetype length = 0;  // blocks x 131
};

struct VoiceMessageFile {
    // The whole messages of the file, in file order, up to the one that ends the file.
    std::vector<VoiceMessage> messages;
    // The bytes ran out before the message that ends the file: a block header cut short, a block cut
    // short, or no end at all. The messages before the cut are still listed.
    bool cut = false;
    // The file's final block (the last of its message, with the end mark) is cut short: the file lost
    // its tail, and its last message is not whole. Not `cut`: the file's end can be seen.
    bool tailCut = false;

    static VoiceMessageFile Read(const QByteArray& bytes);
};

// The duration in seconds: count x 70 ms.
double VoiceMessageSeconds(int durationCount);

// Whether the exchange model lists message `number`: the model 72 keeps only 0, 1 and 2.
bool VoiceMessageListed(int number, int model);

// The number of the name (key of the language file's message names) of message `number`: on the
// model 72, 1 for 1 and 0 for 0 and 2; otherwise the number itself, 47 for 47 and above.
int VoiceMessageNameKey(int number, int model);

// The listing line: "05 (70.00 s) - " + the name; "." is the decimal point in every locale. Nothing for
// a number the model does not list. `name` gives the text of a name key.
std::optional<QString> VoiceMessageListingLine(const VoiceMessage& message, int model,
                                               const std::function<QString(int)>& name);

// The progress text the server station sends a client for each message it starts sending:
// length in decimal, ",", the message's listing line. Nothing when it is not of that form.
struct VoiceMessageProgress {
    int length = 0;
    QString name;
};
std::optional<VoiceMessageProgress> ParseVoiceMessageProgress(const QString& text);

// The sending queue: the chosen messages in sending order, each an owned copy of its whole blocks with
// the bytes already sent. Blocks are taken from the head; the queue remembers where a sending started,
// so that a client station can follow the server's progress through the same messages again. The
// send window owns one.
class VoiceMessageQueue {
public:
    struct Entry {
        QString name;
        QByteArray data; // whole blocks only
        int offset = 0;  // bytes already taken
        int Length() const { return static_cast<int>(data.size()); }
    };
    // One block taken from the head.
    struct Block {
        QByteArray bytes;   // 131 bytes
        bool first = false; // the first block of its message
        QString name;       // its message's listing line
        int messageLength = 0;
    };

    // Queues a copy of the whole blocks of `data` at the end; nothing when there is no whole block.
    void Append(const QString& name, const QByteArray& data);
    void Clear();
    // No entry left at the head.
    bool Empty() const { return head_ >= entries_.size(); }
    const Entry* Head() const { return Empty() ? nullptr : &entries_[head_]; }
    // The bytes of every entry from the head on.
    int RemainingLength() const;
    // The start of a sending is the head now.
    void MarkStart() { start_ = head_; }
    // Back to the start of the sending, every entry from there on unsent again.
    void Rewind();
    // Takes the next block of the head entry. The first block taken of the last entry first gains the
    // end-of-file mark (bit 7 of byte 0 of the entry's last block, in the copy only). An entry whose
    // blocks are all taken leaves the head. Nothing when the queue is empty.
    std::optional<Block> TakeBlock();

    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    size_t head_ = 0;
    size_t start_ = 0;
};

} // namespace rudavi
