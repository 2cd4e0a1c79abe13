/*
 * Shows the host's hunt-group table with one cell per group, in rows whose length follows the
 * window's width. Resize and show go through RepaintGrupos, which clears and redraws only when
 * that length changes. StateOf reads the table with a bounds check, and a state of 0 means the
 * group cannot be selected, dialled or dropped on. A double click dials the selected group. A
 * transfer drag released over a group dials it with 'E' appended, whether the release happens here
 * or is handed over from another window through DropOnGrupos.
 */
#include "console/TGrupos.h"

#include "config/PabxConfig.h"
#include "console/CellPainter.h"
#include "console/MonitorGrid.h"
#include "console/MonitorWindowHost.h"
#include "link/PabxCommands.h"
#include "link/StateTables.h"

namespace rudavi {

using namespace MonitorGrid;

namespace {
constexpr int kGroupsCaption = 2;
} // namespace

TGrupos::TGrupos(MonitorWindowHost& host, QWidget* parent)
    : MonitorWindowBase(host, QStringLiteral("Grupos"), parent) {
    setWindowTitle(host_.StatusCaption(kGroupsCaption));
}

TGrupos::~TGrupos() = default;

uint32_t TGrupos::StateOf(int g) const {
    // Any index outside 0..kHuntGroups-1 reads as 0, like a group without members, so hit indexes
    // need no check of their own.
    return g >= 0 && g < StateTables::kHuntGroups ? host_.Tables().HuntGroupState[size_t(g)] : 0;
}

void TGrupos::RefreshAllGroups() {
    CellPainter painter(image_, icons_);
    const auto cores = host_.Cores();
    for (int g = 0; g < StateTables::kHuntGroups; ++g) {
        const MonitorCell::CellPlace place = RowPlace(g, columnCount_);
        DrawMonitorCell(painter, StateOf(g), GroupText(g), place.x, place.y, cores);
        ++cellsDrawn_;
    }
    update();
}

bool TGrupos::RepaintGrupos() {
    const int n = RowCellCount(width());
    if (n == columnCount_) return false;
    image_.fill(Qt::white);
    columnCount_ = n;
    RefreshAllGroups();
    return true;
}

void TGrupos::Redraw() {
    if (!RepaintGrupos()) RefreshAllGroups();
}

void TGrupos::PressAt(int x, int y, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    selectedCell_ = -1;
    const int g = PressIndex(x, y, columnCount_);
    if (StateOf(g) != 0) selectedCell_ = g; // a group without members is an empty frame
}

void TGrupos::DoubleClick() {
    if (selectedCell_ == -1 || StateOf(selectedCell_) == 0) return;
    host_.SendToPabx(kCmdDial, host_.Config().PackDigits(GroupDialDigits(selectedCell_), true));
}

void TGrupos::ReleaseAt(int x, int y) {
    // The drag ends here whether or not the release lands on a group.
    if (host_.TransferDragActive()) {
        host_.TransferDragActive() = false;
        host_.SetDragCursor(false);
        const int g = ReleaseIndex(x, y, columnCount_);
        if (StateOf(g) != 0)
            host_.SendToPabx(kCmdDial,
                             host_.Config().PackDigits(GroupDialDigits(g) + QLatin1Char('E'), true));
    }
    // Every release, drag or not, clears the pending detail popup and closes the cell details.
    host_.DetailPopupPending() = false;
    host_.CloseCellDetails();
}

bool TGrupos::DropOnGrupos(int sourceTop, int sourceLeft, int y, int x) {
    const QPoint frame = FramePosition();
    // The source window's point plus its frame position gives the MDI position, and subtracting
    // this frame gives the local point. A source at (100, 40) with a release at (250, 90) and this
    // frame at (300, 60) gives (50, 70).
    const int px = x + sourceLeft - frame.x();
    const int py = y + sourceTop - frame.y();
    // Strictly inside: a drop on the window's edge belongs to neither window.
    if (px <= 0 || px >= width() || py <= 0 || py >= height()) return false;
    ReleaseAt(px, py);
    return true;
}

void TGrupos::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RepaintGrupos();
}

void TGrupos::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setWindowTitle(host_.StatusCaption(kGroupsCaption));
    RepaintGrupos();
}

} // namespace rudavi
