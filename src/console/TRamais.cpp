/*
 * Draws the extensions window on a fixed image and turns mouse actions into dial commands. In grid
 * mode every extension code has a cell. In active-only mode BuildActiveList collects just the busy
 * extensions with their names, drawn as list entries. RepaintRamais works out the column or row
 * count from the size and redraws everything only when that count changes, while
 * RefreshExtensionCell redraws one code when its state changes. paintEvent only copies the image.
 * A left press on a state-21 cell starts a transfer drag; the release dials the target's number
 * plus E here, or offers the drop to another window through the host.
 */
#include "console/TRamais.h"

#include "config/PabxConfig.h"
#include "console/CellPainter.h"
#include "console/ExtensionsWindowHost.h"
#include "link/PabxCommands.h"
#include "link/StateTables.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace rudavi {

using namespace MonitorCell;

namespace {
// The list names the extensions with a call or a service on them: an idle extension (display state 1)
// is left out like a number with no extension (state 0), else it would list every extension there is.
bool Listed(uint32_t state) {
    return IsBusyState(state);
}

// The picture is a fixed canvas, larger than the window ever shows: the window only clips it.
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
} // namespace

TRamais::TRamais(ExtensionsWindowHost& host, bool activeOnly, QWidget* parent)
    : QWidget(parent), host_(host), activeOnly_(activeOnly),
      image_(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied), icons_(MakeCellIcons()) {
    setObjectName(QStringLiteral("Ramais"));
    // paintEvent covers the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(host_.Caption());
    image_.fill(Qt::white);
}

TRamais::~TRamais() = default;

uint32_t TRamais::StateOf(int code) const {
    // A code that is no extension reads as state 0, the same as no extension.
    return IsExtensionCode(code) ? host_.Tables().ExtensionStateTable[size_t(code)].state : 0;
}

const ActiveEntry* TRamais::EntryAt(int position) const {
    for (const ActiveEntry& entry : activeEntries_)
        if (entry.position == position) return &entry;
    return nullptr;
}

QString TRamais::NumberOf(int code) const {
    return activeOnly_ ? host_.Config().CodeToNumberText(code, true) : CellNumberText(host_.Config(), code);
}

void TRamais::ClearPicture() {
    image_.fill(Qt::white);
}

void TRamais::BuildActiveList() {
    activeEntries_.clear();
    const PabxConfig& config = host_.Config();
    const QString word = host_.ExtensionWord();
    std::vector<int> codes;
    QStringList numbers;
    for (int code = 0; code <= kLastExtensionCode; ++code) {
        // Slot 255: the configuration has no extension for the code.
        const uint8_t slot = config.SlotOfCode(code);
        if (slot == 255 || !Listed(StateOf(code))) continue;
        codes.push_back(code);
        numbers.append(config.ExtensionNumberText(slot));
    }
    // The busy extensions' names in one look-up.
    const QStringList names = numbers.isEmpty() ? QStringList() : host_.InternalEntryNames(numbers);
    for (size_t i = 0; i < codes.size(); ++i) {
        const qsizetype k = qsizetype(i);
        // A name missing from the look-up, or empty, falls back to the word and the number.
        QString name = k < names.size() ? names[k] : QString();
        if (name.isEmpty()) name = FallbackEntryName(word, numbers[k]);
        // An entry's position starts as its index in collection order, before sorting.
        activeEntries_.push_back({name, codes[i], int(activeEntries_.size())});
    }
    SortActiveList(activeEntries_);
}

void TRamais::DrawAllExtensions() {
    // The list is rebuilt from scratch at every full redraw; a newly busy extension joins there.
    if (activeOnly_) {
        ClearPicture();
        BuildActiveList();
    }
    for (int code = 0; code <= kLastExtensionCode; ++code) RefreshExtensionCell(code);
}

void TRamais::RefreshExtensionCell(int code) {
    if (!IsExtensionCode(code)) return;
    const uint32_t state = StateOf(code);
    CellPainter painter(image_, icons_);
    if (!activeOnly_) {
        // Grid mode: the cell's place follows from the code and the current column count.
        const CellPlace place = GridCellPlace(code, columnCount_);
        DrawMonitorCell(painter, state, CellNumberText(host_.Config(), code), place.x, place.y,
                        host_.Cores());
        ++cellsDrawn_;
        update(place.x, place.y, kCellWidth, kCellHeight);
        return;
    }
    auto it = std::find_if(activeEntries_.begin(), activeEntries_.end(),
                           [code](const ActiveEntry& e) { return e.code == code; });
    if (it == activeEntries_.end()) return; // a newly busy extension joins at the next full redraw
    if (!Listed(state)) {
        // The extension went idle (or its number went away): it leaves and the rest close up.
        activeEntries_.erase(it);
        ClearPicture();
        SortActiveList(activeEntries_);
        // Every code is redrawn on the cleared picture, each at its entry's place.
        for (int c = 0; c <= kLastExtensionCode; ++c) RefreshExtensionCell(c);
        update();
        return;
    }
    const CellPlace place = ListEntryPlace(it->position, columnCount_);
    DrawActiveEntry(painter, state, it->name, place.x, place.y, host_.Cores());
    ++cellsDrawn_;
    update(place.x, place.y, kListEntryWidth, kCellHeight);
}

