// Helpers for the configuration-image tests: patterned images (so that a write to the wrong offset or
// bit shows) and a check that a write changed exactly the expected bits.
#pragma once

#include "config/PabxConfig.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <vector>

namespace rudavi::test {

// Byte i holds (7i + 3) mod 256: neighbouring bytes differ, and no byte repeats within 256 bytes.
inline QByteArray PatternImage(bool inverted = false) {
    QByteArray bytes(layout::kImageSize, '\0');
    for (int i = 0; i < layout::kImageSize; ++i) {
        const uint8_t v = static_cast<uint8_t>((7 * i + 3) % 256);
        bytes[i] = static_cast<char>(inverted ? ~v : v);
    }
    return bytes;
}

inline PabxConfig PatternConfig(int model, bool inverted = false) {
    PabxConfig config;
    config.SetModelLimits(model);
    EXPECT_TRUE(config.SetImageBytes(PatternImage(inverted)));
    config.RebuildCodeIndex();
    return config;
}

// After the write, the bits of `mask` at `offset` hold `value`; nothing else in the image moved.
struct ByteExpect {
    int offset;
    uint8_t mask;
    uint8_t value;
};

// Compares two images; returns true when some expected bit actually changed (so the row proved that
// the write reached its field rather than matching the pattern by chance).
inline bool ExpectOnlyChanged(const layout::Image& before, const layout::Image& after,
                              const std::vector<ByteExpect>& expects) {
    std::vector<uint8_t> mask(layout::kImageSize, 0);
    std::vector<uint8_t> value(layout::kImageSize, 0);
    for (const ByteExpect& e : expects) {
        mask[e.offset] |= e.mask;
        value[e.offset] |= e.value & e.mask;
    }
    bool changed = false;
    int reported = 0;
    for (int i = 0; i < layout::kImageSize; ++i) {
        const bool ok = (after[i] & ~mask[i]) == (before[i] & ~mask[i]) && (after[i] & mask[i]) == value[i];
        if (!ok && reported++ < 5)
            ADD_FAILURE() << "byte " << i << ": before 0x" << std::hex << int(before[i]) << " after 0x"
                          << int(after[i]) << " expected mask 0x" << int(mask[i]) << " value 0x"
                          << int(value[i]);
        if (after[i] != before[i]) changed = true;
    }
    return changed;
}

} // namespace rudavi::test
