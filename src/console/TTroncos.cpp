/*
 * Draws every trunk of the model as a cell in rows, reading each state from the host's trunk table
 * into the window's image. The number of cells per row follows the width, and the image is cleared
 * and redrawn only when that number changes. A left press selects a cell and, on state 21, starts
 * the transfer drag. The matching release ends the drag and offers a drop only outside the window.
 * A right press asks the host for details, and a double click dials the digits for the selected
 * trunk's state.
 */
#include "console/TTroncos.h"

#include "config/PabxConfig.h"
#include "console/CellPainter.h"
#include "console/MonitorGrid.h"
#include "console/MonitorWindowHost.h"
#include "link/PabxCommands.h"
#include "link/StateTables.h"

#include <algorithm>

namespace rudavi {

using namespace MonitorGrid;

namespace {
// The window's title: the first of the monitoring windows' captions in the language file.
constexpr int kTrunksCaption = 1;
} // namespace

TTroncos::TTroncos(MonitorWindowHost& host, QWidget* parent)
    : MonitorWindowBase(host, QStringLiteral("Troncos"), parent) {
    // The title is set again at each showing, so a language change reaches it.
    setWindowTitle(host_.StatusCaption(kTrunksCaption));
}

TTroncos::~TTroncos() = default;

int TTroncos::TrunkCount() const {
    // The model's trunks, never more than the state table holds.
    return std::clamp(host_.Config().TrunkCount(), 0, StateTables::kTrunks);
}

uint32_t TTroncos::StateOf(int t) const {
    // Out of range reads as state 0, which PressAt treats as no call to act on.
    return t >= 0 && t < TrunkCount() ? host_.Tables().TrunkStateTable[size_t(t)] : 0;
}

void TTroncos::RefreshTrunkCell(int t) {
    if (t < 0 || t >= TrunkCount()) return;
    const MonitorCell::CellPlace place = RowPlace(t, columnCount_);
    CellPainter painter(image_, icons_);
    DrawMonitorCell(painter, StateOf(t), TrunkText(t), place.x, place.y, host_.Cores());
    ++cellsDrawn_;
    // Only this cell's rectangle is scheduled for repainting.
    update(place.x, place.y, MonitorCell::kCellWidth, MonitorCell::kCellHeight);
}

void TTroncos::RefreshAllTrunks() {
    for (int t = 0; t < TrunkCount(); ++t) RefreshTrunkCell(t);
}

bool TTroncos::RepaintTroncos() {
    const int n = RowCellCount(width());
    // With the count unchanged, the image is left as it is, and the false result tells Redraw to
    // draw the cells itself.
    if (n == columnCount_) return false;
    // Whitened first, so cells drawn at their old row places do not remain.
    image_.fill(Qt::white);
    columnCount_ = n;
    RefreshAllTrunks();
    update();
    return true;
}

void TTroncos::Redraw() {
    if (RepaintTroncos()) return;
    RefreshAllTrunks();
    update();
}

void TTroncos::PressAt(int x, int y, Qt::MouseButton button) {
    // Cleared before any check, so a press off a cell or on state 0 leaves DoubleClick nothing to
    // dial.
    selectedCell_ = -1;
    const int t = PressIndex(x, y, columnCount_);
    if (t < 0 || t >= TrunkCount()) return;
    const uint32_t state = StateOf(t);
    if (state == 0) return;
    if (button == Qt::LeftButton) {
        selectedCell_ = t;
        // State 21: a call this attendant holds on the trunk, dragged onto whoever takes it.
        if (state == kTrunkStateThisAttendant && !host_.NotAttendantStation()) {
            host_.SetDragCursor(true);
            host_.SetTransferDragActive(true);
        }
    } else if (button == Qt::RightButton) {
        host_.SetDetailPopupPending(true);
        // The details list has the extensions first, so trunk t is entry ExtensionCount() + t; for
        // example, with 40 extensions, trunk 2 is entry 42.
        const QPoint screen = mapToGlobal(QPoint(x, y)) + QPoint(20, 70);
        host_.ShowCellDetails(host_.Config().ExtensionCount() + t, screen);
    }
}

void TTroncos::ReleaseAt(int x, int y) {
    if (host_.TransferDragActive()) {
        host_.SetDragCursor(false);
        // Only outside the window: a trunk is no place to hand a call to.
        if (x < 0 || x > width() || y < 0 || y > height()) {
            const QPoint frame = FramePosition();
            host_.OfferDrop(nullptr, false, frame.y(), frame.x(), y, x);
        }
        host_.SetTransferDragActive(false);
    }
    // At every release, drag or not, the pending popup is dropped and the details closed.
    host_.SetDetailPopupPending(false);
    host_.CloseCellDetails();
}

void TTroncos::DoubleClick() {
    if (selectedCell_ == -1) return;
    const QString digits = TrunkDialDigits(host_.Config(), StateOf(selectedCell_), selectedCell_);
    // An empty result from TrunkDialDigits sends nothing.
    if (!digits.isEmpty()) host_.SendToPabx(kCmdDial, host_.Config().PackDigits(digits, false));
}

void TTroncos::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RepaintTroncos();
}

void TTroncos::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setWindowTitle(host_.StatusCaption(kTrunksCaption));
    // A fresh showing starts with no cell selected.
    selectedCell_ = -1;
    RepaintTroncos();
}

} // namespace rudavi
