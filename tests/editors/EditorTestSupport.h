// Fixtures of the editor tests: clean configurations of each model, with the identity first-digit table
// and every slot below the extension count numbered in order (slot e has code e).
#pragma once

#include "config/PabxConfig.h"
#include "editors/EditorContext.h"

#include <initializer_list>

namespace rudavi::test {

inline PabxConfig NumberedConfig(int model, std::initializer_list<int> boards = {}) {
    PabxConfig config;
    config.SetModelLimits(model);
    for (int i = 0; i < 10; ++i) config.Image()[layout::kFirstDigitMap + i] = static_cast<uint8_t>(i + 1);
    for (int e = 0; e < layout::kExtensionMax; ++e)
        config.Image()[layout::kExtensions + layout::kExtensionSize * e + layout::kExCode] =
            e < config.ExtensionCount() ? static_cast<uint8_t>(e) : 255;
    for (int s = 0; s < layout::kBoardSlotMax; ++s) config.SetBoardType(s, 255);
    int s = 0;
    for (const int type : boards) config.SetBoardType(s++, type);
    for (int g = 0; g < layout::kTrunkGroupMax; ++g) {
        config.SetTrunkGroupDayAttendant(g, 255);
        config.SetTrunkGroupNightAttendant(g, 255);
        config.SetTrunkGroupDayAlternate(g, 0, 255);
        config.SetTrunkGroupDayAlternate(g, 1, 255);
        config.SetTrunkGroupNightAlternate(g, 255);
    }
    // No DDR numbers.
    for (int i = layout::kDdrTables; i < layout::kImageSize; ++i) config.Image()[i] = 0xFF;
    config.RebuildCodeIndex();
    return config;
}

// An exchange on line that reported the board types `types`, slot by slot from slot 0; the other
// slots report none.
inline EditorLinkView Reporting(std::initializer_list<int> types) {
    EditorLinkView link;
    link.present = true;
    link.onLine = 1;
    link.boardTypes.fill(0);
    int s = 0;
    for (const int t : types) link.boardTypes[s++] = static_cast<uint8_t>(t);
    return link;
}

// Swaps two dialled first digits in the renumbering table (internal digits a and b are dialled as b
// and a).
inline void SwapFirstDigits(PabxConfig& config, int a, int b) {
    config.Image()[layout::kFirstDigitMap + a - 1] = static_cast<uint8_t>(b);
    config.Image()[layout::kFirstDigitMap + b - 1] = static_cast<uint8_t>(a);
}

} // namespace rudavi::test
