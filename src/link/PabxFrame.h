#pragma once
// Frames between the PC and the exchange:
//   [length of data][command][address][data ...][checksum][0xFE]
// The checksum makes every byte before the terminator sum to 0 modulo 256. Control frames are two bytes,
// a code and 0xFE: 0xFB acknowledges, 0xFC rejects a bad checksum, 0xFD refuses or ends a transfer.
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace rudavi {

constexpr uint8_t kFrameEnd = 0xFE;
constexpr uint8_t kLinkAck = 0xFB;
constexpr uint8_t kLinkNak = 0xFC;
constexpr uint8_t kLinkEnd = 0xFD;
constexpr uint8_t kBroadcastAddress = 255;
// Command bytes are below this value; a frame with a higher one is dropped.
constexpr uint8_t kCommandLimit = 78;
// The length byte cannot say 250 or more: a receiver takes 250, 254 and 255 as noise and 251..253 as
// control codes. Longer data is never framed.
constexpr int kMaxFrameData = 249;

// Two's complement of the sum of `bytes`, so that bytes + checksum sum to 0 modulo 256.
uint8_t FrameChecksum(const QByteArray& bytes);

// Whether the PC may frame this command and data: a command below the limit, data the length byte can say.
bool PabxFrameFits(uint8_t command, const QByteArray& data);

// The frame of any command and data, without the PC's limits (the exchange's own frames, test input).
QByteArray AssemblePabxFrame(uint8_t command, uint8_t address, const QByteArray& data);

// The whole frame of one command, or nothing when the data cannot be framed.
std::optional<QByteArray> BuildPabxFrame(uint8_t command, uint8_t address, const QByteArray& data);

// A control frame: code and terminator.
QByteArray LinkControlFrame(uint8_t code);

// One good frame as the link received it, handed on by value to whoever acts on it: the command, the
// address byte (kBroadcastAddress for the commands that carry none) and the data.
struct ReceivedFrame {
    uint8_t command = 0;
    uint8_t address = 0;
    QByteArray data;
};

} // namespace rudavi
