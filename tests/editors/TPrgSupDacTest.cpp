// The call-distribution dialog of a hunt group, offscreen: what a first visit shows and leaves in the
// image, the save that claims the record, the service shown at a time, a refusal's box, and the
// dialog with no record left.
#include "editors/TPrgSupDac.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"
#include "PortugueseEditorContext.h"
#include "settings/TIniFile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace rudavi {
namespace {

using E = DacSettingsEdit;
using test::FakeEditorContext;
using test::Grab;
using test::NumberedConfig;
using test::PortugueseContext;

// The fake context shows a language key as this "section/number" text, so a box's text or caption,
// or the notice, can be matched by key number alone.
QString Key(int n) {
    return QStringLiteral("%1/%2").arg(static_cast<int>(LangSection::PrgCfgSp)).arg(n);
}

// The owner byte of every DAC record is set to 255, which the dialog takes as a free record: with
// nothing owned by group 3, the first test gets record 0.
PabxConfig FreeRecords() {
    PabxConfig config = NumberedConfig(200);
    for (int d = 0; d < layout::kDacRecordMax; ++d) config.SetDacGroupOwner(d, 0, 255);
    return config;
}

TEST(TPrgSupDac, AFirstVisitShowsNothingStoredAndCancelLeavesTheRecordFree) {
    FakeEditorContext context(FreeRecords());
    // A message is stored in the free record before the visit. The fields still show dashes, and
    // the message reads 255 after Cancel, so showing the dialog on a free record blanks it in the
    // image. Only the owner staying 255 keeps the record free.
    context.config.SetDacGroupMessage(0, 0, 50);
    TPrgSupDac dialog(nullptr, context);
    dialog.HuntGroup = 3;
    dialog.show();
    EXPECT_EQ(dialog.DacRecord, 0);
    for (const int c : {E::ServiceMessage, E::ServiceDigits, E::Priority, E::Message, E::WaitTime})
        EXPECT_EQ(dialog.Field(c)->currentText(), QStringLiteral("------")) << c;
    for (const int c : {E::ServiceNumber, E::GeneralKey, E::Supervisor})
        EXPECT_EQ(dialog.Field(c)->currentText(), QStringLiteral("---")) << c;
    // These are the radio defaults of an empty record.
    EXPECT_TRUE(dialog.ServicePriorityNo()->isChecked());
    EXPECT_TRUE(dialog.DefaultPaYes()->isChecked());
    EXPECT_TRUE(dialog.FaxYes()->isChecked());
    EXPECT_TRUE(dialog.ServiceNumberExtension()->isChecked());
    EXPECT_TRUE(dialog.GeneralKeyExtension()->isChecked());
    // Without the exchange answering as variant 4 there is no institutional message.
    EXPECT_FALSE(dialog.Field(E::InstitutionalMessage)->isEnabled());
    EXPECT_FALSE(dialog.Notice()->isVisible());
    EXPECT_EQ(dialog.Field(E::Supervisor)->itemText(1), QStringLiteral("9"));
    dialog.CancelButton()->click();
    // Cancel ends the dialog with 2 here, and Ok with 1 in the later tests.
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_EQ(context.config.GetDacGroupMessage(0), 255);
    EXPECT_EQ(context.config.GetDacGroupOwner(0), 255);
}

TEST(TPrgSupDac, OkClaimsTheRecordWithWhatWasTyped) {
    FakeEditorContext context(FreeRecords());
    context.link.present = true;
    context.link.variant = 4;
    TPrgSupDac dialog(nullptr, context);
    dialog.HuntGroup = 5;
    dialog.show();
    // With the link present and answering as variant 4, the institutional message field is enabled
    // and its typed 98 is saved.
    EXPECT_TRUE(dialog.Field(E::InstitutionalMessage)->isEnabled());
    dialog.Field(E::Message)->setEditText(QStringLiteral("48"));
    dialog.Field(E::InstitutionalMessage)->setEditText(QStringLiteral("98"));
    dialog.GeneralKeyTrunk()->click();
    dialog.Field(E::GeneralKey)->setEditText(QStringLiteral("4"));
    dialog.DefaultPaNo()->click();
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_TRUE(context.prompts.boxes.empty());
    EXPECT_EQ(context.config.GetDacGroupOwner(0), 5);
    EXPECT_EQ(context.config.GetDacGroupMessage(0), 48);
    EXPECT_EQ(context.config.GetDacGroupInstitutionalMessage(0), 98);
    // A trunk-group general key n is stored as 201 + n, so the typed 4 becomes 205. The Portuguese
    // test loads 201 + 4 and sees "4" with the trunk button checked.
    EXPECT_EQ(context.config.GetDacGroupGeneralKey(0), 205);
    EXPECT_EQ(context.config.GetDacGroupDefaultPa(0), 0);
    // Saving with a trunk group as general key also points that trunk group's day attendant at the
    // hunt group's code: FirstGroupCode() + 5 for hunt group 5.
    EXPECT_EQ(context.config.GetTrunkGroupDayAttendant(4), context.config.FirstGroupCode() + 5);
}

TEST(TPrgSupDac, SwitchingTheServiceShowsItAndDropsTheEditsOfTheOther) {
    FakeEditorContext context(FreeRecords());
    // Record 2 is filled with 255 so that its other fields read as empty once the owner and the
    // two service messages are set.
    for (int i = 0; i < layout::kDacRecordSize; ++i)
        context.config.Image()[layout::kDacRecords + 2 * layout::kDacRecordSize + i] = 255;
    context.config.SetDacGroupOwner(2, 0, 1);
    context.config.SetDacGroupServiceMessage(2, 0, 50);
    context.config.SetDacGroupServiceMessage(2, 1, 60);
    TPrgSupDac dialog(nullptr, context);
    dialog.HuntGroup = 1;
    dialog.show();
    // Records 0 and 1 are free, yet the dialog takes record 2 because group 1 already owns it. An
    // owned record wins over a lower free one.
    ASSERT_EQ(dialog.DacRecord, 2);
    EXPECT_EQ(dialog.Field(E::ServiceMessage)->currentText(), QStringLiteral("50"));
    dialog.Field(E::ServiceMessage)->setEditText(QStringLiteral("70"));
    dialog.Field(E::Message)->setEditText(QStringLiteral("80"));
    // This snapshot proves that changing the shown service writes nothing to the image.
    const PabxConfig before = context.config;
    dialog.ServiceBox()->setCurrentIndex(1);
    EXPECT_EQ(dialog.Field(E::ServiceMessage)->currentText(), QStringLiteral("60"));
    EXPECT_EQ(context.config.Image(), before.Image());
    dialog.ServiceBox()->setCurrentIndex(0);
    // Returning to service 0 shows the stored 50, not the typed 70. The edit was dropped when the
    // service changed.
    EXPECT_EQ(dialog.Field(E::ServiceMessage)->currentText(), QStringLiteral("50"));
    // What was typed for the group itself is no service's: it stays, and the save writes it.
    EXPECT_EQ(dialog.Field(E::Message)->currentText(), QStringLiteral("80"));
    dialog.ApplyButton()->click();
    EXPECT_TRUE(context.prompts.boxes.empty());
    EXPECT_EQ(context.config.GetDacGroupMessage(2), 80);
    // Only the group's own message is saved; service 0 keeps 50.
    EXPECT_EQ(context.config.GetDacGroupServiceMessage(2, 0), 50);
}

TEST(TPrgSupDac, ARefusalShowsItsBoxAndWritesNothing) {
    FakeEditorContext context(FreeRecords());
    TPrgSupDac dialog(nullptr, context);
    dialog.HuntGroup = 0;
    dialog.show();
    const PabxConfig before = context.config;
    // The general key is still of the extension kind by default, and the typed 9 is refused with
    // the general-key box. Nothing is written.
    dialog.Field(E::GeneralKey)->setEditText(QStringLiteral("9"));
    dialog.ApplyButton()->click();
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].text, Key(kDacGeneralKey));
    EXPECT_EQ(context.prompts.boxes[0].caption, Key(kDacCaption));
    EXPECT_EQ(context.config.Image(), before.Image());

    QComboBox* wait = dialog.Field(E::WaitTime);
    wait->setEditText(QStringLiteral("51"));
    // Wait time is checked against 0..50: 51 fails and raises a second box keyed kDacWaitTime, 50
    // passes, so the bound is inclusive, and a lone dash is accepted.
    EXPECT_FALSE(dialog.CheckComboRange(wait, 0, kDacWaitTime, 50));
    ASSERT_EQ(context.prompts.boxes.size(), 2u);
    EXPECT_EQ(context.prompts.boxes[1].text, Key(kDacWaitTime));
    wait->setEditText(QStringLiteral("50"));
    EXPECT_TRUE(dialog.CheckComboRange(wait, 0, kDacWaitTime, 50));
    wait->setEditText(QStringLiteral("-"));
    EXPECT_TRUE(dialog.CheckComboRange(wait, 0, kDacWaitTime, 50));
}

