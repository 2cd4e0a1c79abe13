// RangeSelection: the logic of the multi-selection dialog. 201 toggle buttons (index 0 is "9", index i
// is 199 + i on the extension grid), prepared for one kind of object, pressed by the installer one by
// one, as a Shift range from the last plain click, or all at once; OK turns the pressed buttons into
// the 201-byte selection (1 = selected).
//
// Index of an object by mode: extensions by number code; hunt groups, trunk groups by group + 1;
// trunks by their 1-based number. QtCore only; the dialog draws these buttons.
#pragma once

#include "config/PabxConfig.h"

#include <QString>

#include <array>
#include <cstdint>

namespace rudavi {

class RangeSelection {
public:
    static constexpr int kButtons = PabxConfig::kCodeCount;
    static constexpr int kNoAnchor = 255;
    enum Mode { Extensions = 0, HuntGroups = 1, Trunks = 2, TrunkGroups = 3 };
    // Modal results of the dialog.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    struct Button {
        QString caption;
        bool visible = false;
        bool enabled = false; // a disabled button is drawn flat and never pressed
        bool down = false;
    };

    // Prepares the buttons for one kind of object; any other mode leaves every button hidden.
    void Setup(int mode, const PabxConfig& config);
    // Extension mode: labels every number (renumbered) and enables those that some extension has.
    void RefreshExtensionButtons(const PabxConfig& config);
    // Each showing starts without a selection, Shift or anchor.
    void Show();
    // All selection bytes 0, all buttons up (the dialog's `ClearRangeSelection`, which its showing and
    // each setup run here).
    void Clear();

    // A mouse-down on a grid button remembers the Shift key; the click toggles the button, then with
    // Shift held extends from the anchor, otherwise makes the button the anchor.
    void MouseDown(bool shift) { shiftHeld_ = shift; }
    void Click(int index);
    void SelectAll();
    int Cancel();
    // Fills the selection from the pressed buttons: kOk when one was pressed, else kCancel.
    int Ok();

    int Mode() const { return mode_; }
    // The grid part that the mode needs, in button rows and columns.
    int Rows() const;
    int Columns() const;
    // Whether the renumbering button is offered (extension mode).
    bool OffersRenumbering() const { return mode_ == Extensions; }

    const Button& ButtonAt(int i) const { return buttons_[i]; }
    void SetDown(int i, bool down); // a click the caller has already toggled on screen
    int Anchor() const { return anchor_; }
    const std::array<uint8_t, kButtons>& Selection() const { return selection_; }

private:
    std::array<Button, kButtons> buttons_{};
    std::array<uint8_t, kButtons> selection_{};
    int mode_ = -1;
    bool shiftHeld_ = false;
    int anchor_ = kNoAnchor;
};

} // namespace rudavi
