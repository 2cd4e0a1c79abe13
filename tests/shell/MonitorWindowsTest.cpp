// The trunk, group and queue windows and the status boards in the program, over a pseudo-terminal
// against the fake exchange: their menu commands are offered, the windows open with their captions
// where "Telas" places them (the defaults when the station has none), the exchange's status events
// redraw them, a double click or a dragged call sends the right digits, and event 53 moves an
// extension between the open hunt-group boards while a later status list rebuilds the table from the
// image.
#include "MdiTitleBar.h"
#include "OnLineMainWindowFixture.h"
#include "config/PabxConfig.h"
#include "console/CellPainter.h"
#include "console/MonitorGrid.h"
#include "console/StatusBoards.h"
#include "console/TFilaL.h"
#include "console/TGrupos.h"
#include "console/TRamais.h"
#include "console/TTroncos.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "settings/TIniFile.h"
#include "shell/MainMenuItems.h"
#include "shell/TAbreCom.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/ManualIntervalTimer.h"
#include "support/PaintCounter.h"
#include "support/PictureDifferences.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <vector>

namespace rudavi::test {

// Frames print as their command, address and data in hex.
inline void PrintTo(const ExchangeFrame& f, std::ostream* os) {
    *os << int(f.command) << " @" << int(f.address) << " [" << f.data.toHex(' ').toStdString() << "]";
}

namespace {

using MonitorCell::CellPlace;

// A picture of a window for a person to look at, when RUDAVI_GRAB_DIR names a folder.
void Grab(QWidget* window, const QString& name) {
    if (window && qEnvironmentVariableIsSet("RUDAVI_GRAB_DIR"))
        window->grab().save(qEnvironmentVariable("RUDAVI_GRAB_DIR") + u'/' + name + ".png");
}

QRect FrameOf(QWidget* view) {
    return view ? view->parentWidget()->geometry() : QRect();
}

QPoint CentreOf(CellPlace place) {
    return {place.x + 10, place.y + 10};
}

class MonitorWindowsTest : public OnLineMainWindowFixture {
protected:
    MonitorWindowsTest() : OnLineMainWindowFixture({.facilityTimer = true, .size = {1100, 800}}) {}

    void SetUp() override {
        OnLineMainWindowFixture::SetUp();
        // Hunt group 3 holds codes 1, 2 and 3, group 5 code 4, group 0 code 6; no other extension is in
        // a group.
        for (int slot = 0; slot < exchangeConfig.ExtensionCount(); ++slot)
            exchangeConfig.SetExtensionGroup(slot, 15);
        for (int code : {1, 2, 3, 4, 6}) {
            slotOf[code] = exchangeConfig.SlotOfCode(code);
            ASSERT_NE(slotOf[code], 255);
            exchangeConfig.SetExtensionGroup(slotOf[code], code == 4 ? 5 : code == 6 ? 0 : 3);
        }
        // Trunks 3, 4 and 9 in bundle 0, the others in bundle 1.
        for (int t = 0; t < exchangeConfig.TrunkCount(); ++t)
            exchangeConfig.SetTrunkAssociatedGroup(t, t == 3 || t == 4 || t == 9 ? 0 : 1);
        // This station answers trunk group 0 by day and by night: it is an attendant.
        exchangeConfig.SetTrunkGroupDayAttendant(0, kStationSlot);
        exchangeConfig.SetTrunkGroupNightAttendant(0, kStationSlot);
        image = exchangeConfig.ImageBytes();
        UseStation(kStationSlot);
    }

    // The link-up, this station an attendant; the exchange's record of it cleared.
    void LinkUp(TMainForm& form) {
        OnLineMainWindowFixture::LinkUp(form);
        if (HasFatalFailure()) return;
        ASSERT_EQ(form.State().notAttendant, 0);
        line.exchange.ClearRecords();
    }
    // The windows' commands ask the exchange for its state again, and its acknowledgement sets the
    // state tables from the image: the test sets its states once those have all come and gone.
    void Settle(TMainForm& form) {
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(
                WaitUntil([&] { return form.LinkControl().Link()->SendQueue().empty(); }, kWindowLimitMs));
            ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
        }
        line.exchange.ClearRecords();
    }
    // Every frame the exchange heard since the last look, of the dialling commands only (the windows'
    // commands also ask the exchange for its state again).
    std::vector<ExchangeFrame> Dialled(TMainForm& form) {
        EXPECT_TRUE(
            WaitUntil([&] { return form.LinkControl().Link()->SendQueue().empty(); }, kWindowLimitMs));
        EXPECT_TRUE(line.RoundTrip(kWindowLimitMs));
        std::vector<ExchangeFrame> out;
        for (const ExchangeFrame& f : line.exchange.Frames())
            if (f.command == 35 || f.command == 33) out.push_back(f);
        line.exchange.ClearRecords();
        return out;
    }
    static ExchangeFrame Dial(const char* hex) { return {35, kStationSlot, Hex(hex)}; }

