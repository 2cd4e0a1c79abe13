// The console's register of its open monitoring windows: what a registered window is to the console is
// found on it, a deleted window reads as closed, a closed window's slot is forgotten, and a slot that no
// view or board has takes nothing.
#include "console/MonitoringWindows.h"
#include "console/CallDropTarget.h"
#include "console/ExtensionCellView.h"
#include "console/StatusCellView.h"
#include "link/MonitoringWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace rudavi::test {
namespace {

// A window as the window factory makes them: an object that implements some of the console's parts.
struct CellsWindow : QObject, StatusCellView {};
struct BoardWindow : QObject, MonitoringWindow, StatusCellView, CallDropTarget {
    void Redraw() override {}
    bool DropCall(int, int, int, int) override { return false; }
};
struct ExtensionsWindow : QObject, MonitoringWindow, ExtensionCellView, CallDropTarget {
    void Redraw() override {}
    void RefreshExtensionCell(int) override {}
    void DrawAllExtensions() override {}
    bool DropCall(int, int, int, int) override { return false; }
};

TEST(MonitoringWindowsTest, ARegisteredWindowAnswersForThePartsItImplements) {
    MonitoringWindows windows;
    CellsWindow trunks;
    BoardWindow board;
    ExtensionsWindow extensions;
    ASSERT_TRUE(windows.Open(MonitoringView::Troncos, 0, &trunks));
    ASSERT_TRUE(windows.Open(MonitoringView::HuntGroupBoard, 14, &board));
    ASSERT_TRUE(windows.Open(MonitoringView::Ramais, 0, &extensions));

    EXPECT_EQ(windows.Window(MonitoringView::Troncos), &trunks);
    EXPECT_EQ(windows.Cells(MonitoringView::Troncos), static_cast<StatusCellView*>(&trunks));
    EXPECT_EQ(windows.Operations(MonitoringView::Troncos), nullptr);
    EXPECT_EQ(windows.DropTarget(MonitoringView::Troncos), nullptr);

    EXPECT_EQ(windows.Operations(MonitoringView::HuntGroupBoard, 14), static_cast<MonitoringWindow*>(&board));
    EXPECT_EQ(windows.Cells(MonitoringView::HuntGroupBoard, 14), static_cast<StatusCellView*>(&board));
    EXPECT_EQ(windows.DropTarget(MonitoringView::HuntGroupBoard, 14), static_cast<CallDropTarget*>(&board));
    EXPECT_EQ(windows.Window(MonitoringView::HuntGroupBoard, 13), nullptr) << "another group's board";
    EXPECT_EQ(windows.Window(MonitoringView::TrunkGroupBoard, 14), nullptr) << "another board kind";

    EXPECT_EQ(windows.ExtensionsWindow(), static_cast<ExtensionCellView*>(&extensions));
    EXPECT_EQ(windows.Operations(MonitoringView::Ramais), static_cast<MonitoringWindow*>(&extensions));
}

TEST(MonitoringWindowsTest, ADeletedOrForgottenWindowReadsAsClosed) {
    MonitoringWindows windows;
    auto queue = std::make_unique<CellsWindow>();
    BoardWindow group, bundle;
    windows.Open(MonitoringView::FilaL, 0, queue.get());
    windows.Open(MonitoringView::HuntGroupBoard, 3, &group);
    windows.Open(MonitoringView::TrunkGroupBoard, 3, &bundle);

    queue.reset();
    EXPECT_FALSE(windows.IsOpen(MonitoringView::FilaL));
    EXPECT_EQ(windows.Cells(MonitoringView::FilaL), nullptr);

    // A window that closes takes itself out of whichever slot holds it; the other stays.
    windows.Forget(&group);
    EXPECT_FALSE(windows.IsOpen(MonitoringView::HuntGroupBoard, 3));
    EXPECT_EQ(windows.Window(MonitoringView::TrunkGroupBoard, 3), &bundle);
    windows.Forget(MonitoringView::TrunkGroupBoard, 3);
    EXPECT_EQ(windows.Cells(MonitoringView::TrunkGroupBoard, 3), nullptr);
}

TEST(MonitoringWindowsTest, ASlotThatNoBoardHasTakesNothing) {
    struct Case {
        const char* name;
        MonitoringView view;
        int board;
    };
    const Case cases[] = {
        {"hunt group 15", MonitoringView::HuntGroupBoard, kHuntGroupBoardCount},
        {"trunk group 11", MonitoringView::TrunkGroupBoard, kTrunkGroupBoardCount},
        {"negative hunt group", MonitoringView::HuntGroupBoard, -1},
        {"negative trunk group", MonitoringView::TrunkGroupBoard, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitoringWindows windows;
        BoardWindow board;
        EXPECT_FALSE(MonitoringWindows::ValidSlot(c.view, c.board));
        EXPECT_FALSE(windows.Open(c.view, c.board, &board));
        EXPECT_EQ(windows.Window(c.view, c.board), nullptr);
    }
}

} // namespace
} // namespace rudavi::test
