// The all-extensions window offscreen over a host that keeps what it is handed: the grid's layout and
// its redraws, the digits a double click and a drag send, the busy-extensions list with its names,
// and the strict edge of a drop from another window.
#include "console/TRamais.h"
#include "config/PabxConfig.h"
#include "console/ExtensionsWindowHost.h"
#include "link/StateTables.h"
#include "settings/StationSettings.h"
#include "support/StandardConfig.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace rudavi::test {
namespace {

using namespace MonitorCell;

// Fake host that records what the window does: every command and payload sent, the drag and popup
// flags, detail requests, popup closes, offered drops and the close notice. Tests set its fields
// before acting and read them afterwards.
class RecordingHost : public ExtensionsWindowHost {
public:
    // The test::LoadStandardImage call supplies the configuration that every code, slot and
    // extension number below is looked up in.
    RecordingHost() { test::LoadStandardImage(config); }
    const StateTables& Tables() override { return tables; }
    const PabxConfig& Config() override { return config; }
    std::array<uint32_t, 24> Cores() override { return cores; }
    // Returns one entry per number, in order, with an empty string for an unknown number. The
    // lookup key is the lowercased number, so tests must store names under lowercased keys. Each
    // call bumps nameLookups.
    QStringList InternalEntryNames(const QStringList& numbers) override {
        ++nameLookups;
        QStringList out;
        for (const QString& number : numbers) {
            auto it = names.find(number.toLower());
            out.append(it == names.end() ? QString() : it->second);
        }
        return out;
    }
    QString ExtensionWord() override { return QStringLiteral("Ramal"); }
    QString Caption() override { return QStringLiteral("Ramais"); }
    void SendToPabx(uint8_t command, const QByteArray& data) override { sent.emplace_back(command, data); }
    bool TransferDragActive() override { return dragActive; }
    void SetTransferDragActive(bool active) override { dragActive = active; }
    bool DetailPopupPending() override { return popupPending; }
    void SetDetailPopupPending(bool pending) override { popupPending = pending; }
    bool NotAttendantStation() override { return notAttendant; }
    void SetDragCursor(bool dragging) override { dragCursor = dragging; }
    void ShowCellDetails(int slot, QPoint) override { detailsAsked.push_back(slot); }
    void CloseCellDetails() override { ++popupCloses; }
    void OfferDrop(int top, int left, int y, int x) override { drops.push_back({top, left, y, x}); }
    void ExtensionsWindowClosed() override { closed = true; }

    // Indexes the state table by extension code, not by slot.
    void SetState(int code, uint32_t state) { tables.ExtensionStateTable[size_t(code)].state = state; }

