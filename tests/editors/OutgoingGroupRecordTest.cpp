// The outgoing-group page's record logic: the prefix list with its accept bits, the time limit, the
// checks and the writes into one group or a multi-selection.
#include "editors/OutgoingGroupRecord.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using test::FakeEditorContext;
using test::NumberedConfig;

// Same helper as the hunt-group test, sized for the outgoing-group options.
EditSession Touched(std::initializer_list<int> options) {
    EditSession session(kOutgoingOptionCount);
    for (const int option : options) session.Touch(option);
    return session;
}

// An image whose outgoing groups hold no prefixes.
PabxConfig EmptyGroups() {
    PabxConfig config = NumberedConfig(200);
    // Clears all prefixes and the accept mask of groups 0 to 14 so each test starts from empty
    // lists.
    for (int k = 0; k < 15; ++k) {
        for (int j = 0; j < kOutgoingPrefixes; ++j) config.SetOutGroupPrefix(k, j, QString());
        config.SetOutGroupAcceptMask(k, 0);
    }
    return config;
}

TEST(OutgoingGroupRecord, PrefixesAreStoredInNibblesWithTheirAcceptBits) {
    FakeEditorContext context(EmptyGroups());
    OutgoingPage page = ReadOutgoingPage(context.config, 2);
    EditSession session = Touched({});
    // The bool is the accept bit; the page lists each entry with '+' for accepted and '-' for
    // refused.
    EXPECT_TRUE(InsertPrefix(page, session, true, "12"));
    EXPECT_TRUE(InsertPrefix(page, session, false, "0*"));
    EXPECT_TRUE(InsertPrefix(page, session, true, ""));
    EXPECT_EQ(page.prefixes, (QStringList{"+12", "-0*", "+"}));
    // An accepted apply returns a refusal that tests false.
    EXPECT_FALSE(ApplyOutgoingPage(context, page, session, "2"));
    const auto& image = context.config.Image();
    // Prefix 0 in the low nibbles, prefix 1 in the high nibbles of the same bytes ('0' = 10, '*' = 11).
    EXPECT_EQ(image[1947], 0xA1);
    EXPECT_EQ(image[1948], 0xB2);
    EXPECT_EQ(image[1949], 0x00);
    EXPECT_EQ(image[1995], 0x05);
    EXPECT_EQ(image[1996], 0x00);
    // The empty accepted prefix is not listed when read back.
    EXPECT_EQ(ReadOutgoingPage(context.config, 2).prefixes, (QStringList{"+12", "-0*"}));
}

TEST(OutgoingGroupRecord, TheSeventeenthInsertIsIgnoredButMarksTheList) {
    OutgoingPage page;
    EditSession fill = Touched({});
    for (int j = 0; j < kOutgoingPrefixes; ++j)
        ASSERT_TRUE(InsertPrefix(page, fill, true, QString::number(j)));
    EditSession session = Touched({});
    // An insert into a full list returns false and leaves the list at kOutgoingPrefixes entries,
    // yet still marks kOgPrefixes as touched.
    EXPECT_FALSE(InsertPrefix(page, session, false, "99"));
    EXPECT_EQ(page.prefixes.size(), kOutgoingPrefixes);
    EXPECT_TRUE(session.Touched(kOgPrefixes));
}

TEST(OutgoingGroupRecord, RemovingGivesTheEntryBackAndCompactsTheList) {
    FakeEditorContext context(EmptyGroups());
    OutgoingPage page;
    EditSession session = Touched({});
    InsertPrefix(page, session, false, "00");
    InsertPrefix(page, session, true, "31");
    InsertPrefix(page, session, true, "4");
    // RemovePrefix hands back the removed entry's accept bit and digits; an index past the list's
    // end returns nothing.
    const auto removed = RemovePrefix(page, session, 0);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->accept, std::optional<bool>(false));
    EXPECT_EQ(removed->digits, "00");
    EXPECT_FALSE(RemovePrefix(page, session, 5));
    EXPECT_FALSE(ApplyOutgoingPage(context, page, session, "0"));
    EXPECT_EQ(ReadOutgoingPage(context.config, 0).prefixes, (QStringList{"+31", "+4"}));
    // The two accepted entries move to positions 0 and 1, so the written mask is bits 0 and 1,
    // 0x3.
    EXPECT_EQ(context.config.GetOutGroupAcceptMask(0), 0x3);
}

TEST(OutgoingGroupRecord, TimeLimitIsCheckedAndAnOddStoredValueStays) {
    FakeEditorContext context(EmptyGroups());
    context.config.SetOutGroupTimeLimit(4, 45);
    OutgoingPage page = ReadOutgoingPage(context.config, 4);
    // A stored 45 shows as dashes, and an apply that leaves the time limit untouched writes 45
    // back unchanged.
    EXPECT_EQ(page.timeLimit, "---");
    EditSession prefixes = Touched({});
    InsertPrefix(page, prefixes, true, "8");
    EXPECT_FALSE(ApplyOutgoingPage(context, page, prefixes, "4"));
    EXPECT_EQ(context.config.GetOutGroupTimeLimit(4), 45);

    for (const char* minutes : {"0", "31", "", "---"}) {
        page.timeLimit = minutes;
        // 0, 31, empty and dashes are each refused with kMessageTimeLimit, and no refusal writes
        // the limit.
        EXPECT_EQ(ApplyOutgoingPage(context, page, Touched({kOgTimeLimit}), "4").key, kMessageTimeLimit)
            << minutes;
    }
    EXPECT_EQ(context.prompts.boxes.back().text, "12/77");
    EXPECT_EQ(context.config.GetOutGroupTimeLimit(4), 45);
    page.timeLimit = "30";
    EXPECT_FALSE(ApplyOutgoingPage(context, page, Touched({kOgTimeLimit}), "4"));
    // 30 is accepted and stored as given.
    EXPECT_EQ(context.config.GetOutGroupTimeLimit(4), 30);
    // In single mode an empty selector is refused with kMessageGroup before any write.
    EXPECT_EQ(ApplyOutgoingPage(context, page, Touched({kOgTimeLimit}), "").key, kMessageGroup);
}

TEST(OutgoingGroupRecord, RangeWithOnlyTheTimeLimitLeavesThePrefixes) {
    FakeEditorContext context(EmptyGroups());
    context.config.SetOutGroupPrefix(1, 0, "55");
    context.config.SetOutGroupAcceptMask(1, 1);
    EditSession session(kOutgoingOptionCount);
    std::array<uint8_t, EditSession::kRecords> selection{};
    // Selection index i is outgoing group i - 1.
    selection[2] = selection[3] = 1; // groups 1 and 2
    ASSERT_TRUE(session.EnterRange(selection));
    OutgoingPage page; // blank
    page.timeLimit = "12";
    session.Touch(kOgTimeLimit);
    EXPECT_FALSE(ApplyOutgoingPage(context, page, session, QString()));
    EXPECT_EQ(context.config.GetOutGroupTimeLimit(1), 12);
    EXPECT_EQ(context.config.GetOutGroupTimeLimit(2), 12);
    // Only the touched time limit reaches both groups; group 1's accepted "55" survives the blank
    // page.
    EXPECT_EQ(ReadOutgoingPage(context.config, 1).prefixes, QStringList{"+55"});
}

} // namespace
} // namespace rudavi
