// The call-distribution settings of a hunt group over the image: the record a group edits, what is
// shown of it, the checks across the groups' keys and services, and the writes with the trunk groups
// they point at the distribution.
#include "editors/DacSettings.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using E = DacSettingsEdit;
using test::NumberedConfig;
namespace dac = dac_settings;

// Every record free and filled with a pattern, so that a clear and an untouched byte both show.
PabxConfig Pattern(int model) {
    // Each record gets the 0x10 pattern in every byte first, then its owner byte set to 255, so
    // every record starts free. A byte the code clears to 0xFF, a byte it only sets a bit in, and
    // a byte it leaves alone each read back differently.
    PabxConfig config = NumberedConfig(model);
    for (int d = 0; d < layout::kDacRecordMax; ++d) {
        for (int i = 0; i < layout::kDacRecordSize; ++i)
            config.Image()[layout::kDacRecords + layout::kDacRecordSize * d + i] = 0x10;
        config.SetDacGroupOwner(d, 0, 255);
    }
    return config;
}

// Reads a raw byte of record d. This lets the tests check bytes that no accessor exposes, such as
// 21, 26 and 27, and the whole cleared range.
uint8_t RecordByte(const PabxConfig& config, int d, int i) {
    return config.Image()[layout::kDacRecords + layout::kDacRecordSize * d + i];
}

// What a first visit shows, with the edits asked for.
DacSettingsEdit Edit(std::initializer_list<std::pair<int, QString>> texts) {
    // Every control starts at "---", then the listed controls are overwritten in order. A control
    // listed twice keeps its last text.
    DacSettingsEdit edit;
    for (QString& text : edit.texts) text = QStringLiteral("---");
    for (const auto& [control, text] : texts) edit.texts[control] = text;
    return edit;
}

TEST(DacSettings, AFirstVisitClearsTheFirstFreeRecordButLeavesItFree) {
    for (const int model : {200, 130}) {
        SCOPED_TRACE(model);
        PabxConfig config = Pattern(model);
        config.SetDacGroupOwner(0, 0, 1);
        // Record 0 belongs to group 1, so group 3 gets record 1, the first whose owner names no
        // group.
        EXPECT_EQ(dac::TakeRecord(config, 3), 1);
        for (int i = 0; i < 24; ++i) {
            // Indices 3, 7, 11 and 15 keep the pattern with bit 0 set (0x10 | 0x01 = 0x11). Every
            // other byte up to 23 becomes 0xFF.
            const bool bitOnly = i % 4 == 3 && i < 16; // the service priorities: bit 0 alone
            const bool institutional = i == 19;
            uint8_t expected = bitOnly ? 0x11 : 0xFF;
            // Byte 19 is cleared only on model 200. On model 130 it keeps the pattern byte.
            if (institutional && model != 200) expected = 0x10;
            EXPECT_EQ(RecordByte(config, 1, i), expected) << i;
        }
        // TakeRecord clears the record for the group but does not write the group into the owner
        // byte.
        EXPECT_EQ(RecordByte(config, 1, 24), 255);  // still free
        // The pattern byte with its two low bits set: 0x10 | 0x03.
        EXPECT_EQ(RecordByte(config, 1, 25), 0x13); // both options "Sim"
        // Bytes 26 and 27, and the next record, are outside what TakeRecord touches.
        EXPECT_EQ(RecordByte(config, 1, 26), 0x10);
        EXPECT_EQ(RecordByte(config, 1, 27), 0x10);
        EXPECT_EQ(RecordByte(config, 2, 0), 0x10);

        // The service index 0 is shown here, and the institutional field is offered only on model
        // 200.
        const DacSettingsEdit shown = dac::Load(config, 1, 0, model == 200);
        // Cleared message, digit, priority and wait bytes show as six dashes. The number-like
        // fields below show three.
        for (const int c : {E::ServiceMessage, E::ServiceDigits, E::Priority, E::Message, E::NightMessage,
                            E::PreAnswerMessage, E::WaitTime})
            EXPECT_EQ(shown.texts[c], QStringLiteral("------")) << c;
        for (const int c : {E::ServiceNumber, E::GeneralKey, E::Supervisor})
            EXPECT_EQ(shown.texts[c], QStringLiteral("---")) << c;
        EXPECT_FALSE(shown.serviceNumberIsTrunk);
        EXPECT_FALSE(shown.generalKeyIsTrunk);
        // The 1s agree with the bits TakeRecord set above rather than with the cleared 0xFF bytes.
        EXPECT_EQ(shown.servicePriority, 1);
        EXPECT_EQ(shown.defaultPa, 1);
        EXPECT_EQ(shown.faxDetection, 1);
    }
}

