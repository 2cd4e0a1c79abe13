// The layout of the softkey bar at the bottom of the main window: twelve buttons BF1..BF12 in three
// groups of four, each button 8 % of the bar's width wide, a gap of 1 % before each group and one
// pixel between neighbours. Pure arithmetic, so that the numbers are tested without the window.
#pragma once

#include <array>

namespace rudavi {

struct SoftKeyGeometry {
    int left = 0;
    int width = 0;
    bool operator==(const SoftKeyGeometry&) const = default;
};

constexpr int kSoftKeyCount = 12;

// Geometry of BF1..BF12 for a bar whose client width is `panelWidth` (a negative width counts as 0).
std::array<SoftKeyGeometry, kSoftKeyCount> LayoutSoftKeys(int panelWidth);

// Width of status panel 4 (the configuration file name) while the softkey bar is visible.
constexpr int FileNamePanelWidth(int clientWidth) {
    return clientWidth - 400;
}

} // namespace rudavi
