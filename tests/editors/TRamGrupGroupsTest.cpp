// The extensions-and-groups window's hunt-group page (with its agenda box) and outgoing-group page on
// the offscreen platform, and the rule that a page change drops what was not applied.
#include "editors/TPrgSupDac.h"
#include "editors/TRamGrup.h"
#include "editors/TRangeDlg.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"
#include "support/ImageDifferences.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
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
using Kind = test::ScriptedPrompts::Kind;

// Sends a real press and release to the middle of the button through QApplication::sendEvent, so
// the button's own mouse handlers run at once, not just its clicked signal. The release reports
// Qt::NoButton as still held because the left button has just come up. The point is computed from
// width and height, so the button must already be laid out.
void MouseClick(QAbstractButton* button) {
    const QPointF pos(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

// The multi-selection dialog answers with these entries chosen.
std::function<int(QDialog&)> ChooseEntries(std::vector<int> entries) {
    // Builds a runModal answer for the range dialog. It captures the entry list by value so the
    // list outlives the test's temporary. It clicks each entry in order, presses Ok and returns
    // the dialog's own result, so the window sees a normal accept.
    return [entries](QDialog& dialog) {
        // The cast is unchecked, so this runner fits only tests where the range dialog is the one
        // modal dialog the window opens.
        auto& range = static_cast<TRangeDlg&>(dialog);
        // Shown first so the grid buttons get their real size, and the centre point MouseClick
        // computes falls inside each one.
        range.show();
        for (const int i : entries) MouseClick(range.GridButton(i));
        range.OkButton()->click();
        range.hide();
        return range.result();
    };
}

// A numbered configuration in which every DAC record from 0 to kDacRecordMax - 1 has owner 255 in
// its first owner slot. The tests treat that value as free, so switching a group to DAC claims
// record 0, the lowest free one.
PabxConfig FreeRecords(int model) {
    PabxConfig config = NumberedConfig(model);
    for (int d = 0; d < layout::kDacRecordMax; ++d) config.SetDacGroupOwner(d, 0, 255);
    return config;
}

// Switches the page before setting the group text. A page change resets the selector to "0", as
// the last test checks, so doing it the other way round would lose the chosen group.
void ShowGroupPage(TRamGrup& window, const QString& group) {
    window.Pages()->setCurrentIndex(TRamGrup::kGroupPage);
    window.GroupSelector()->lineEdit()->setText(group);
}

// Offset in the image of byte 1 of hunt group x's record, for example kHuntGroups + 4 *
// kHuntGroupSize + 1 for group 4. The range test expects the pickup choice to land in this byte.
int HuntByte(int x) {
    return layout::kHuntGroups + layout::kHuntGroupSize * x + 1;
}

// Group 4 owns record 3, so its page opens on DAC. Switching to PABX and applying frees record 3.
// Switching back to DAC and pressing Ok claims record 0, because FreeRecords left every record
// free.
TEST(TRamGrupGroups, TheGroupPageShowsDacAndFreesTheRecordBackToThePabx) {
    PabxConfig config = FreeRecords(200);
    config.SetDacGroupOwner(3, 0, 4);
    config.SetGroupTransferReturn(4, 1);
    FakeEditorContext context(std::move(config));
    TRamGrup window(nullptr, context);
    EXPECT_EQ(window.Pages()->tabText(TRamGrup::kGroupPage), "12/2");
    EXPECT_EQ(window.Pages()->tabText(TRamGrup::kOutgoingPage), "12/72");
    ShowGroupPage(window, "4");
    EXPECT_TRUE(window.DacButton()->isChecked());
    EXPECT_EQ(window.ModeButton(1)->text(), "12/46");
    EXPECT_TRUE(window.SupervisorButton()->isEnabled());
    // A distribution group shows its stored transfer return on disabled buttons.
    EXPECT_FALSE(window.TransferButton(1)->isEnabled());
    EXPECT_TRUE(window.TransferButton(1)->isChecked());
    // Loading a group's values into the page must not count as an edit, or the next Apply would
    // rewrite it.
    EXPECT_FALSE(window.Session().AnyTouched());

    // Choosing PABX changes the mode caption, enables the transfer return buttons and disables the
    // supervisor button, all before anything is written.
    window.PabxButton()->click();
    EXPECT_EQ(window.ModeButton(1)->text(), "12/47");
    EXPECT_TRUE(window.TransferButton(1)->isEnabled());
    EXPECT_FALSE(window.SupervisorButton()->isEnabled());
    // Apply writes at once and keeps the window open. Record 3's owner goes back to 255 and the
    // PABX choice stays shown.
    window.ApplyButton()->click();
    EXPECT_EQ(context.config.GetDacGroupOwner(3, 0), 255);
    EXPECT_TRUE(window.PabxButton()->isChecked());

    // Back to DAC: the first free record.
    window.DacButton()->click();
    // Ok applies and then closes with result 1. The group now has no record, so it takes record 0,
    // the first free one.
    window.OkButton()->click();
    EXPECT_EQ(window.result(), 1);
    EXPECT_EQ(context.config.GetDacGroupOwner(0, 0), 4);
    EXPECT_TRUE(context.prompts.boxes.empty());
}

// The runner accepts any dialog without touching it. It notes the hunt group the supervisor dialog
// was built for, which shows that the window hands over the group on the page.
TEST(TRamGrupGroups, TheSupervisorDialogOpensForTheGroupAndMarksTheDistribution) {
    PabxConfig config = FreeRecords(200);
    config.SetDacGroupOwner(0, 0, 2);
    FakeEditorContext context(std::move(config));
    int shownGroup = -1;
    // qobject_cast gives null for any other dialog, so shownGroup stays -1 if the supervisor
    // dialog never opens.
    context.runModal = [&shownGroup](QDialog& dialog) {
        auto* supervisor = qobject_cast<TPrgSupDac*>(&dialog);
        if (supervisor) shownGroup = supervisor->HuntGroup;
        return 1;
    };
    TRamGrup window(nullptr, context);
    ShowGroupPage(window, "2");
    window.SupervisorButton()->click();
    EXPECT_EQ(shownGroup, 2);
    // Accepting the dialog alone marks the DAC part as touched, so the next Apply writes the
    // distribution.
    EXPECT_TRUE(window.Session().Touched(kGrpDac));
}

// The installer's whole way: the group page of hunt group 2 switched to DAC, its supervisor button, the
// real dialog filled in (service 2 chosen, trunk group 4 as general key) and Ok, then the window's Ok.
// Every byte of the image that changes is named.
TEST(TRamGrupGroups, TheSupervisorButtonWritesTheDistributionThroughTheRealDialog) {
    // Every byte of record 0 is filled with 0x10, so any byte the dialog writes differs from the
    // fill and shows up in the diff. Bytes it leaves alone stay at 0x10 in both images.
    PabxConfig config = FreeRecords(200);
    // Record 0, the first free one, holds leftovers; trunk group 4 answers elsewhere.
    const int record = layout::kDacRecords;
    for (int i = 0; i < layout::kDacRecordSize; ++i) config.Image()[record + i] = 0x10;
    // The fill also covers the owner slot, so record 0 is set back to free after it. Otherwise the
    // switch to DAC would not pick it.
    config.SetDacGroupOwner(0, 0, 255);
    // Trunk group 4 gets attendants and alternates here, so the expected image can show them given
    // up once the group becomes the general key.
    config.SetTrunkGroupDayAttendant(4, 3);
    config.SetTrunkGroupNightAttendant(4, 5);
    config.SetTrunkGroupDayAlternate(4, 0, 6);
    config.SetTrunkGroupDayAlternate(4, 1, 7);
    config.SetTrunkGroupNightAlternate(4, 8);
    FakeEditorContext context(std::move(config));
    const PabxConfig before = context.config;
    // Both values are looked up in the unchanged configuration, before the dialog writes anything.
    // 255 means not found, hence the asserts.
    const uint8_t supervisor = before.FindExtensionSlot(QStringLiteral("201"));
    const uint8_t number = before.NumberTextToCode(QStringLiteral("210"), true);
    ASSERT_NE(supervisor, 255);
    ASSERT_NE(number, 255);

    int runs = 0;
    // Counts the supervisor dialog's runs and fills in its fields like a user. The dialog is shown
    // first so the radio button clicks take effect.
    context.runModal = [&runs](QDialog& shown) {
        auto* dialog = qobject_cast<TPrgSupDac*>(&shown);
        if (!dialog) return 2;
        ++runs;
        dialog->show();
        EXPECT_EQ(dialog->HuntGroup, 2);
        // The dialog is given record 0, the record the switch to DAC just claimed.
        EXPECT_EQ(dialog->DacRecord, 0);
        dialog->Field(DacSettingsEdit::Supervisor)->setEditText(QStringLiteral("201"));
        dialog->Field(DacSettingsEdit::Priority)->setEditText(QStringLiteral("3"));
        dialog->Field(DacSettingsEdit::WaitTime)->setEditText(QStringLiteral("20"));
        dialog->DefaultPaNo()->click();
        dialog->Field(DacSettingsEdit::Message)->setEditText(QStringLiteral("48"));
        dialog->Field(DacSettingsEdit::NightMessage)->setEditText(QStringLiteral("49"));
        dialog->Field(DacSettingsEdit::PreAnswerMessage)->setEditText(QStringLiteral("50"));
        dialog->GeneralKeyTrunk()->click();
        dialog->Field(DacSettingsEdit::GeneralKey)->setEditText(QStringLiteral("4"));
        // Index 1 of the service box is the second service. Its four bytes are record + 4 to
        // record + 7 in the expected image.
        dialog->ServiceBox()->setCurrentIndex(1);
        dialog->Field(DacSettingsEdit::ServiceMessage)->setEditText(QStringLiteral("60"));
        dialog->Field(DacSettingsEdit::ServiceNumber)->setEditText(QStringLiteral("210"));
        dialog->Field(DacSettingsEdit::ServiceDigits)->setEditText(QStringLiteral("4"));
        dialog->ServicePriorityYes()->click();
        dialog->OkButton()->click();
        dialog->hide();
        return dialog->result();
    };

    TRamGrup window(nullptr, context);
    ShowGroupPage(window, "2");
    ASSERT_TRUE(window.PabxButton()->isChecked());
    window.DacButton()->click();
    ASSERT_TRUE(window.SupervisorButton()->isEnabled());
    window.SupervisorButton()->click();
    // The supervisor dialog ran exactly once. The window's Ok then writes everything without
    // raising any box.
    EXPECT_EQ(runs, 1);
    window.OkButton()->click();
    EXPECT_EQ(window.result(), 1);
    EXPECT_TRUE(context.prompts.boxes.empty());

    PabxConfig expected = before;
    auto& image = expected.Image();
    // Each service takes four bytes at record + 4 * j. The services the dialog did not fill are
    // written too, so none of them keeps the 0x10 fill.
    for (const int j : {0, 2, 3}) { // the services not shown: cleared
        image[record + 4 * j + 0] = 255;
        image[record + 4 * j + 1] = 255;
        image[record + 4 * j + 2] = 255;
        image[record + 4 * j + 3] = 0x11; // priority "Não", the other bits kept
    }
    image[record + 4] = 60;     // service 2 message
    image[record + 5] = number; // service 2 number: the extension 210
    image[record + 6] = 4;      // service 2 code digits
    image[record + 7] = 0x10;   // service 2 priority "Sim"
    image[record + 16] = 48;
    image[record + 17] = 49;
    image[record + 18] = 50;
    image[record + 19] = 255; // the institutional message: cleared, not offered
    image[record + 20] = 20;
    image[record + 21] = 201 + 4;
    image[record + 22] = 3;
    image[record + 23] = supervisor;
    // The owner byte inside the record now names hunt group 2. This is the same slot FreeRecords
    // and the fill set to 255 and 0x10.
    image[record + 24] = 2;    // the record now serves hunt group 2
    image[record + 25] = 0x12; // "SW def. PA" "Não", fax detection "Sim"
    // Start of trunk group 4's record. Its first byte takes FirstGroupCode() + 2, and the next
    // four bytes become 255 in place of the values set above.
    const int trunkGroup = layout::kTrunkGroups + layout::kTrunkGroupSize * 4;
    image[trunkGroup + 0] = static_cast<uint8_t>(before.FirstGroupCode() + 2);
    for (int i = 1; i <= 4; ++i) image[trunkGroup + i] = 255;
    // ImageDifferences lists every differing byte, so an empty list proves that no byte changed
    // beyond those named above.
    EXPECT_EQ(ImageDifferences(expected, context.config), QStringList{});
}

// Each record d is owned by group d, except record 14, which goes to group 13. That leaves group
// 14 with no record and no free one. So its DAC choice writes nothing, and no byte changes on
// Apply.
TEST(TRamGrupGroups, AllRecordsBusyOrTheModel72WriteNoDistribution) {
    PabxConfig busy = NumberedConfig(200);
    for (int d = 0; d < layout::kDacRecordMax; ++d) busy.SetDacGroupOwner(d, 0, d == 14 ? 13 : d);
    FakeEditorContext context(std::move(busy));
    {
        TRamGrup window(nullptr, context);
        ShowGroupPage(window, "14");
        EXPECT_TRUE(window.PabxButton()->isChecked());
        const PabxConfig before = context.config;
        window.DacButton()->click();
        window.ApplyButton()->click();
        EXPECT_EQ(ImageDifferences(before, context.config), QStringList{});
    }
    // On model 72, neither PABX nor DAC can be chosen and neither shows as checked, and the
    // supervisor button stays off.
    FakeEditorContext model72(NumberedConfig(72));
    TRamGrup window(nullptr, model72);
    ShowGroupPage(window, "1");
    EXPECT_FALSE(window.PabxButton()->isEnabled());
    EXPECT_FALSE(window.DacButton()->isEnabled());
    EXPECT_FALSE(window.SupervisorButton()->isEnabled());
    EXPECT_FALSE(window.PabxButton()->isChecked());
    EXPECT_FALSE(window.DacButton()->isChecked());
}

TEST(TRamGrupGroups, AnUntouchedOverflowStaysAndAnEmptyOneIsRefused) {
    PabxConfig config = FreeRecords(200);
    // Overflow 255 shows as dashes. The test checks that those dashes are not parsed back on
    // Apply.
    config.SetGroupOverflow(6, 255);
    FakeEditorContext context(std::move(config));
    TRamGrup window(nullptr, context);
    ShowGroupPage(window, "6");
    EXPECT_EQ(window.OverflowBox()->currentText(), "------");
    const PabxConfig before = context.config;
    // Only the pickup is touched, so Apply writes it and leaves the overflow at 255 even though
    // the box text is no number.
    window.PickupButton(1)->click();
    window.ApplyButton()->click();
    EXPECT_EQ(context.config.GetGroupOverflow(6), 255);
    EXPECT_EQ(context.config.GetGroupPickup(6), 1);

    const PabxConfig picked = context.config;
    // An empty overflow is refused at Ok. The window stays open with result 0 and one error box,
    // and the pickup change back to 0 is not written either.
    window.OverflowBox()->lineEdit()->setText(QString());
    window.PickupButton(0)->click();
    window.OkButton()->click();
    EXPECT_EQ(window.result(), 0);
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].kind, Kind::Error);
    EXPECT_EQ(context.prompts.boxes[0].text, "12/69");
    EXPECT_EQ(context.prompts.boxes[0].caption, "12/59");
    EXPECT_EQ(context.config.Image(), picked.Image());

    // An empty group selector gives 63.
    window.OverflowBox()->lineEdit()->setText("3");
    window.GroupSelector()->lineEdit()->setText(QString());
    window.ApplyButton()->click();
    EXPECT_EQ(context.prompts.boxes.back().text, "12/63");
    EXPECT_EQ(context.config.Image(), picked.Image());
}

