// The all-trunks window offscreen over a host that keeps what it is handed: its rows of cells and
// their redraws, the digits a double click sends by the trunk's state, the right button's details,
// the drag of a held call that only leaves the window, and a narrow window that never divides by zero.
#include "console/TTroncos.h"
#include "RecordingMonitorHost.h"
#include "console/MonitorGrid.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using MonitorCell::CellPlace;

QPoint CentreOf(int t, int columns) {
    const CellPlace place = MonitorGrid::RowPlace(t, columns);
    return {place.x + 10, place.y + 10};
}

TEST(TTroncosTest, RowsOfCellsRedrawnOnlyWhenTheCountChanges) {
    RecordingMonitorHost host;
    const int trunks = host.config.TrunkCount();
    ASSERT_GT(trunks, 6);
    TTroncos window(host);
    EXPECT_EQ(window.windowTitle(), "Estado 1");
    window.resize(652, 122);
    window.RepaintTroncos();
    EXPECT_EQ(window.ColumnCount(), 20);
    EXPECT_EQ(window.CellsDrawn(), trunks);
    window.resize(660, 122);
    window.RepaintTroncos();
    EXPECT_EQ(window.CellsDrawn(), trunks);
    window.Redraw(); // the redraw-all draws every cell also when the count holds
    EXPECT_EQ(window.CellsDrawn(), 2 * trunks);
    window.RefreshTrunkCell(-1);
    window.RefreshTrunkCell(trunks);
    window.RefreshTrunkCell(64);
    EXPECT_EQ(window.CellsDrawn(), 2 * trunks);
}

TEST(TTroncosTest, CellIsPaintedInTheTrunkStateColour) {
    RecordingMonitorHost host;
    host.tables.TrunkStateTable[5] = 15;
    TTroncos window(host);
    window.resize(652, 122);
    window.RepaintTroncos();
    const CellPlace six = MonitorGrid::RowPlace(5, 20);
    EXPECT_EQ(window.Picture().pixel(six.x + 1, six.y + 1), MonitorCell::StateFillRgb(15, host.cores));
    host.tables.TrunkStateTable[5] = 19;
    window.RefreshTrunkCell(5);
    EXPECT_EQ(window.Picture().pixel(six.x + 1, six.y + 1), MonitorCell::StateFillRgb(19, host.cores));
    // An absent trunk is the bare frame: white inside.
    const CellPlace first = MonitorGrid::RowPlace(0, 20);
    EXPECT_EQ(window.Picture().pixel(first.x + 5, first.y + 5), 0xFFFFFFFFu);
}

