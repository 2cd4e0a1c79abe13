// The multi-selection: the buttons each mode offers, clicks and Shift ranges from the anchor, "all",
// Cancel, and the selection that OK returns.
#include "editors/RangeSelection.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using test::NumberedConfig;

// A click as the dialog sees it: the mouse goes down (with or without Shift), the button toggles
// itself, then the click handler runs.
void Click(RangeSelection& range, int i, bool shift = false) {
    range.MouseDown(shift);
    // SetDown runs between MouseDown and Click so the handler sees the button already toggled and
    // the Shift state from the press.
    range.SetDown(i, !range.ButtonAt(i).down);
    range.Click(i);
}

// Lists the indices of pressed buttons in ascending order.
std::vector<int> Down(const RangeSelection& range) {
    std::vector<int> down;
    for (int i = 0; i < RangeSelection::kButtons; ++i)
        if (range.ButtonAt(i).down) down.push_back(i);
    return down;
}

TEST(RangeSelection, ShiftRangeSkipsDisabledButtonsAndKeepsTheAnchor) {
    PabxConfig config = NumberedConfig(130, {8});
    // Clearing extension code 8 disables button 8, which the Shift range below must skip.
    config.SetExtensionCode(8, 255); // number 207 belongs to no extension
    RangeSelection range;
    range.Setup(RangeSelection::Extensions, config);
    range.Show();
    ASSERT_FALSE(range.ButtonAt(8).enabled);
    Click(range, 5);
    Click(range, 12, true);
    // The Shift range presses every enabled button from the anchor 5 to 12, skipping 8, and leaves
    // the anchor at 5.
    EXPECT_EQ(Down(range), (std::vector<int>{5, 6, 7, 9, 10, 11, 12}));
    EXPECT_EQ(range.Anchor(), 5);
    Click(range, 3, true);
    // A second Shift click below the anchor adds 3 to 5 and keeps the buttons already down.
    EXPECT_EQ(Down(range), (std::vector<int>{3, 4, 5, 6, 7, 9, 10, 11, 12}));
    EXPECT_EQ(range.Anchor(), 5);
    EXPECT_EQ(range.Ok(), RangeSelection::kOk);
    for (int i = 0; i < RangeSelection::kButtons; ++i)
        EXPECT_EQ(range.Selection()[i], (i >= 3 && i <= 12 && i != 8) ? 1 : 0) << i;
}

TEST(RangeSelection, PlainClicksToggleAndMoveTheAnchor) {
    const PabxConfig config = NumberedConfig(130, {8});
    RangeSelection range;
    range.Setup(RangeSelection::Extensions, config);
    range.Show();
    Click(range, 4);
    Click(range, 9);
    // Clicking 4 again releases it, and the plain click still moves the anchor back to 4.
    Click(range, 4);
    EXPECT_EQ(Down(range), (std::vector<int>{9}));
    EXPECT_EQ(range.Anchor(), 4);
    Click(range, 2, true);
    // The Shift range from anchor 4 down to 2 presses 2, 3 and 4 and leaves 9 down.
    EXPECT_EQ(Down(range), (std::vector<int>{2, 3, 4, 9}));
}

TEST(RangeSelection, EmptyOkIsACancel) {
    const PabxConfig config = NumberedConfig(130, {8});
    RangeSelection range;
    range.Setup(RangeSelection::Extensions, config);
    range.Show();
    Click(range, 4);
    Click(range, 4);
    // OK with no button down returns kCancel and an all-zero selection.
    EXPECT_EQ(range.Ok(), RangeSelection::kCancel);
    for (const uint8_t b : range.Selection()) EXPECT_EQ(b, 0);
}

