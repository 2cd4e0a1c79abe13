#include "settings/SoftKeyLayout.h"

namespace rudavi {

std::array<SoftKeyGeometry, kSoftKeyCount> LayoutSoftKeys(int panelWidth) {
    if (panelWidth < 0) panelWidth = 0;
    // Truncation of width x 0.08 and width x 0.01, in integers so no rounding of a double creeps in.
    const int w = panelWidth * 8 / 100;
    const int gap = panelWidth / 100;
    std::array<SoftKeyGeometry, kSoftKeyCount> keys{};
    int x = gap;
    for (int group = 0; group < 3; ++group) {
        for (int i = 0; i < 4; ++i) {
            keys[group * 4 + i] = {x, w};
            x += w + 1;
        }
        x += gap;
    }
    return keys;
}

} // namespace rudavi