    template <typename W> static W* Window(TMainForm& form, MonitoringView view, int board = 0) {
        return dynamic_cast<W*>(form.Views().View(view, board));
    }
    static std::vector<int> Members(const TRpG& board) {
        std::vector<int> out;
        for (uint8_t c : board.BoardMembers())
            if (c != MonitorGrid::kEmptyPlace) out.push_back(c);
        return out;
    }
    TIniFile Ini() const { return TIniFile(Path("ini/rudavi.ini")); }
    bool HasKey(const QString& key) const { return Ini().ValueExists("Telas", key); }
    QRgb Fill(TMainForm& form, uint32_t state) const {
        return MonitorCell::StateFillRgb(state, form.Settings().Cores);
    }

    std::array<uint8_t, 7> slotOf{};
};

// ---- the commands and where the windows open ----------------------------------------------------------

TEST_F(MonitorWindowsTest, TheCommandsAreOfferedAndTheWindowsOpenWithTheirCaptionsWhereTheDefaultsSay) {
    TMainForm& form = StartServer();
    for (const char* item : {"TodosodTroncos1", "TodosGrupos1", "FiladoAtendedor1", "TodosFeixes1"})
        EXPECT_TRUE(form.MenuItem(QString::fromLatin1(item))->property("built").toBool()) << item;
    for (int n = 0; n < kHuntGroupBoardCount; ++n)
        EXPECT_TRUE(form.MenuItem(GroupItemName("RamaisporGrupo1", n))->property("built").toBool()) << n;
    for (int n = 0; n < kTrunkGroupBoardCount; ++n)
        EXPECT_TRUE(form.MenuItem(GroupItemName("TroncosporFeixe1", n))->property("built").toBool()) << n;
    LinkUp(form);
    form.MenuItem("TodosodTroncos1")->trigger();
    form.MenuItem("TodosGrupos1")->trigger();
    form.MenuItem("FiladoAtendedor1")->trigger();
    form.MenuItem("TodosFeixes1")->trigger();
    form.MenuItem(GroupItemName("TroncosporFeixe1", 2))->trigger();
    form.MenuItem(GroupItemName("RamaisporGrupo1", 3))->trigger();
    QApplication::processEvents();
    struct Row {
        MonitoringView view;
        int board;
        const char* caption;
        QRect frame;  // left, top, width, height
        bool widened; // the default width is too narrow for the title with the desktop's title bar
    };
    const Row rows[] = {
        {MonitoringView::Troncos, 0, "Todos os troncos", {0, 0, 652, 122}, false},
        {MonitoringView::Grupos, 0, "Grupos", {652, 0, 108, 145}, true},
        {MonitoringView::FilaL, 0, "Fila do atendedor", {652, 145, 108, 260}, true},
        {MonitoringView::Feixes, 0, "Feixes", {652, 405, 112, 125}, true},
        {MonitoringView::TrunkGroupBoard, 2, "Troncos do feixe 2", {44, 44, 300, 200}, false},
        {MonitoringView::HuntGroupBoard, 3, "Ramais do grupo 3", {66, 66, 300, 200}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        QWidget* window = form.Views().View(row.view, row.board);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(row.caption));
        // The default place and height; a frame too narrow for its whole title is widened to it.
        const QRect frame = FrameOf(window);
        EXPECT_EQ(frame.topLeft(), row.frame.topLeft());
        EXPECT_EQ(frame.height(), row.frame.height());
        if (row.widened) {
            EXPECT_GT(frame.width(), row.frame.width());
        } else {
            EXPECT_EQ(frame.width(), row.frame.width());
        }
        EXPECT_TRUE(TitleShownWhole(*qobject_cast<QMdiSubWindow*>(window->parentWidget())));
    }
    // The queue has laid out its places down the columns at its first show.
    auto* queue = Window<TFilaL>(form, MonitoringView::FilaL);
    ASSERT_NE(queue, nullptr);
    EXPECT_GT(queue->ColumnCount(), 0);
    for (const Row& row : rows) Grab(form.Views().View(row.view, row.board), QString::fromUtf8(row.caption));
    Grab(&form, QStringLiteral("main window with the monitoring windows"));

    // Closing a window empties its slot at once.
    form.Views().View(MonitoringView::HuntGroupBoard, 3)->parentWidget()->close();
    EXPECT_EQ(form.Views().View(MonitoringView::HuntGroupBoard, 3), nullptr);
    form.Views().View(MonitoringView::Troncos)->parentWidget()->close();
    EXPECT_EQ(form.Views().View(MonitoringView::Troncos), nullptr);
}

// ---- the status events redraw the open windows --------------------------------------------------------

TEST_F(MonitorWindowsTest, StatusEventsRedrawTheTrunkQueueAndBoardWindows) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.MenuItem("TodosodTroncos1")->trigger();
    form.MenuItem("FiladoAtendedor1")->trigger();
    form.MenuItem(GroupItemName("TroncosporFeixe1", 0))->trigger();
    form.MenuItem(GroupItemName("RamaisporGrupo1", 3))->trigger();
    form.MenuItem("Ks1")->trigger();
    QApplication::processEvents();
    Settle(form);
    // Codes 1, 2 and 3 (group 3) busy; the rest as the link-up left them. Every window is drawn
    // again and the boards rebuilt.
    for (int code : {1, 2, 3}) form.Tables().ExtensionStateTable[size_t(code)].state = kExtStateInCall;
    form.Views().SaveAllWindowPositions(true);
    auto* trunks = Window<TTroncos>(form, MonitoringView::Troncos);
    auto* queue = Window<TFilaL>(form, MonitoringView::FilaL);
    auto* bundle = Window<TTpF>(form, MonitoringView::TrunkGroupBoard, 0);
    auto* group = Window<TRpG>(form, MonitoringView::HuntGroupBoard, 3);
    auto* busyList = Window<TRamais>(form, MonitoringView::Ramais);
    ASSERT_TRUE(trunks && queue && bundle && group && busyList);
    EXPECT_EQ(Members(*group), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(bundle->BoardTrunks()[1], 4);

    // Event 21 on trunk 4: the trunks window's cell and the bundle board's place 1 (T5) take state 19.
    ASSERT_TRUE(line.ExchangeSends(32, Hex("15 04"), kWindowLimitMs));
    ASSERT_TRUE(
        WaitUntil([&] { return form.Tables().TrunkStateTable[4] == kTrunkStateEvent21; }, kWindowLimitMs));
    const CellPlace trunkCell = MonitorGrid::RowPlace(4, trunks->ColumnCount());
    EXPECT_EQ(trunks->Picture().pixel(trunkCell.x + 1, trunkCell.y + 1), Fill(form, kTrunkStateEvent21));
    const CellPlace boardCell = MonitorGrid::RowPlace(1, bundle->ColumnCount());
    EXPECT_EQ(bundle->Picture().pixel(boardCell.x + 1, boardCell.y + 1), Fill(form, kTrunkStateEvent21));

    // Event 24 for this attendant: place 7 holds extension slot 8, the others are empty.
    QByteArray queueEvent = Hex("18");
    queueEvent.append(char(kStationSlot));
    queueEvent.append(char(form.Config().ExtensionCount())); // no extension named
    queueEvent.append(2, '\0');
    QByteArray places(20, char(0xFF));
    places[7] = 8;
    queueEvent.append(places);
    ASSERT_TRUE(line.ExchangeSends(32, queueEvent, kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return form.Tables().QueueSlots[7] == 8; }, kWindowLimitMs));
    const CellPlace seven = MonitorGrid::QueuePlace(7, queue->ColumnCount());
    const CellPlace six = MonitorGrid::QueuePlace(6, queue->ColumnCount());
    EXPECT_EQ(queue->Picture().pixel(seven.x + 1, seven.y + 1), Fill(form, MonitorGrid::kStateQueuedCall));
    EXPECT_NE(queue->Picture().pixel(six.x + 1, six.y + 1), Fill(form, MonitorGrid::kStateQueuedCall));
    Grab(queue, QStringLiteral("queue with a call at place 7"));