bool TRamais::RepaintRamais() {
    // The list counts rows from the height, the grid counts columns from the width; columnCount_
    // holds whichever applies.
    const int n = activeOnly_ ? ListRowCount(height()) : GridColumnCount(width());
    // An unchanged count redraws nothing and returns false, so Redraw does the full redraw itself.
    if (n == columnCount_) return false;
    ClearPicture();
    columnCount_ = n;
    DrawAllExtensions();
    update();
    return true;
}

void TRamais::Redraw() {
    if (RepaintRamais()) return;
    DrawAllExtensions();
    update();
}

QPoint TRamais::FramePosition() const {
    if (const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget()))
        return frame->geometry().topLeft();
    return geometry().topLeft();
}

void TRamais::PressAt(int x, int y, Qt::MouseButton button) {
    selectedCell_ = -1;
    int code = -1;
    int cell = -1;
    if (!activeOnly_) {
        // In the grid the cell index is the code itself.
        cell = code = GridPressIndex(x, y, columnCount_);
        if (!IsExtensionCode(code)) return;
    } else {
        cell = ListPressIndex(x, y, columnCount_);
        const ActiveEntry* entry = cell < 0 ? nullptr : EntryAt(cell);
        if (!entry) return;
        code = entry->code;
    }
    const uint32_t state = StateOf(code);
    // A cell with no extension leaves nothing selected.
    if (state == 0) return;
    if (button == Qt::LeftButton) {
        selectedCell_ = cell;
        // State 21: a call the attendant can hand on, dragged onto the extension that takes it.
        if (!host_.NotAttendantStation() && state == 21) {
            host_.SetDragCursor(true);
            host_.SetTransferDragActive(true);
        }
    } else if (button == Qt::RightButton) {
        host_.SetDetailPopupPending(true);
        // The details appear 20 pixels right of and 70 below the pressed point, on screen.
        const QPoint screen = mapToGlobal(QPoint(x, y)) + QPoint(20, 70);
        host_.ShowCellDetails(host_.Config().SlotOfCode(code), screen);
    }
}

void TRamais::SendTransferTo(int target) {
    int code = target;
    if (activeOnly_) {
        const ActiveEntry* entry = target < 0 ? nullptr : EntryAt(target);
        if (!entry) return;
        code = entry->code;
    }
    // The grid's release can land beyond the last code: nothing there to transfer to.
    if (!IsExtensionCode(code) || StateOf(code) == 0) return;
    // The target's number followed by 'E', packed without renumbering.
    host_.SendToPabx(kCmdDial, host_.Config().PackDigits(NumberOf(code) + QLatin1Char('E'), false));
}

void TRamais::ReleaseAt(int x, int y) {
    if (host_.TransferDragActive() && !host_.NotAttendantStation()) {
        host_.SetDragCursor(false);
        // Released outside this window: the host gets this frame's top-left and the release point,
        // in top, left, y, x order, to find the window under it.
        if (x < 0 || x > width() || y < 0 || y > height()) {
            const QPoint frame = FramePosition();
            host_.OfferDrop(frame.y(), frame.x(), y, x);
        } else {
            SendTransferTo(activeOnly_ ? ListReleaseIndex(x, y, columnCount_)
                                       : GridReleaseIndex(x, y, columnCount_));
        }
        host_.SetTransferDragActive(false);
    }
    // Any details popup closes at every release, drag or not.
    host_.SetDetailPopupPending(false);
    host_.CloseCellDetails();
}

bool TRamais::DropOnRamais(int sourceTop, int sourceLeft, int y, int x) {
    const QPoint frame = FramePosition();
    // The release point moves from the source window's frame to this one's: source left 100, this
    // left 300 and x 250 give px 50.
    const int px = x + sourceLeft - frame.x();
    const int py = y + sourceTop - frame.y();
    // Strictly inside: a drop on the window's edge belongs to neither window.
    if (px <= 0 || px >= width() || py <= 0 || py >= height()) return false;
    SendTransferTo(activeOnly_ ? ListReleaseIndex(px, py, columnCount_)
                               : GridReleaseIndex(px, py, columnCount_));
    return true;
}

void TRamais::DoubleClick() {
    // No cell was pressed since the show, or the last press hit nothing.
    if (selectedCell_ == -1) return;
    int code = selectedCell_;
    if (activeOnly_) {
        const ActiveEntry* entry = EntryAt(selectedCell_);
        if (!entry) return;
        code = entry->code;
    }
    const QString digits =
        DoubleClickDigits(host_.Config(), StateOf(code), NumberOf(code), host_.NotAttendantStation());
    // An empty digit string means the state has no double-click action.
    if (!digits.isEmpty()) host_.SendToPabx(kCmdDial, host_.Config().PackDigits(digits, false));
}

void TRamais::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // White first, for any part of the widget beyond the 800 by 600 image.
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, image_);
}

void TRamais::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RepaintRamais();
}

void TRamais::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    selectedCell_ = -1;
    RepaintRamais();
}

void TRamais::closeEvent(QCloseEvent* event) {
    activeEntries_.clear();
    host_.ExtensionsWindowClosed();
    QWidget::closeEvent(event);
}

void TRamais::mousePressEvent(QMouseEvent* event) {
    PressAt(event->position().toPoint().x(), event->position().toPoint().y(), event->button());
}

void TRamais::mouseReleaseEvent(QMouseEvent* event) {
    ReleaseAt(event->position().toPoint().x(), event->position().toPoint().y());
}

void TRamais::mouseDoubleClickEvent(QMouseEvent*) {
    DoubleClick();
}

} // namespace rudavi