// In range mode the page shows no group's values. The selector and supervisor are off, no mode is
// checked and the overflow is blank. So Apply writes only what was clicked, into every chosen
// group.
TEST(TRamGrupGroups, RangeWithOnlyThePickupChangesOnlyThatBit) {
    FakeEditorContext context(FreeRecords(200));
    // Entries 2 and 5 stand for groups 1 and 4.
    context.runModal = ChooseEntries({2, 5});
    TRamGrup window(nullptr, context);
    ShowGroupPage(window, "0");
    window.GroupRangeButton()->click();
    EXPECT_TRUE(window.Session().InRange());
    EXPECT_FALSE(window.GroupSelector()->isEnabled());
    EXPECT_FALSE(window.SupervisorButton()->isEnabled());
    EXPECT_FALSE(window.PabxButton()->isChecked());
    EXPECT_FALSE(window.DacButton()->isChecked());
    EXPECT_TRUE(window.OverflowBox()->currentText().isEmpty());
    const PabxConfig before = context.config;
    window.PickupButton(1)->click();
    window.ApplyButton()->click();
    // Apply ends the range and brings the selector back. The selector shows the first group
    // chosen.
    EXPECT_FALSE(window.Session().InRange());
    EXPECT_TRUE(window.GroupSelector()->isEnabled());
    EXPECT_EQ(window.GroupSelector()->currentText(), "1");
    // Each entry is an offset and its new byte in hex. Only byte 1 of groups 1 and 4 changes, and
    // every other group and byte is left alone.
    EXPECT_EQ(
        ImageDifferences(before, context.config),
        (QStringList{QStringLiteral("%1:08").arg(HuntByte(1)), QStringLiteral("%1:08").arg(HuntByte(4))}));
}

