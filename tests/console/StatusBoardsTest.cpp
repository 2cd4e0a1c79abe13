// The status boards offscreen over a recording host: the bundles board's dialling, a bundle board's
// trunks in order with an absent trunk in the attention look, a group board's busy members that close
// up when one goes idle, the right button refused on a station that is no attendant, a call dropped
// onto a member, the frozen board that draws nothing before its first show, and a reload that writes
// only the cells whose look changed.
#include "console/StatusBoards.h"
#include "RecordingMonitorHost.h"
#include "support/PaintCounter.h"
#include "support/PictureDifferences.h"
#include "widgets/FrameTitle.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using MonitorCell::CellPlace;

QPoint CentreOf(int p, int columns) {
    const CellPlace place = MonitorGrid::RowPlace(p, columns);
    return {place.x + 10, place.y + 10};
}

TEST(TFeixesTest, DoubleClickDialsTheBundle) {
    struct Row {
        int bundle;
        QByteArray sent;
    };
    for (const Row& row : {Row{10, QByteArray("\xA0", 1)}, Row{2, QByteArray("\x82", 1)}}) {
        SCOPED_TRACE(row.bundle);
        RecordingMonitorHost host;
        ASSERT_GT(host.config.TrunkGroupCount(), 10);
        host.tables.TrunkGroupIcon[size_t(row.bundle)] = 15;
        TFeixes board(host);
        EXPECT_EQ(board.windowTitle(), "Estado 4");
        board.resize(112, 125);
        board.Relayout();
        EXPECT_EQ(board.ColumnCount(), 3);
        const QPoint at = CentreOf(row.bundle, 3);
        board.PressAt(at.x(), at.y(), Qt::LeftButton);
        board.DoubleClick();
        ASSERT_EQ(host.sent.size(), 1u);
        EXPECT_EQ(host.sent[0].first, 35);
        EXPECT_EQ(host.sent[0].second, row.sent);
        // A bundle without trunks takes no click; a release ends a drag without a drop.
        host.sent.clear();
        const QPoint other = CentreOf(row.bundle == 2 ? 3 : 2, 3);
        board.PressAt(other.x(), other.y(), Qt::LeftButton);
        board.DoubleClick();
        EXPECT_TRUE(host.sent.empty());
        host.dragActive = true;
        board.ReleaseAt(10, 10);
        EXPECT_FALSE(host.dragActive);
        EXPECT_TRUE(host.sent.empty());
        EXPECT_TRUE(host.drops.empty());
    }
}

TEST(TTpFTest, ABundleBoardShowsItsTrunksInOrder) {
    RecordingMonitorHost host;
    for (int t = 0; t < host.config.TrunkCount(); ++t) host.config.SetTrunkAssociatedGroup(t, 255);
    for (int t : {9, 3, 4}) host.config.SetTrunkAssociatedGroup(t, 0);
    host.tables.TrunkStateTable[3] = 15;
    host.tables.TrunkStateTable[9] = 19;
    TTpF board(host);
    board.resize(300, 200);
    board.LoadAndDrawBoard(0);
    EXPECT_EQ(board.windowTitle(), "Estado 5 0");
    EXPECT_EQ(board.BoardTrunks()[0], 3);
    EXPECT_EQ(board.BoardTrunks()[1], 4);
    EXPECT_EQ(board.BoardTrunks()[2], 9);
    EXPECT_EQ(board.BoardTrunks()[3], MonitorGrid::kEmptyPlace);
    EXPECT_EQ(board.CellsDrawn(), 0); // frozen until its first show
    board.show();
    EXPECT_EQ(board.CellsDrawn(), 3);
    const int n = board.ColumnCount();
    // Trunk 4 (place 1) is absent: the attention look, and no click.
    const CellPlace absent = MonitorGrid::RowPlace(1, n);
    EXPECT_EQ(board.Picture().pixel(absent.x + 1, absent.y + 1), MonitorCell::kBeyondCoresRgb);
    const QPoint one = CentreOf(1, n);
    board.PressAt(one.x(), one.y(), Qt::LeftButton);
    EXPECT_EQ(board.SelectedCell(), -1);
    board.PressAt(one.x(), one.y(), Qt::RightButton);
    EXPECT_TRUE(host.detailsAsked.empty());
    // Trunk 10 (place 2) in state 19 is picked up with 68 10.
    const QPoint two = CentreOf(2, n);
    board.PressAt(two.x(), two.y(), Qt::LeftButton);
    board.DoubleClick();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].second, QByteArray("\x68\x1A", 2));
    // A trunk's change redraws its place only; a trunk of another bundle nothing.
    const int drawn = board.CellsDrawn();
    host.tables.TrunkStateTable[4] = 15;
    board.DrawCell(4);
    board.DrawCell(5);
    EXPECT_EQ(board.CellsDrawn(), drawn + 1);
    EXPECT_EQ(board.Picture().pixel(absent.x + 1, absent.y + 1), MonitorCell::StateFillRgb(15, host.cores));
}

