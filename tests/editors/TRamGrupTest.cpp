// The extensions-and-groups window's extension page on the offscreen platform: a record shown and
// written through the page's buttons, the category grid, the multi-selection, and the refusals.
#include "editors/TRamGrup.h"
#include "editors/TRangeDlg.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"
#include "PortugueseEditorContext.h"
#include "settings/TIniFile.h"
#include "support/ImageDifferences.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace rudavi {
namespace {

using test::FakeEditorContext;
using test::ImageDifferences;
using test::NumberedConfig;
using test::PortugueseContext;

// Offset of one field byte in an extension slot's record. For example, slot 4 field 8 is
// kExtensions + 4 * kExtensionSize + 8.
int RecordByte(int slot, int field) {
    return layout::kExtensions + layout::kExtensionSize * slot + field;
}

// Sends a press and release to the middle of the button, so its mouse handlers run as for a real
// click. It works only once the button has its size.
void MouseClick(QAbstractButton* button) {
    const QPointF pos(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

// Typing into the number box's line edit is enough for the page to load that extension, as the
// checks after each call show.
void ChooseNumber(TRamGrup& window, const QString& number) {
    window.NumberBox()->lineEdit()->setText(number);
}

TEST(TRamGrup, ShowsTheChosenExtensionAndWritesWhatWasClicked) {
    PabxConfig config = NumberedConfig(200, {1, 1});
    config.SetExtensionHotLine(4, 1);
    config.SetExtensionDdrWait(4, 1);
    config.SetExtensionGroup(4, 3);
    FakeEditorContext context(std::move(config));
    TRamGrup window(nullptr, context);
    EXPECT_EQ(window.windowTitle(), "12/0");
    EXPECT_EQ(window.Pages()->tabText(0), "12/1");
    EXPECT_EQ(window.OkButton()->text(), "0/1");
    EXPECT_EQ(window.NumberBox()->currentText(), "9");
    EXPECT_EQ(window.NumberBox()->count(), 201);

    // In this configuration, number 203 sits in slot 4, the slot given the values above.
    ChooseNumber(window, "203");
    EXPECT_TRUE(window.OptionButton(kExtHotLine, 1)->isChecked());
    // DDR wait is stored inverted: 1 is "without".
    EXPECT_TRUE(window.OptionButton(kExtDdrWait, 1)->isChecked());
    EXPECT_EQ(window.OptionButton(kExtDdrWait, 1)->text(), "12/14");
    EXPECT_EQ(window.PositionBox()->currentText(), "203");
    EXPECT_EQ(window.GroupBox()->currentText(), "3");
    // Showing an extension touches nothing, so an Apply right now would write no byte.
    EXPECT_FALSE(window.Session().AnyTouched());

    const PabxConfig before = context.config;
    window.OptionButton(kExtHotLine, 2)->click();
    window.OptionButton(kExtHoldTone, 1)->click();
    // Apply writes only the two touched options. The diff shows fields 8 and 9 of slot 4 and
    // nothing else, and the touched marks are cleared afterwards.
    window.ApplyButton()->click();
    EXPECT_EQ(context.config.GetExtensionHotLine(4), 2);
    EXPECT_EQ(context.config.GetExtensionHoldTone(4), 1);
    EXPECT_EQ(ImageDifferences(before, context.config),
              (QStringList{QStringLiteral("%1:10").arg(RecordByte(4, 8)),
                           QStringLiteral("%1:0c").arg(RecordByte(4, 9))}));
    EXPECT_TRUE(context.prompts.boxes.empty());
    EXPECT_FALSE(window.Session().AnyTouched());
}

TEST(TRamGrup, GridClicksChangeOnlyTheirColumns) {
    PabxConfig config = NumberedConfig(200, {1});
    // Slot 2, shown as 201, gets category 3 in every column. CategoryBox takes the column first
    // and the category second.
    for (int g = 0; g < kCategoryColumns; ++g) config.SetExtensionDayCategory(2, g, 3);
    FakeEditorContext context(std::move(config));
    TRamGrup window(nullptr, context);
    ChooseNumber(window, "201");
    EXPECT_TRUE(window.CategoryBox(2, 3)->isChecked());
    const PabxConfig before = context.config;
    // Within a column the boxes act as one choice, so checking category 1 in column 2 unchecks
    // category 3.
    window.CategoryBox(2, 1)->click();
    window.CategoryBox(7, 0)->click();
    EXPECT_TRUE(window.CategoryBox(2, 1)->isChecked());
    EXPECT_FALSE(window.CategoryBox(2, 3)->isChecked());
    // A click on a checked box leaves it checked.
    window.CategoryBox(7, 0)->click();
    EXPECT_TRUE(window.CategoryBox(7, 0)->isChecked());
    window.OkButton()->click();
    EXPECT_EQ(window.result(), 1);
    // Only fields 2 and 3 of slot 2 change, the bytes holding columns 2 and 7. Every other column
    // keeps its category.
    EXPECT_EQ(ImageDifferences(before, context.config),
              (QStringList{QStringLiteral("%1:20").arg(RecordByte(2, 2)),
                           QStringLiteral("%1:c0").arg(RecordByte(2, 3))}));
}

TEST(TRamGrup, ARowLabelDoubleClickSetsTheWholeRowAndTheSwitchWritesOnlyItsBit) {
    FakeEditorContext context(NumberedConfig(200, {1}));
    TRamGrup window(nullptr, context);
    ChooseNumber(window, "201");
    // The double click goes straight to the row label through sendEvent, at a point inside its
    // corner.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.RowLabel(2), &twice);
    for (int g = 0; g < kCategoryColumns; ++g) EXPECT_TRUE(window.CategoryBox(g, 2)->isChecked()) << g;
    // Switching the grid off disables its boxes. Apply then changes only field 4 of slot 2, and
    // the row the double click set shows in no written byte.
    window.GridOffBox()->click();
    EXPECT_FALSE(window.CategoryBox(0, 2)->isEnabled());
    const PabxConfig before = context.config;
    window.ApplyButton()->click();
    EXPECT_EQ(ImageDifferences(before, context.config),
              QStringList{QStringLiteral("%1:40").arg(RecordByte(2, 4))});
}

TEST(TRamGrup, ThePositionBeyondTheSlotsIsRefused) {
    FakeEditorContext context(NumberedConfig(130, {8, 8, 8}));
    TRamGrup window(nullptr, context);
    ChooseNumber(window, "204");
    const PabxConfig before = context.config;
    // Position 280 lies beyond the slots of model 130. Editing the text alone marks the position
    // touched.
    window.PositionBox()->lineEdit()->setText("280");
    EXPECT_TRUE(window.Session().Touched(kExtPosition));
    window.OkButton()->click();
    // The refusal keeps the window open with one box and no byte written.
    EXPECT_NE(window.result(), 1);
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].text, "12/62");
    EXPECT_TRUE(ImageDifferences(before, context.config).isEmpty());

    // A real position moves the number.
    window.PositionBox()->lineEdit()->setText("210");
    window.OkButton()->click();
    EXPECT_EQ(window.result(), 1);
    // After a valid position is accepted, code 5 is found in slot 11.
    EXPECT_EQ(context.config.SlotOfCode(5), 11);
}

TEST(TRamGrup, RangeModeWritesTheTouchedOptionToEachSelectedExtension) {
    FakeEditorContext context(NumberedConfig(200, {1, 1}));
    context.config.SetExtensionCode(6, 255);
    // With the link marked present and online, each written extension also gets a state update and
    // a redraw.
    context.link.present = true;
    context.link.onLine = 1;
    // Grid buttons 3 and 9 choose slots 3 and 9, as the diff below shows.
    context.runModal = [](QDialog& dialog) {
        auto& range = static_cast<TRangeDlg&>(dialog);
        range.show();
        MouseClick(range.GridButton(3));
        MouseClick(range.GridButton(9));
        range.OkButton()->click();
        range.hide();
        return range.result();
    };
    TRamGrup window(nullptr, context);
    const PabxConfig before = context.config;
    window.RangeButton()->click();
    EXPECT_TRUE(window.Session().InRange());
    EXPECT_FALSE(window.NumberBox()->isEnabled());
    // In range mode no option is shown checked and the position is blank, so only clicked options
    // are written.
    EXPECT_FALSE(window.OptionButton(kExtHotLine, 0)->isChecked());
    EXPECT_TRUE(window.PositionBox()->currentText().isEmpty());
    window.OptionButton(kExtHotLine, 2)->click();
    window.ApplyButton()->click();
    EXPECT_FALSE(window.Session().InRange());
    EXPECT_TRUE(window.NumberBox()->isEnabled());
    EXPECT_EQ(window.NumberBox()->currentText(), "202");
    EXPECT_EQ(ImageDifferences(before, context.config),
              (QStringList{QStringLiteral("%1:08").arg(RecordByte(3, 9)),
                           QStringLiteral("%1:08").arg(RecordByte(9, 9))}));
    // The calls come per extension in slot order: state first, then redraw.
    EXPECT_EQ(context.calls, (QStringList{"extension state 3 := 1", "redraw extension 3",
                                          "extension state 9 := 1", "redraw extension 9"}));
}

TEST(TRamGrup, CallerIdAndFlashFollowTheBoardOfThePosition) {
    // Slots 0-7 the first half of a 16-extension board, 16-23 its second half.
    FakeEditorContext context(NumberedConfig(200, {5}));
    TRamGrup window(nullptr, context);
    ChooseNumber(window, "202");
    // At 202 caller ID is disabled and unchecked, and flash is disabled. At 215 caller ID is
    // enabled and checked.
    EXPECT_FALSE(window.OptionButton(kExtCallerId, 1)->isEnabled());
    EXPECT_FALSE(window.OptionButton(kExtCallerId, 0)->isChecked());
    EXPECT_FALSE(window.OptionButton(kExtFlash, 0)->isEnabled());
    ChooseNumber(window, "215");
    EXPECT_TRUE(window.OptionButton(kExtCallerId, 1)->isEnabled());
    EXPECT_TRUE(window.OptionButton(kExtCallerId, 0)->isChecked());
}

TEST(TRamGrup, TheModel72HasNoVoiceMail) {
    FakeEditorContext context(NumberedConfig(72));
    TRamGrup window(nullptr, context);
    ChooseNumber(window, "202");
    // On model 72, voice mail is disabled with neither choice checked, while caller ID and flash
    // stay enabled.
    EXPECT_FALSE(window.OptionButton(kExtVoiceMail, 1)->isEnabled());
    EXPECT_FALSE(window.OptionButton(kExtVoiceMail, 1)->isChecked());
    EXPECT_FALSE(window.OptionButton(kExtVoiceMail, 0)->isChecked());
    EXPECT_TRUE(window.OptionButton(kExtCallerId, 1)->isEnabled());
    EXPECT_TRUE(window.OptionButton(kExtFlash, 1)->isEnabled());
}

TEST(TRamGrup, GrabsTheExtensionPage) {
    // When RUDAVI_GRAB_DIR is set, each page's picture is saved there. Otherwise only a non-null
    // grab is checked.
    const QString path = qEnvironmentVariable("RUDAVI_GRAB_DIR");
    PabxConfig config = NumberedConfig(200, {1, 5});
    // The first group with agenda entries, the first outgoing group with prefixes and a limit.
    config.SetGroupAgendaNumber(0, 0, "33334444");
    config.SetGroupAgendaNumber(0, 5, "01155558888");
    config.SetOutGroupPrefix(0, 0, "0800");
    config.SetOutGroupPrefix(0, 1, "00");
    config.SetOutGroupAcceptMask(0, 1);
    config.SetOutGroupTimeLimit(0, 10);
    // The Portuguese context gives real captions, so the size checks measure actual words.
    PortugueseContext context(std::move(config));
    TRamGrup window(nullptr, context);
    EXPECT_EQ(window.windowTitle(), "Ramais e Grupos");
    ChooseNumber(window, "203");
    // The window must be shown for isVisible and the button sizes to be real.
    window.show();
    // On each page, every button shows its whole caption.
    for (int page = 0; page < window.Pages()->count(); ++page) {
        window.Pages()->setCurrentIndex(page);
        int shown = 0;
        for (QRadioButton* button : window.findChildren<QRadioButton*>()) {
            // Buttons on hidden pages report not visible and are skipped.
            if (!button->isVisible()) continue;
            ++shown;
            // Each visible radio button must be at least as large as its size hint, so no caption
            // is cut.
            EXPECT_TRUE(button->width() >= button->sizeHint().width() &&
                        button->height() >= button->sizeHint().height())
                << button->text().toStdString();
        }
        // Every page must show at least one radio button, or the size check would have passed on
        // nothing.
        EXPECT_GT(shown, 0) << page;
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull());
        if (!path.isEmpty()) picture.save(path + QStringLiteral("/ramgrup%1.png").arg(page));
    }
}

} // namespace
} // namespace rudavi