TEST(TRamGrupGroups, TheAgendaKeepsItsPlacesThroughTheWindow) {
    PabxConfig config = FreeRecords(200);
    // Group 3 gets numbers 100 to 104 in places 0 to 4, then place 3 is overwritten with 123.
    // Group 5 has places 0 and 5 with a gap between, and an address in place 5.
    for (int n = 0; n < 5; ++n) config.SetGroupAgendaNumber(3, n, QString::number(100 + n));
    config.SetGroupAgendaNumber(3, 3, "123");
    config.SetGroupAgendaNumber(5, 0, "11");
    config.SetGroupAgendaNumber(5, 5, "55");
    config.SetGroupAgendaIpAddress(5, 5, "10.1.2.3");
    FakeEditorContext context(std::move(config));
    TRamGrup window(nullptr, context);
    // The address agenda is not offered.
    EXPECT_FALSE(window.AgendaPages()->isTabVisible(1));

    ShowGroupPage(window, "5");
    QStringList lines;
    for (int i = 0; i < window.AgendaNumberList()->count(); ++i)
        lines << window.AgendaNumberList()->item(i)->text();
    // Each line starts with the stored place, so the gap from 1 to 4 stays visible instead of
    // being closed up.
    EXPECT_EQ(lines, (QStringList{"0-11", "5-55"}));
    // Saved unchanged: 0 and 5 stay 0 and 5, the address too.
    const PabxConfig before = context.config;
    // Flipping to the hidden address tab and back marks the agenda touched, which forces a full
    // rewrite on Apply.
    window.AgendaPages()->setCurrentIndex(1);
    window.AgendaPages()->setCurrentIndex(0);
    EXPECT_TRUE(window.Session().Touched(kGrpAgenda));
    window.ApplyButton()->click();
    // The rewrite gives the same image. Place 5 is not moved down to 1, and the address in place 5
    // survives even though its tab is not offered.
    EXPECT_EQ(context.config.Image(), before.Image());

    ShowGroupPage(window, "3");
    window.AgendaNumberList()->setCurrentRow(3);
    // Removing row 3 returns its number to the edit field.
    window.AgendaRemoveButton()->click();
    EXPECT_EQ(window.AgendaEdit()->text(), "123");
    window.AgendaEdit()->setText("456");
    // The insert fills the freed place 3 rather than the first place after the end.
    window.AgendaInsertButton()->click();
    EXPECT_EQ(window.AgendaNumberList()->item(3)->text(), "3-456");
    window.OkButton()->click();
    // Compared trimmed so that any padding in the stored text is ignored. Place 4 keeps 104, so
    // the insert moved nothing else.
    EXPECT_EQ(context.config.GetGroupAgendaNumberText(3, 3).trimmed(), "456");
    EXPECT_EQ(context.config.GetGroupAgendaNumberText(3, 4).trimmed(), "104");
}

