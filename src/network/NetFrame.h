#pragma once
// Frames between stations of the console network:
//   0x5A, sender station, message type (0..16), payload length (one byte), payload, 0xA5
// The sender station is the own address of the link when a link object exists and is on line, else 0.
#include <QByteArray>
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

} // namespace rudavi
