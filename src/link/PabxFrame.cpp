/*
 * Builds the frames the PC writes to the exchange. BuildPabxFrame checks the limits with
 * PabxFrameFits, then calls AssemblePabxFrame, which checks nothing. LinkControlFrame makes the
 * two-byte answers.
 */
#include "link/PabxFrame.h"

namespace rudavi {

uint8_t FrameChecksum(const QByteArray& bytes) {
    uint8_t sum = 0;
    for (char c : bytes) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    // Negating the sum gives its complement: bytes summing to 0x05 give 0xFB, and 0x05 + 0xFB =
    // 0x100, which is 0 modulo 256.
    return static_cast<uint8_t>(-sum);
}

bool PabxFrameFits(uint8_t command, const QByteArray& data) {
    return data.size() <= kMaxFrameData && command < kCommandLimit;
}

std::optional<QByteArray> BuildPabxFrame(uint8_t command, uint8_t address, const QByteArray& data) {
    if (!PabxFrameFits(command, data)) return std::nullopt;
    return AssemblePabxFrame(command, address, data);
}

QByteArray AssemblePabxFrame(uint8_t command, uint8_t address, const QByteArray& data) {
    QByteArray frame;
    frame.reserve(data.size() + 5);
    frame.append(static_cast<char>(data.size()));
    frame.append(static_cast<char>(command));
    frame.append(static_cast<char>(address));
    frame.append(data);
    // The checksum covers the length, command, address and data bytes appended so far. The
    // terminator comes after it and is not included.
    frame.append(static_cast<char>(FrameChecksum(frame)));
    frame.append(static_cast<char>(kFrameEnd));
    return frame;
}

QByteArray LinkControlFrame(uint8_t code) {
    QByteArray frame;
    frame.append(static_cast<char>(code));
    frame.append(static_cast<char>(kFrameEnd));
    return frame;
}

} // namespace rudavi
