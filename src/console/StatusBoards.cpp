/*
 * Implements the monitoring boards that draw status cells in a grid. A common base keeps an
 * off-screen picture and a per-place record of what each cell shows, so redraws write only the
 * places whose state, text or colours changed. The bundles window lists the trunk groups and dials
 * a bundle on double-click. The trunks-per-bundle board and the hunt-group board each hold a
 * member array loaded from the configuration and tables, stay frozen until their first show, and
 * hand presses, releases and drops to the host for cell details, transfer drags and dial commands.
 * Cell places follow a column count derived from the window width.
 */
#include "console/StatusBoards.h"

#include "config/PabxConfig.h"
#include "console/CellPainter.h"
#include "console/MonitorWindowHost.h"
#include "link/PabxCommands.h"
#include "link/StateTables.h"

#include <QPainter>
#include <algorithm>

namespace rudavi {

using namespace MonitorGrid;

namespace {
constexpr int kBundlesCaption = 4;
constexpr int kBundleBoardCaption = 5;
constexpr int kGroupBoardCaption = 6;

// A board's cell in the attention look (an absent trunk) or idle takes no click.
bool Clickable(uint32_t state) {
    return state != 0 && state != kStateEmptyPlace;
}
} // namespace

// ---- BoardWindow

BoardWindow::BoardWindow(MonitorWindowHost& host, const QString& name, QWidget* parent)
    : MonitorWindowBase(host, name, parent) {}

BoardWindow::~BoardWindow() = default;

// Forgets every shown cell as well, so the next DrawCellAt of each place draws it again.
void BoardWindow::ClearPicture() {
    image_.fill(Qt::white);
    shown_.clear();
    ++pictureWrites_;
    update();
}

// A resize that keeps the same number of cells per row returns false with nothing drawn; a new
// count moves every place, so the picture is cleared and each cell is drawn at its new place.
bool BoardWindow::Relayout() {
    const int n = RowCellCount(width());
    if (n == columnCount_) return false;
    ClearPicture();
    columnCount_ = n;
    DrawAllCells();
    return true;
}

void BoardWindow::Redraw() {
    // When Relayout has already drawn everything, the full draw is not repeated.
    if (!Relayout()) DrawAllCells();
}

void BoardWindow::DrawCellAt(int position, uint32_t state, const QString& text) {
    if (position < 0) return;
    const std::array<uint32_t, 24> cores = host_.Cores();
    // When the host's colour set has changed, each drawn cell is marked stale, so the skip test
    // below redraws it even with the same state and text.
    if (cores != shownCores_) {
        for (ShownCell& cell : shown_) cell.oldColours = !cell.white;
        shownCores_ = cores;
    }
    // The record grows on demand; places never drawn read as white.
    if (size_t(position) >= shown_.size()) shown_.resize(size_t(position) + 1);
    ShownCell& shown = shown_[size_t(position)];
    // Skipped only when the place already shows this state and text in the current colours.
    if (!shown.white && !shown.oldColours && shown.state == state && shown.text == text) return;
    // A cell's base is opaque over the whole cell: drawn over the old look it gives the same pixels
    // as on a cleared picture.
    const MonitorCell::CellPlace place = RowPlace(position, columnCount_);
    CellPainter painter(image_, icons_);
    DrawMonitorCell(painter, state, text, place.x, place.y, cores);
    shown = ShownCell{.white = false, .oldColours = false, .state = state, .text = text};
    // cellsDrawn_ counts real cell draws, while pictureWrites_ counts every change to the picture,
    // clears and wipes included.
    ++cellsDrawn_;
    ++pictureWrites_;
    update(place.x, place.y, MonitorCell::kCellWidth, MonitorCell::kCellHeight);
}

void BoardWindow::ClearCellAt(int position) {
    // A place never drawn, or already white, needs no work.
    if (position < 0 || size_t(position) >= shown_.size()) return;
    ShownCell& shown = shown_[size_t(position)];
    if (shown.white) return;
    const MonitorCell::CellPlace place = RowPlace(position, columnCount_);
    const QRect cell(place.x, place.y, MonitorCell::kCellWidth, MonitorCell::kCellHeight);
    QPainter(&image_).fillRect(cell, Qt::white);
    shown = ShownCell{};
    ++pictureWrites_;
    update(cell);
}

// Moves a point given in the source window into this window's coordinates: a source frame at x
// 100, a point at 50 and this frame at 120 give x 30.
bool BoardWindow::TranslateDrop(int sourceTop, int sourceLeft, int& y, int& x) const {
    const QPoint frame = FramePosition();
    x = x + sourceLeft - frame.x();
    y = y + sourceTop - frame.y();
    // Strictly inside: a drop on the window's edge belongs to neither window.
    return x > 0 && x < width() && y > 0 && y < height();
}

void BoardWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void BoardWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // For a frozen board, the DrawAllCells inside Relayout draws nothing, so the draw below is the
    // first.
    Relayout();
    if (frozen_) {
        // The first show has given the board its size: it draws from now on.
        frozen_ = false;
        DrawAllCells();
    }
}

