// Where an edit moved the configuration image: the bytes (and within them the bits) in which two images
// differ, so that a test names every byte a write may touch and sees any other it touched by mistake.
#pragma once

#include "config/ImageLayout.h"
#include "config/PabxConfig.h"

#include <QStringList>

namespace rudavi::test {

// One "offset:xor" text per differing byte, the xor in two hex digits, in the order of the image.
inline QStringList ImageDifferences(const PabxConfig& before, const PabxConfig& after) {
    QStringList out;
    for (int i = 0; i < layout::kImageSize; ++i)
        if (before.Image()[i] != after.Image()[i])
            out << QStringLiteral("%1:%2").arg(i).arg(before.Image()[i] ^ after.Image()[i], 2, 16,
                                                      QLatin1Char('0'));
    return out;
}

} // namespace rudavi::test
