#pragma once
// Frames between stations of the console network:
//   0x5A, sender station, message type (0..16), payload length (one byte), payload, 0xA5
// The sender station is the own address of the link when a link object exists and is on line, else 0.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace rudavi {

class PabxLink;

constexpr uint8_t kNetFrameStart = 0x5A;
constexpr uint8_t kNetFrameEnd = 0xA5;
constexpr int kMaxNetPayload = 255;

// The station byte this PC writes into its frames.
uint8_t NetFrameStation(const PabxLink* link);

// The frame, or nothing when the payload is longer than its length byte can say (such a send is logged
// and refused, never cut).
std::optional<QByteArray> BuildNetFrame(uint8_t station, uint8_t type, const QByteArray& payload);
std::optional<QByteArray> BuildNetFrame(const PabxLink* link, uint8_t type, const QByteArray& payload);

// A received frame, made for one dispatch.
struct NetPacket {
    uint8_t Station = 0; // the sender's station byte
    uint8_t Type = 0;    // 0..16
    QByteArray Payload;
};

// What stands at the head of a receive buffer. A frame the stream has not finished yet is `Incomplete`
// (TCP cuts where it likes; the next read completes it); `Invalid` is a definite framing error - not
// the start byte, a type above 16, or something else where the trailer belongs - after which the reader
// looks for the next start byte in what it holds.
enum class NetParse { Frame, Incomplete, Invalid };

// Looks at the head of `bytes`. On `Frame`, fills `packet` and sets `length` to the frame's size;
// otherwise leaves both alone. Never reads past the end of `bytes`.
NetParse ParseNetFrameAt(QByteArrayView bytes, NetPacket& packet, int& length);

// True when a whole frame stands at the head of `buffer`: fills `message` and removes the frame from
// `buffer`. False leaves `buffer` as it was.
bool ParseNetFrame(NetPacket& message, QByteArray& buffer);

} // namespace rudavi