// ---- TFeixes

TFeixes::TFeixes(MonitorWindowHost& host, QWidget* parent)
    : BoardWindow(host, QStringLiteral("Feixes"), parent) {
    setWindowTitle(host_.StatusCaption(kBundlesCaption));
}

int TFeixes::BundleCount() const {
    // A configured count above the table size gives kTrunkGroups, and a negative count gives no
    // bundles.
    return std::clamp(host_.Config().TrunkGroupCount(), 0, StateTables::kTrunkGroups);
}

uint32_t TFeixes::StateOf(int p) const {
    // Places past the bundle count read as idle (0).
    return p >= 0 && p < BundleCount() ? host_.Tables().TrunkGroupIcon[size_t(p)] : 0;
}

void TFeixes::DrawAllCells() {
    for (int p = 0; p < BundleCount(); ++p) DrawCellAt(p, StateOf(p), BundleText(p));
}

void TFeixes::PressAt(int x, int y, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    // A press on an idle bundle, or outside the cells, leaves nothing selected, so a double-click
    // then does nothing.
    selectedCell_ = -1;
    const int p = PressIndex(x, y, columnCount_);
    if (StateOf(p) != 0) selectedCell_ = p;
}

void TFeixes::ReleaseAt(int, int) {
    // No call is dragged out of a bundle: a drag that ends here ends without a drop.
    if (host_.TransferDragActive()) {
        host_.TransferDragActive() = false;
        host_.SetDragCursor(false);
    }
    // Any release also cancels a pending detail popup and closes an open one.
    host_.DetailPopupPending() = false;
    host_.CloseCellDetails();
}

void TFeixes::DoubleClick() {
    if (selectedCell_ == -1 || StateOf(selectedCell_) == 0) return;
    host_.SendToPabx(kCmdDial, host_.Config().PackDigits(BundleDialDigits(selectedCell_), true));
}

// ---- TTpF

TTpF::TTpF(MonitorWindowHost& host, QWidget* parent) : BoardWindow(host, QStringLiteral("TpF"), parent) {
    // Every place starts empty, and the board is frozen until its first show gives it a size.
    boardTrunks_.fill(kEmptyPlace);
    frozen_ = true;
}

uint32_t TTpF::TrunkState(int t) const {
    // Trunks beyond the configured count or the table size read as idle.
    const int trunks = std::min(host_.Config().TrunkCount(), StateTables::kTrunks);
    return t >= 0 && t < trunks ? host_.Tables().TrunkStateTable[size_t(t)] : 0;
}

int TTpF::TrunkAt(int p) const {
    if (p < 0 || p >= kBundleBoardPlaces || boardTrunks_[size_t(p)] == kEmptyPlace) return -1;
    return boardTrunks_[size_t(p)];
}

