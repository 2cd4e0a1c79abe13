#pragma once
// The exchange's side of a configuration read in tests: the data of one command-13 frame.
#include <QByteArray>
#include <cstdint>

namespace rudavi::test {

// Size high, size low, block number (bit 7 = last block), then the payload.
inline QByteArray ReadBlock(uint8_t block, const QByteArray& payload, int size = 7312) {
    QByteArray d;
    d.append(char(size >> 8)).append(char(size & 0xFF)).append(char(block)).append(payload);
    return d;
}

} // namespace rudavi::test
