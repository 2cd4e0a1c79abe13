// The board picture's comparison of the reported boards with the configured ones, per model, and its
// rows per column for a window height.
#include "editors/BoardsPicture.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using test::FakeEditorContext;
using test::NumberedConfig;
using test::Reporting;

// Expected entry texts are the PrgCfgPl section's number and a text key joined by a slash, the
// form Name(key) builds.
constexpr int kPl = static_cast<int>(LangSection::PrgCfgPl);

QString Name(int key) {
    return QStringLiteral("%1/%2").arg(kPl).arg(key);
}

// Slot 2 is configured as type 3 but reported as type 2, so it shows the reported board's text,
// key 3. Slot 3 shows the same key because both sides there are 2. Model 130 draws seven slots, so
// slot 7 stays not reported.
TEST(BoardsPicture, Model130ShowsTheReportedNameInTheStateOfTheComparison) {
    FakeEditorContext context(NumberedConfig(130, {8, 0, 3, 2, 0, 0, 0}));
    context.link = Reporting({8, 0, 2, 2, 0, 0, 0});
    BoardsPicture picture;
    ASSERT_TRUE(picture.Compare(context));
    EXPECT_EQ(picture.At(2).text, Name(3)) << "the 8-trunk board the exchange reports";
    EXPECT_EQ(picture.At(2).state, BoardsPicture::kDiffers);
    EXPECT_EQ(picture.At(3).text, Name(3));
    EXPECT_EQ(picture.At(3).state, BoardsPicture::kAgrees);
    EXPECT_EQ(picture.At(0).state, BoardsPicture::kAgrees);
    EXPECT_EQ(picture.At(7).state, BoardsPicture::kNotReported) << "beyond the model's slots";
    EXPECT_EQ(BoardsPicture::DrawnSlots(context.config), 7);
}

// The first report (type 4 against a configured 2) gives slot 0 key 5 and kDiffers. A link that is
// present but reports nothing makes Compare return false and leaves those entries as they were.
TEST(BoardsPicture, NothingReportedYetDrawsNothingAndKeepsTheEntries) {
    FakeEditorContext context(NumberedConfig(200, {2}));
    BoardsPicture picture;
    context.link = Reporting({4});
    ASSERT_TRUE(picture.Compare(context));
    context.link = EditorLinkView{};
    context.link.present = true; // reported bytes all 255
    EXPECT_FALSE(picture.Compare(context));
    EXPECT_EQ(picture.At(0).text, Name(5));
    EXPECT_EQ(picture.At(0).state, BoardsPicture::kDiffers);
}

// With no link set, Compare still returns true, and each of the kSlots entries keeps its state
// from construction: kNotReported with empty text.
TEST(BoardsPicture, WithoutALinkTheEntriesKeepWhatTheyHad) {
    FakeEditorContext context(NumberedConfig(200, {2}));
    BoardsPicture picture;
    EXPECT_TRUE(picture.Compare(context)) << "drawn, with the entries of creation";
    for (int s = 0; s < BoardsPicture::kSlots; ++s) {
        EXPECT_EQ(picture.At(s).state, BoardsPicture::kNotReported);
        EXPECT_TRUE(picture.At(s).text.isEmpty());
    }
}

// Model 72 draws ten positions, and a configured board reported as 0 differs and shows key 1.
TEST(BoardsPicture, Model72DrawsTenPositionsAndMarksMissingFixedBoards) {
    FakeEditorContext context(NumberedConfig(72, {4, 11, 9, 10, 10, 10, 10, 10, 10, 12, 13}));
    BoardsPicture picture;
    context.link = Reporting({4, 0, 9, 10, 10, 10, 10, 10, 10, 12, 13});
    ASSERT_TRUE(picture.Compare(context));
    EXPECT_EQ(BoardsPicture::DrawnSlots(context.config), 10);
    EXPECT_EQ(picture.At(0).state, BoardsPicture::kAgrees);
    EXPECT_EQ(picture.At(1).state, BoardsPicture::kDiffers) << "position 1 reported empty";
    EXPECT_EQ(picture.At(1).text, Name(1));
    EXPECT_EQ(picture.At(2).state, BoardsPicture::kAgrees);
    EXPECT_EQ(picture.At(3).text, Name(11));
    EXPECT_EQ(picture.At(9).text, Name(13));

    // A later Compare replaces the earlier result. Position 0, configured as an E1 board and now
    // reported as 0, differs, and positions 3 and 9 take their texts from this new report.
    context.link = Reporting({0, 11, 0, 10, 10, 10, 10, 10, 10, 0, 13, 14});
    ASSERT_TRUE(picture.Compare(context));
    EXPECT_EQ(picture.At(0).state, BoardsPicture::kDiffers) << "E1 board configured, none reported";
    EXPECT_EQ(picture.At(1).state, BoardsPicture::kAgrees);
    EXPECT_EQ(picture.At(2).state, BoardsPicture::kDiffers);
    EXPECT_EQ(picture.At(3).text, Name(23));
    EXPECT_EQ(picture.At(9).text, Name(14));
    EXPECT_EQ(picture.At(9).state, BoardsPicture::kAgrees);
}

// Relayout returns true only when the row count changes, and 405 and 410 both give 16 rows. Slots
// fill each column top to bottom at 23 pixels a row and 160 a column, after a 4-pixel margin. With
// 3 rows, slot 7 lands in column 7/3 = 2, row 7%3 = 1.
TEST(BoardsPicture, RowsFollowTheWindowHeight) {
    EXPECT_EQ(BoardsPicture::RowsForHeight(405), 16);
    EXPECT_EQ(BoardsPicture::RowsForHeight(53), 1);
    EXPECT_EQ(BoardsPicture::RowsForHeight(120), 3);

    BoardsPicture picture;
    EXPECT_TRUE(picture.Relayout(405));
    EXPECT_FALSE(picture.Relayout(410)) << "same rows: no repaint";
    EXPECT_EQ(picture.SlotX(15), 4);
    EXPECT_EQ(picture.SlotY(15), 23 * 15 + 4);
    EXPECT_TRUE(picture.Relayout(120));
    EXPECT_EQ(picture.SlotX(7), 160 * 2 + 4);
    EXPECT_EQ(picture.SlotY(7), 23 + 4);
}

} // namespace
} // namespace rudavi