TEST(TTroncosTest, DoubleClickDialsByState) {
    struct Row {
        const char* name;
        uint32_t state;
        int trunk;
        QByteArray sent; // empty: nothing sent
    };
    const Row rows[] = {
        {"idle analogue", 15, 0, QByteArray("\x6A\x10", 2)},
        {"idle digital", 23, 11, QByteArray("\x61\x20", 2)},
        {"call on trunk 6", 19, 5, QByteArray("\x68\xA6", 2)},
        {"seized", 16, 5, {}},
        {"held here", 21, 5, {}},
        {"absent", 0, 5, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMonitorHost host;
        host.tables.TrunkStateTable[size_t(row.trunk)] = row.state;
        TTroncos window(host);
        window.resize(652, 122);
        window.RepaintTroncos();
        const QPoint at = CentreOf(row.trunk, window.ColumnCount());
        window.PressAt(at.x(), at.y(), Qt::LeftButton);
        window.ReleaseAt(at.x(), at.y());
        window.DoubleClick();
        if (row.sent.isEmpty()) {
            EXPECT_TRUE(host.sent.empty());
        } else {
            ASSERT_EQ(host.sent.size(), 1u);
            EXPECT_EQ(host.sent[0].first, 35);
            EXPECT_EQ(host.sent[0].second, row.sent);
        }
    }
}

TEST(TTroncosTest, PressesOutsideTheTrunksSelectNothing) {
    RecordingMonitorHost host;
    host.tables.TrunkStateTable.fill(15);
    TTroncos window(host);
    window.resize(652, 122);
    window.RepaintTroncos();
    const int trunks = host.config.TrunkCount();
    for (QPoint at : {QPoint(-40, 10), QPoint(10, -40), CentreOf(trunks, 20), CentreOf(64, 20)}) {
        window.PressAt(at.x(), at.y(), Qt::LeftButton);
        EXPECT_EQ(window.SelectedCell(), -1);
        window.DoubleClick();
    }
    EXPECT_TRUE(host.sent.empty());
}

TEST(TTroncosTest, RightButtonAsksForTheTrunksDetails) {
    RecordingMonitorHost host;
    host.tables.TrunkStateTable[3] = 16;
    TTroncos window(host);
    window.resize(652, 122);
    window.RepaintTroncos();
    const QPoint at = CentreOf(3, 20);
    window.PressAt(at.x(), at.y(), Qt::RightButton);
    ASSERT_EQ(host.detailsAsked.size(), 1u);
    EXPECT_EQ(host.detailsAsked[0], host.config.ExtensionCount() + 3);
    EXPECT_TRUE(host.popupPending);
    EXPECT_EQ(window.SelectedCell(), -1);
    window.ReleaseAt(at.x(), at.y());
    EXPECT_FALSE(host.popupPending);
    EXPECT_EQ(host.popupCloses, 1);
    // An absent trunk has no details.
    const QPoint absent = CentreOf(4, 20);
    window.PressAt(absent.x(), absent.y(), Qt::RightButton);
    EXPECT_EQ(host.detailsAsked.size(), 1u);
}

TEST(TTroncosTest, AHeldCallIsDraggedOutAndNeverDroppedInside) {
    RecordingMonitorHost host;
    host.tables.TrunkStateTable[2] = 21;
    TTroncos window(host);
    window.move(30, 40);
    window.resize(652, 122);
    window.RepaintTroncos();
    const QPoint at = CentreOf(2, 20);
    window.PressAt(at.x(), at.y(), Qt::LeftButton);
    EXPECT_TRUE(host.dragActive);
    EXPECT_TRUE(host.dragCursor);
    // Released over another trunk of this window: nothing dropped, nothing sent.
    const QPoint inside = CentreOf(7, 20);
    window.ReleaseAt(inside.x(), inside.y());
    EXPECT_FALSE(host.dragActive);
    EXPECT_FALSE(host.dragCursor);
    EXPECT_TRUE(host.drops.empty());
    EXPECT_TRUE(host.sent.empty());
    // Released below the window: offered to the other windows with this window's place.
    window.PressAt(at.x(), at.y(), Qt::LeftButton);
    window.ReleaseAt(50, 300);
    ASSERT_EQ(host.drops.size(), 1u);
    EXPECT_EQ(host.drops[0].source, nullptr);
    EXPECT_FALSE(host.drops[0].groupsFirst);
    EXPECT_EQ(host.drops[0].top, 40);
    EXPECT_EQ(host.drops[0].left, 30);
    EXPECT_EQ(host.drops[0].y, 300);
    EXPECT_EQ(host.drops[0].x, 50);
    EXPECT_FALSE(host.dragActive);
    // A station that is no attendant selects the call but does not drag it.
    host.notAttendant = true;
    window.PressAt(at.x(), at.y(), Qt::LeftButton);
    EXPECT_EQ(window.SelectedCell(), 2);
    EXPECT_FALSE(host.dragActive);
    window.ReleaseAt(50, 300);
    EXPECT_EQ(host.drops.size(), 1u);
}

TEST(TTroncosTest, ANarrowWindowNeitherCrashesNorDividesByZero) {
    RecordingMonitorHost host;
    host.tables.TrunkStateTable.fill(15);
    TTroncos window(host);
    window.resize(20, 40);
    window.RepaintTroncos();
    EXPECT_EQ(window.ColumnCount(), 1);
    window.PressAt(10, 10, Qt::LeftButton);
    EXPECT_EQ(window.SelectedCell(), 0);
    window.DoubleClick();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].second, QByteArray("\x6A\x10", 2));
}

} // namespace
} // namespace rudavi::test