TEST(TRamGrupGroups, AnAddressBeyondAByteIsRefusedAtInsert) {
    FakeEditorContext context(FreeRecords(200));
    TRamGrup window(nullptr, context);
    ShowGroupPage(window, "2");
    // Spaces around each part are accepted, and the list shows the address in its plain dotted
    // form at place 0.
    window.AddressEdit()->setText("10 .0  .0  .1  ");
    window.AddressInsertButton()->click();
    ASSERT_EQ(window.AddressList()->count(), 1);
    EXPECT_EQ(window.AddressList()->item(0)->text(), "0-10.0.0.1");
    // A part above 255 is refused at insert. The list keeps its one entry and an error box is
    // raised.
    window.AddressEdit()->setText("999.1.1.1");
    window.AddressInsertButton()->click();
    EXPECT_EQ(window.AddressList()->count(), 1);
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].text, "12/78");
    EXPECT_EQ(context.prompts.boxes[0].caption, "12/59");
    window.ApplyButton()->click();
    EXPECT_EQ(context.config.GetGroupAgendaIpAddressText(2, 0), "10.0.0.1");
}

TEST(TRamGrupGroups, ARangeSaveOfOneNumberKeepsEveryGroupsAddresses) {
    PabxConfig config = FreeRecords(200);
    // Every group from 0 to 14 gets a distinct address in place 1, so a range save that rewrote
    // addresses from the page would show here.
    for (int x = 0; x < 15; ++x)
        config.SetGroupAgendaIpAddress(x, 1, QStringLiteral("192.168.0.%1").arg(x + 1));
    FakeEditorContext context(std::move(config));
    // Entries 1 and 8 stand for groups 0 and 7, one above the group as in the pickup test.
    context.runModal = ChooseEntries({1, 8});
    TRamGrup window(nullptr, context);
    ShowGroupPage(window, "0");
    window.GroupRangeButton()->click();
    ASSERT_TRUE(window.Session().InRange());
    // In range mode the number list starts empty instead of showing group 0's agenda.
    EXPECT_EQ(window.AgendaNumberList()->count(), 0);
    window.AgendaEdit()->setText("3344");
    window.AgendaInsertButton()->click();
    window.OkButton()->click();
    // Only groups 0 and 7 get 3344 in place 0, and all fifteen addresses stay as they were.
    for (int x = 0; x < 15; ++x) {
        EXPECT_EQ(context.config.GetGroupAgendaIpAddressText(x, 1), QStringLiteral("192.168.0.%1").arg(x + 1))
            << x;
        EXPECT_EQ(context.config.GetGroupAgendaNumberText(x, 0).trimmed(), x == 0 || x == 7 ? "3344" : "")
            << x;
    }
}

