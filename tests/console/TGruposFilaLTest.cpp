// The hunt-groups and attendant-queue windows offscreen over a recording host: the group a double
// click dials, the call a drop hands to a group (and the strict edge of that drop), a group without
// members as an empty frame that ignores clicks; the queue's places down the columns, an empty place's
// attention look, and the place a double click takes, occupied or not.
#include "RecordingMonitorHost.h"
#include "console/MonitorGrid.h"
#include "console/TFilaL.h"
#include "console/TGrupos.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using MonitorCell::CellPlace;

QPoint CentreOf(int p, int columns) {
    const CellPlace place = MonitorGrid::RowPlace(p, columns);
    return {place.x + 10, place.y + 10};
}

TEST(TGruposTest, DoubleClickDialsTheGroup) {
    RecordingMonitorHost host;
    host.tables.HuntGroupState[3] = 1;
    TGrupos window(host);
    EXPECT_EQ(window.windowTitle(), "Estado 2");
    window.resize(108, 145);
    window.RepaintGrupos();
    EXPECT_EQ(window.ColumnCount(), 3);
    EXPECT_EQ(window.CellsDrawn(), 15);
    const QPoint three = CentreOf(3, 3);
    window.PressAt(three.x(), three.y(), Qt::LeftButton);
    EXPECT_EQ(window.SelectedCell(), 3);
    window.DoubleClick();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, 35);
    EXPECT_EQ(host.sent[0].second, QByteArray("\x73\x30", 2));
}

TEST(TGruposTest, AGroupWithoutMembersIsAnEmptyFrameAndIgnoresClicks) {
    RecordingMonitorHost host;
    host.tables.HuntGroupState[1] = 1;
    TGrupos window(host);
    window.resize(108, 145);
    window.RepaintGrupos();
    const CellPlace zero = MonitorGrid::RowPlace(0, 3);
    const CellPlace one = MonitorGrid::RowPlace(1, 3);
    EXPECT_EQ(window.Picture().pixel(zero.x + 5, zero.y + 5), 0xFFFFFFFFu);
    EXPECT_EQ(window.Picture().pixel(one.x + 1, one.y + 1), MonitorCell::StateFillRgb(1, host.cores));
    for (QPoint at : {CentreOf(0, 3), CentreOf(2, 3), CentreOf(15, 3), QPoint(-40, 10)}) {
        window.PressAt(at.x(), at.y(), Qt::LeftButton);
        EXPECT_EQ(window.SelectedCell(), -1);
        window.DoubleClick();
    }
    // The right button selects nothing either.
    const QPoint member = CentreOf(1, 3);
    window.PressAt(member.x(), member.y(), Qt::RightButton);
    EXPECT_EQ(window.SelectedCell(), -1);
    EXPECT_TRUE(host.sent.empty());
}

