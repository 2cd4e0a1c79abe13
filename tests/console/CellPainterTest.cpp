// The cell painter on a picture: the state's "Cores" colour floods the inside of the frame, the
// overlay of each state lands on the cell, an idle cell is the plain base, and the flood fill keeps to
// the exactly matching 4-connected area.
#include "console/CellPainter.h"
#include "console/MonitorCell.h"
#include "settings/StationSettings.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using namespace MonitorCell;

// The program's frames, and overlays that each paint a marker square of their own colour at (24, 2).
std::vector<QImage> TestIcons() {
    std::vector<QImage> icons = MakeCellIcons();
    for (int index :
         {int(kIconAttention), int(kIconHeld), int(kIconIntrusion), int(kIconRinging), int(kIconParked),
          int(kIconListIntrusion), int(kIconListRinging), int(kIconListParked)}) {
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                icon.setPixel(24 + dx, 2 + dy, 0xFF000000u | uint32_t(0x10 * index + 1));
        icons[size_t(index)] = icon;
    }
    return icons;
}

QImage WhitePicture() {
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

TEST(CellPainterTest, StateColourFloodsTheCell) {
    const std::vector<QImage> icons = TestIcons();
    const auto& cores = StationSettings::kDefaultCores;
    for (uint32_t state = 1; state <= 23; ++state) {
        SCOPED_TRACE(state);
        QImage image = WhitePicture();
        CellPainter painter(image, icons);
        DrawMonitorCell(painter, state, "204", 36, 27, cores);
        EXPECT_EQ(image.pixel(37, 28), CoresToRgb(cores[state]));
        // The far inside corner too: the fill goes round the text.
        EXPECT_EQ(image.pixel(36 + 30, 27 + 21), CoresToRgb(cores[state]));
        // Outside the cell nothing changed.
        EXPECT_EQ(image.pixel(35, 27), 0xFFFFFFFFu);
        EXPECT_EQ(image.pixel(36 + 32, 27), 0xFFFFFFFFu);
    }
    QImage image = WhitePicture();
    CellPainter painter(image, icons);
    DrawMonitorCell(painter, 2, "204", 4, 4, cores);
    EXPECT_EQ(image.pixel(5, 5), 0xFFFF0000u); // key "2" = 0x0000FF is red
}

TEST(CellPainterTest, ColoursAreReadAtEveryPaint) {
    const std::vector<QImage> icons = TestIcons();
    auto cores = StationSettings::kDefaultCores;
    QImage image = WhitePicture();
    CellPainter painter(image, icons);
    DrawMonitorCell(painter, 9, "210", 4, 4, cores);
    EXPECT_EQ(image.pixel(5, 5), CoresToRgb(0x008000));
    cores[9] = 0x00FFFF; // yellow
    DrawMonitorCell(painter, 9, "210", 4, 4, cores);
    EXPECT_EQ(image.pixel(5, 5), 0xFFFFFF00u);
}

TEST(CellPainterTest, OverlaysOfTheirStates) {
    const std::vector<QImage> icons = TestIcons();
    struct Row {
        uint32_t state;
        int icon;
    };
    const Row rows[] = {{8, kIconHeld},    {20, kIconHeld},  {13, kIconIntrusion},
                        {6, kIconRinging}, {7, kIconParked}, {24, kIconAttention}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        QImage image = WhitePicture();
        CellPainter painter(image, icons);
        DrawMonitorCell(painter, row.state, "204", 4, 4, StationSettings::kDefaultCores);
        EXPECT_EQ(image.pixel(4 + 25, 4 + 3), 0xFF000000u | uint32_t(0x10 * row.icon + 1));
    }
    // A state without an overlay keeps its colour there.
    QImage image = WhitePicture();
    CellPainter painter(image, icons);
    DrawMonitorCell(painter, 21, "204", 4, 4, StationSettings::kDefaultCores);
    EXPECT_EQ(image.pixel(4 + 25, 4 + 3), CoresToRgb(StationSettings::kDefaultCores[21]));
    // State 24 has no "Cores" key: its own background.
    DrawMonitorCell(painter, 24, "204", 40, 4, StationSettings::kDefaultCores);
    EXPECT_EQ(image.pixel(41, 5), kBeyondCoresRgb);
}

TEST(CellPainterTest, IdleCellIsThePlainBaseAndWipesTheOldState) {
    const std::vector<QImage> icons = TestIcons();
    QImage image = WhitePicture();
    CellPainter painter(image, icons);
    DrawMonitorCell(painter, 5, "204", 4, 4, StationSettings::kDefaultCores);
    DrawMonitorCell(painter, 0, "204", 4, 4, StationSettings::kDefaultCores);
    QImage base = WhitePicture();
    QPainter(&base).drawImage(4, 4, icons[kIconBase]);
    EXPECT_EQ(image, base);
}

// A cell copied from its kept picture has exactly the pixels of the same cell drawn step by step: every
// state, short and long texts (one that starts left of the cell), two sets of colours, cells over other
// drawings, on the picture's edges and partly off it, drawn first and again from the kept picture.
TEST(CellPainterTest, AKeptCellHasThePixelsOfTheCellDrawnInPlace) {
    const std::vector<QImage> icons = MakeCellIcons();
    auto changed = StationSettings::kDefaultCores;
    for (size_t i = 0; i < changed.size(); ++i)
        changed[i] = (changed[i] * 7 + 0x305070 * uint32_t(i)) & 0xFFFFFF;
    // Something under the cells that is not white, so that a pixel left undrawn shows.
    QImage under(120, 60, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x)
            under.setPixel(x, y, 0xFF000000u | uint32_t(x * 2053 + y * 97));
    const QPoint places[] = {{0, 0}, {5, 3}, {37, 30}, {88, 37}, {100, 20}, {-4, 10}, {30, 50}};
    for (int round = 0; round < 2; ++round)
        for (const std::array<uint32_t, 24>* cores :
             {&StationSettings::kDefaultCores, static_cast<const std::array<uint32_t, 24>*>(&changed)})
            for (const QString text : {"204", "9", "T12", "1234", "12345", "G14", "9876543210"})
                for (uint32_t state = 0; state <= 25; ++state)
                    for (const QPoint at : places) {
                        SCOPED_TRACE(testing::Message() << text.toStdString() << " state " << state << " at "
                                                        << at.x() << "," << at.y() << " round " << round);
                        QImage kept = under.copy();
                        QImage drawn = under.copy();
                        CellPainter keptPainter(kept, icons);
                        CellPainter drawnPainter(drawn, icons);
                        DrawMonitorCell(keptPainter, state, text, at.x(), at.y(), *cores);
                        DrawMonitorCellInPlace(drawnPainter, state, text, at.x(), at.y(), *cores);
                        ASSERT_EQ(kept, drawn);
                    }
}

TEST(CellPainterTest, ListEntryFloodsAndShowsItsOverlay) {
    const std::vector<QImage> icons = TestIcons();
    QImage image(400, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    CellPainter painter(image, icons);
    DrawActiveEntry(painter, 6, "Maria", 4, 27, StationSettings::kDefaultCores);
    EXPECT_EQ(image.pixel(5, 28), CoresToRgb(StationSettings::kDefaultCores[6]));
    EXPECT_EQ(image.pixel(4 + 126 + 25, 27 + 3), 0xFF000000u | uint32_t(0x10 * kIconListRinging + 1));
    EXPECT_EQ(image.pixel(4 + 159, 27), 0xFFFFFFFFu);
    // An idle entry is the empty box.
    DrawActiveEntry(painter, 0, "Maria", 4, 27, StationSettings::kDefaultCores);
    EXPECT_EQ(image.pixel(5, 28), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(4, 27), 0xFF000000u);
}

TEST(CellPainterTest, FloodFillKeepsToTheConnectedArea) {
    std::vector<QImage> icons;
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // A wall down column 3 with a gap diagonal to the seed's side: 4-connected fill does not pass it.
    for (int y = 0; y < 5; ++y) image.setPixel(3, y, 0xFF000000);
    image.setPixel(3, 2, 0xFFFFFFFF);
    image.setPixel(2, 2, 0xFF000000);
    image.setPixel(3, 1, 0xFF000000);
    CellPainter painter(image, icons);
    painter.FloodFill(0, 0, 0xFF0000FF);
    EXPECT_EQ(image.pixel(0, 4), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(2, 1), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(5, 2), 0xFFFFFFFFu);
    // Filling with the colour already there changes nothing; outside the picture is ignored.
    painter.FloodFill(0, 0, 0xFF0000FF);
    painter.FloodFill(-1, 9, 0xFF00FF00);
    EXPECT_EQ(image.pixel(0, 0), 0xFF0000FFu);
}

} // namespace
} // namespace rudavi::test