TEST(TRamGrupGroups, TheOutgoingPageStoresItsPrefixesAndTimeLimit) {
    PabxConfig config = NumberedConfig(200);
    config.SetOutGroupTimeLimit(2, 45);
    FakeEditorContext context(std::move(config));
    TRamGrup window(nullptr, context);
    window.Pages()->setCurrentIndex(TRamGrup::kOutgoingPage);
    window.OutgoingSelector()->lineEdit()->setText("2");
    // A stored limit outside 1..30 shows dashes and stays.
    EXPECT_EQ(window.TimeLimitBox()->currentText(), "---");
    // Accept and reject choices are clicked before each insert. The third entry is an accepted
    // empty prefix.
    const struct {
        bool accept;
        const char* digits;
    } prefixes[] = {{true, "12"}, {false, "0*"}, {true, ""}};
    for (const auto& p : prefixes) {
        (p.accept ? window.AcceptButton() : window.RejectButton())->click();
        window.PrefixEdit()->setText(p.digits);
        window.PrefixInsertButton()->click();
    }
    QStringList lines;
    for (int i = 0; i < window.PrefixList()->count(); ++i) lines << window.PrefixList()->item(i)->text();
    // A plus sign marks accept and a minus sign marks reject. The empty prefix shows as a bare
    // plus sign.
    EXPECT_EQ(lines, (QStringList{"+12", "-0*", "+"}));
    window.ApplyButton()->click();
    EXPECT_TRUE(context.prompts.boxes.empty());
    const uint8_t* image = context.config.Image().data();
    const int base = layout::kOutGroups + layout::kOutGroupSize * 2;
    // Outgoing group 2's record starts at 1947, so the checks below read fixed offsets from it.
    EXPECT_EQ(base, 1947);
    EXPECT_EQ(image[1947] & 0x0f, 1);
    EXPECT_EQ(image[1948] & 0x0f, 2);
    EXPECT_EQ(image[1947] >> 4, 10);
    EXPECT_EQ(image[1948] >> 4, 11);
    EXPECT_EQ(image[1995], 0x05);
    EXPECT_EQ(image[1996], 0x00);
    // The limit was never touched, so it stays 45 even though the box showed dashes.
    EXPECT_EQ(context.config.GetOutGroupTimeLimit(2), 45);
    // Shown again, the empty prefix is no entry.
    lines.clear();
    for (int i = 0; i < window.PrefixList()->count(); ++i) lines << window.PrefixList()->item(i)->text();
    EXPECT_EQ(lines, (QStringList{"+12", "-0*"}));

    // Removing gives the entry back to the field with its choice.
    window.PrefixList()->setCurrentRow(1);
    window.PrefixRemoveButton()->click();
    EXPECT_EQ(window.PrefixEdit()->text(), "0*");
    EXPECT_TRUE(window.RejectButton()->isChecked());
    EXPECT_EQ(window.PrefixList()->count(), 1);
}