// Codes 1, 2, 3 and 4 in group 3, ringing (6); code 5 in group 3 but absent (state 0).
void PutGroupThree(RecordingMonitorHost& host) {
    for (int code : {1, 2, 3, 4, 5}) {
        const uint8_t slot = host.config.SlotOfCode(code);
        ASSERT_NE(slot, 255);
        host.tables.ExtensionHuntGroups[slot] = 3;
        host.tables.ExtensionStateTable[size_t(code)].state = code == 5 ? 0 : 6;
    }
}

// Group 3's board at 300 x 200, loaded and shown.
void OpenGroupThree(TRpG& board) {
    board.resize(300, 200);
    board.LoadAndDrawBoard(3);
    board.show();
}

std::vector<int> MembersOf(const TRpG& board) {
    std::vector<int> out;
    for (uint8_t c : board.BoardMembers())
        if (c != MonitorGrid::kEmptyPlace) out.push_back(c);
    return out;
}

// The rectangles of a group board's places, in place order.
std::vector<QRect> GroupBoardCells(int columns) {
    std::vector<QRect> cells;
    for (int p = 0; p < MonitorGrid::kGroupBoardPlaces; ++p) {
        const CellPlace place = MonitorGrid::RowPlace(p, columns);
        cells.emplace_back(place.x, place.y, MonitorCell::kCellWidth, MonitorCell::kCellHeight);
    }
    return cells;
}

class GroupBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        PutGroupThree(host);
        if (HasFatalFailure()) return;
        OpenGroupThree(board);
    }
    std::vector<int> Members() const { return MembersOf(board); }
    RecordingMonitorHost host;
    TRpG board{host};
};

TEST_F(GroupBoardTest, AMemberGoingIdleLeavesAndTheLaterOnesMoveUp) {
    EXPECT_EQ(board.windowTitle(), "Estado 6 3");
    EXPECT_EQ(Members(), (std::vector<int>{1, 2, 3, 4}));
    // Idle is display state 1: the member leaves as it leaves the extensions window's busy list.
    host.tables.ExtensionStateTable[2].state = 1;
    board.DrawCell(2);
    EXPECT_EQ(Members(), (std::vector<int>{1, 3, 4}));
    // A number whose extension went away (state 0) leaves too.
    host.tables.ExtensionStateTable[4].state = 0;
    board.DrawCell(4);
    EXPECT_EQ(Members(), (std::vector<int>{1, 3}));
    host.tables.ExtensionStateTable[4].state = 6;
    board.LoadAndDrawBoard(3);
    EXPECT_EQ(Members(), (std::vector<int>{1, 3, 4}));
    // Code 3 now sits at place 1.
    const CellPlace one = MonitorGrid::RowPlace(1, board.ColumnCount());
    EXPECT_EQ(board.Picture().pixel(one.x + 1, one.y + 1), MonitorCell::StateFillRgb(6, host.cores));
    const CellPlace three = MonitorGrid::RowPlace(3, board.ColumnCount());
    EXPECT_EQ(board.Picture().pixel(three.x + 5, three.y + 5), 0xFFFFFFFFu); // cleared
    // One that becomes busy joins at the next load.
    host.tables.ExtensionStateTable[5].state = 6;
    board.DrawCell(5);
    EXPECT_EQ(Members(), (std::vector<int>{1, 3, 4}));
    board.LoadAndDrawBoard(3);
    EXPECT_EQ(Members(), (std::vector<int>{1, 3, 4, 5}));
}

