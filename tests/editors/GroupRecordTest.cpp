// The hunt-group page's record logic: the group's options, its call-distribution record, the checks
// and the writes of the touched options into one group or a multi-selection.
#include "editors/GroupRecord.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"
#include "support/ImageDifferences.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using test::FakeEditorContext;
using test::ImageDifferences;
using test::NumberedConfig;

// Touched builds a session sized for the group options with only the listed options marked, so
// SaveGroup and ApplyGroupPage get exactly those options as touched.
EditSession Touched(std::initializer_list<int> options) {
    EditSession session(kGroupOptionCount);
    for (const int option : options) session.Touch(option);
    return session;
}

// Every call-distribution record free.
PabxConfig FreeRecords(int model) {
    // An owner of 255 marks a record free, which is why the expected owner vectors below start out
    // filled with 255.
    PabxConfig config = NumberedConfig(model);
    for (int d = 0; d < layout::kDacRecordMax; ++d) config.SetDacGroupOwner(d, 0, 255);
    return config;
}

// Reads slot 0's owner of every record in index order, so a whole table compares against one
// expected vector.
std::vector<int> Owners(const PabxConfig& config) {
    std::vector<int> owners;
    for (int d = 0; d < layout::kDacRecordMax; ++d) owners.push_back(config.GetDacGroupOwner(d, 0));
    return owners;
}

// Group 3 owns records 4 and 6 and group 1 owns record 0; ReadGroupPage reports dac 1 for an
// owning group, and GroupDacRecord returns the lowest index the group owns, 4.
TEST(GroupRecord, DacAndPabxTakeAndFreeTheGroupsRecords) {
    PabxConfig config = FreeRecords(200);
    config.SetDacGroupOwner(0, 0, 1);
    config.SetDacGroupOwner(4, 0, 3);
    config.SetDacGroupOwner(6, 0, 3); // a second record for the same group
    EXPECT_EQ(ReadGroupPage(config, 3).dac, 1);
    EXPECT_EQ(GroupDacRecord(config, 3), 4);

    GroupPage page = ReadGroupPage(config, 3);
    page.dac = 0;
    // Saving dac 0 frees both of group 3's records, 4 and 6, and leaves group 1's record 0 alone.
    SaveGroup(config, 3, page, Touched({kGrpDac}));
    std::vector<int> expected(layout::kDacRecordMax, 255);
    expected[0] = 1;
    EXPECT_EQ(Owners(config), expected);
    EXPECT_EQ(ReadGroupPage(config, 3).dac, 0);

    // Back to DAC: the first free record.
    page.dac = 1;
    // Record 0 is still group 1's, so record 1 is the lowest free record and the one group 3
    // takes.
    SaveGroup(config, 3, page, Touched({kGrpDac}));
    expected[1] = 3;
    EXPECT_EQ(Owners(config), expected);
    // Saved again: the group keeps its record.
    SaveGroup(config, 3, page, Touched({kGrpDac}));
    // A second save with dac 1 finds the record group 3 already owns and takes no other free one.
    EXPECT_EQ(Owners(config), expected);
}

TEST(GroupRecord, WithEveryRecordTakenDacWritesNothing) {
    PabxConfig config = FreeRecords(200);
    // Every record gets its own index as owner except record 14, which gets 13, so group 14 owns
    // none and no record holds 255.
    for (int d = 0; d < layout::kDacRecordMax; ++d) config.SetDacGroupOwner(d, 0, d == 14 ? 13 : d);
    ASSERT_EQ(GroupDacRecord(config, 14), -1);
    const PabxConfig before = config;
    GroupPage page = ReadGroupPage(config, 14);
    page.dac = 1;
    SaveGroup(config, 14, page, Touched({kGrpDac}));
    // With no free record to take, the save leaves the image with an empty difference list.
    EXPECT_TRUE(ImageDifferences(before, config).isEmpty());
}

TEST(GroupRecord, TheModel72NeverWritesARecord) {
    PabxConfig config = FreeRecords(72);
    const PabxConfig before = config;
    GroupPage page = ReadGroupPage(config, 0);
    // On model 72 the page reads dac as 255 even with every record free, and neither SaveGroup nor
    // SaveDacAssignment changes a byte.
    EXPECT_EQ(page.dac, 255);
    page.dac = 1;
    SaveGroup(config, 0, page, Touched({kGrpDac}));
    SaveDacAssignment(config, 0, true);
    EXPECT_TRUE(ImageDifferences(before, config).isEmpty());
}