TEST(TPrgSupDac, WithEveryRecordTakenNothingCanBeSaved) {
    PabxConfig busy = FreeRecords();
    // Record d is owned by group d, except record 14, which is owned by 13. Group 14 then has no
    // record and none is free, so DacRecord is kDacNoRecord.
    for (int d = 0; d < layout::kDacRecordMax; ++d) busy.SetDacGroupOwner(d, 0, d == 14 ? 13 : d);
    FakeEditorContext context(std::move(busy));
    const PabxConfig before = context.config;
    TPrgSupDac dialog(nullptr, context);
    dialog.HuntGroup = 14;
    dialog.show();
    EXPECT_EQ(dialog.DacRecord, kDacNoRecord);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
    EXPECT_TRUE(dialog.Notice()->isVisible());
    EXPECT_EQ(dialog.Notice()->text(), Key(kDacNoFreeRecord));
    // Every edit field, the service box and the trunk button are disabled. Only Cancel stays
    // usable.
    for (int c = 0; c < E::kControlCount; ++c) EXPECT_FALSE(dialog.Field(c)->isEnabled()) << c;
    EXPECT_FALSE(dialog.ServiceBox()->isEnabled());
    EXPECT_FALSE(dialog.GeneralKeyTrunk()->isEnabled());
    EXPECT_TRUE(dialog.CancelButton()->isEnabled());
    // Clicking a disabled Qt button does nothing. SaveSupDacGroup is then called directly and
    // still refuses, so the save checks for a record itself and does not rely only on the disabled
    // controls.
    dialog.GeneralKeyTrunk()->click();
    dialog.Field(E::GeneralKey)->setEditText(QStringLiteral("4"));
    EXPECT_FALSE(dialog.SaveSupDacGroup());
    EXPECT_EQ(context.config.Image(), before.Image());
}

