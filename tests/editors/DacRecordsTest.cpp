// Which call-distribution records are free: a record whose owner byte names no hunt group of the model
// serves nobody, whatever the byte holds. The hunt-group page and the call-distribution dialog take and
// skip the same records.
#include "config/DacRecords.h"
#include "editors/DacSettings.h"
#include "editors/GroupRecord.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using E = DacSettingsEdit;
using test::NumberedConfig;
namespace dac = dac_settings;

// Every record but `d` serves a group (0..13); record d holds `owner`.
PabxConfig OneRecordHolding(int model, int d, int owner) {
    PabxConfig config = NumberedConfig(model);
    int group = 0;
    for (int r = 0; r < layout::kDacRecordMax; ++r) config.SetDacGroupOwner(r, 0, r == d ? owner : group++);
    return config;
}

TEST(DacRecords, ARecordIsFreeWhenItsOwnerNamesNoGroup) {
    struct Case {
        int owner;
        bool free;
    };
    const Case cases[] = {{0, false}, {7, false},  {14, false}, {15, true},
                          {16, true}, {100, true}, {254, true}, {255, true}};
    for (const int model : {200, 130, 72}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("model %1 owner %2").arg(model).arg(c.owner).toStdString());
            const PabxConfig config = OneRecordHolding(model, 9, c.owner);
            ASSERT_EQ(config.GroupCount(), 15);
            EXPECT_EQ(DacRecordFree(config, 9), c.free);
            EXPECT_EQ(FirstFreeDacRecord(config), c.free ? 9 : -1);
            // A byte naming no group is nobody's record, not that of a group with its number.
            EXPECT_EQ(GroupDacRecord(config, c.owner) == -1, c.free);
        }
    }
}

TEST(DacRecords, ThePageAndTheDialogTakeTheSameRecord) {
    // Record 6 holds an owner between the group count and 255: the only free record, for both.
    for (const int owner : {15, 200, 254, 255}) {
        SCOPED_TRACE(owner);
        PabxConfig page = OneRecordHolding(200, 6, owner);
        SaveDacAssignment(page, 14, true);
        EXPECT_EQ(page.GetDacGroupOwner(6), 14);

        PabxConfig dialog = OneRecordHolding(200, 6, owner);
        dialog.SetDacGroupMessage(6, 0, 50);
        ASSERT_EQ(dac::TakeRecord(dialog, 14), 6);
        EXPECT_EQ(dialog.GetDacGroupMessage(6), 255); // cleared for the group
        EXPECT_EQ(dialog.GetDacGroupOwner(6), owner); // but not claimed before a save
        EXPECT_TRUE(DacRecordFree(dialog, 6));
        DacSettingsEdit edit;
        for (QString& text : edit.texts) text = QStringLiteral("---");
        edit.texts[E::Message] = QStringLiteral("48");
        ASSERT_FALSE(dac::Save(dialog, 6, 14, edit, false));
        EXPECT_EQ(dialog.GetDacGroupOwner(6), 14);
        EXPECT_EQ(GroupDacRecord(dialog, 14), 6);
    }
}

TEST(DacRecords, AFreeRecordsLeftoversTakeNoKeyFromAGroup) {
    // Record 3 names group 7, or no group, and keeps general key 205 and service 2 number code 10.
    for (const int owner : {7, 15, 254}) {
        SCOPED_TRACE(owner);
        PabxConfig config = NumberedConfig(200);
        for (int d = 0; d < layout::kDacRecordMax; ++d) config.SetDacGroupOwner(d, 0, 255);
        config.SetDacGroupOwner(3, 0, owner);
        config.SetDacGroupGeneralKey(3, 0, 205);
        config.SetDacGroupServiceNumber(3, 1, 10);
        const int d = dac::TakeRecord(config, 1);
        ASSERT_EQ(d, 0);
        const bool taken = owner < config.GroupCount();
        DacSettingsEdit key;
        for (QString& text : key.texts) text = QStringLiteral("---");
        key.texts[E::GeneralKey] = QStringLiteral("4");
        key.generalKeyIsTrunk = true;
        const DacRefusal byKey = dac::Validate(config, d, key, false);
        EXPECT_EQ(byKey.key, taken ? kDacKeyTaken : 0);
        EXPECT_EQ(byKey.group, taken ? owner : -1);
        DacSettingsEdit number;
        for (QString& text : number.texts) text = QStringLiteral("---");
        number.texts[E::ServiceNumber] = config.CodeToNumberText(10, true);
        const DacRefusal byNumber = dac::Validate(config, d, number, false);
        EXPECT_EQ(byNumber.key, taken ? kDacNumberTaken : 0);
        EXPECT_EQ(byNumber.service, taken ? 2 : -1);
    }
}

} // namespace
} // namespace rudavi
