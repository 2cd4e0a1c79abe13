/*
 * Holds the multi-selection dialog's state without widgets. Setup fills the button grid for one
 * mode from the configuration. Click, SelectAll, SetDown and Cancel then press or release only
 * enabled buttons, and Ok copies the pressed ones into the selection bytes. Both Setup and Show
 * clear the selection, so each showing starts empty. A Shift range in Click needs MouseDown to
 * have recorded the key before the click.
 */
#include "editors/RangeSelection.h"

#include <algorithm>

namespace rudavi {

void RangeSelection::Setup(int mode, const PabxConfig& config) {
    // Every button becomes hidden, disabled and up but keeps its caption, so buttons the new mode
    // does not relabel stay hidden.
    for (Button& b : buttons_) b = Button{b.caption};
    Clear();
    mode_ = mode;
    switch (mode) {
    case HuntGroups:
        // Index 0 stays hidden; index i shows group i - 1, so with three groups buttons 1..3 read
        // 0, 1 and 2.
        for (int i = 1; i <= config.GroupCount() && i < kButtons; ++i)
            buttons_[i] = Button{QString::number(i - 1), true, true};
        break;
    case Trunks: {
        const int capacity = config.TrunkCapacity();
        for (int t = 1; t <= config.TrunkCount() && t < kButtons; ++t) {
            Button& b = buttons_[t];
            b = Button{QString::number(t), true, false};
            // A trunk past the installed capacity stays visible but disabled.
            if (t > capacity) continue; // not installed
            // A channel of an E1 board that forms its own trunk group is chosen with its board.
            if (config.IsOwnGroupDigitalChannel(t - 1))
                b.caption = QStringLiteral("LP");
            else
                b.enabled = true;
        }
        break;
    }
    case TrunkGroups:
        for (int i = 1; i <= config.TrunkGroupCount() && i < kButtons; ++i)
            buttons_[i] = Button{QString::number(i - 1), true, true};
        break;
    case Extensions:
        RefreshExtensionButtons(config);
        break;
    default:
        // An unknown mode is stored as -1, so Rows and Columns give 0 for it.
        mode_ = -1;
        break;
    }
}

void RangeSelection::RefreshExtensionButtons(const PabxConfig& config) {
    for (int c = 0; c < kButtons; ++c) {
        Button& b = buttons_[c];
        b.caption = config.CodeToNumberText(c, true);
        // A number that no extension slot holds is disabled and released.
        b.enabled = config.FindExtensionSlot(b.caption) != PabxConfig::kNone;
        b.visible = true;
        if (!b.enabled) b.down = false;
    }
}

void RangeSelection::Show() {
    shiftHeld_ = false;
    anchor_ = kNoAnchor;
    Clear();
}

void RangeSelection::Clear() {
    selection_.fill(0);
    for (Button& b : buttons_) b.down = false;
}

void RangeSelection::SetDown(int i, bool down) {
    if (i >= 0 && i < kButtons && buttons_[i].enabled) buttons_[i].down = down;
}

void RangeSelection::Click(int index) {
    // An out-of-range or disabled index becomes kNoAnchor, which skips the range and clears the
    // anchor.
    if (index < 0 || index >= kButtons || !buttons_[index].enabled) index = kNoAnchor;
    if (shiftHeld_ && index != kNoAnchor && anchor_ != kNoAnchor) {
        // Anchor 12 with a Shift-click on 5 presses the enabled buttons 5..12, and the anchor
        // stays 12.
        const int from = std::min(anchor_, index);
        const int to = std::max(anchor_, index);
        for (int i = from; i <= to; ++i)
            if (buttons_[i].enabled) buttons_[i].down = true;
    } else {
        anchor_ = index;
    }
}

void RangeSelection::SelectAll() {
    for (Button& b : buttons_)
        if (b.enabled) b.down = true;
}

int RangeSelection::Cancel() {
    for (Button& b : buttons_)
        if (b.enabled) b.down = false;
    return kCancel;
}

int RangeSelection::Ok() {
    bool any = false;
    for (int i = 0; i < kButtons; ++i)
        if (buttons_[i].down) {
            // Ok only sets bytes and never clears them; Clear is what resets them.
            selection_[i] = 1;
            any = true;
        }
    return any ? kOk : kCancel;
}

int RangeSelection::Rows() const {
    switch (mode_) {
    case Extensions:
        return 11;
    case Trunks:
        return 6;
    case HuntGroups:
    case TrunkGroups:
        return 4;
    default:
        return 0;
    }
}

int RangeSelection::Columns() const {
    switch (mode_) {
    case Extensions:
    case Trunks:
        return 20;
    case HuntGroups:
        return 15;
    case TrunkGroups:
        return 12;
    default:
        return 0;
    }
}

} // namespace rudavi