    // Event 0 (idle) on code 2: it leaves the group board and the busy list alike; code 3 moves up.
    ASSERT_GE(busyList->ActiveEntries().size(), 3u);
    QByteArray idle = Hex("00");
    idle.append(char(slotOf[2]));
    ASSERT_TRUE(line.ExchangeSends(32, idle, kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return form.Tables().ExtensionStateTable[2].state == kExtStateIdle; },
                          kWindowLimitMs));
    EXPECT_EQ(Members(*group), (std::vector<int>{1, 3}));
    const auto listed = busyList->ActiveEntries();
    EXPECT_TRUE(std::none_of(listed.begin(), listed.end(), [](const auto& e) { return e.code == 2; }));
    Grab(group, QStringLiteral("group 3 board after code 2 went idle"));
    Grab(trunks, QStringLiteral("trunks with trunk 4 held"));
    Grab(bundle, QStringLiteral("bundle 0 board"));
}

// The group boards and the extensions window's busy list agree on which extensions are busy, for
// every display state.
TEST_F(MonitorWindowsTest, AGroupBoardListsExactlyTheMembersTheBusyListShows) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.MenuItem("Ks1")->trigger();
    form.MenuItem(GroupItemName("RamaisporGrupo1", 3))->trigger();
    Settle(form);
    auto* busyList = Window<TRamais>(form, MonitoringView::Ramais);
    auto* group = Window<TRpG>(form, MonitoringView::HuntGroupBoard, 3);
    ASSERT_TRUE(busyList && group);
    for (uint32_t state = 0; state <= 24; ++state) {
        SCOPED_TRACE(state);
        for (int code = 0; code <= MonitorCell::kLastExtensionCode; ++code)
            form.Tables().ExtensionStateTable[size_t(code)].state = kExtStateIdle;
        form.Tables().ExtensionStateTable[2].state = state;
        busyList->DrawAllExtensions();
        group->LoadAndDrawBoard(3);
        const auto listed = busyList->ActiveEntries();
        const bool inList =
            std::any_of(listed.begin(), listed.end(), [](const auto& e) { return e.code == 2; });
        EXPECT_EQ(Members(*group) == std::vector<int>{2}, inList);
        EXPECT_EQ(inList, state >= 2);
    }
}

