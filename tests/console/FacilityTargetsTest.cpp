// The divert, follow-me and overflow targets of the facilities window on the standard image of the
// model 130, as tables of cases: the lists offered, the refusals, and the data sent.
#include "console/FacilityTargets.h"
#include "config/PabxConfig.h"
#include "support/Bytes.h"
#include "support/StandardConfig.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

class FacilityTargetsTest : public ::testing::Test {
protected:
    // The fixture loads the standard image into its own PabxConfig, so every test starts from the
    // same extensions and groups and can change its copy, as the first-digit map case does,
    // without affecting the others.
    FacilityTargetsTest() { test::LoadStandardImage(config); }
    // A number of the plan that no extension of the image has.
    QString UnusedNumber() const {
        // Scans 200 to 399 and returns the first number whose slot lookup answers 255, which here
        // stands for no extension. An empty result means every number in that range is taken,
        // which the refusal test stops on with ASSERT_FALSE.
        for (int n = 200; n <= 399; ++n)
            if (config.FindExtensionSlot(QString::number(n)) == 255) return QString::number(n);
        return {};
    }
    PabxConfig config;
};

TEST_F(FacilityTargetsTest, TheListsOfferNoTargetThenTheNumbersOrTheGroups) {
    const QStringList extensions = ExtensionTargetItems(config);
    ASSERT_GE(extensions.size(), 3);
    EXPECT_EQ(extensions[0], "---");
    EXPECT_EQ(extensions[1], "9");
    EXPECT_EQ(extensions[2], "200");
    EXPECT_TRUE(extensions.contains("205"));
    EXPECT_FALSE(extensions.contains("400"));
    const QStringList groups = GroupTargetItems(config);
    // The group list has one item per group, numbered 0 to GroupCount() - 1, with no no-target
    // item in front.
    ASSERT_EQ(groups.size(), config.GroupCount());
    EXPECT_EQ(groups.front(), "0");
    EXPECT_EQ(groups.back(), QString::number(config.GroupCount() - 1));
    // The first digit as dialled.
    config.SetFirstDigitMap("1 5 3 4 2 6 7 8 9 0 "); // the internal 2 is dialled 5
    // The list is built from the config on each call, so after the map change the same first
    // number 200 reads 500, because only its leading digit is mapped.
    EXPECT_EQ(ExtensionTargetItems(config)[2], "500");
}

TEST_F(FacilityTargetsTest, ATargetIsRefusedWithTheTextThatSaysWhy) {
    const QString unused = UnusedNumber();
    ASSERT_FALSE(unused.isEmpty());
    const QString groupCount = QString::number(config.GroupCount());
    const QString lastGroup = QString::number(config.GroupCount() - 1);
    struct Row {
        TargetKind kind;
        QString text;
        int refusal;
    };
    // A refusal of 0 means accepted. Empty and "---" extensions pass as no target, and so does an
    // empty group. "150" and "400" lie outside the plan and get kTextNotAnExtensionNumber, while
    // an unused number inside the plan gets kTextNoSuchExtension. A group equal to GroupCount() is
    // one past the last group.
    const Row rows[] = {
        {TargetKind::Extension, "205", 0},
        {TargetKind::Extension, "9", 0},
        {TargetKind::Extension, "", 0},
        {TargetKind::Extension, "---", 0},
        {TargetKind::Extension, "150", kTextNotAnExtensionNumber},
        {TargetKind::Extension, "400", kTextNotAnExtensionNumber},
        {TargetKind::Extension, "x", kTextNotAnExtensionNumber},
        {TargetKind::Extension, unused, kTextNoSuchExtension},
        {TargetKind::Group, "0", 0},
        {TargetKind::Group, lastGroup, 0},
        {TargetKind::Group, groupCount, kTextNoSuchGroup},
        {TargetKind::Group, "x", kTextNoSuchGroup},
        {TargetKind::Group, "", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RefuseTarget(config, row.kind, row.text), row.refusal)
            << (row.kind == TargetKind::Group ? "group " : "extension ") << row.text.toStdString();
}

TEST_F(FacilityTargetsTest, TheOverflowTakesOneDigit) {
    // Any single digit passes, and empty text and dashes pass as no overflow. Two digits or a
    // letter are refused.
    for (const char* text : {"0", "6", "9", "", "----"}) EXPECT_EQ(RefuseOverflow(text), 0) << text;
    for (const char* text : {"10", "x"}) EXPECT_EQ(RefuseOverflow(text), kTextBadOverflow) << text;
}

TEST_F(FacilityTargetsTest, TheDataSentForEachTarget) {
    struct Row {
        TargetKind kind;
        const char* text;
        const char* divert; // "": nothing is sent
        const char* followMe;
    };
    // For extensions, "---" and empty text still yield digits and so send data. For groups they
    // yield nullopt, and nothing is sent.
    const Row rows[] = {
        {TargetKind::Extension, "205", "04 52 0A", "03 5A 02 0A"},
        {TargetKind::Extension, "---", "04 00", "03 0A"},
        {TargetKind::Extension, "", "04 00", "03 0A"},
        {TargetKind::Group, "3", "04 37 03", "03 3A 07 03"},
        {TargetKind::Group, "", "", ""},
        {TargetKind::Group, "---", "", ""},
    };
    for (const Row& row : rows) {
        const std::optional<QString> digits = TargetDigits(row.kind, row.text);
        // An empty divert column marks a row where TargetDigits must give nullopt.
        if (*row.divert == '\0') {
            EXPECT_EQ(digits, std::nullopt) << row.text;
            continue;
        }
        // ASSERT ends this test before an empty optional would be dereferenced.
        ASSERT_TRUE(digits) << row.text;
        EXPECT_EQ(ToHex(DivertData(*digits)), row.divert) << row.text;
        EXPECT_EQ(ToHex(FollowMeData(*digits)), row.followMe) << row.text;
    }
}

TEST_F(FacilityTargetsTest, TypedTextKeepsOnlyDigitsAndTheCaretStaysBehindWhatWasTyped) {
    struct Row {
        const char* text;
        int cursor;
        const char* kept;
        int keptCursor;
    };
    // Worked case: in "2a05" with the caret at 2, the dropped "a" lay before the caret, so the
    // caret moves back to 1. In "12-" the dash lay after the caret, so it stays at 2.
    const Row rows[] = {
        {"2a05", 2, "205", 1}, {"205", 3, "205", 3}, {"x", 1, "", 0},
        {"-12", 3, "12", 2},   {"12-", 2, "12", 2},
    };
    for (const Row& row : rows) {
        // KeepDigits moves the caret through this reference, so a copy keeps the row unchanged.
        int cursor = row.cursor;
        EXPECT_EQ(KeepDigits(row.text, cursor), row.kept) << row.text;
        EXPECT_EQ(cursor, row.keptCursor) << row.text;
    }
}

} // namespace
} // namespace rudavi::test
