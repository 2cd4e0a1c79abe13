#include "shell/TrayPictures.h"

#include "link/StateTables.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <optional>
#include <utility>

namespace rudavi {

namespace {

// All pictures are drawn on a 16-unit grid and scaled to the size asked for.
void DrawProgram(QPainter& p) {
    // The exchange: a cabinet with two rows of line lamps.
    p.setPen(QPen(QColor(0x1F, 0x3A, 0x5F), 1));
    p.setBrush(QColor(0x3C, 0x6E, 0xA8));
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0xC2, 0x18));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) p.drawEllipse(QRectF(3.5 + col * 2.6, 5 + row * 4, 1.8, 1.8));
}

void DrawCall(QPainter& p) {
    // A handset with ringing waves.
    QPainterPath handset;
    handset.moveTo(2, 11);
    handset.cubicTo(2, 5, 6, 3, 12, 3);
    handset.lineTo(14, 6);
    handset.lineTo(11, 7);
    handset.cubicTo(8, 7, 6, 8, 6, 10);
    handset.lineTo(5, 13);
    handset.closeSubpath();
    p.setPen(QPen(QColor(0x14, 0x50, 0x14), 0.8));
    p.setBrush(QColor(0x2E, 0x9E, 0x3E));
    p.drawPath(handset);
    p.setPen(QPen(QColor(0xD0, 0x30, 0x20), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(8, 8, 5, 5), -60 * 16, 120 * 16);
    p.drawArc(QRectF(7, 7, 8, 8), -60 * 16, 120 * 16);
}

void DrawMessages(QPainter& p) {
    // An envelope.
    p.setPen(QPen(QColor(0x60, 0x48, 0x10), 1));
    p.setBrush(QColor(0xFF, 0xF4, 0xC8));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)});
}

void DrawPost(QPainter& p) {
    // A printed report: a sheet with lines of text.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    p.setPen(QPen(QColor(0x20, 0x50, 0xA0), 1));
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(5, 4.5 + line * 2.5), QPointF(11, 4.5 + line * 2.5));
}

// Stands for the icon `draw` makes, which it makes on the first question about its pictures; every
// question is then that icon's.
class DrawnIconEngine final : public QIconEngine {
public:
    explicit DrawnIconEngine(std::function<QIcon()> draw) : draw_(std::move(draw)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Icon().pixmap(size / scale, scale, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        Icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        Icon().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Asked by whoever merely takes the icon (a window setting it as its own): the pictures are ours and
    // never empty, so the question draws nothing.
    bool isNull() override { return icon_ ? icon_->isNull() : false; }
    QString key() const override { return QStringLiteral("DrawnWhenShown"); }
    QIconEngine* clone() const override {
        auto* copy = new DrawnIconEngine(draw_);
        copy->icon_ = icon_;
        return copy;
    }

private:
    QIcon& Icon() {
        if (!icon_) icon_ = draw_();
        return *icon_;
    }

    std::function<QIcon()> draw_;
    std::optional<QIcon> icon_;
};

} // namespace

QPixmap TrayPicture(int index, int size) {
    void (*draw)(QPainter&) = nullptr;
    switch (index) {
    case kTrayPictureProgram:
        draw = DrawProgram;
        break;
    case kTrayPictureCall:
        draw = DrawCall;
        break;
    case kTrayIconMessages:
        draw = DrawMessages;
        break;
    case kTrayIconPost:
        draw = DrawPost;
        break;
    default:
        return {};
    }
    if (size <= 0) return {};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return pixmap;
}

// The pictures themselves are ours: a coloured disc per kind of state, with its number for the ones that
// have no colour of their own.
QPixmap LinkStateIconPixmap(int icon, const QColor& face) {
    QPixmap pixmap(24, 24);
    pixmap.fill(face);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect glyph(3, 4, 16, 16);
    QColor colour;
    switch (icon) {
    case kIconDayService:
        colour = QColor(0xF5, 0xC2, 0x18); // sun
        break;
    case kIconNightService:
        colour = QColor(0x1E, 0x2A, 0x78); // night sky
        break;
    case kIconExecutiveTrunk:
        colour = QColor(0x2E, 0x8B, 0x3E);
        break;
    default:
        colour = QColor(0x70, 0x70, 0x70);
        break;
    }
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawEllipse(glyph.adjusted(0, 0, -1, -1));
    if (icon != kIconDayService && icon != kIconNightService && icon != kIconExecutiveTrunk) {
        QFont font = painter.font();
        font.setPixelSize(8);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(glyph, Qt::AlignCenter, QString::number(icon));
    }
    return pixmap;
}

QIcon DrawnWhenShown(std::function<QPixmap()> draw) {
    return QIcon(new DrawnIconEngine([draw = std::move(draw)] { return QIcon(draw()); }));
}

QIcon ProgramIcon() {
    return QIcon(new DrawnIconEngine([] {
        QIcon icon;
        for (const int size : {16, 32, 48}) icon.addPixmap(TrayPicture(kTrayPictureProgram, size));
        return icon;
    }));
}

} // namespace rudavi