TEST(RangeSelection, AllCancelAndShowTouchOnlyEnabledButtons) {
    PabxConfig config = NumberedConfig(130, {8});
    RangeSelection range;
    range.Setup(RangeSelection::TrunkGroups, config);
    range.Show();
    range.SelectAll();
    // SelectAll presses only the enabled buttons, 1 to 11 in trunk-group mode.
    EXPECT_EQ(Down(range), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(range.Cancel(), RangeSelection::kCancel);
    EXPECT_TRUE(Down(range).empty());
    range.SelectAll();
    EXPECT_EQ(range.Ok(), RangeSelection::kOk);
    range.Show();
    // Show after an OK releases every button, clears the selection and drops the anchor to
    // kNoAnchor.
    EXPECT_TRUE(Down(range).empty());
    for (const uint8_t b : range.Selection()) EXPECT_EQ(b, 0);
    EXPECT_EQ(range.Anchor(), RangeSelection::kNoAnchor);
}

TEST(RangeSelection, Modes) {
    PabxConfig config = NumberedConfig(130, {8});
    RangeSelection range;
    const struct {
        int mode;
        int rows, columns;
        int first, last; // enabled buttons
        QString firstCaption, lastCaption;
    } cases[] = {
        {RangeSelection::HuntGroups, 4, 15, 1, 15, "0", "14"},
        {RangeSelection::TrunkGroups, 4, 12, 1, 11, "0", "10"},
        {RangeSelection::Extensions, 11, 20, 0, 71, "9", "270"},
    };
    for (const auto& c : cases) {
        range.Setup(c.mode, config);
        EXPECT_EQ(range.Rows(), c.rows);
        EXPECT_EQ(range.Columns(), c.columns);
        // Only the extension mode offers renumbering.
        EXPECT_EQ(range.OffersRenumbering(), c.mode == RangeSelection::Extensions);
        for (int i = 0; i < RangeSelection::kButtons; ++i)
            EXPECT_EQ(range.ButtonAt(i).enabled, i >= c.first && i <= c.last) << c.mode << " " << i;
        EXPECT_EQ(range.ButtonAt(c.first).caption, c.firstCaption);
        EXPECT_EQ(range.ButtonAt(c.last).caption, c.lastCaption);
    }
    range.Setup(7, config);
    // A mode outside the known ones hides every button.
    for (int i = 0; i < RangeSelection::kButtons; ++i) EXPECT_FALSE(range.ButtonAt(i).visible) << i;
}

TEST(RangeSelection, ExtensionsOnlyWhereASlotHoldsTheNumber) {
    PabxConfig config = NumberedConfig(130, {8});
    test::SwapFirstDigits(config, 2, 4);
    config.SetExtensionCode(150, 30); // number 349 on position 30
    RangeSelection range;
    range.Setup(RangeSelection::Extensions, config);
    EXPECT_EQ(range.ButtonAt(1).caption, "400");
    EXPECT_TRUE(range.ButtonAt(1).enabled);
    EXPECT_TRUE(range.ButtonAt(150).enabled);
    // Button 150 takes the number on position 30, so button 30 is disabled.
    EXPECT_FALSE(range.ButtonAt(30).enabled);
    EXPECT_FALSE(range.ButtonAt(72).enabled);
    // Button 72 is disabled but still visible.
    EXPECT_TRUE(range.ButtonAt(72).visible);
}

TEST(RangeSelection, TrunksOfAnOwnGroupE1AreNotSelectable) {
    PabxConfig config = NumberedConfig(130);
    // An E1 board in slot 0 with 4 channels forming its own trunk group, then boards of 4 and 2
    // analogue trunks: 10 trunks fitted.
    config.SetBoardType(0, 4);
    config.SetDigitalTrunkChannelMask(0, 0, 0xF);
    config.SetDigitalTrunkOwnGroup(0, 1);
    config.SetBoardType(1, 3);
    config.SetBoardType(2, 9);
    const int capacity = config.TrunkCapacity();
    ASSERT_EQ(capacity, 10);
    ASSERT_EQ(config.FindDigitalTrunkWithOwnGroup(), 1);
    RangeSelection range;
    range.Setup(RangeSelection::Trunks, config);
    // Ten fitted trunks give 6 rows here.
    EXPECT_EQ(range.Rows(), 6);
    for (int t = 1; t <= 4; ++t) {
        // The own-group E1's four channels are trunks 1 to 4, shown as "LP" and never selectable.
        EXPECT_EQ(range.ButtonAt(t).caption, "LP") << t;
        EXPECT_FALSE(range.ButtonAt(t).enabled) << t;
    }
    for (int t = 5; t <= config.TrunkCount(); ++t) {
        EXPECT_EQ(range.ButtonAt(t).caption, QString::number(t));
        // The other trunks show their own number and are enabled only up to the capacity of 10;
        // button 0 is hidden.
        EXPECT_EQ(range.ButtonAt(t).enabled, t <= capacity) << t;
        EXPECT_TRUE(range.ButtonAt(t).visible);
    }
    EXPECT_FALSE(range.ButtonAt(0).visible);
}

} // namespace
} // namespace rudavi