TEST(TRamGrupGroups, TheSeventeenthPrefixIsIgnoredAndTheLimitIsChecked) {
    FakeEditorContext context(NumberedConfig(200));
    TRamGrup window(nullptr, context);
    window.Pages()->setCurrentIndex(TRamGrup::kOutgoingPage);
    window.OutgoingSelector()->lineEdit()->setText("5");
    // Sixteen inserts of 0 to 15 fill the list to its limit.
    for (int i = 0; i < 16; ++i) {
        window.PrefixEdit()->setText(QString::number(i));
        window.PrefixInsertButton()->click();
    }
    ASSERT_EQ(window.PrefixList()->count(), 16);
    // Apply stores the sixteen entries and clears the touched marks. The next insert is ignored
    // but still marks the prefixes touched.
    window.ApplyButton()->click();
    window.PrefixEdit()->setText("99");
    window.PrefixInsertButton()->click();
    EXPECT_EQ(window.PrefixList()->count(), 16);
    EXPECT_TRUE(window.Session().Touched(kOgPrefixes));

    // 0 and 31 lie just outside 1 to 30. Each Apply raises the box and writes nothing, not even
    // the prefixes marked touched.
    for (const char* limit : {"0", "31"}) {
        const PabxConfig before = context.config;
        window.TimeLimitBox()->lineEdit()->setText(limit);
        window.ApplyButton()->click();
        EXPECT_EQ(context.prompts.boxes.back().text, "12/77") << limit;
        EXPECT_EQ(context.config.Image(), before.Image()) << limit;
    }
    // 30, the top of the range, is taken, and Ok closes with 1.
    window.TimeLimitBox()->lineEdit()->setText("30");
    window.OkButton()->click();
    EXPECT_EQ(window.result(), 1);
    EXPECT_EQ(context.config.GetOutGroupTimeLimit(5), 30);
}

