/*
 * Builds and parses the frames of the console network. BuildNetFrame refuses and logs a payload
 * its one length byte cannot count, and never cuts it. ParseNetFrameAt checks each header byte as
 * soon as it is present and fills the packet only once a whole frame with its trailer is there.
 * ParseNetFrame then removes that frame from the connection's buffer.
 */
#include "network/NetFrame.h"

#include "link/NetMessageTypes.h"
#include "link/PabxLink.h"

namespace rudavi {

// With no link object, or a link that is not on line, the frame carries station 0.
uint8_t NetFrameStation(const PabxLink* link) {
    return link != nullptr && link->OnLine() != 0 ? link->OwnAddress() : 0;
}

std::optional<QByteArray> BuildNetFrame(uint8_t station, uint8_t type, const QByteArray& payload) {
    // A payload of 256 bytes would be written with length byte 0, so it is refused instead.
    if (payload.size() > kMaxNetPayload) {
        LogStationEvent(
            QStringLiteral("messages not framed"),
            QStringLiteral("network message of type %1 with %2 payload bytes cannot be framed; not "
                           "sent")
                .arg(type)
                .arg(payload.size()));
        return std::nullopt;
    }
    QByteArray frame;
    // The five extra bytes are start, station, type, length and trailer.
    frame.reserve(payload.size() + 5);
    frame.append(static_cast<char>(kNetFrameStart));
    frame.append(static_cast<char>(station));
    frame.append(static_cast<char>(type));
    frame.append(static_cast<char>(payload.size()));
    frame.append(payload);
    frame.append(static_cast<char>(kNetFrameEnd));
    return frame;
}

std::optional<QByteArray> BuildNetFrame(const PabxLink* link, uint8_t type, const QByteArray& payload) {
    return BuildNetFrame(NetFrameStation(link), type, payload);
}

NetParse ParseNetFrameAt(QByteArrayView bytes, NetPacket& packet, int& length) {
    const auto at = [&](qsizetype i) { return static_cast<uint8_t>(bytes[i]); };
    // Each test is made as soon as its byte is there, so that garbage is known as garbage at once.
    if (bytes.isEmpty()) return NetParse::Incomplete;
    if (at(0) != kNetFrameStart) return NetParse::Invalid;
    if (bytes.size() < 3) return NetParse::Incomplete;
    if (at(2) >= kNetMsgTypeCount) return NetParse::Invalid;
    if (bytes.size() < 4) return NetParse::Incomplete;
    const int payloadLength = at(3);
    // For example, a length of 3 needs 8 bytes: four header bytes, three payload bytes and the
    // trailer.
    if (bytes.size() < payloadLength + 5) return NetParse::Incomplete;
    if (at(4 + payloadLength) != kNetFrameEnd) return NetParse::Invalid;
    packet.Station = at(1);
    packet.Type = at(2);
    packet.Payload = bytes.sliced(4, payloadLength).toByteArray();
    length = payloadLength + 5;
    return NetParse::Frame;
}

bool ParseNetFrame(NetPacket& message, QByteArray& buffer) {
    int length = 0;
    if (ParseNetFrameAt(buffer, message, length) != NetParse::Frame) return false;
    // Only this frame goes; any bytes after it stay for the next call.
    buffer.remove(0, length);
    return true;
}

} // namespace rudavi