TEST(GroupRecord, OverflowIsKeptWhileUntouchedAndChecked) {
    FakeEditorContext context(FreeRecords(200));
    // A stored 255 reads back as the dash text; with only pickup touched, the apply keeps that 255
    // even though the dash text is refused when overflow is touched.
    context.config.SetGroupOverflow(2, 255);
    GroupPage page = ReadGroupPage(context.config, 2);
    EXPECT_EQ(page.overflow, "------");
    page.pickup = 1;
    // ApplyGroupPage returns a refusal that tests false when the page is accepted.
    EXPECT_FALSE(ApplyGroupPage(context, page, Touched({kGrpPickup}), "2"));
    EXPECT_EQ(context.config.GetGroupOverflow(2), 255);
    EXPECT_EQ(context.config.GetGroupPickup(2), 1);

    const PabxConfig before = context.config;
    for (const QString& overflow : {QString(), QStringLiteral("------"), QStringLiteral("10")}) {
        page.overflow = overflow;
        const ExtensionRefusal refusal =
            ApplyGroupPage(context, page, Touched({kGrpOverflow, kGrpPickup}), "2");
        EXPECT_EQ(refusal.key, kMessageOverflow) << overflow.toStdString();
        EXPECT_EQ(refusal.focus, kGrpOverflow);
    }
    EXPECT_TRUE(ImageDifferences(before, context.config).isEmpty());
    // One prompt box is shown for each of the three refusals.
    ASSERT_EQ(context.prompts.boxes.size(), 3u);
    EXPECT_EQ(context.prompts.boxes[0].text, "12/69");
    EXPECT_EQ(context.prompts.boxes[0].caption, "12/59");
    page.overflow = "7";
    // 7 passes the check where 10 did not, and is stored as the plain number 7.
    EXPECT_FALSE(ApplyGroupPage(context, page, Touched({kGrpOverflow}), "2"));
    EXPECT_EQ(context.config.GetGroupOverflow(2), 7);
}

TEST(GroupRecord, TheSelectorMustNameAGroup) {
    const PabxConfig config = FreeRecords(200);
    const GroupPage page = ReadGroupPage(config, 0);
    // An empty, non-numeric or too-high selector is refused with kMessageGroup even with no option
    // touched; 14 is the highest group accepted.
    for (const QString& text : {QString(), QStringLiteral("15"), QStringLiteral("x")})
        EXPECT_EQ(ValidateGroupPage(config, page, Touched({}), text).key, kMessageGroup)
            << text.toStdString();
    EXPECT_FALSE(ValidateGroupPage(config, page, Touched({}), "14"));
}

TEST(GroupRecord, RangeWithOnlyPickupChangesOnlyThatBitOfEachGroup) {
    FakeEditorContext context(FreeRecords(200));
    for (int x = 0; x < 15; ++x) {
        context.config.SetGroupMode(x, 1);
        context.config.SetGroupTransferReturn(x, 2);
    }
    const PabxConfig before = context.config;
    EditSession session(kGroupOptionCount);
    std::array<uint8_t, EditSession::kRecords> selection{};
    // Selection index i stands for group i - 1, the same offset the hunt-group buttons of
    // RangeSelection use.
    selection[1] = selection[5] = 1; // groups 0 and 4
    ASSERT_TRUE(session.EnterRange(selection));
    GroupPage page; // blank
    page.pickup = 1;
    session.Touch(kGrpPickup);
    // In range mode an empty selector is accepted, since the targets come from the selection.
    EXPECT_FALSE(ApplyGroupPage(context, page, session, QString()));
    const int group0 = layout::kHuntGroups + 1;
    // Each group's record starts kHuntGroupSize bytes after the previous one from kHuntGroups, so
    // group 4's changed byte is at kHuntGroups + 4 × kHuntGroupSize + 1.
    const int group4 = layout::kHuntGroups + layout::kHuntGroupSize * 4 + 1;
    // Exactly one byte per selected group differs; the modes and transfer returns set above
    // survive because only pickup was touched.
    EXPECT_EQ(ImageDifferences(before, context.config),
              (QStringList{QStringLiteral("%1:08").arg(group0), QStringLiteral("%1:08").arg(group4)}));
}

TEST(GroupRecord, EachOptionReadsBackWhatItWrote) {
    PabxConfig config = FreeRecords(130);
    GroupPage page = ReadGroupPage(config, 1);
    page.mode = 1;
    page.transferReturn = 1;
    page.pickup = 1;
    page.overflow = "4";
    // Model 130 round trip: each of the four touched options reads back as written.
    SaveGroup(config, 1, page, Touched({kGrpMode, kGrpTransfer, kGrpPickup, kGrpOverflow}));
    const GroupPage read = ReadGroupPage(config, 1);
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.transferReturn, 1);
    EXPECT_EQ(read.pickup, 1);
    EXPECT_EQ(read.overflow, "4");
}

} // namespace
} // namespace rudavi
