#include "shell/FlashLogIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace rudavi {

namespace {

// All icons are drawn on a 16-unit grid and scaled to the size asked for.
void DrawProgress(QPainter& p) {
    // A step forward: a green disc with a white arrow pointing right.
    p.setPen(QPen(QColor(0x1B, 0x5E, 0x20), 1));
    p.setBrush(QColor(0x43, 0xA0, 0x47));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF{QPointF(4, 6.5), QPointF(8, 6.5), QPointF(8, 4), QPointF(12, 8), QPointF(8, 12),
                            QPointF(8, 9.5), QPointF(4, 9.5)});
}

void DrawWarning(QPainter& p) {
    // A yellow triangle with a dark exclamation mark.
    p.setPen(QPen(QColor(0x8A, 0x60, 0x00), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xFF, 0xC8, 0x1E));
    p.drawPolygon(QPolygonF{QPointF(8, 1.5), QPointF(14.8, 14.3), QPointF(1.2, 14.3)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x24, 0x00));
    p.drawRect(QRectF(7.1, 5.5, 1.8, 5));
    p.drawEllipse(QRectF(7.05, 11.3, 1.9, 1.9));
}

void DrawError(QPainter& p) {
    // A red disc with a white cross.
    p.setPen(QPen(QColor(0x8E, 0x10, 0x10), 1));
    p.setBrush(QColor(0xE0, 0x30, 0x2A));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

} // namespace

QPixmap FlashLogIcon(int icon, int size) {
    if (icon < 1 || icon > 3 || size <= 0) return QPixmap();
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    switch (icon) {
    case 1:
        DrawProgress(p);
        break;
    case 2:
        DrawWarning(p);
        break;
    default:
        DrawError(p);
        break;
    }
    return picture;
}

} // namespace rudavi
