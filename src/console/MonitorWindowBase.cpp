/*
 * Gives each monitoring window a fixed 800 x 600 picture and its icon set, and turns Qt events
 * into the window's own hooks: a paint copies the picture, a close tells the host, and mouse
 * events go to the subclass's press, release and double-click handlers.
 */
#include "console/MonitorWindowBase.h"

#include "console/CellPainter.h"
#include "console/MonitorWindowHost.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

namespace rudavi {

namespace {
// The picture is a fixed canvas, larger than the window ever shows: the window only clips it.
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
} // namespace

MonitorWindowBase::MonitorWindowBase(MonitorWindowHost& host, const QString& name, QWidget* parent)
    : QWidget(parent), host_(host),
      image_(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied), icons_(MakeCellIcons()) {
    setObjectName(name);
    // The paint event covers the whole rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(Qt::white);
}

MonitorWindowBase::~MonitorWindowBase() = default;

QPoint MonitorWindowBase::FramePosition() const {
    // Inside an MDI subwindow, this is the frame's place in the MDI area; otherwise it is the
    // widget's own place.
    if (const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget()))
        return frame->geometry().topLeft();
    return geometry().topLeft();
}

void MonitorWindowBase::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The fill first whitens any widget area beyond the 800 x 600 picture.
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, image_);
}

void MonitorWindowBase::closeEvent(QCloseEvent* event) {
    host_.MonitorWindowClosed(this);
    QWidget::closeEvent(event);
}

void MonitorWindowBase::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The picture is drawn at (0, 0), so widget coordinates serve as picture coordinates.
    PressAt(at.x(), at.y(), event->button());
}

void MonitorWindowBase::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    ReleaseAt(at.x(), at.y());
}

void MonitorWindowBase::mouseDoubleClickEvent(QMouseEvent*) {
    // No position is passed; the subclass works from its own state.
    DoubleClick();
}

} // namespace rudavi