// ---- what a click sends -------------------------------------------------------------------------------

TEST_F(MonitorWindowsTest, ADoubleClickDialsTheCellsDigitsOnTheLine) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.MenuItem("TodosodTroncos1")->trigger();
    form.MenuItem("TodosGrupos1")->trigger();
    form.MenuItem("FiladoAtendedor1")->trigger();
    form.MenuItem("TodosFeixes1")->trigger();
    QApplication::processEvents();
    Settle(form);
    form.Tables().TrunkStateTable[5] = kTrunkStateEvent21; // state 19: picked up by 68 + 06
    form.Tables().TrunkGroupIcon[2] = 15;
    form.Tables().TrunkGroupIcon[10] = 15;

    auto* groups = Window<TGrupos>(form, MonitoringView::Grupos);
    auto* trunks = Window<TTroncos>(form, MonitoringView::Troncos);
    auto* queue = Window<TFilaL>(form, MonitoringView::FilaL);
    auto* bundles = Window<TFeixes>(form, MonitoringView::Feixes);
    ASSERT_TRUE(groups && trunks && queue && bundles);
    groups->RefreshAllGroups();
    trunks->RefreshAllTrunks();
    bundles->DrawAllCells();

    const QPoint g3 = CentreOf(MonitorGrid::RowPlace(3, groups->ColumnCount()));
    groups->PressAt(g3.x(), g3.y(), Qt::LeftButton);
    groups->DoubleClick();
    EXPECT_EQ(Dialled(form), (std::vector<ExchangeFrame>{Dial("73 30")}));

    const QPoint t5 = CentreOf(MonitorGrid::RowPlace(5, trunks->ColumnCount()));
    trunks->PressAt(t5.x(), t5.y(), Qt::LeftButton);
    trunks->ReleaseAt(t5.x(), t5.y());
    trunks->DoubleClick();
    EXPECT_EQ(Dialled(form), (std::vector<ExchangeFrame>{Dial("68 A6")}));

    // Place 7 is empty: the exchange is asked for it all the same.
    ASSERT_EQ(form.Tables().QueueSlots[7], 255);
    const QPoint q7 = CentreOf(MonitorGrid::QueuePlace(7, queue->ColumnCount()));
    queue->PressAt(q7.x(), q7.y(), Qt::LeftButton);
    queue->DoubleClick();
    EXPECT_EQ(Dialled(form), (std::vector<ExchangeFrame>{{33, kStationSlot, Hex("07")}}));

    for (const auto& [bundle, digits] : {std::pair{10, "A0"}, std::pair{2, "82"}}) {
        const QPoint at = CentreOf(MonitorGrid::RowPlace(bundle, bundles->ColumnCount()));
        bundles->PressAt(at.x(), at.y(), Qt::LeftButton);
        bundles->ReleaseAt(at.x(), at.y());
        bundles->DoubleClick();
        EXPECT_EQ(Dialled(form), (std::vector<ExchangeFrame>{Dial(digits)})) << bundle;
    }
}