TEST(DacSettings, TheFirstSaveClaimsTheRecordAndTheNextGroupTakesTheNext) {
    PabxConfig config = Pattern(200);
    const int d = dac::TakeRecord(config, 2);
    ASSERT_EQ(d, 0);
    // TakeRecord only picks and clears a record. Until a Save writes the owner, any group asking
    // gets the same first free record.
    EXPECT_EQ(dac::TakeRecord(config, 5), 0); // not claimed yet: still the first free one
    // Save returns a refusal that tests false when nothing was refused. Only then has it written
    // the owner and the fields.
    EXPECT_FALSE(dac::Save(config, d, 2, Edit({{E::Message, "50"}}), false));
    EXPECT_EQ(config.GetDacGroupOwner(0), 2);
    EXPECT_EQ(config.GetDacGroupMessage(0), 50);
    EXPECT_EQ(dac::TakeRecord(config, 2), 0);
    // With record 0 claimed by group 2, group 2 gets it back and group 5 moves on to record 1.
    EXPECT_EQ(dac::TakeRecord(config, 5), 1);
    // Save leaves bytes 26 and 27 at the pattern.
    EXPECT_EQ(RecordByte(config, 0, 26), 0x10);
    EXPECT_EQ(RecordByte(config, 0, 27), 0x10);
}

TEST(DacSettings, EveryValueWrittenIsShownBack) {
    PabxConfig config = Pattern(200);
    const int d = dac::TakeRecord(config, 4);
    // One value inside each control's accepted range, with the general key given as trunk group 1.
    DacSettingsEdit edit = Edit({{E::ServiceMessage, "47"},
                                 {E::ServiceNumber, "212"},
                                 {E::ServiceDigits, "16"},
                                 {E::Priority, "7"},
                                 {E::Supervisor, "205"},
                                 {E::Message, "95"},
                                 {E::NightMessage, "60"},
                                 {E::PreAnswerMessage, "61"},
                                 {E::InstitutionalMessage, "97"},
                                 {E::WaitTime, "0"},
                                 {E::GeneralKey, "1"}});
    // Service index 2 is the one edited. Load must be asked for the same service to show the
    // service fields back.
    edit.service = 2;
    edit.generalKeyIsTrunk = true;
    edit.servicePriority = 0;
    edit.defaultPa = 0;
    edit.faxDetection = 1;
    // The last argument offers the institutional message, so its text "97" is written and checked
    // too.
    ASSERT_FALSE(dac::Save(config, d, 4, edit, true));
    const DacSettingsEdit shown = dac::Load(config, d, 2, true);
    EXPECT_EQ(shown.texts, edit.texts);
    EXPECT_EQ(shown.generalKeyIsTrunk, true);
    EXPECT_EQ(shown.serviceNumberIsTrunk, false);
    EXPECT_EQ(shown.servicePriority, 0);
    EXPECT_EQ(shown.defaultPa, 0);
    EXPECT_EQ(shown.faxDetection, 1);
    EXPECT_EQ(config.GetDacGroupServiceNumber(d, 2), 13); // 212 is code 13
    // The supervisor is stored as the slot of extension 205, not as its typed text.
    EXPECT_EQ(config.GetDacGroupSupervisor(d), config.FindExtensionSlot(QStringLiteral("205")));
    // Only the service shown was written.
    EXPECT_EQ(config.GetDacGroupServiceMessage(d, 0), 255);
    // Services 0 and 3 keep the 255 that TakeRecord cleared them to.
    EXPECT_EQ(config.GetDacGroupServiceMessage(d, 3), 255);
    // Another service shows its own fields.
    const DacSettingsEdit other = dac::Load(config, d, 0, true);
    // Service 0's fields come from its own cleared bytes. The group-wide message "95" is the same
    // for every service.
    EXPECT_EQ(other.texts[E::ServiceMessage], QStringLiteral("------"));
    EXPECT_EQ(other.texts[E::Message], QStringLiteral("95"));
}