TEST(TPrgSupDac, ARecordNamingNoGroupIsFreeForTheDialog) {
    PabxConfig busy = FreeRecords();
    for (int d = 0; d < layout::kDacRecordMax; ++d) busy.SetDacGroupOwner(d, 0, d == 14 ? 13 : d);
    // With record 8 owned by a group number that does not exist, group 8 is left without a record,
    // and the dialog treats record 8 as free and claims it.
    busy.SetDacGroupOwner(8, 0, 40); // left by an older image: no hunt group 40 exists
    FakeEditorContext context(std::move(busy));
    TPrgSupDac dialog(nullptr, context);
    dialog.HuntGroup = 8;
    dialog.show();
    EXPECT_EQ(dialog.DacRecord, 8);
    EXPECT_FALSE(dialog.Notice()->isVisible());
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.Field(E::Message)->setEditText(QStringLiteral("48"));
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(context.config.GetDacGroupOwner(8), 8);
    EXPECT_EQ(context.config.GetDacGroupMessage(8), 48);
}

// Every caption the dialog shows is whole: no box title, button or label cut.
void ExpectWholeCaptions(QDialog& dialog) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        // For each visible button the laid-out width must reach its size hint, and its text must
        // not be empty.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        EXPECT_FALSE(button->text().isEmpty());
    }
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        // Group boxes are checked whether visible or not: the width must reach the minimum size
        // hint and the title must be set.
        EXPECT_GE(box->width(), box->minimumSizeHint().width()) << box->title().toStdString();
        EXPECT_FALSE(box->title().isEmpty());
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->isVisible()) continue;
        EXPECT_FALSE(label->text().isEmpty());
        // A wrapped label needs the height it asks for at its current width. An unwrapped one
        // needs both dimensions of its size hint.
        const int needed =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), needed) << label->text().toStdString();
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
}

