// The number fields' filters and "none", and the touched flags with the single/range mode.
#include "editors/NumberFilters.h"
#include "editors/EditSession.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

// Each case gives the filter, the input text with its caret, and the expected text and caret;
// removed characters before the caret pull it back, as "2a05" at caret 2 loses 'a' and ends at
// caret 1.
TEST(NumberFilters, CleanAndKeepTheCaret) {
    const struct {
        NumberFilter filter;
        QString text;
        int caret;
        QString expected;
        int expectedCaret;
    } cases[] = {
        {NumberFilter::Digits, "205", 3, "205", 3},
        {NumberFilter::Digits, "2a05", 2, "205", 1},
        {NumberFilter::Digits, "20-5", 3, "205", 2},
        {NumberFilter::Digits, "2*#5", 4, "25", 2},
        {NumberFilter::Digits, "", 0, "", 0},
        {NumberFilter::Digits, QString::fromUtf8("2\u00b25"), 2, "25", 1}, // a superscript is no digit here
        {NumberFilter::DigitsOrNone, "-", 1, "-", 1},
        {NumberFilter::DigitsOrNone, "--x", 3, "--", 2},
        {NumberFilter::DigitsOrNone, "2*5", 2, "25", 1},
        {NumberFilter::DialDigits, "0*21#x", 6, "0*21#", 5},
        {NumberFilter::DialDigits, "1-2", 1, "12", 1},
        {NumberFilter::StarOrHash, "*#", 2, "#", 1},
        {NumberFilter::StarOrHash, "#*", 1, "#", 1},
        {NumberFilter::StarOrHash, "*5", 2, "*", 1},
        {NumberFilter::StarOrHash, "5", 1, "", 0},
    };
    // StarOrHash keeps at most one sign and drops digits, so "*5" becomes "*" and "5" becomes
    // empty with caret 0.
    for (const auto& c : cases) {
        const FilteredText out = ApplyNumberFilter(c.filter, c.text, c.caret);
        EXPECT_EQ(out.text, c.expected) << c.text.toStdString();
        EXPECT_EQ(out.caret, c.expectedCaret) << c.text.toStdString();
    }
}

TEST(NumberFilters, NoneIs255) {
    const struct {
        QString text;
        int value;
    } cases[] = {{"", 255},  {"-", 255},   {"---", 255}, {"-5", 255}, {"0", 0},
                 {"12", 12}, {"254", 254}, {"300", 255}, {"x", 255}};
    // Blank text, text starting with a dash, a value above 254 and non-numbers all give 255; "254"
    // is the largest value kept as itself.
    for (const auto& c : cases) EXPECT_EQ(NumberOrNone(c.text), c.value) << c.text.toStdString();
    EXPECT_TRUE(IsNoneText(""));
    // IsNoneText looks at the leading dash, so "-1" counts as none but "1-" does not.
    EXPECT_TRUE(IsNoneText("-1"));
    EXPECT_FALSE(IsNoneText("1-"));
}

TEST(EditSession, TouchedFlags) {
    EditSession session(3);
    EXPECT_FALSE(session.AnyTouched());
    session.Touch(1);
    // An index outside the session's option count is ignored rather than marked.
    session.Touch(7); // no such option
    EXPECT_TRUE(session.Touched(1));
    EXPECT_FALSE(session.Touched(0));
    EXPECT_FALSE(session.Touched(7));
    session.ClearTouched(); // after a load
    EXPECT_FALSE(session.AnyTouched());
}

TEST(EditSession, RangeModeTransitions) {
    std::array<uint8_t, EditSession::kRecords> selection{};
    selection[40] = selection[3] = selection[200] = 1;
    const EditSession::End ends[] = {EditSession::End::Apply, EditSession::End::Release,
                                     EditSession::End::Cancel, EditSession::End::PageChange,
                                     EditSession::End::Reshow};
    // Each kind of End leaves range mode the same way, so Targets falls back to the single record
    // passed in.
    for (const EditSession::End end : ends) {
        EditSession session(2);
        EXPECT_EQ(session.Targets(5), std::vector<int>{5});
        session.Touch(0);
        ASSERT_TRUE(session.EnterRange(selection));
        EXPECT_TRUE(session.InRange());
        // Entering a range clears the touched flags, so the first apply writes only options
        // touched afterwards.
        EXPECT_FALSE(session.Touched(0)) << "the page is blanked";
        // In range mode Targets ignores its argument and returns the selected indices in ascending
        // order, not in the order they were set.
        EXPECT_EQ(session.Targets(5), (std::vector<int>{3, 40, 200}));
        session.EndRange(end);
        EXPECT_FALSE(session.InRange());
        EXPECT_EQ(session.Targets(5), std::vector<int>{5});
    }
    EditSession session(1);
    // An all-zero selection is refused and the session stays in single mode.
    EXPECT_FALSE(session.EnterRange({})) << "an empty selection is a cancel";
    EXPECT_FALSE(session.InRange());
    // Here Targets(201) yields no record at all, unlike Targets(5) in single mode above.
    EXPECT_TRUE(session.Targets(201).empty());
}

} // namespace
} // namespace rudavi
