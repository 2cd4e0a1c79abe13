// Voice-message files built by the test: blocks of 131 bytes with the header bytes the exchange
// writes (number and end-of-file mark, last-block mark and duration) and a recognisable audio fill.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace rudavi::test {

// One block: h0, h1, h2, then 128 audio bytes counting up from `fill`.
inline QByteArray VoiceBlock(uint8_t h0, uint8_t h1, uint8_t h2, uint8_t fill = 0) {
    QByteArray block;
    block.append(static_cast<char>(h0));
    block.append(static_cast<char>(h1));
    block.append(static_cast<char>(h2));
    for (int i = 0; i < 128; ++i) block.append(static_cast<char>(static_cast<uint8_t>(fill + i)));
    return block;
}

// A message of `blocks` blocks; its last block carries the last-block mark and `durationCount`, and,
// with `endOfFile`, the file's end mark.
inline QByteArray VoiceMessageBytes(int number, int blocks, int durationCount, bool endOfFile = false) {
    QByteArray bytes;
    for (int b = 0; b < blocks; ++b) {
        const bool last = b + 1 == blocks;
        const uint8_t h0 = static_cast<uint8_t>(number) | (last && endOfFile ? 0x80 : 0);
        const uint8_t h1 = last ? static_cast<uint8_t>(0x80 | ((durationCount >> 8) & 0x3F)) : 0;
        const uint8_t h2 = last ? static_cast<uint8_t>(durationCount & 0xFF) : 0;
        bytes += VoiceBlock(h0, h1, h2, static_cast<uint8_t>(number * 16 + b));
    }
    return bytes;
}

// The fixture file: messages 0, 5 and 50 of 2, 3 and 2 blocks; message 5's last block starts
// 05 83 E8 (1000 steps: 70.00 s); message 50 ends the file.
inline QByteArray ThreeMessageFile() {
    return VoiceMessageBytes(0, 2, 100) + VoiceMessageBytes(5, 3, 0x3E8) + VoiceMessageBytes(50, 2, 20, true);
}

} // namespace rudavi::test
