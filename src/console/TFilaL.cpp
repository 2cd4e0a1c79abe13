/*
 * Draws the attendant's queue into the window's image, with one cell per entry of the host's
 * QueueSlots table, placed down columns whose height comes from the window's height. Resize and
 * show go through RepaintFilaL, which clears and redraws only when the rows per column change,
 * while Redraw refreshes the cells either way. A left press picks the place under the pointer, and
 * a double click sends that place to the exchange.
 */
#include "console/TFilaL.h"

#include "config/PabxConfig.h"
#include "console/CellPainter.h"
#include "console/MonitorGrid.h"
#include "console/MonitorWindowHost.h"
#include "link/PabxCommands.h"
#include "link/StateTables.h"

namespace rudavi {

using namespace MonitorGrid;

namespace {
constexpr int kQueueCaption = 3;
} // namespace

TFilaL::TFilaL(MonitorWindowHost& host, QWidget* parent)
    : MonitorWindowBase(host, QStringLiteral("FilaL"), parent) {
    // No rows per column until the first relayout: the queue draws nothing before it.
    columnCount_ = 0;
    setWindowTitle(host_.StatusCaption(kQueueCaption));
}

TFilaL::~TFilaL() = default;

void TFilaL::RefreshQueue() {
    // Until a relayout has set the rows per column there is no place geometry, so nothing is
    // drawn.
    if (columnCount_ <= 0) return;
    CellPainter painter(image_, icons_);
    const auto cores = host_.Cores();
    const PabxConfig& config = host_.Config();
    for (int i = 0; i < kQueuePlaces; ++i) {
        const uint8_t entry = host_.Tables().QueueSlots[size_t(i)];
        const MonitorCell::CellPlace place = QueuePlace(i, columnCount_);
        // An empty place's text is hidden under the attention sign: none is drawn.
        const QString text = entry == kEmptyPlace ? QString() : QueuePlaceText(config, entry);
        DrawMonitorCell(painter, QueuePlaceState(entry), text, place.x, place.y, cores);
        ++cellsDrawn_;
    }
    update();
}

bool TFilaL::RepaintFilaL() {
    const int n = QueueRowCount(height());
    // Returning false leaves the image as it is, and Redraw then falls back to a refresh in place.
    if (n == columnCount_) return false;
    // Cells move when the rows per column change, so the old picture is wiped first.
    image_.fill(Qt::white);
    columnCount_ = n;
    RefreshQueue();
    return true;
}

void TFilaL::Redraw() {
    if (!RepaintFilaL()) RefreshQueue();
}

void TFilaL::PressAt(int x, int y, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    // Cleared before any test, so a press away from the places leaves no selection, and a later
    // double click then sends nothing.
    selectedCell_ = -1;
    if (columnCount_ <= 0) return;
    const int i = QueuePressIndex(x, y, columnCount_);
    if (i >= 0 && i < kQueuePlaces) selectedCell_ = i;
}

void TFilaL::DoubleClick() {
    if (selectedCell_ == -1) return;
    // The place index, 0..kQueuePlaces-1, goes out as one byte.
    host_.SendToPabx(kCmdTakeQueuedCall, QByteArray(1, char(selectedCell_)));
}

void TFilaL::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RepaintFilaL();
}

void TFilaL::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setWindowTitle(host_.StatusCaption(kQueueCaption));
    RepaintFilaL();
}

void TFilaL::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
}

} // namespace rudavi