TEST_F(GroupBoardTest, RightButtonOnlyOnAnAttendantStation) {
    const QPoint at = CentreOf(0, board.ColumnCount());
    host.notAttendant = true;
    board.PressAt(at.x(), at.y(), Qt::RightButton);
    EXPECT_TRUE(host.detailsAsked.empty());
    EXPECT_FALSE(host.popupPending);
    host.notAttendant = false;
    board.PressAt(at.x(), at.y(), Qt::RightButton);
    ASSERT_EQ(host.detailsAsked.size(), 1u);
    EXPECT_EQ(host.detailsAsked[0], host.config.SlotOfCode(1));
}

TEST_F(GroupBoardTest, ADroppedCallGoesToTheMemberWithE) {
    QMdiArea area;
    area.resize(900, 700);
    auto* target = new TRpG(host);
    QMdiSubWindow* frame = area.addSubWindow(target);
    frame->setGeometry(66, 66, 300, 200);
    area.show();
    target->LoadAndDrawBoard(3);
    const QPoint origin = frame->geometry().topLeft();
    const QPoint cell = CentreOf(1, target->ColumnCount()); // code 2, number 201
    host.dragActive = true;
    EXPECT_FALSE(target->DropCall(0, 0, origin.y(), origin.x() + cell.x())); // on the edge
    EXPECT_TRUE(host.dragActive);
    EXPECT_TRUE(target->DropCall(0, 0, origin.y() + cell.y(), origin.x() + cell.x()));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, 35);
    EXPECT_EQ(host.sent[0].second, QByteArray("\x2A\x1E", 2));
    EXPECT_FALSE(host.dragActive);
    EXPECT_FALSE(host.popupPending);
}

TEST_F(GroupBoardTest, AHeldCallIsDraggedOutToTheGroupsWindowFirst) {
    host.tables.ExtensionStateTable[1].state = 21;
    board.DrawCell(1);
    const QPoint at = CentreOf(0, board.ColumnCount());
    board.PressAt(at.x(), at.y(), Qt::LeftButton);
    EXPECT_TRUE(host.dragActive);
    board.ReleaseAt(-20, 10);
    ASSERT_EQ(host.drops.size(), 1u);
    EXPECT_EQ(host.drops[0].source, &board);
    EXPECT_TRUE(host.drops[0].groupsFirst);
    EXPECT_FALSE(host.dragActive);
}

TEST_F(GroupBoardTest, DoubleClickDialsTheMember) {
    const QPoint at = CentreOf(0, board.ColumnCount()); // code 1, number 200, ringing (6)
    board.PressAt(at.x(), at.y(), Qt::LeftButton);
    board.DoubleClick();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].second, QByteArray("\x2A\xA0", 2));
}