TEST(TRamGrupGroups, APageChangeDropsWhatWasNotAppliedAndEndsTheRange) {
    FakeEditorContext context(FreeRecords(200));
    context.runModal = ChooseEntries({1, 2});
    TRamGrup window(nullptr, context);
    const PabxConfig before = context.config;
    // A hot line click on the extension page is dropped by the switch to the group page, and that
    // page opens on group 0.
    window.OptionButton(kExtHotLine, 2)->click();
    ASSERT_TRUE(window.Session().AnyTouched());
    window.Pages()->setCurrentIndex(TRamGrup::kGroupPage);
    EXPECT_FALSE(window.Session().AnyTouched());
    EXPECT_EQ(window.GroupSelector()->currentText(), "0");

    // The range and its pickup click are dropped by the move to the outgoing page. That move also
    // unchecks the range button and enables the selector again.
    window.GroupRangeButton()->click();
    ASSERT_TRUE(window.Session().InRange());
    window.PickupButton(1)->click();
    window.Pages()->setCurrentIndex(TRamGrup::kOutgoingPage);
    EXPECT_FALSE(window.Session().InRange());
    EXPECT_FALSE(window.GroupRangeButton()->isChecked());
    EXPECT_TRUE(window.GroupSelector()->isEnabled());
    EXPECT_EQ(window.OutgoingSelector()->currentText(), "0");
    // The extension page comes back on its first entry, "9", as in a fresh window.
    window.Pages()->setCurrentIndex(TRamGrup::kExtensionPage);
    EXPECT_EQ(window.NumberBox()->currentText(), "9");
    // Ok with nothing left touched closes with 1, and the image matches the one taken before any
    // click.
    window.OkButton()->click();
    EXPECT_EQ(window.result(), 1);
    EXPECT_EQ(context.config.Image(), before.Image());
}

} // namespace
} // namespace rudavi