TEST(DacSettings, RangeChecksNameTheirKeyAndControl) {
    struct Case {
        int control;
        QString text;
        bool institutional;
        int key; // 0: accepted
    };
    // Accepted ranges as these cases fix them: service, day, night and pre-answer messages 47..95;
    // digits 1..16; priority 1..7; wait 0..50; institutional 96..99 only when offered. An empty
    // text or "-" passes without a check.
    const Case cases[] = {
        {E::ServiceMessage, "46", false, kDacServiceMessage},
        {E::ServiceMessage, "47", false, 0},
        {E::ServiceMessage, "95", false, 0},
        {E::ServiceMessage, "96", false, kDacServiceMessage},
        {E::Message, "46", false, kDacMessage},
        {E::NightMessage, "96", false, kDacNightMessage},
        {E::PreAnswerMessage, "0", false, kDacPreAnswerMessage},
        {E::ServiceDigits, "0", false, kDacServiceDigits},
        {E::ServiceDigits, "1", false, 0},
        {E::ServiceDigits, "16", false, 0},
        {E::ServiceDigits, "17", false, kDacServiceDigits},
        {E::Priority, "0", false, kDacPriority},
        {E::Priority, "1", false, 0},
        {E::Priority, "7", false, 0},
        {E::Priority, "8", false, kDacPriority},
        {E::InstitutionalMessage, "95", true, kDacInstitutionalMessage},
        {E::InstitutionalMessage, "96", true, 0},
        {E::InstitutionalMessage, "99", true, 0},
        {E::InstitutionalMessage, "100", true, kDacInstitutionalMessage},
        {E::InstitutionalMessage, "5", false, 0}, // not offered: not checked
        {E::WaitTime, "0", false, 0},
        {E::WaitTime, "50", false, 0},
        {E::WaitTime, "51", false, kDacWaitTime},
        {E::WaitTime, "", false, 0},
        {E::WaitTime, "-", false, 0},
        {E::Message, "", false, 0},
        {E::Message, "-", false, 0},
        {E::Supervisor, "9", false, 0},
        {E::Supervisor, "200", false, 0},
        {E::Supervisor, "399", false, 0},
        {E::Supervisor, "400", false, kDacSupervisor},
        {E::Supervisor, "8", false, kDacSupervisor},
        {E::GeneralKey, "9", false, kDacGeneralKey},
        {E::GeneralKey, "199", false, kDacGeneralKey},
        {E::GeneralKey, "200", false, 0},
        {E::ServiceNumber, "9", false, kDacServiceNumber},
        {E::ServiceNumber, "399", false, 0},
    };
    for (const Case& c : cases) {
        // Each case runs on a fresh image with only its one control changed, so a refusal can only
        // come from that control.
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.control).arg(c.text).toStdString());
        PabxConfig config = Pattern(200);
        const int d = dac::TakeRecord(config, 0);
        // Copied after TakeRecord, so the comparison below sees only what Save itself wrote.
        const PabxConfig before = config;
        const DacRefusal refusal = dac::Save(config, d, 0, Edit({{c.control, c.text}}), c.institutional);
        EXPECT_EQ(refusal.key, c.key);
        if (c.key != 0) {
            EXPECT_EQ(refusal.focus, c.control);
            // A refused Save writes nothing. Validation runs before any byte changes.
            EXPECT_EQ(config.Image(), before.Image());
        }
    }
}