// A status list reloads every open group board (load, then a full draw): one whose members, numbers,
// states and colours are what it shows keeps its picture untouched and is not painted again.
TEST_F(GroupBoardTest, AReloadThatFindsWhatTheBoardShowsWritesAndPaintsNothing) {
    QApplication::processEvents();
    const QImage before = board.Picture().copy();
    const int writes = board.PictureWrites();
    const int drawn = board.CellsDrawn();
    PaintCounter paints(board);
    for (int list = 0; list < 3; ++list) {
        board.LoadAndDrawBoard(3);
        board.DrawAllCells();
    }
    QApplication::processEvents();
    EXPECT_EQ(Members(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(DifferingPixels(before, board.Picture()), 0);
    EXPECT_EQ(board.PictureWrites(), writes);
    EXPECT_EQ(board.CellsDrawn(), drawn);
    EXPECT_EQ(paints.Count(), 0);
}

// Each change shows as a board opened afresh would show it, and only the cells whose look changed are
// written: a member joining or leaving, a new state, a new number, new colours.
// A reload that changes the board's title (a new language, another group) widens its MDI frame to
// the whole title; one that keeps the title leaves a frame the user narrowed as it is.
TEST(GroupBoardTitleTest, OnlyAReloadThatChangesTheTitleWidensTheFrame) {
    RecordingMonitorHost host;
    QMdiArea area;
    area.resize(900, 700);
    auto* board = new TRpG(host);
    QMdiSubWindow* frame = area.addSubWindow(board);
    area.show();
    const QRect narrow(10, 10, 60, 120);
    frame->setGeometry(narrow);
    board->LoadAndDrawBoard(3);
    EXPECT_EQ(frame->windowTitle(), "Estado 6 3");
    EXPECT_GT(frame->width(), narrow.width());
    EXPECT_GE(frame->width(), TitleFitWidth(*frame));
    EXPECT_EQ(frame->height(), narrow.height());
    frame->setGeometry(narrow);
    board->LoadAndDrawBoard(3);
    EXPECT_EQ(frame->geometry(), narrow);
    board->LoadAndDrawBoard(4);
    EXPECT_EQ(frame->windowTitle(), "Estado 6 4");
    EXPECT_GE(frame->width(), TitleFitWidth(*frame));
    EXPECT_GT(frame->width(), narrow.width());
}

TEST(GroupBoardChangeTest, AChangeShowsAsAFreshBoardAndWritesOnlyTheCellsItChanged) {
    using Change = std::function<void(RecordingMonitorHost&, TRpG&)>;
    const auto reload = [](TRpG& board) {
        board.LoadAndDrawBoard(3);
        board.DrawAllCells();
    };
    struct Row {
        const char* name;
        Change change;
        std::vector<int> members;
        std::vector<int> changedPlaces;
    };
    const Row rows[] = {
        {"a busy extension joins at the reload",
         [&](RecordingMonitorHost& host, TRpG& board) {
             host.tables.ExtensionStateTable[5].state = 6;
             reload(board);
         },
         {1, 2, 3, 4, 5},
         {4}},
        {"a member moved to another group leaves at the reload",
         [&](RecordingMonitorHost& host, TRpG& board) {
             host.tables.ExtensionHuntGroups[host.config.SlotOfCode(2)] = 5;
             reload(board);
         },
         {1, 3, 4},
         {1, 2, 3}},
        {"a member going idle leaves at once",
         [](RecordingMonitorHost& host, TRpG& board) {
             host.tables.ExtensionStateTable[3].state = 1;
             board.DrawCell(3);
         },
         {1, 2, 4},
         {2, 3}},
        {"a member's new state",
         [&](RecordingMonitorHost& host, TRpG& board) {
             host.tables.ExtensionStateTable[3].state = 2;
             reload(board);
         },
         {1, 2, 3, 4},
         {2}},
        {"new numbers from the first-digit map",
         [&](RecordingMonitorHost& host, TRpG& board) {
             // Internal digit 2 is now dialled as the digit that dialled 3, and 3 as the one of 2.
             QString map = host.config.GetFirstDigitMapText();
             std::swap(map[2], map[4]);
             host.config.SetFirstDigitMap(map);
             reload(board);
         },
         {1, 2, 3, 4},
         {0, 1, 2, 3}},
        {"new colours for the ringing state",
         [&](RecordingMonitorHost& host, TRpG& board) {
             host.cores[6] = 0x00123456;
             reload(board);
         },
         {1, 2, 3, 4},
         {0, 1, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMonitorHost host;
        PutGroupThree(host);
        TRpG board(host);
        OpenGroupThree(board);
        QApplication::processEvents();
        const QImage before = board.Picture().copy();
        const int writes = board.PictureWrites();
        const std::vector<QRect> cells = GroupBoardCells(board.ColumnCount());

        row.change(host, board);
        EXPECT_EQ(MembersOf(board), row.members);
        TRpG fresh(host);
        OpenGroupThree(fresh);
        EXPECT_EQ(DifferingPixels(fresh.Picture(), board.Picture()), 0);
        EXPECT_EQ(DifferingCells(before, board.Picture(), cells), row.changedPlaces);
        EXPECT_EQ(board.PictureWrites() - writes, int(row.changedPlaces.size()));
    }
}

} // namespace
} // namespace rudavi::test