TEST(TGruposTest, ADroppedCallGoesToTheGroupAndTheEdgeIsRefused) {
    RecordingMonitorHost host;
    host.tables.HuntGroupState[0] = 1;
    QMdiArea area;
    area.resize(900, 700);
    auto* window = new TGrupos(host);
    QMdiSubWindow* frame = area.addSubWindow(window);
    frame->setGeometry(652, 0, 108, 145);
    area.show();
    window->RepaintGrupos();
    const QPoint origin = frame->geometry().topLeft();
    // A source window at (10, 20) of the area: the point is the same place seen from there.
    auto dropAt = [&](int px, int py) {
        host.dragActive = true;
        return window->DropOnGrupos(20, 10, py + origin.y() - 20, px + origin.x() - 10);
    };
    // On the edges: refused, nothing sent, the drag still on for the next window.
    EXPECT_FALSE(dropAt(0, 10));
    EXPECT_FALSE(dropAt(10, 0));
    EXPECT_FALSE(dropAt(window->width(), 10));
    EXPECT_FALSE(dropAt(10, window->height()));
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.dragActive);
    // On group 0: 730E.
    const QPoint g0 = CentreOf(0, window->ColumnCount());
    EXPECT_TRUE(dropAt(g0.x(), g0.y()));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, 35);
    EXPECT_EQ(host.sent[0].second, QByteArray("\x73\xAE", 2));
    EXPECT_FALSE(host.dragActive);
    // On a group without members: taken (it is inside) but nothing sent.
    const QPoint g2 = CentreOf(2, window->ColumnCount());
    EXPECT_TRUE(dropAt(g2.x(), g2.y()));
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_FALSE(host.dragActive);
    // Without a drag nothing is sent.
    host.dragActive = false;
    EXPECT_TRUE(window->DropOnGrupos(0, 0, g0.y() + origin.y(), g0.x() + origin.x()));
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST(TFilaLTest, PlacesRunDownTheColumnsAndEmptyPlacesShowTheAttentionLook) {
    RecordingMonitorHost host;
    const int e = host.config.ExtensionCount();
    host.tables.QueueSlots[0] = 0;
    host.tables.QueueSlots[10] = uint8_t(e + 2);
    TFilaL window(host);
    EXPECT_EQ(window.windowTitle(), "Estado 3");
    EXPECT_EQ(window.ColumnCount(), 0);
    window.RefreshQueue(); // nothing until the first relayout
    EXPECT_EQ(window.CellsDrawn(), 0);
    window.resize(108, 260);
    window.RepaintFilaL();
    EXPECT_EQ(window.ColumnCount(), 10);
    EXPECT_EQ(window.CellsDrawn(), 20);
    const CellPlace ten = MonitorGrid::QueuePlace(10, 10);
    EXPECT_EQ(ten, (CellPlace{36, 4}));
    EXPECT_EQ(window.Picture().pixel(ten.x + 1, ten.y + 1), MonitorCell::StateFillRgb(22, host.cores));
    const CellPlace one = MonitorGrid::QueuePlace(1, 10);
    EXPECT_EQ(window.Picture().pixel(one.x + 1, one.y + 1), MonitorCell::kBeyondCoresRgb);
}

TEST(TFilaLTest, DoubleClickTakesThePlaceOccupiedOrNot) {
    for (uint8_t entry : {uint8_t(5), uint8_t(255)}) {
        SCOPED_TRACE(entry);
        RecordingMonitorHost host;
        host.tables.QueueSlots[7] = entry;
        TFilaL window(host);
        window.resize(108, 260);
        window.RepaintFilaL();
        const CellPlace seven = MonitorGrid::QueuePlace(7, 10);
        window.PressAt(seven.x + 10, seven.y + 10, Qt::LeftButton);
        EXPECT_EQ(window.SelectedCell(), 7);
        window.DoubleClick();
        ASSERT_EQ(host.sent.size(), 1u);
        EXPECT_EQ(host.sent[0].first, 33);
        EXPECT_EQ(host.sent[0].second, QByteArray(1, '\x07'));
    }
}

TEST(TFilaLTest, PressesBeyondThePlacesSelectNothing) {
    RecordingMonitorHost host;
    TFilaL window(host);
    window.resize(108, 260);
    window.RepaintFilaL();
    // Column 2 starts at place 20; above the picture is a negative place; the right button nothing.
    for (QPoint at : {QPoint(80, 10), QPoint(10, -40), QPoint(-40, 10)}) {
        window.PressAt(at.x(), at.y(), Qt::LeftButton);
        EXPECT_EQ(window.SelectedCell(), -1);
    }
    window.PressAt(10, 10, Qt::RightButton);
    EXPECT_EQ(window.SelectedCell(), -1);
    window.DoubleClick();
    EXPECT_TRUE(host.sent.empty());
    // A short window still has one row.
    window.resize(108, 20);
    window.RepaintFilaL();
    EXPECT_EQ(window.ColumnCount(), 1);
    window.PressAt(40, 10, Qt::LeftButton);
    EXPECT_EQ(window.SelectedCell(), 1);
}

} // namespace
} // namespace rudavi::test