TEST(DacSettings, KeysAndServiceNumbersAreNotSharedBetweenGroups) {
    // Group 6 owns record 3: general key extension 230, service 3 trunk group 2.
    PabxConfig config = Pattern(200);
    // The group 6 record is claimed by the Save below, so group 1's TakeRecord must return another
    // record.
    const int theirs = dac::TakeRecord(config, 6);
    DacSettingsEdit their = Edit({{E::GeneralKey, "230"}, {E::ServiceNumber, "2"}});
    // Their trunk group 2 sits in service index 2, which refusals report as service 3.
    their.service = 2;
    their.serviceNumberIsTrunk = true;
    ASSERT_FALSE(dac::Save(config, theirs, 6, their, false));
    const int d = dac::TakeRecord(config, 1);
    ASSERT_NE(d, theirs);

    struct Case {
        QString key;
        bool keyTrunk;
        QString number;
        bool numberTrunk;
        int service;
        DacRefusal expected;
        QString text;
    };
    // Expected refusals are {key, focus, group, service}. An extension clash names only the owning
    // group. A trunk-group clash also names the owning service. Equal values in the group's own
    // two fields name no other group.
    const Case cases[] = {
        {"---", false, "230", false, 0, {kDacNumberTaken, E::GeneralKey, 6, -1}, "21/35 6"},
        {"230", false, "---", false, 0, {kDacKeyTaken, E::GeneralKey, 6, -1}, "21/34 6"},
        {"---", false, "2", true, 0, {kDacNumberTaken, E::ServiceNumber, 6, 3}, "21/35 621/36 3"},
        {"2", true, "---", false, 0, {kDacKeyTaken, E::ServiceNumber, 6, 3}, "21/34 621/36 3"},
        {"250", false, "250", false, 0, {kDacSameKeyAndNumber, E::ServiceNumber, -1, -1}, "21/33"},
        {"3", true, "3", true, 0, {kDacSameKeyAndNumber, E::ServiceNumber, -1, -1}, "21/33"},
        // Same value, another kind: an extension code is no trunk group.
        {"---", false, "2", false, 0, {kDacServiceNumber, E::ServiceNumber, -1, -1}, "21/23"},
        {"250", false, "3", true, 0, {}, ""},
        {"3", true, "250", false, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.key, c.number).toStdString());
        // Each case edits a copy, so one case's writes cannot make a later case collide.
        PabxConfig copy = config;
        DacSettingsEdit edit = Edit({{E::GeneralKey, c.key}, {E::ServiceNumber, c.number}});
        edit.generalKeyIsTrunk = c.keyTrunk;
        edit.serviceNumberIsTrunk = c.numberTrunk;
        edit.service = c.service;
        const DacRefusal refusal = dac::Save(copy, d, 1, edit, false);
        EXPECT_EQ(refusal.key, c.expected.key);
        EXPECT_EQ(refusal.focus, c.expected.focus);
        EXPECT_EQ(refusal.group, c.expected.group);
        EXPECT_EQ(refusal.service, c.expected.service);
        // The lambda turns each key into "21/<key>". The expected strings are that text followed
        // by the group, plus a second key text and the service for a service clash.
        if (refusal) {
            const QString text =
                dac::RefusalText(refusal, [](int key) { return QStringLiteral("21/%1").arg(key); });
            EXPECT_EQ(text, c.text);
            // Even with trunk groups chosen, a refused Save leaves the copy byte-equal to the
            // original.
            EXPECT_EQ(copy.Image(), config.Image());
        }
    }

    // A group's own other service is taken as well; its own service shown is not.
    DacSettingsEdit again = their;
    // Revalidating group 6's own edit against its own record on the same service finds no clash.
    EXPECT_FALSE(dac::Validate(config, theirs, again, false));
    // The same trunk number shown on service 0 now collides with the group's own service index 2,
    // reported as service 3.
    again.service = 0;
    const DacRefusal own = dac::Validate(config, theirs, again, false);
    EXPECT_EQ(own.key, kDacNumberTaken);
    EXPECT_EQ(own.group, 6);
    EXPECT_EQ(own.service, 3);
}

