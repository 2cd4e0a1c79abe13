// The board picture's window on the offscreen platform: its frames painted on the picture with a
// painter that draws blank icons and no text (no pixel test of text), the state's colour flooded
// inside each frame, the rows following the window's height, and the keys and the mouse handed on.
#include "editors/TAllPlacas.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>

#include <vector>

namespace rudavi {
namespace {

using test::FakeEditorContext;
using test::NumberedConfig;
using test::Reporting;

// Red in the low byte, as the settings keep the colours.
constexpr uint32_t kAgreeColour = 0x00FF00;   // green
// The constants are kept with red in the low byte and go through ToRgb before being compared with
// pixels.
constexpr uint32_t kDifferColour = 0x0000FF;  // red
constexpr uint32_t kWaitingColour = 0xFF0000; // blue
constexpr uint32_t kTextColour = 0x000000;

// Moves the low byte to red and the high byte to blue.
QRgb ToRgb(uint32_t bgr) {
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The host records icons, texts, keys, drag ends and closes rather than drawing them, but really
// floods the picture so colours can be checked by pixel.
class PaintingHost : public BoardsPictureHost {
public:
    void DrawIcon(QImage&, int index, int x, int y) override { icons.push_back({index, x, y}); }
    void DrawText(QImage&, const QString& text, int, int, uint32_t rgb, int, int) override {
        texts << text;
        textColours.push_back(rgb);
    }
    // The exact-colour fill, 4-connected.
    void FloodFill(QImage& image, int x, int y, uint32_t rgb) override {
        // The region to fill is every pixel 4-connected to the seed that has the seed's colour.
        const QRgb from = image.pixel(x, y);
        const QRgb to = ToRgb(rgb);
        // Filling with the seed's own colour would leave every visited pixel still matching, so
        // the loop would never end.
        if (from == to) return;
        std::vector<QPoint> stack{{x, y}};
        while (!stack.empty()) {
            const QPoint p = stack.back();
            stack.pop_back();
            // Bounds and colour are checked when a point is popped, so neighbours can be pushed
            // unchecked.
            if (!image.rect().contains(p) || image.pixel(p) != from) continue;
            image.setPixel(p, to);
            stack.insert(stack.end(),
                         {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}});
        }
    }
    // Entries 0 to 2 are the text, agree and differ colours; any other entry gets the waiting
    // colour.
    uint32_t CellColour(int entry) override {
        switch (entry) {
        case 0:
            return kTextColour;
        case 1:
            return kAgreeColour;
        case 2:
            return kDifferColour;
        default:
            return kWaitingColour;
        }
    }
    void ConsoleKeyPress(int key, const QString&) override { keys.push_back(key); }
    void EndDrag() override { ++dragEnds; }
    void PictureClosed() override { ++closes; }

    struct Icon {
        int index, x, y;
    };
    std::vector<Icon> icons;
    QStringList texts;
    std::vector<uint32_t> textColours;
    std::vector<int> keys;
    int dragEnds = 0;
    int closes = 0;
};

TEST(TAllPlacas, EachSlotIsAFrameFloodedWithItsStatesColour) {
    // Slot 2 is configured with type 3 and reported with type 2, so it differs; slot 3 agrees.
    FakeEditorContext context(NumberedConfig(130, {8, 0, 3, 2, 0, 0, 0}));
    context.link = Reporting({8, 0, 2, 2, 0, 0, 0});
    PaintingHost host;
    TAllPlacas picture(context, host);
    // A height of 405 pixels gives 16 rows, which puts all slots in one column.
    picture.resize(176, 405);
    picture.show();
    picture.RelayoutBoardsPicture();
    ASSERT_EQ(picture.Model().Rows(), 16) << "405 pixels high: one column";

    const QImage& image = picture.Picture();
    // Slot 2 (configured 4 trunks, reported 8) differs; slot 3 agrees.
    const int y2 = 23 * 2 + 4;
    const int y3 = 23 * 3 + 4;
    // A point 10 pixels inside the frame shows the flood fill's colour.
    EXPECT_EQ(image.pixel(4 + 10, y2 + 10), ToRgb(kDifferColour));
    EXPECT_EQ(image.pixel(4 + 10, y3 + 10), ToRgb(kAgreeColour));
    EXPECT_EQ(image.pixel(4, y2 + 10), qRgb(0, 0, 0)) << "the frame's left edge";
    EXPECT_EQ(image.pixel(4 + 157, y2 + 10), qRgb(0, 0, 0)) << "its right edge";
    EXPECT_EQ(image.pixel(4 + 50, y2), qRgb(0, 0, 0)) << "its top";
    EXPECT_EQ(image.pixel(4 + 50, y2 + 20), qRgb(0, 0, 0)) << "its bottom";
    EXPECT_EQ(image.pixel(4 + 50, y2 + 2), qRgb(0, 0, 0)) << "the upper line";
    // The frame spans y to y + 20, so y + 21 stays white.
    EXPECT_EQ(image.pixel(4 + 50, y2 + 21), qRgb(255, 255, 255)) << "outside the frame";
    EXPECT_EQ(image.pixel(4 + 10, 23 * 7 + 4 + 10), qRgb(255, 255, 255)) << "model 130 draws 7 slots";

    // One text per drawn slot, in slot order, each in the text colour.
    ASSERT_EQ(host.texts.size(), 7);
    EXPECT_EQ(host.texts[2], QStringLiteral("%1/3").arg(static_cast<int>(LangSection::PrgCfgPl)));
    EXPECT_EQ(host.textColours[2], kTextColour);
    // Two icons per slot, so icons 4 and 5 belong to slot 2; the second sits 126 pixels right of
    // the frame's left edge.
    ASSERT_EQ(host.icons.size(), 14u);
    EXPECT_EQ(host.icons[4].index, 8);
    EXPECT_EQ(host.icons[4].y, y2);
    EXPECT_EQ(host.icons[5].index, 10);
    EXPECT_EQ(host.icons[5].x, 4 + 126);
}

TEST(TAllPlacas, NothingReportedDrawsNothing) {
    FakeEditorContext context(NumberedConfig(200, {2}));
    // The link is present but every reported type is 255.
    context.link.present = true; // all 255
    PaintingHost host;
    TAllPlacas picture(context, host);
    picture.resize(176, 300);
    picture.show();
    // Nothing reported means no text drawn, and the picture stays white.
    picture.DrawBoardsPicture();
    EXPECT_TRUE(host.texts.isEmpty());
    EXPECT_EQ(picture.Picture().pixel(4, 4), qRgb(255, 255, 255));
}

// On line before the exchange's report the window is not left a blank white area: it says what it waits
// for, and the slots take the notice's place once the report comes.
TEST(TAllPlacas, NothingReportedSaysItWaitsForTheExchangesReport) {
    FakeEditorContext context(NumberedConfig(130, {8, 2}));
    context.link.present = true; // all 255
    PaintingHost host;
    TAllPlacas picture(context, host);
    picture.resize(176, 300);
    picture.show();
    // Counts the non-white pixels of an area of the picture.
    const auto inked = [&](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += picture.Picture().pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    const QRect noticeArea(0, 0, 176, 60);
    // While on line without a report, the window keeps the notice text, key 8 of PrgStts.
    EXPECT_EQ(picture.WaitingNotice(), QStringLiteral("%1/8").arg(static_cast<int>(LangSection::PrgStts)));
    EXPECT_GT(inked(noticeArea), 0) << "the notice is written in the picture";

    // Once the report comes, drawing again replaces the notice with the seven slots.
    context.link = Reporting({8, 2});
    picture.DrawBoardsPicture();
    EXPECT_TRUE(picture.WaitingNotice().isEmpty());
    EXPECT_EQ(host.texts.size(), 7);
    EXPECT_EQ(picture.Picture().pixel(4 + 10, 23 * 1 + 4 + 10), ToRgb(kAgreeColour));
    // The strip below the last slot must be white, so the notice was cleared rather than drawn
    // over.
    EXPECT_EQ(inked(QRect(0, 23 * 7 + 4, 176, 20)), 0) << "nothing of the notice is left below the slots";
}

TEST(TAllPlacas, BeforeAnyLinkTheSlotsShowTheirWaitingState) {
    FakeEditorContext context(NumberedConfig(72, {4}));
    PaintingHost host;
    TAllPlacas picture(context, host);
    picture.resize(176, 405);
    picture.show();
    // Without any link, the slots are drawn from the config alone, each in the waiting colour;
    // slot 9's frame starts at y 23 * 9 + 4.
    EXPECT_EQ(host.texts.size(), 10) << "model 72 draws ten positions";
    EXPECT_EQ(picture.Picture().pixel(14, 23 * 9 + 14), ToRgb(kWaitingColour));
}

TEST(TAllPlacas, ARowChangeClearsAndRedrawsAndTheSameRowsDoNot) {
    FakeEditorContext context(NumberedConfig(130, {8, 0, 3, 2, 0, 0, 0}));
    context.link = Reporting({8, 0, 2, 2, 0, 0, 0});
    PaintingHost host;
    // The picture sits in a frame, as in the main window's MDI area: the frame's height counts.
    QWidget top;
    QWidget frame(&top);
    TAllPlacas picture(context, host, &frame);
    const auto setHeight = [&](int width, int height) {
        frame.resize(width, height);
        picture.resize(width, height - 1);
    };
    setHeight(176, 405);
    top.show();
    const auto draws = host.texts.size();
    ASSERT_EQ(draws, 7);
    // A height of 410 still gives 16 rows, so nothing is redrawn.
    setHeight(176, 410);
    EXPECT_EQ(host.texts.size(), draws) << "same rows: nothing drawn";
    // A height of 120 gives 3 rows per column of 160 pixels, so slots 0 to 2 fill column 0, 3 to 5
    // column 1, and slot 6 column 2.
    setHeight(400, 120);
    EXPECT_EQ(picture.Model().Rows(), 3);
    EXPECT_EQ(host.texts.size(), draws + 7);
    // Slot 5's one-column place is white, so the picture was cleared before being redrawn.
    EXPECT_EQ(picture.Picture().pixel(4 + 10, 23 * 5 + 4 + 10), qRgb(255, 255, 255)) << "cleared";
    EXPECT_EQ(picture.Picture().pixel(160 * 2 + 4 + 10, 4 + 10), ToRgb(kAgreeColour))
        << "slot 6: column 2, row 0";
    EXPECT_EQ(picture.Picture().pixel(160 * 2 + 4 + 10, 23 + 4 + 10), qRgb(255, 255, 255)) << "no slot 7";
}

TEST(TAllPlacas, KeysGoToTheConsoleAndAMouseReleaseEndsADrag) {
    FakeEditorContext context(NumberedConfig(130));
    PaintingHost host;
    TAllPlacas picture(context, host);
    // Keys are handed to the host's console handler and mouse releases end a drag.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&picture, &key);
    EXPECT_EQ(host.keys, std::vector<int>{Qt::Key_F5});
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&picture, &up);
    EXPECT_EQ(host.dragEnds, 1);
    picture.show();
    // Closing the shown picture tells the host once.
    picture.close();
    EXPECT_EQ(host.closes, 1) << "the main window forgets the picture as it closes";
}

} // namespace
} // namespace rudavi
