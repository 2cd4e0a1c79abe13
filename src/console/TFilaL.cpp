#include "console/TFilaL.h"

#include "config/PabxConfig.h"
#include "console/CellPainter.h"
#include "console/MonitorGrid.h"
#include "console/MonitorWindowHost.h"
#include "link/StateTables.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

namespace rudavi {

using namespace MonitorGrid;

namespace {
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
// Command 33: answer the call waiting at the queue place that follows (one byte, 0..19).
constexpr uint8_t kTakeQueuedCall = 33;
constexpr int kQueueCaption = 3;
} // namespace

TFilaL::TFilaL(MonitorWindowHost& host, QWidget* parent)
    : QWidget(parent), host_(host), image_(kPictureWidth, kPictureHeight, QImage::Format_ARGB32),
      icons_(MakeCellIcons()) {
    setObjectName(QStringLiteral("FilaL"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(host_.StatusCaption(kQueueCaption));
    image_.fill(Qt::white);
}

TFilaL::~TFilaL() = default;

void TFilaL::RefreshQueue() {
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
    if (n == columnCount_) return false;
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
    selectedCell_ = -1;
    if (columnCount_ <= 0) return;
    const int i = QueuePressIndex(x, y, columnCount_);
    if (i >= 0 && i < kQueuePlaces) selectedCell_ = i;
}

void TFilaL::DoubleClick() {
    if (selectedCell_ == -1) return;
    host_.SendToPabx(kTakeQueuedCall, QByteArray(1, char(selectedCell_)));
}

void TFilaL::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, image_);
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

void TFilaL::closeEvent(QCloseEvent* event) {
    host_.MonitorWindowClosed(this);
    QWidget::closeEvent(event);
}

void TFilaL::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    PressAt(at.x(), at.y(), event->button());
}

void TFilaL::mouseDoubleClickEvent(QMouseEvent*) {
    DoubleClick();
}

} // namespace rudavi