TEST(DacSettings, ATrunkGroupChosenSendsItsCallsToTheHuntGroup) {
    for (const int control : {E::GeneralKey, E::ServiceNumber}) {
        SCOPED_TRACE(control);
        PabxConfig config = Pattern(200);
        // Trunk group 4 gets an attendant and every alternate set. Trunk group 5 is a neighbour
        // that must stay untouched.
        config.SetTrunkGroupDayAttendant(4, 3);
        config.SetTrunkGroupNightAttendant(4, 5);
        config.SetTrunkGroupDayAlternate(4, 0, 6);
        config.SetTrunkGroupDayAlternate(4, 1, 7);
        config.SetTrunkGroupNightAlternate(4, 8);
        config.SetTrunkGroupDayAttendant(5, 9);
        const int h = 7;
        const int d = dac::TakeRecord(config, h);
        DacSettingsEdit edit = Edit({{control, "4"}});
        edit.generalKeyIsTrunk = control == E::GeneralKey;
        edit.serviceNumberIsTrunk = control == E::ServiceNumber;
        ASSERT_FALSE(dac::Save(config, d, h, edit, false));
        // The chosen trunk group's day attendant becomes this hunt group's code. For h = 7 that is
        // FirstGroupCode() + 7. Its night attendant and all alternates are cleared to 255.
        EXPECT_EQ(config.GetTrunkGroupDayAttendant(4), config.FirstGroupCode() + h);
        EXPECT_EQ(config.GetTrunkGroupNightAttendant(4), 255);
        EXPECT_EQ(config.GetTrunkGroupDayAlternate(4, 0), 255);
        EXPECT_EQ(config.GetTrunkGroupDayAlternate(4, 1), 255);
        EXPECT_EQ(config.GetTrunkGroupNightAlternate(4), 255);
        // Only the chosen trunk group is rewritten.
        EXPECT_EQ(config.GetTrunkGroupDayAttendant(5), 9);
        // Either field stores the same byte, 205, for trunk group 4: record byte 21 for the
        // general key, service 0's number for the service number.
        if (control == E::GeneralKey)
            EXPECT_EQ(RecordByte(config, d, 21), 205);
        else
            EXPECT_EQ(config.GetDacGroupServiceNumber(d, 0), 205);
    }
}

TEST(DacSettings, WithEveryRecordTakenNothingIsWritten) {
    PabxConfig config = Pattern(200);
    // Records 0..13 belong to groups 0..13, and record 14 to group 13 a second time. Group 14
    // therefore owns none and none is free.
    for (int d = 0; d < layout::kDacRecordMax; ++d) config.SetDacGroupOwner(d, 0, d == 14 ? 13 : d);
    const PabxConfig before = config;
    // With no record to take, nothing is cleared.
    EXPECT_EQ(dac::TakeRecord(config, 14), kDacNoRecord);
    EXPECT_EQ(config.Image(), before.Image());
    DacSettingsEdit edit = Edit({{E::GeneralKey, "4"}, {E::ServiceNumber, "5"}, {E::Message, "50"}});
    edit.generalKeyIsTrunk = true;
    edit.serviceNumberIsTrunk = true;
    // Save with kDacNoRecord refuses before the trunk-group writes, so the chosen trunk groups 4
    // and 5 are not repointed either.
    const DacRefusal refusal = dac::Save(config, kDacNoRecord, 14, edit, false);
    EXPECT_EQ(refusal.key, kDacNoFreeRecord);
    EXPECT_EQ(config.Image(), before.Image());
}

TEST(DacSettings, TheInstitutionalMessageNeedsTheModel200AsVariant4) {
    // The institutional message is offered only when a link is present, its variant is 4 and the
    // model is 200. Each case below drops one of the three.
    EditorLinkView link;
    link.present = true;
    link.variant = 4;
    EXPECT_TRUE(dac::InstitutionalAvailable(NumberedConfig(200), link));
    EXPECT_FALSE(dac::InstitutionalAvailable(NumberedConfig(130), link));
    link.variant = 31;
    EXPECT_FALSE(dac::InstitutionalAvailable(NumberedConfig(200), link));
    // Resetting the view clears present, so variant 4 alone is not enough.
    link = {};
    link.variant = 4;
    EXPECT_FALSE(dac::InstitutionalAvailable(NumberedConfig(200), link));
}

TEST(DacSettings, FilterKeepsDigitsAndTheDashWhenAsked) {
    // Without the flag every non-digit goes, the dash included. With it the dash is kept and
    // spaces and letters still go.
    EXPECT_EQ(dac::FilterDigits(QStringLiteral("a1-2 3"), false), QStringLiteral("123"));
    EXPECT_EQ(dac::FilterDigits(QStringLiteral("a1-2 3"), true), QStringLiteral("1-23"));
}

} // namespace
} // namespace rudavi