void TTpF::LoadAndDrawBoard(int bundle) {
    // No clear first: the full draw wipes or draws again every place whose look changed and leaves
    // the rest, which is the picture a clear and a full draw would give. The members come before the
    // relayout, so that a new width draws them once.
    boardNumber_ = bundle;
    // BundleMembers gives the trunk at each place, with kEmptyPlace for unused places.
    boardTrunks_ = BundleMembers(host_.Config(), bundle);
    Relayout();
    setWindowTitle(host_.StatusCaption(kBundleBoardCaption) + QLatin1Char(' ') + QString::number(bundle));
    DrawAllCells();
}

void TTpF::DrawAllCells() {
    if (frozen_) return;
    for (int p = 0; p < kBundleBoardPlaces; ++p) {
        const int t = TrunkAt(p);
        // An empty place is cleared, so the cell of a trunk that left is erased.
        if (t >= 0)
            DrawCellAt(p, BundleBoardState(TrunkState(t)), TrunkText(t));
        else
            ClearCellAt(p);
    }
}

void TTpF::DrawCell(int t) {
    // The trunk's place is searched among the first min(trunk count, places) entries; a trunk not
    // on this board changes nothing.
    const int p = PlaceOf(boardTrunks_, t, std::min(host_.Config().TrunkCount(), kBundleBoardPlaces));
    if (p < 0 || frozen_) return;
    DrawCellAt(p, BundleBoardState(TrunkState(t)), TrunkText(t));
}

void TTpF::PressAt(int x, int y, Qt::MouseButton button) {
    selectedCell_ = -1;
    const int p = PressIndex(x, y, columnCount_);
    const int t = TrunkAt(p);
    // An idle or absent trunk takes no press: nothing is selected, and no drag or popup starts.
    if (t < 0 || !Clickable(TrunkState(t))) return;
    if (button == Qt::LeftButton) {
        selectedCell_ = p;
        // Only a trunk in the this-attendant state can be dragged for transfer, and only from an
        // attendant station.
        if (TrunkState(t) == kTrunkStateThisAttendant && !host_.NotAttendantStation()) {
            host_.SetDragCursor(true);
            host_.TransferDragActive() = true;
        }
    } else if (button == Qt::RightButton) {
        host_.DetailPopupPending() = true;
        // Trunk detail slots follow the extension slots: with 64 extensions, trunk 3 asks for slot
        // 67.
        host_.ShowCellDetails(host_.Config().ExtensionCount() + t,
                              mapToGlobal(QPoint(x, y)) + QPoint(20, 70));
    }
}

void TTpF::ReleaseAt(int x, int y) {
    if (host_.TransferDragActive()) {
        host_.SetDragCursor(false);
        // As in the trunks window: only another window takes the call.
        if (Outside(x, y)) {
            const QPoint frame = FramePosition();
            host_.OfferDrop(nullptr, false, frame.y(), frame.x(), y, x);
        }
        host_.TransferDragActive() = false;
    }
    host_.DetailPopupPending() = false;
    host_.CloseCellDetails();
}

void TTpF::DoubleClick() {
    const int t = TrunkAt(selectedCell_);
    if (t < 0) return;
    const QString digits = TrunkDialDigits(host_.Config(), TrunkState(t), t);
    // Nothing is sent when the trunk's state gives no digits.
    if (!digits.isEmpty()) host_.SendToPabx(kCmdDial, host_.Config().PackDigits(digits, false));
}

// ---- TRpG

TRpG::TRpG(MonitorWindowHost& host, QWidget* parent) : BoardWindow(host, QStringLiteral("RpG"), parent) {
    boardMembers_.fill(kEmptyPlace);
    frozen_ = true;
}

uint32_t TRpG::CodeState(int code) const {
    // Codes outside the extension range read as idle.
    return MonitorCell::IsExtensionCode(code) ? host_.Tables().ExtensionStateTable[size_t(code)].state : 0;
}

int TRpG::MemberAt(int p) const {
    if (p < 0 || p >= kGroupBoardPlaces || boardMembers_[size_t(p)] == kEmptyPlace) return -1;
    return boardMembers_[size_t(p)];
}