// A call this attendant holds is dragged out of the extensions window onto hunt group 0, and onto a
// busy member of an open group board; a point on a window's very edge is nobody's.
TEST_F(MonitorWindowsTest, ACallDraggedOutOfTheExtensionsWindowGoesToTheGroupOrTheMemberUnderIt) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.MenuItem("Kavo1")->trigger();
    form.MenuItem("TodosGrupos1")->trigger();
    form.MenuItem(GroupItemName("RamaisporGrupo1", 3))->trigger();
    QApplication::processEvents();
    Settle(form);
    form.Tables().ExtensionStateTable[7].state = kExtStateQueued;
    form.Tables().ExtensionStateTable[1].state = kExtStateInCall;
    auto* extensions = Window<TRamais>(form, MonitoringView::Ramais);
    auto* groups = Window<TGrupos>(form, MonitoringView::Grupos);
    auto* board = Window<TRpG>(form, MonitoringView::HuntGroupBoard, 3);
    ASSERT_TRUE(extensions && groups && board);
    // Apart, so that each drop point lies in one window only.
    extensions->parentWidget()->setGeometry(0, 0, 400, 300);
    groups->parentWidget()->setGeometry(500, 0, 108, 145);
    board->parentWidget()->setGeometry(500, 300, 300, 200);
    QApplication::processEvents();
    ASSERT_NE(form.Tables().HuntGroupState[0], 0u) << "code 6 is in group 0";
    groups->RefreshAllGroups();
    extensions->DrawAllExtensions();
    board->LoadAndDrawBoard(3);
    ASSERT_EQ(Members(*board), (std::vector<int>{1}));

    const QRect from = FrameOf(extensions);
    const auto dragTo = [&](QWidget* target, QPoint inTarget) {
        const CellPlace cell7 = MonitorCell::GridCellPlace(7, extensions->ColumnCount());
        extensions->PressAt(cell7.x + 10, cell7.y + 10, Qt::LeftButton);
        EXPECT_TRUE(form.Views().View(MonitoringView::Ramais) && extensions->isVisible());
        const QRect to = FrameOf(target);
        extensions->ReleaseAt(inTarget.x() + to.left() - from.left(), inTarget.y() + to.top() - from.top());
    };
    // The groups window's drop finds the group at ((y + 3) / 23) * n + (x + 9) / 32: G0 at (5, 5).
    dragTo(groups, {5, 5});
    EXPECT_EQ(Dialled(form), (std::vector<ExchangeFrame>{Dial("73 AE")}));
    // Exactly on the groups window's left edge: no window takes it.
    dragTo(groups, {0, 5});
    EXPECT_TRUE(Dialled(form).empty());
    // Onto code 1, the board's busy member: its number and "E".
    const QPoint member = CentreOf(MonitorGrid::RowPlace(0, board->ColumnCount()));
    dragTo(board, member);
    const QString number = MonitorCell::CellNumberText(form.Config(), 1);
    EXPECT_EQ(Dialled(form), (std::vector<ExchangeFrame>{
                                 {35, kStationSlot, form.Config().PackDigits(number + 'E', false)}}));
}

// A call this attendant holds on a trunk (state 21) is offered first to the extensions window, then
// to the groups window, then to the group boards - only those open and shown; the trunks window itself
// takes nothing.
TEST_F(MonitorWindowsTest, ACallDraggedOutOfTheTrunksWindowGoesOnlyToAnOpenShownWindow) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.MenuItem("TodosodTroncos1")->trigger();
    form.MenuItem("TodosGrupos1")->trigger();
    QApplication::processEvents();
    Settle(form);
    if (QWidget* extensions = form.Views().View(MonitoringView::Ramais)) extensions->parentWidget()->close();
    ASSERT_EQ(form.Views().View(MonitoringView::Ramais), nullptr);
    auto* trunks = Window<TTroncos>(form, MonitoringView::Troncos);
    auto* groups = Window<TGrupos>(form, MonitoringView::Grupos);
    ASSERT_TRUE(trunks && groups);
    trunks->parentWidget()->setGeometry(0, 0, 400, 150);
    groups->parentWidget()->setGeometry(500, 0, 108, 145);
    QApplication::processEvents();
    form.Tables().TrunkStateTable[2] = kTrunkStateThisAttendant;
    trunks->RefreshAllTrunks();
    groups->RefreshAllGroups();
    const QRect from = FrameOf(trunks);
    const auto drag = [&](QPoint inGroups) {
        const QPoint t2 = CentreOf(MonitorGrid::RowPlace(2, trunks->ColumnCount()));
        trunks->PressAt(t2.x(), t2.y(), Qt::LeftButton);
        const QRect to = FrameOf(groups);
        trunks->ReleaseAt(inGroups.x() + to.left() - from.left(), inGroups.y() + to.top() - from.top());
    };
    drag({30, 5}); // G1, without members: taken by the groups window, and nothing sent
    EXPECT_TRUE(Dialled(form).empty());
    drag({5, 5}); // G0, with a member
    EXPECT_EQ(Dialled(form), (std::vector<ExchangeFrame>{Dial("73 AE")}));
    // Hidden, the groups window is offered nothing.
    groups->parentWidget()->hide();
    drag({5, 5});
    EXPECT_TRUE(Dialled(form).empty());
    // A release inside the trunks window drops nothing either.
    const QPoint t2 = CentreOf(MonitorGrid::RowPlace(2, trunks->ColumnCount()));
    trunks->PressAt(t2.x(), t2.y(), Qt::LeftButton);
    trunks->ReleaseAt(t2.x() + 40, t2.y());
    EXPECT_TRUE(Dialled(form).empty());
}

