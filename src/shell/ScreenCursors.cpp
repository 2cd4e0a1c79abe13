#include "shell/ScreenCursors.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QVariant>

#include <map>

namespace rudavi {

namespace {

QByteArray PropertyName(int number) {
    return "rudavi.screenCursor." + QByteArray::number(number);
}

// The cursors installed to be drawn when first asked for, not drawn yet.
std::map<int, std::function<QCursor()>>& CursorMakers() {
    static std::map<int, std::function<QCursor()>> makers;
    return makers;
}

bool HasDrawnCursor(int number) {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->property(PropertyName(number).constData()).canConvert<QCursor>();
}

} // namespace

void InstallScreenCursor(int number, const QCursor& cursor) {
    CursorMakers().erase(number);
    // Kept on the application object so that the cursor's picture goes before the window system does.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(PropertyName(number).constData(), QVariant::fromValue(cursor));
}

void InstallScreenCursor(int number, std::function<QCursor()> make) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    app->setProperty(PropertyName(number).constData(), QVariant());
    CursorMakers()[number] = std::move(make);
}

bool HasScreenCursor(int number) {
    return HasDrawnCursor(number) || (QCoreApplication::instance() && CursorMakers().count(number) != 0);
}

QCursor ScreenCursor(int number) {
    if (!HasDrawnCursor(number)) {
        auto maker = CursorMakers().find(number);
        if (maker == CursorMakers().end() || !QCoreApplication::instance()) return QCursor(Qt::ArrowCursor);
        const std::function<QCursor()> make = std::move(maker->second);
        InstallScreenCursor(number, make());
    }
    return QCoreApplication::instance()->property(PropertyName(number).constData()).value<QCursor>();
}

QCursor MakeDragCursor() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The arrow, black with a white rim, its tip at (1, 1).
    const QPolygonF arrow{QPointF(1, 1),   QPointF(1, 17), QPointF(5, 13), QPointF(8, 20),
                          QPointF(11, 19), QPointF(8, 12), QPointF(13, 12)};
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    // The call it carries: a handset in a small box below and to the right.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14.5, 17.5, 15, 12));
    QPainterPath handset;
    handset.moveTo(17, 26);
    handset.cubicTo(17, 21, 20, 20, 27, 20);
    handset.lineTo(27, 22);
    handset.cubicTo(22, 22, 20, 23, 20, 26);
    handset.closeSubpath();
    p.setBrush(Qt::black);
    p.drawPath(handset);
    p.end();
    return QCursor(pixmap, 1, 1);
}

} // namespace rudavi