TEST(TPrgSupDac, GrabsALoadedRecordARefusalAndTheNoticeInPortuguese) {
    {
        // Group 4 owns record 2, with a trunk group as general key and service 3 shown.
        PabxConfig config = FreeRecords();
        for (int i = 0; i < layout::kDacRecordSize; ++i)
            config.Image()[layout::kDacRecords + 2 * layout::kDacRecordSize + i] = 255;
        config.SetDacGroupOwner(2, 0, 4);
        // Record 2 is loaded with a supervisor, priority, messages, wait time, a trunk general
        // key, fax detection and service index 2. That service index appears as service 3 in the
        // refusal text.
        config.SetDacGroupSupervisor(2, 0, config.FindExtensionSlot(QStringLiteral("201")));
        config.SetDacGroupPriority(2, 0, 3);
        config.SetDacGroupMessage(2, 0, 48);
        config.SetDacGroupNightMessage(2, 0, 49);
        config.SetDacGroupPreAnswerMessage(2, 0, 50);
        config.SetDacGroupInstitutionalMessage(2, 0, 97);
        config.SetDacGroupWaitTime(2, 0, 30);
        config.SetDacGroupGeneralKey(2, 0, 201 + 4);
        config.SetDacGroupDefaultPa(2, 0, 0);
        config.SetDacGroupFaxDetection(2, 0, 1);
        config.SetDacGroupServiceMessage(2, 2, 60);
        config.SetDacGroupServiceNumber(2, 2, config.NumberTextToCode(QStringLiteral("230"), true));
        config.SetDacGroupServiceDigits(2, 2, 4);
        config.SetDacGroupServicePriority(2, 2, 0);
        PortugueseContext context(std::move(config));
        context.link.present = true;
        context.link.variant = 4;
        TPrgSupDac dialog(nullptr, context);
        dialog.HuntGroup = 4;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Distribuição de chamadas"));
        EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("&Ok"));
        // Index 2 of the service box is the service loaded above; its number 230 is shown only
        // once that index is selected.
        dialog.ServiceBox()->setCurrentIndex(2);
        EXPECT_EQ(dialog.Field(E::ServiceNumber)->currentText(), QStringLiteral("230"));
        EXPECT_EQ(dialog.Field(E::GeneralKey)->currentText(), QStringLiteral("4"));
        EXPECT_TRUE(dialog.GeneralKeyTrunk()->isChecked());
        EXPECT_EQ(dialog.Field(E::InstitutionalMessage)->currentText(), QStringLiteral("97"));
        ExpectWholeCaptions(dialog);
        Grab(dialog, QStringLiteral("prgsupdac-loaded"));

        // The same service number as group 4's own service 3, typed for service 1: refused.
        dialog.ServiceBox()->setCurrentIndex(0);
        // Service index 0 is given the number already used by index 2 of the same group, so the
        // save is refused and the box names group 4, service 3.
        dialog.Field(E::ServiceNumber)->setEditText(QStringLiteral("230"));
        dialog.ApplyButton()->click();
        ASSERT_EQ(context.prompts.boxes.size(), 1u);
        const auto& box = context.prompts.boxes[0];
        EXPECT_EQ(box.text, QStringLiteral("Este número de serviço já é usado pelo grupo 4, serviço 3"));
        // The box is built again from the recorded caption and text so that it can be grabbed as a
        // real critical message box.
        QMessageBox shown(QMessageBox::Critical, box.caption, box.text, QMessageBox::Ok, &dialog);
        shown.show();
        Grab(shown, QStringLiteral("prgsupdac-refusal"));
    }
    {
        PabxConfig busy = FreeRecords();
        // This is the all-owned layout used before, now with Portuguese texts; the notice must fit
        // whole.
        for (int d = 0; d < layout::kDacRecordMax; ++d) busy.SetDacGroupOwner(d, 0, d == 14 ? 13 : d);
        PortugueseContext context(std::move(busy));
        TPrgSupDac dialog(nullptr, context);
        dialog.HuntGroup = 14;
        dialog.show();
        EXPECT_TRUE(dialog.Notice()->isVisible());
        EXPECT_TRUE(dialog.Notice()->text().startsWith(QStringLiteral("Todos os registros")));
        ExpectWholeCaptions(dialog);
        Grab(dialog, QStringLiteral("prgsupdac-all-owned"));
    }
}

} // namespace
} // namespace rudavi
