// The multi-selection and renumbering dialogs on the offscreen platform, driven through their buttons,
// mouse clicks with and without Shift, and keys typed into the grid's cell editor.
#include "editors/TRangeDlg.h"
#include "editors/TTrocaLog.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

namespace rudavi {
namespace {

using test::FakeEditorContext;
using test::NumberedConfig;

// Sends a real press and release at the button's centre with the given modifiers. This lets the
// dialog see Shift on the events, which a plain click() cannot carry.
void MouseClick(QAbstractButton* button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF pos(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(button, &release);
}

// Indices of the checked grid buttons, in ascending order.
std::vector<int> Checked(const TRangeDlg& dlg) {
    std::vector<int> down;
    for (int i = 0; i < RangeSelection::kButtons; ++i)
        if (dlg.GridButton(i)->isChecked()) down.push_back(i);
    return down;
}

TEST(TRangeDlg, ShiftClickSelectsTheEnabledButtonsFromTheAnchor) {
    PabxConfig config = NumberedConfig(130, {8});
    // Code 255 leaves the extension in slot 8 without a number, so grid button 8 is disabled.
    config.SetExtensionCode(8, 255);
    FakeEditorContext context(std::move(config));
    TRangeDlg dlg(nullptr, context);
    dlg.SetupRangeMode(RangeSelection::Extensions);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "38/1");
    EXPECT_EQ(dlg.AllButton()->text(), "0/62");
    EXPECT_EQ(dlg.size(), QSize(30 * 20, 26 * 11 + 33));
    EXPECT_TRUE(dlg.RenumberButton()->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GridButton(8)->isEnabled());
    EXPECT_EQ(dlg.GridButton(8)->text(), "207");

    MouseClick(dlg.GridButton(5));
    // A Shift click checks every enabled button between the anchor and the clicked one, inclusive,
    // skipping disabled button 8.
    MouseClick(dlg.GridButton(12), Qt::ShiftModifier);
    EXPECT_EQ(Checked(dlg), (std::vector<int>{5, 6, 7, 9, 10, 11, 12}));
    EXPECT_EQ(dlg.Range().Anchor(), 5);
    // A Shift click does not move the anchor, so clicking below it still extends from 5, now over
    // 2..12.
    MouseClick(dlg.GridButton(2), Qt::ShiftModifier);
    EXPECT_EQ(Checked(dlg), (std::vector<int>{2, 3, 4, 5, 6, 7, 9, 10, 11, 12}));

    dlg.OkButton()->click();
    // OK with a selection ends with result 1. Selection then holds 1 for each checked button and 0
    // elsewhere.
    EXPECT_EQ(dlg.result(), 1);
    for (int i = 0; i < RangeSelection::kButtons; ++i)
        EXPECT_EQ(dlg.Selection()[i], (i >= 2 && i <= 12 && i != 8) ? 1 : 0) << i;

    // Shown again: no selection, no anchor.
    dlg.show();
    EXPECT_TRUE(Checked(dlg).empty());
    EXPECT_EQ(dlg.Range().Anchor(), RangeSelection::kNoAnchor);
}

TEST(TRangeDlg, AnEmptyOkIsACancel) {
    FakeEditorContext context(NumberedConfig(130, {8}));
    TRangeDlg dlg(nullptr, context);
    dlg.SetupRangeMode(RangeSelection::HuntGroups);
    dlg.show();
    // The renumber button is shown only in extension mode.
    EXPECT_FALSE(dlg.RenumberButton()->isVisibleTo(&dlg));
    // The hunt-group grid is smaller than the extension grid: 30*15 by 26*4+33 against 30*20 by
    // 26*11+33.
    EXPECT_EQ(dlg.size(), QSize(30 * 15, 26 * 4 + 33));
    MouseClick(dlg.GridButton(3));
    // The second click unchecks button 3, leaving nothing selected.
    MouseClick(dlg.GridButton(3));
    dlg.OkButton()->click();
    // OK with nothing selected ends like Cancel, with result 2, and leaves Selection all zero.
    EXPECT_EQ(dlg.result(), 2);
    for (const uint8_t b : dlg.Selection()) EXPECT_EQ(b, 0);
}

TEST(TRangeDlg, AllAndCancel) {
    FakeEditorContext context(NumberedConfig(130, {8}));
    TRangeDlg dlg(nullptr, context);
    dlg.SetupRangeMode(RangeSelection::TrunkGroups);
    dlg.show();
    dlg.AllButton()->click();
    // All checks buttons 1..11 in trunk-group mode. Button 0 is not among them.
    EXPECT_EQ(Checked(dlg), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    dlg.CancelButton()->click();
    EXPECT_EQ(dlg.result(), 2);
    // Cancel ends with result 2 and also unchecks the buttons.
    EXPECT_TRUE(Checked(dlg).empty());
}

TEST(TRangeDlg, ASelectedButtonIsDrawnInTheSelectionColour) {
    FakeEditorContext context(NumberedConfig(130, {8}));
    TRangeDlg dlg(nullptr, context);
    dlg.SetupRangeMode(RangeSelection::Extensions);
    dlg.show();
    MouseClick(dlg.GridButton(2));
    ASSERT_TRUE(dlg.GridButton(2)->isChecked());
    const QColor highlight = dlg.palette().color(QPalette::Highlight);
    // Inside the border, away from the caption.
    EXPECT_EQ(dlg.GridButton(2)->grab().toImage().pixelColor(3, 3), highlight);
    EXPECT_NE(dlg.GridButton(3)->grab().toImage().pixelColor(3, 3), highlight);
}

TEST(TRangeDlg, TrunksOfAnOwnGroupE1) {
    PabxConfig config = NumberedConfig(130);
    // Slot 0 holds a board with four channels (mask 0xF) set to its own group. Boards are also set
    // in slots 1 and 2, giving a trunk capacity of 10.
    config.SetBoardType(0, 4);
    config.SetDigitalTrunkChannelMask(0, 0, 0xF);
    config.SetDigitalTrunkOwnGroup(0, 1);
    config.SetBoardType(1, 3);
    config.SetBoardType(2, 9);
    ASSERT_EQ(config.TrunkCapacity(), 10);
    FakeEditorContext context(std::move(config));
    TRangeDlg dlg(nullptr, context);
    dlg.SetupRangeMode(RangeSelection::Trunks);
    dlg.show();
    for (int t = 1; t <= 4; ++t) {
        // Trunks 1..4 belong to the E1's own group, so they are labelled and disabled rather than
        // offered.
        EXPECT_EQ(dlg.GridButton(t)->text(), "LP");
        EXPECT_FALSE(dlg.GridButton(t)->isEnabled());
    }
    // Only trunks 5..10 are within the capacity. Buttons 11..64 stay disabled.
    for (int t = 5; t <= 64; ++t) EXPECT_EQ(dlg.GridButton(t)->isEnabled(), t <= 10) << t;
    dlg.AllButton()->click();
    // All checks only enabled buttons, so the selection is exactly 5..10.
    dlg.OkButton()->click();
    for (int i = 0; i < RangeSelection::kButtons; ++i)
        EXPECT_EQ(dlg.Selection()[i], i >= 5 && i <= 10 ? 1 : 0) << i;
}

TEST(TRangeDlg, RenumberingRelabelsTheButtons) {
    FakeEditorContext context(NumberedConfig(130, {8, 1}));
    // The scripted modal run stands in for the user: it clears row 6's position and presses OK in
    // the renumbering dialog.
    context.runModal = [](QDialog& dialog) {
        auto& renumber = dynamic_cast<TTrocaLog&>(dialog);
        renumber.BeginCellEdit(6);
        renumber.CellTextChanged(6, "---");
        renumber.OkButton()->click();
        return renumber.result();
    };
    TRangeDlg dlg(nullptr, context);
    dlg.SetupRangeMode(RangeSelection::Extensions);
    dlg.show();
    ASSERT_TRUE(dlg.GridButton(6)->isEnabled());
    // Renumber runs the dialog once through the context, then relabels and re-enables the grid
    // from the renumbered image.
    dlg.RenumberButton()->click();
    EXPECT_EQ(context.modalRuns, 1);
    EXPECT_EQ(context.config.SlotOfCode(6), 255);
    EXPECT_FALSE(dlg.GridButton(6)->isEnabled()) << "205 has no extension any more";
}

// --- the renumbering dialog -------------------------------------------------------------------------

QLineEdit* OpenCellEditor(TTrocaLog& dlg, int code) {
    // Opens the grid's editor on column 1 of the row for `code`. Returns its QLineEdit, or null
    // when no line-edit editor opened.
    QTableWidget* grid = dlg.Grid();
    const QModelIndex index = grid->model()->index(code, 1);
    grid->setCurrentIndex(index);
    grid->edit(index);
    return qobject_cast<QLineEdit*>(grid->indexWidget(index));
}

void Type(QWidget* edit, const QString& keys) {
    for (const QChar c : keys) {
        // A '\b' becomes Key_Backspace with empty text. Any other character is sent with its own
        // code and text.
        const int key = c == u'\b' ? int(Qt::Key_Backspace) : int(c.unicode());
        const QString text = c == u'\b' ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &release);
    }
}

TEST(TTrocaLog, ShowsTheRowsAndTheCaptions) {
    PabxConfig config = NumberedConfig(130, {8, 1});
    // Swapping first digits 2 and 5 makes code 6 show "505" in column 0 and "205" in column 1.
    test::SwapFirstDigits(config, 2, 5);
    FakeEditorContext context(std::move(config));
    TTrocaLog dlg(nullptr, context);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "38/0");
    EXPECT_EQ(dlg.RestoreButton()->text(), "0/61");
    EXPECT_EQ(dlg.Grid()->horizontalHeaderItem(0)->text(), "38/3");
    EXPECT_EQ(dlg.Grid()->horizontalHeaderItem(1)->text(), "38/2");
    // One row per code, 201 rows in all. Column 0 is read-only and only column 1 is edited.
    EXPECT_EQ(dlg.Grid()->rowCount(), 201);
    EXPECT_EQ(dlg.Grid()->item(6, 0)->text(), "505");
    EXPECT_EQ(dlg.Grid()->item(6, 1)->text(), "205");
    EXPECT_EQ(dlg.Grid()->item(30, 1)->text(), "229");
    EXPECT_EQ(dlg.Grid()->item(100, 1)->text(), "---") << "no extension has 299";
    EXPECT_FALSE(dlg.Grid()->item(6, 0)->flags() & Qt::ItemIsEditable);
}

TEST(TTrocaLog, TypingFollowsTheCellRule) {
    FakeEditorContext context(NumberedConfig(130, {8, 1}));
    TTrocaLog dlg(nullptr, context);
    dlg.show();
    QLineEdit* edit = OpenCellEditor(dlg, 6);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // A "4" over the selected text is refused outright, so the old "205" stays.
    Type(edit, "4");
    EXPECT_EQ(edit->text(), "205") << "4 cannot begin a position";
    edit->selectAll();
    Type(edit, "2");
    EXPECT_EQ(edit->text(), "2");
    Type(edit, "0");
    Type(edit, "7");
    EXPECT_EQ(edit->text(), "207");
    // Taking 207 removes it from row 8, which proposed it, so no two rows hold the same position.
    EXPECT_EQ(dlg.Grid()->item(8, 1)->text(), "---") << "the row that proposed 207 gives it up";
    EXPECT_EQ(dlg.Grid()->item(6, 1)->text(), "207");
    // A fourth digit is refused once three are typed.
    Type(edit, "1");
    EXPECT_EQ(edit->text(), "207");
    Type(edit, "\b\b\b");
    EXPECT_EQ(edit->text(), "");
    Type(edit, "2");
    Type(edit, "2");
    // "22" is kept but the "0" is refused, because position 220 lies on no board.
    Type(edit, "0"); // position 21 lies on no board
    EXPECT_EQ(edit->text(), "22");
}

TEST(TTrocaLog, CancelLeavesTheImage) {
    FakeEditorContext context(NumberedConfig(130, {8, 1}));
    context.config.SetTrunkGroupDayAttendant(0, 6);
    // The trunk group pointing at code 6 makes sure Cancel also leaves trunk-group bytes alone.
    const layout::Image before = context.config.Image();
    TTrocaLog dlg(nullptr, context);
    dlg.show();
    dlg.BeginCellEdit(6);
    dlg.CellTextChanged(6, "206");
    // Restore undoes the edit on row 6 before the second edit, on row 0, is made.
    dlg.RestoreButton()->click();
    dlg.BeginCellEdit(0);
    dlg.CellTextChanged(0, "---");
    dlg.CancelButton()->click();
    EXPECT_EQ(dlg.result(), 2);
    // Cancel ends with result 2 and writes nothing, whatever edits were pending.
    EXPECT_EQ(context.config.Image(), before);
}

TEST(TTrocaLog, OkRenumbersWithTheTrunkGroups) {
    PabxConfig config = NumberedConfig(130, {8, 1});
    test::SwapFirstDigits(config, 2, 7);
    // The trunk-group attendants point at codes 6 and 7 so the test can check they follow the
    // swap.
    config.SetTrunkGroupDayAttendant(0, 6);
    config.SetTrunkGroupNightAttendant(1, 7);
    FakeEditorContext context(std::move(config));
    TTrocaLog dlg(nullptr, context);
    dlg.show();
    dlg.BeginCellEdit(6);
    dlg.CellTextChanged(6, "206");
    dlg.BeginCellEdit(7);
    dlg.CellTextChanged(7, "205");
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), 1);
    // Codes 6 and 7 swap their slots, and each attendant moves with its extension: 6 → 7 and 7 →
    // 6.
    EXPECT_EQ(context.config.ExtensionCode(6), 7);
    EXPECT_EQ(context.config.ExtensionCode(7), 6);
    EXPECT_EQ(context.config.GetTrunkGroupDayAttendant(0), 7);
    EXPECT_EQ(context.config.GetTrunkGroupNightAttendant(1), 6);
    EXPECT_TRUE(context.prompts.boxes.empty());
}

TEST(TTrocaLog, AnImageReplacedWhileOpenIsNotOverwritten) {
    FakeEditorContext context(NumberedConfig(130, {8, 1}));
    TTrocaLog dlg(nullptr, context);
    dlg.show();
    dlg.BeginCellEdit(6);
    dlg.CellTextChanged(6, "---");

    // A read from the exchange completes: the whole image is replaced.
    PabxConfig newer = NumberedConfig(130, {8, 8});
    newer.SetTrunkGroupDayAttendant(0, 6);
    // The whole image is replaced under the open dialog. The code index is then rebuilt to match,
    // as after a completed read.
    ASSERT_TRUE(context.config.SetImageBytes(newer.ImageBytes()));
    context.config.RebuildCodeIndex();
    const layout::Image replaced = context.config.Image();

    dlg.OkButton()->click();
    // OK on an image replaced since opening ends with result 2 and keeps the replaced image. It
    // reports this with exactly one error box.
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_EQ(context.config.Image(), replaced);
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].kind, test::ScriptedPrompts::Kind::Error);
    EXPECT_EQ(context.prompts.boxes[0].text, "38/4");
}

} // namespace
} // namespace rudavi