// ---- the layout across a restart -----------------------------------------------------------------------

// The user leaves the trunks window somewhere, in some state, and closes the program; the next start in
// the same program folder links up and brings the window back where it was left, at its own size: a
// window closed maximized or minimized comes back at the place it had before, not at the whole area's
// size nor as a title bar.
// Where a window the user left maximized or minimized comes back: ViewsTest.

// ---- event 53 and the hunt-group table ----------------------------------------------------------------

TEST_F(MonitorWindowsTest, Event53MovesAMemberBetweenTheOpenBoardsWithoutMovingThem) {
    TMainForm& form = StartServer();
    LinkUp(form);
    for (int code : {1, 2, 3, 4}) form.Tables().ExtensionStateTable[size_t(code)].state = kExtStateInCall;
    form.MenuItem(GroupItemName("RamaisporGrupo1", 3))->trigger();
    form.MenuItem(GroupItemName("RamaisporGrupo1", 5))->trigger();
    QApplication::processEvents();
    auto* three = Window<TRpG>(form, MonitoringView::HuntGroupBoard, 3);
    auto* five = Window<TRpG>(form, MonitoringView::HuntGroupBoard, 5);
    ASSERT_TRUE(three && five);
    ASSERT_EQ(Members(*three), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(Members(*five), (std::vector<int>{4}));
    three->parentWidget()->setGeometry(30, 40, 310, 220);
    ASSERT_FALSE(HasKey("RGh3"));

    // Command 32, event 53: code 2's slot moves to group 5.
    QByteArray move = Hex("35");
    move.append(char(slotOf[2]));
    move.append(char(5));
    ASSERT_TRUE(line.ExchangeSends(32, move, kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return Members(*five).size() == 2; }, kWindowLimitMs));
    EXPECT_EQ(Members(*three), (std::vector<int>{1, 3}));
    EXPECT_EQ(Members(*five), (std::vector<int>{2, 4}));
    EXPECT_EQ(FrameOf(three), QRect(30, 40, 310, 220)) << "the board stays where it is";
    EXPECT_EQ(FrameOf(five), QRect(110, 110, 300, 200));
    EXPECT_FALSE(HasKey("RGh3")) << "a rebuild writes no place: the board or the program closing does";
    Grab(five, QStringLiteral("group 5 board after event 53"));

    // A single record that follows leaves the table as event 53 set it.
    QByteArray busy = Hex("01");
    busy.append(char(slotOf[3]));
    ASSERT_TRUE(line.ExchangeSends(32, busy, kWindowLimitMs));
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(form.Tables().ExtensionHuntGroups[slotOf[2]], 5);
    EXPECT_EQ(Members(*five), (std::vector<int>{2, 4}));

    // The same group again changes nothing.
    three->parentWidget()->setGeometry(31, 41, 311, 221);
    ASSERT_TRUE(line.ExchangeSends(32, move, kWindowLimitMs));
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(FrameOf(three), QRect(31, 41, 311, 221));
    EXPECT_FALSE(HasKey("RGh3"));

    // A status list is the exchange's whole picture: the table is rebuilt from the image first (code
    // 2 back in group 3), then the list's own event 53 moves code 3 to group 5.
    QByteArray list = Hex("03 35");
    list.append(char(slotOf[3]));
    list.append(char(5));
    ASSERT_TRUE(line.ExchangeSends(31, list, kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return form.Tables().ExtensionHuntGroups[slotOf[3]] == 5; }, kWindowLimitMs));
    EXPECT_EQ(form.Tables().ExtensionHuntGroups[slotOf[2]], 3);
    EXPECT_EQ(Members(*three), (std::vector<int>{1, 2}));
    EXPECT_EQ(Members(*five), (std::vector<int>{3, 4}));
}