    PabxConfig config;
    StateTables tables;
    std::array<uint32_t, 24> cores = StationSettings::kDefaultCores;
    std::map<QString, QString> names;
    int nameLookups = 0;
    std::vector<std::pair<uint8_t, QByteArray>> sent;
    bool dragActive = false;
    bool popupPending = false;
    bool notAttendant = false;
    bool dragCursor = false;
    std::vector<int> detailsAsked;
    int popupCloses = 0;
    std::vector<std::array<int, 4>> drops;
    bool closed = false;
};

// Pairs packed digits with command 35, the dial command the window's sends use. QByteArray(const
// char*) stops at the first zero byte, so the packed bytes must contain none.
std::pair<uint8_t, QByteArray> Dial(const char* packed) {
    return {35, QByteArray(packed)};
}

// Aims 10 pixels right and down from the cell's top-left corner, so the point lands inside the
// cell and clear of its border.
QPoint CentreOfCell(int code, int columns) {
    const CellPlace place = GridCellPlace(code, columns);
    return {place.x + 10, place.y + 10};
}

// CellsDrawn accumulates across repaints. At 300 pixels wide there are 9 columns and a full draw
// of 201 cells. Widening to 305 keeps 9 columns, so nothing is redrawn. At 340 there are 10
// columns, and a second full draw brings the total to 201 + 201 = 402.
TEST(TRamaisTest, GridLayoutAndRedrawsOnlyWhenTheColumnsChange) {
    RecordingHost host;
    TRamais window(host, false);
    window.resize(300, 400);
    window.RepaintRamais();
    EXPECT_EQ(window.ColumnCount(), 9);
    EXPECT_EQ(window.CellsDrawn(), 201);
    window.resize(305, 400);
    window.RepaintRamais();
    EXPECT_EQ(window.CellsDrawn(), 201); // still 9 columns: nothing drawn
    window.resize(340, 400);
    window.RepaintRamais();
    EXPECT_EQ(window.ColumnCount(), 10);
    EXPECT_EQ(window.CellsDrawn(), 402);
}

// At 30 pixels the layout still reports one column but paints no cells, so presses, releases and
// double clicks there find no cell and send nothing.
TEST(TRamaisTest, ANarrowWindowNeitherCrashesNorDraws) {
    RecordingHost host;
    TRamais window(host, false);
    window.resize(30, 400);
    window.RepaintRamais();
    EXPECT_EQ(window.ColumnCount(), 1);
    EXPECT_EQ(window.CellsDrawn(), 0);
    window.PressAt(10, 200, Qt::LeftButton);
    window.ReleaseAt(10, 200);
    window.DoubleClick();
    EXPECT_TRUE(host.sent.empty());
}

// State 2 paints pure red. State 1 paints the colour built from cores[1]. RefreshExtensionCell
// redraws only that one cell, so the count goes from 201 to 202.
TEST(TRamaisTest, CellOfTheStateTableIsPaintedInItsColour) {
    RecordingHost host;
    host.SetState(5, 2);
    TRamais window(host, false);
    window.resize(300, 400);
    window.RepaintRamais();
    const CellPlace five = GridCellPlace(5, 9);
    EXPECT_EQ(window.Picture().pixel(five.x + 1, five.y + 1), 0xFFFF0000u);
    host.SetState(5, 1);
    window.RefreshExtensionCell(5);
    EXPECT_EQ(window.Picture().pixel(five.x + 1, five.y + 1), CoresToRgb(host.cores[1]));
    EXPECT_EQ(window.CellsDrawn(), 202);
}

// Each row sets code 5 to a state and double-clicks it. The expected payload is the row's digits
// packed by PackDigits with false. An empty digits string means nothing may be sent. Intrusion
// adds a leading 5 and a held call a leading 7. A station that is not the attendant gets nothing
// for states 2 and 3.
TEST(TRamaisTest, DoubleClickDialsByState) {
    struct Row {
        const char* name;
        uint32_t state;
        bool notAttendant;
        const char* digits; // empty: nothing sent
    };
    const Row rows[] = {
        {"intrusion", 4, false, "5204"},
        {"busy", 1, false, "204"},
        {"attendant call", 2, false, "204"},
        {"attendant call, not attendant", 2, true, ""},
        {"held for attendant", 3, false, "7204"},
        {"held, not attendant", 3, true, ""},
        {"no action", 9, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingHost host;
        host.notAttendant = row.notAttendant;
        host.SetState(5, row.state);
        TRamais window(host, false);
        window.resize(300, 400);
        window.RepaintRamais();
        const QPoint p = CentreOfCell(5, 9);
        window.PressAt(p.x(), p.y(), Qt::LeftButton);
        EXPECT_EQ(window.SelectedCell(), 5);
        window.DoubleClick();
        std::vector<std::pair<uint8_t, QByteArray>> expected;
        if (*row.digits) expected.push_back({35, host.config.PackDigits(row.digits, false)});
        EXPECT_EQ(host.sent, expected);
        // The intrusion row also pins the packed bytes themselves, independent of PackDigits.
        if (row.state == 4) {
            EXPECT_EQ(host.sent, (std::vector{Dial("\x52\xA4")}));
        }
    }
}

// State 21 on code 1 is a call that can be dragged. Pressing it starts the drag and the drag
// cursor. Releasing it on busy code 5 sends one dial, ends both, and closes the detail popup once.
TEST(TRamaisTest, DragFromATransferableCallOntoABusyExtension) {
    RecordingHost host;
    host.SetState(1, 21);
    host.SetState(5, 1);
    TRamais window(host, false);
    window.resize(300, 400);
    window.RepaintRamais();
    const QPoint from = CentreOfCell(1, 9);
    window.PressAt(from.x(), from.y(), Qt::LeftButton);
    EXPECT_TRUE(host.dragActive);
    EXPECT_TRUE(host.dragCursor);
    const QPoint onto = CentreOfCell(5, 9);
    window.ReleaseAt(onto.x(), onto.y());
    EXPECT_FALSE(host.dragActive);
    EXPECT_FALSE(host.dragCursor);
    EXPECT_EQ(host.sent, (std::vector{Dial("\x2A\x4E")}));
    EXPECT_EQ(host.popupCloses, 1);

    // Onto an idle cell, nothing; released outside, the drop is offered to the other windows.
    host.sent.clear();
    // Each later press starts a fresh drag from code 1.
    window.PressAt(from.x(), from.y(), Qt::LeftButton);
    const QPoint idle = CentreOfCell(6, 9);
    window.ReleaseAt(idle.x(), idle.y());
    EXPECT_TRUE(host.sent.empty());
    window.PressAt(from.x(), from.y(), Qt::LeftButton);
    // A release outside the window is handed to OfferDrop as (top, left, y, x), so the y of 30 is
    // element 2 and the x of -5 is element 3.
    window.ReleaseAt(-5, 30);
    EXPECT_TRUE(host.sent.empty());
    ASSERT_EQ(host.drops.size(), 1u);
    EXPECT_EQ(host.drops[0][2], 30);
    EXPECT_EQ(host.drops[0][3], -5);
}

// An 800-pixel height makes rows exist past the last code. A release there ends the drag but finds
// no extension to dial.
TEST(TRamaisTest, ReleaseBeyondTheLastCodeSendsNothing) {
    RecordingHost host;
    host.SetState(1, 21);
    TRamais window(host, false);
    window.resize(300, 800);
    window.RepaintRamais();
    const QPoint from = CentreOfCell(1, 9);
    window.PressAt(from.x(), from.y(), Qt::LeftButton);
    // Row 24 of nine columns starts at code 208: past the table.
    window.ReleaseAt(10, 23 * 24 + 10);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_FALSE(host.dragActive);
}

// A station that is not the attendant can press a transferable call without a drag starting.
TEST(TRamaisTest, NotAttendantStationDoesNotDrag) {
    RecordingHost host;
    host.notAttendant = true;
    host.SetState(1, 21);
    TRamais window(host, false);
    window.resize(300, 400);
    window.RepaintRamais();
    const QPoint from = CentreOfCell(1, 9);
    window.PressAt(from.x(), from.y(), Qt::LeftButton);
    EXPECT_FALSE(host.dragActive);
}

// A right press marks a popup as pending and asks for details by slot, which SlotOfCode derives
// from the code. The release clears the pending mark.
TEST(TRamaisTest, RightButtonAsksForTheDetails) {
    RecordingHost host;
    host.SetState(5, 1);
    TRamais window(host, false);
    window.resize(300, 400);
    window.RepaintRamais();
    const QPoint p = CentreOfCell(5, 9);
    window.PressAt(p.x(), p.y(), Qt::RightButton);
    EXPECT_TRUE(host.popupPending);
    EXPECT_EQ(host.detailsAsked, std::vector<int>{host.config.SlotOfCode(5)});
    window.ReleaseAt(p.x(), p.y());
    EXPECT_FALSE(host.popupPending);
}

// The second constructor argument true selects list mode. In this mode only busy extensions are
// listed, each with its phone-book name or a padded fallback built from the extension word and
// number.
TEST(TRamaisTest, ListModeNamesSortsAndClosesUp) {
    RecordingHost host;
    // Three busy extensions with a phone-book name each (two the same), one without.
    for (int code : {3, 5, 9, 12}) host.SetState(code, kExtStateInCall);
    // The fallback-name check needs SlotOfCode(12) to differ from 255.
    ASSERT_NE(host.config.SlotOfCode(12), 255);
    host.names[host.config.ExtensionNumberText(host.config.SlotOfCode(3)).toLower()] = "Maria";
    host.names[host.config.ExtensionNumberText(host.config.SlotOfCode(5)).toLower()] = "Ana";
    host.names[host.config.ExtensionNumberText(host.config.SlotOfCode(9)).toLower()] = "maria";
    TRamais window(host, true);
    window.resize(400, 300);
    window.RepaintRamais();
    const auto codesOf = [&] {
        std::vector<int> codes;
        for (const ActiveEntry& e : window.ActiveEntries()) codes.push_back(e.code);
        return codes;
    };
    // "     Ramal 2xx" sorts first on its blanks; the two Marias keep their code order.
    EXPECT_EQ(codesOf(), (std::vector<int>{12, 5, 3, 9}));
    EXPECT_EQ(window.ActiveEntries()[0].name,
              "     Ramal " + host.config.ExtensionNumberText(host.config.SlotOfCode(12)));

    // Code 5 goes idle: it leaves and the rest close up; code 7 turns busy: it waits for a full redraw.
    host.SetState(5, kExtStateIdle);
    // A single-cell refresh removes an extension that went idle and renumbers the positions behind
    // it. An extension that turned busy is not added until DrawAllExtensions rebuilds the list.
    window.RefreshExtensionCell(5);
    host.SetState(7, kExtStateInCall);
    window.RefreshExtensionCell(7);
    EXPECT_EQ(codesOf(), (std::vector<int>{12, 3, 9}));
    EXPECT_EQ(window.ActiveEntries()[2].position, 2);
    window.DrawAllExtensions();
    EXPECT_EQ(codesOf(), (std::vector<int>{7, 12, 3, 9})); // the fallback names sort by number
}

// DropOnRamais takes the source window's top and left plus a point in that window's coordinates,
// and converts the point by adding the offsets back. A point inside a busy cell is accepted and
// sends one dial. Points at the frame's top edge, left edge, or left edge plus width are refused,
// and none of them sends anything.
TEST(TRamaisTest, DropOnTheEdgeIsRefused) {
    RecordingHost host;
    host.SetState(5, 1);
    QMdiArea area;
    area.resize(900, 700);
    auto* window = new TRamais(host, false);
    QMdiSubWindow* frame = area.addSubWindow(window);
    frame->setGeometry(100, 50, 320, 400);
    area.show();
    window->RepaintRamais();
    const int columns = window->ColumnCount();
    const QPoint cell = CentreOfCell(5, columns);
    const QPoint origin = frame->geometry().topLeft();
    // A source window at (10, 20) of the area: the point is the same place seen from there.
    const int sx = cell.x() + origin.x() - 10;
    const int sy = cell.y() + origin.y() - 20;
    EXPECT_TRUE(window->DropOnRamais(20, 10, sy, sx));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_FALSE(window->DropOnRamais(20, 10, origin.y() - 20, sx));
    EXPECT_FALSE(window->DropOnRamais(20, 10, sy, origin.x() - 10));
    EXPECT_FALSE(window->DropOnRamais(20, 10, sy, origin.x() - 10 + window->width()));
    EXPECT_EQ(host.sent.size(), 1u);
}

} // namespace
} // namespace rudavi::test
