// The call-distribution dialog of a hunt group, offscreen: what a first visit shows and leaves in the
// image, the save that claims the record, the service shown at a time, a refusal's box, and the
// dialog with no record left.
#include "editors/TPrgSupDac.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace rudavi {
namespace {

using E = DacSettingsEdit;
using test::FakeEditorContext;
using test::NumberedConfig;

QString Key(int n) {
    return QStringLiteral("%1/%2").arg(static_cast<int>(LangSection::PrgCfgSp)).arg(n);
}

PabxConfig FreeRecords() {
    PabxConfig config = NumberedConfig(200);
    for (int d = 0; d < layout::kDacRecordMax; ++d) config.SetDacGroupOwner(d, 0, 255);
    return config;
}

TEST(TPrgSupDac, AFirstVisitShowsNothingStoredAndCancelLeavesTheRecordFree) {
    FakeEditorContext context(FreeRecords());
    context.config.SetDacGroupMessage(0, 0, 50);
    TPrgSupDac dialog(nullptr, context);
    dialog.HuntGroup = 3;
    dialog.show();
    EXPECT_EQ(dialog.DacRecord, 0);
    for (const int c : {E::ServiceMessage, E::ServiceDigits, E::Priority, E::Message, E::WaitTime})
        EXPECT_EQ(dialog.Field(c)->currentText(), QStringLiteral("------")) << c;
    for (const int c : {E::ServiceNumber, E::GeneralKey, E::Supervisor})
        EXPECT_EQ(dialog.Field(c)->currentText(), QStringLiteral("---")) << c;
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
    EXPECT_EQ(context.config.GetDacGroupGeneralKey(0), 205);
    EXPECT_EQ(context.config.GetDacGroupDefaultPa(0), 0);
    EXPECT_EQ(context.config.GetTrunkGroupDayAttendant(4), context.config.FirstGroupCode() + 5);
}

TEST(TPrgSupDac, SwitchingTheServiceShowsItAndDropsTheEditsOfTheOther) {
    FakeEditorContext context(FreeRecords());
    context.config.SetDacGroupOwner(2, 0, 1);
    context.config.SetDacGroupServiceMessage(2, 0, 50);
    context.config.SetDacGroupServiceMessage(2, 1, 60);
    TPrgSupDac dialog(nullptr, context);
    dialog.HuntGroup = 1;
    dialog.show();
    ASSERT_EQ(dialog.DacRecord, 2);
    EXPECT_EQ(dialog.Field(E::ServiceMessage)->currentText(), QStringLiteral("50"));
    dialog.Field(E::ServiceMessage)->setEditText(QStringLiteral("70"));
    const PabxConfig before = context.config;
    dialog.ServiceBox()->setCurrentIndex(1);
    EXPECT_EQ(dialog.Field(E::ServiceMessage)->currentText(), QStringLiteral("60"));
    EXPECT_EQ(context.config.Image(), before.Image());
    dialog.ServiceBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog.Field(E::ServiceMessage)->currentText(), QStringLiteral("50"));
}

TEST(TPrgSupDac, ARefusalShowsItsBoxAndWritesNothing) {
    FakeEditorContext context(FreeRecords());
    TPrgSupDac dialog(nullptr, context);
    dialog.HuntGroup = 0;
    dialog.show();
    const PabxConfig before = context.config;
    dialog.Field(E::GeneralKey)->setEditText(QStringLiteral("9"));
    dialog.ApplyButton()->click();
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].text, Key(kDacGeneralKey));
    EXPECT_EQ(context.prompts.boxes[0].caption, Key(kDacCaption));
    EXPECT_EQ(context.config.Image(), before.Image());

    QComboBox* wait = dialog.Field(E::WaitTime);
    wait->setEditText(QStringLiteral("51"));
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
    dialog.GeneralKeyTrunk()->click();
    dialog.Field(E::GeneralKey)->setEditText(QStringLiteral("4"));
    EXPECT_FALSE(dialog.SaveSupDacGroup());
    EXPECT_EQ(context.config.Image(), before.Image());
}

} // namespace
} // namespace rudavi