void TRpG::LoadAndDrawBoard(int group) {
    // As for a bundle board: every status list reloads the open group boards, and only the places
    // whose member, number, state or colours changed are written again.
    boardNumber_ = group;
    boardMembers_ = GroupMembers(host_.Config(), host_.Tables(), group);
    Relayout();
    setWindowTitle(host_.StatusCaption(kGroupBoardCaption) + QLatin1Char(' ') + QString::number(group));
    DrawAllCells();
}

void TRpG::DrawAllCells() {
    if (frozen_) return;
    for (int p = 0; p < kGroupBoardPlaces; ++p) {
        const int code = MemberAt(p);
        if (code >= 0)
            DrawCellAt(p, CodeState(code), MonitorCell::CellNumberText(host_.Config(), code));
        else
            ClearCellAt(p);
    }
}

void TRpG::DrawCell(int code) {
    const int p = PlaceOf(boardMembers_, code);
    if (p < 0) return;
    if (!MonitorCell::IsBusyState(CodeState(code))) {
        // Gone idle: it leaves the board and the later members move up.
        RemoveMember(boardMembers_, code);
        // The full redraw moves the later members up one place and clears the place left empty at
        // the end.
        DrawAllCells();
        return;
    }
    // A frozen board records the member change but draws nothing.
    if (!frozen_) DrawCellAt(p, CodeState(code), MonitorCell::CellNumberText(host_.Config(), code));
}

void TRpG::PressAt(int x, int y, Qt::MouseButton button) {
    selectedCell_ = -1;
    const int p = PressIndex(x, y, columnCount_);
    const int code = MemberAt(p);
    if (code < 0 || !Clickable(CodeState(code))) return;
    if (button == Qt::LeftButton) {
        selectedCell_ = p;
        // Only a queued extension can be dragged for transfer.
        if (CodeState(code) == kExtStateQueued && !host_.NotAttendantStation()) {
            host_.SetDragCursor(true);
            host_.TransferDragActive() = true;
        }
    } else if (button == Qt::RightButton && !host_.NotAttendantStation()) {
        host_.DetailPopupPending() = true;
        host_.ShowCellDetails(host_.Config().SlotOfCode(code), mapToGlobal(QPoint(x, y)) + QPoint(20, 70));
    }
}

void TRpG::ReleaseAt(int x, int y) {
    if (host_.TransferDragActive() && !host_.NotAttendantStation()) {
        host_.SetDragCursor(false);
        if (Outside(x, y)) {
            const QPoint frame = FramePosition();
            host_.OfferDrop(this, true, frame.y(), frame.x(), y, x);
        } else {
            // A drag released over a clickable member of this board dials that member's number
            // followed by 'E'.
            const int code = MemberAt(ReleaseIndex(x, y, columnCount_));
            if (code >= 0 && Clickable(CodeState(code))) {
                const QString number = MonitorCell::CellNumberText(host_.Config(), code);
                host_.SendToPabx(kCmdDial, host_.Config().PackDigits(number + QLatin1Char('E'), false));
            }
        }
        host_.TransferDragActive() = false;
    }
    host_.DetailPopupPending() = false;
    host_.CloseCellDetails();
}

bool TRpG::DropCall(int sourceTop, int sourceLeft, int y, int x) {
    // A drop that falls outside this window's interior is refused; inside, it acts as a release at
    // the translated point.
    if (!TranslateDrop(sourceTop, sourceLeft, y, x)) return false;
    ReleaseAt(x, y);
    return true;
}

void TRpG::DoubleClick() {
    const int code = MemberAt(selectedCell_);
    if (code < 0) return;
    const PabxConfig& config = host_.Config();
    const uint32_t state = CodeState(code);
    const QString number = MonitorCell::CellNumberText(config, code);
    // State 3 dials 7 + the number from any station here; the extensions window asks for an attendant.
    const QString digits =
        state == 3 ? config.RenumberFirstDigit(QStringLiteral("7")) + number
                   : MonitorCell::DoubleClickDigits(config, state, number, host_.NotAttendantStation());
    // Nothing is sent when the state gives no digits.
    if (!digits.isEmpty()) host_.SendToPabx(kCmdDial, config.PackDigits(digits, false));
}

} // namespace rudavi