TEST_F(MonitorWindowsTest, StatusListsRebuildTheOpenBoardsWithoutWritingTheSettingsFile) {
    TMainForm& form = StartServer();
    LinkUp(form);
    for (int code : {1, 2, 3, 4}) form.Tables().ExtensionStateTable[size_t(code)].state = kExtStateInCall;
    form.MenuItem(GroupItemName("RamaisporGrupo1", 3))->trigger();
    form.MenuItem(GroupItemName("RamaisporGrupo1", 5))->trigger();
    form.MenuItem(GroupItemName("TroncosporFeixe1", 0))->trigger();
    QApplication::processEvents();
    auto* three = Window<TRpG>(form, MonitoringView::HuntGroupBoard, 3);
    auto* five = Window<TRpG>(form, MonitoringView::HuntGroupBoard, 5);
    ASSERT_TRUE(three && five);
    // The user has moved and sized board 3.
    three->parentWidget()->setGeometry(30, 40, 310, 220);
    const QString file = Path("ini/rudavi.ini");
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QDateTime modified = QFileInfo(file).lastModified();

    // A stream of status lists, each moving one extension into group 5 by its event 53: each list first
    // rebuilds the table from the image, so only the last list's move is left.
    constexpr int kLists = 40;
    for (int i = 0; i < kLists; ++i) {
        QByteArray list = Hex("03 35");
        list.append(char(slotOf[i % 2 ? 2 : 3]));
        list.append(char(5));
        ASSERT_TRUE(line.ExchangeSends(31, list, kWindowLimitMs));
    }
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return Members(*five) == std::vector<int>{2, 4}; }, kWindowLimitMs));
    EXPECT_EQ(Members(*three), (std::vector<int>{1, 3}));
    EXPECT_EQ(FrameOf(three), QRect(30, 40, 310, 220));
    EXPECT_EQ(FrameOf(five), QRect(110, 110, 300, 200));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);

    // The program's close writes where the user left the boards.
    form.close();
    const std::pair<const char*, int> expected[] = {
        {"RG3", 1},   {"RG5", 1},   {"TF0", 1},    {"RGh3", 220}, {"RGw3", 310},
        {"RGl3", 30}, {"RGt3", 40}, {"RGl5", 110}, {"TFh0", 200},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Ini().ReadInteger("Telas", key, -1), value) << key;
}

// Every status list reloads the open group boards. A board whose members, numbers and states stay as
// they were keeps its picture and is not painted again; one that changes writes only the places that
// changed, and shows what the same board opened afresh shows.
TEST_F(MonitorWindowsTest, AStatusListRewritesOnlyTheGroupBoardPlacesThatChanged) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.MenuItem(GroupItemName("RamaisporGrupo1", 3))->trigger();
    form.MenuItem(GroupItemName("RamaisporGrupo1", 5))->trigger();
    QApplication::processEvents();
    Settle(form);
    // Codes 1, 2 and 3 (group 3) in a call, code 4 (group 5) and code 6 (group 0) ringing.
    for (int code : {1, 2, 3}) form.Tables().ExtensionStateTable[size_t(code)].state = kExtStateInCall;
    for (int code : {4, 6}) form.Tables().ExtensionStateTable[size_t(code)].state = kExtStateRinging;
    form.Views().SaveAllWindowPositions(true);
    QApplication::processEvents();
    struct Board {
        int group;
        TRpG* view;
        QImage before;
        int writes;
        PaintCounter* paints;
    };
    std::vector<Board> boards;
    for (int group : {3, 5}) {
        auto* view = Window<TRpG>(form, MonitoringView::HuntGroupBoard, group);
        ASSERT_TRUE(view);
        boards.push_back(
            {group, view, view->Picture().copy(), view->PictureWrites(), new PaintCounter(*view)});
    }
    ASSERT_EQ(Members(*boards[0].view), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(Members(*boards[1].view), (std::vector<int>{4}));
    const auto places = [](const TRpG& view) {
        std::vector<QRect> cells;
        for (int p = 0; p < MonitorGrid::kGroupBoardPlaces; ++p) {
            const CellPlace place = MonitorGrid::RowPlace(p, view.ColumnCount());
            cells.emplace_back(place.x, place.y, MonitorCell::kCellWidth, MonitorCell::kCellHeight);
        }
        return cells;
    };
    const auto sendList = [&](const QByteArray& list, int code, uint32_t state) {
        ASSERT_TRUE(line.ExchangeSends(31, list, kWindowLimitMs));
        ASSERT_TRUE(WaitUntil([&] { return form.Tables().ExtensionStateTable[size_t(code)].state == state; },
                              kWindowLimitMs));
        ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
        QApplication::processEvents();
    };

    // Code 6, in no open board's group, answers (event 1).
    QByteArray answered = Hex("02 01");
    answered.append(char(slotOf[6]));
    sendList(answered, 6, kExtStateInCall);
    for (Board& board : boards) {
        SCOPED_TRACE(board.group);
        EXPECT_EQ(DifferingPixels(board.before, board.view->Picture()), 0);
        EXPECT_EQ(board.view->PictureWrites(), board.writes);
        EXPECT_EQ(board.paints->Count(), 0);
    }

    Grab(boards[0].view, QStringLiteral("group 3 board before a status list"));
    Grab(boards[1].view, QStringLiteral("group 5 board before a status list"));

    // Code 2 goes idle (event 0) and leaves board 3, code 3 moving up; code 4 answers; code 6 moves to
    // group 5 (event 53) and joins board 5 after code 4.
    QByteArray changes = Hex("02 00");
    changes.append(char(slotOf[2]));
    changes.append(Hex("02 01"));
    changes.append(char(slotOf[4]));
    changes.append(Hex("03 35"));
    changes.append(char(slotOf[6]));
    changes.append(char(5));
    sendList(changes, 4, kExtStateInCall);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Members(*boards[1].view) == std::vector<int>{4, 6};
        },
        kWindowLimitMs));
    EXPECT_EQ(Members(*boards[0].view), (std::vector<int>{1, 3}));
    const std::vector<int> changed[] = {{1, 2}, {0, 1}};
    for (size_t i = 0; i < boards.size(); ++i) {
        Board& board = boards[i];
        SCOPED_TRACE(board.group);
        EXPECT_EQ(DifferingCells(board.before, board.view->Picture(), places(*board.view)), changed[i]);
        EXPECT_EQ(board.view->PictureWrites() - board.writes, int(changed[i].size()));
        EXPECT_GT(board.paints->Count(), 0);
    }
    Grab(boards[0].view, QStringLiteral("group 3 board after a status list"));
    Grab(boards[1].view, QStringLiteral("group 5 board after a status list"));

    // Closed and opened again, each board draws the same picture from nothing.
    for (Board& board : boards) {
        SCOPED_TRACE(board.group);
        const QImage shown = board.view->Picture().copy();
        board.view->parentWidget()->close();
        QApplication::processEvents();
        ASSERT_EQ(form.Views().View(MonitoringView::HuntGroupBoard, board.group), nullptr);
        form.MenuItem(GroupItemName("RamaisporGrupo1", board.group))->trigger();
        QApplication::processEvents();
        auto* fresh = Window<TRpG>(form, MonitoringView::HuntGroupBoard, board.group);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(DifferingPixels(shown, fresh->Picture()), 0);
    }
}

// The frame is widened for its title when the board opens; a board the user has since made narrower
// than its title keeps that size through the status lists.
TEST_F(MonitorWindowsTest, AStatusListLeavesABoardTheUserNarrowedAsItIs) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.MenuItem(GroupItemName("RamaisporGrupo1", 3))->trigger();
    QApplication::processEvents();
    auto* three = Window<TRpG>(form, MonitoringView::HuntGroupBoard, 3);
    ASSERT_TRUE(three);
    const QRect narrow(30, 40, 60, 120);
    three->parentWidget()->setGeometry(narrow);
    ASSERT_EQ(FrameOf(three), narrow);
    QByteArray list = Hex("02 01");
    list.append(char(slotOf[1]));
    ASSERT_TRUE(line.ExchangeSends(31, list, kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return form.Tables().ExtensionStateTable[1].state == kExtStateInCall; },
                          kWindowLimitMs));
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(FrameOf(three), narrow);
}

TEST_F(MonitorWindowsTest, Event53ReachesAClosedBoardWhenItIsNextOpened) {
    TMainForm& form = StartServer();
    LinkUp(form);
    for (int code : {1, 2, 3, 4}) form.Tables().ExtensionStateTable[size_t(code)].state = kExtStateInCall;
    // Slot 201, group 15 and a one-byte record change nothing; then code 1 moves to group 5.
    for (const QByteArray& record : {Hex("35 C9 05"),
                                     [&] {
                                         QByteArray r = Hex("35");
                                         r.append(char(slotOf[1]));
                                         r.append(char(15));
                                         return r;
                                     }(),
                                     Hex("35 01")}) {
        ASSERT_TRUE(line.ExchangeSends(32, record, kWindowLimitMs));
        ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    }
    EXPECT_EQ(form.Tables().ExtensionHuntGroups[slotOf[1]], 3);
    QByteArray move = Hex("35");
    move.append(char(slotOf[1]));
    move.append(char(5));
    ASSERT_TRUE(line.ExchangeSends(32, move, kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return form.Tables().ExtensionHuntGroups[slotOf[1]] == 5; }, kWindowLimitMs));
    EXPECT_FALSE(HasKey("RGh5")) << "a closed board writes no place";
    form.MenuItem(GroupItemName("RamaisporGrupo1", 5))->trigger();
    auto* five = Window<TRpG>(form, MonitoringView::HuntGroupBoard, 5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(Members(*five), (std::vector<int>{1, 4}));
}

} // namespace
} // namespace rudavi::test
