#include "console/CellPainter.h"

#include "console/MonitorCell.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

namespace rudavi {

using namespace MonitorCell;

namespace {

constexpr QRgb kFrameGrey = 0xFF808080;
constexpr QRgb kFrameDark = 0xFF404040;

// Premultiplied, as the windows' pictures are: the raster engine draws such a picture onto such a picture
// with its fast blend, where any other pair of formats goes through a conversion of every row. The icons
// are drawn without smoothing, so each pixel is either opaque or clear, and its values are the same in
// both forms.
QImage BlankIcon() {
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    return icon;
}

// A small sign in the right part of a cell: a disc, a bar pair, a triangle or a bell-like arc, each in
// its own colour so that the operator tells them apart without reading.
QImage SignIcon(int kind, int left) {
    QImage icon = BlankIcon();
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    switch (kind) {
    case 0: // attention: a yellow diamond with a black outline
        p.setBrush(QColor(255, 255, 0));
        p.drawPolygon(
            QPolygon({QPoint(left + 5, 2), QPoint(left + 9, 6), QPoint(left + 5, 10), QPoint(left + 1, 6)}));
        break;
    case 4: // held: two bars
        p.setBrush(QColor(0, 0, 0));
        p.drawRect(left + 1, 2, 2, 7);
        p.drawRect(left + 5, 2, 2, 7);
        break;
    case 5: // intrusion: a red triangle
        p.setBrush(QColor(220, 0, 0));
        p.drawPolygon(QPolygon({QPoint(left + 1, 2), QPoint(left + 9, 6), QPoint(left + 1, 10)}));
        break;
    case 6: // ringing: a yellow disc
        p.setBrush(QColor(255, 220, 0));
        p.drawEllipse(left + 1, 2, 8, 8);
        break;
    case 7: // parked: a white square with a dot
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(left + 1, 2, 8, 8);
        p.setBrush(QColor(0, 0, 0));
        p.drawRect(left + 4, 5, 2, 2);
        break;
    default:
        break;
    }
    return icon;
}

} // namespace

std::vector<QImage> MakeCellIcons() {
    std::vector<QImage> icons(kIconCount, BlankIcon());
    // The base of every cell: white inside a grey frame, opaque over the whole cell so that it wipes
    // the cell's previous look.
    {
        QImage& icon = icons[kIconBase];
        QPainter p(&icon);
        p.fillRect(0, 0, kCellWidth, kCellHeight, QColor(255, 255, 255));
        p.setPen(QColor::fromRgb(kFrameGrey));
        p.drawRect(0, 0, kCellWidth - 1, kCellHeight - 1);
    }
    // A cell in use: a dark frame, transparent inside for the state's colour to flood.
    {
        QImage& icon = icons[kIconInUse];
        QPainter p(&icon);
        p.setPen(QColor::fromRgb(kFrameDark));
        p.drawRect(0, 0, kCellWidth - 1, kCellHeight - 1);
    }
    icons[kIconAttention] = SignIcon(0, 21);
    icons[kIconHeld] = SignIcon(4, 22);
    icons[kIconIntrusion] = SignIcon(5, 21);
    icons[kIconRinging] = SignIcon(6, 21);
    icons[kIconParked] = SignIcon(7, 21);
    // The list entry's ends: a dark bracket on the left, one on the right that holds the overlay.
    {
        QImage& icon = icons[kIconListLeft];
        QPainter p(&icon);
        p.setPen(QColor::fromRgb(kFrameDark));
        p.drawLine(0, 0, 0, kCellHeight - 2);
        p.drawLine(0, 0, 25, 0);
        p.drawLine(0, kCellHeight - 2, 25, kCellHeight - 2);
    }
    {
        QImage& icon = icons[kIconListRight];
        QPainter p(&icon);
        p.setPen(QColor::fromRgb(kFrameDark));
        p.drawLine(31, 0, 31, kCellHeight - 2);
        p.drawLine(4, 0, 31, 0);
        p.drawLine(4, kCellHeight - 2, 31, kCellHeight - 2);
    }
    icons[kIconListIntrusion] = SignIcon(5, 19);
    icons[kIconListRinging] = SignIcon(6, 19);
    icons[kIconListParked] = SignIcon(7, 19);
    return icons;
}

void CellPainter::DrawIcon(int index, int x, int y) {
    if (index < 0 || index >= int(icons_.size())) return;
    QPainter p(&image_);
    p.drawImage(x, y, icons_[size_t(index)]);
}

void CellPainter::DrawText(const QString& text, int x, int y, uint32_t rgb, int clipWidth, int clipHeight) {
    // Every cell's text has the same font: resolved once, not at each of the hundreds of cells a status
    // list redraws. Kept to the end of the process (never destroyed after the application object).
    static const QFont* const font = [] {
        auto* f = new QFont(QStringLiteral("Liberation Mono"));
        f->setStyleHint(QFont::TypeWriter, QFont::NoAntialias);
        f->setPointSize(8);
        return f;
    }();
    QPainter p(&image_);
    p.setFont(*font);
    p.setPen(QColor::fromRgb(rgb));
    if (clipWidth > 0) p.setClipRect(x - 4, y - 2, clipWidth, clipHeight);
    p.drawText(QRect(x, y, 800, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void CellPainter::FloodFill(int x, int y, uint32_t rgb) {
    if (!image_.rect().contains(x, y)) return;
    // Opaque pixels have one value in each of these formats.
    if (image_.format() != QImage::Format_ARGB32 && image_.format() != QImage::Format_RGB32 &&
        image_.format() != QImage::Format_ARGB32_Premultiplied)
        image_ = image_.convertToFormat(QImage::Format_ARGB32);
    const QRgb target = image_.pixel(x, y);
    const QRgb fill = QRgb(rgb) | 0xFF000000u;
    if (target == fill) return;
    // Span by span: each popped point fills its run along the row, and the rows above and below are
    // seeded once per run of matching pixels.
    std::vector<QPoint> stack{QPoint(x, y)};
    const int w = image_.width();
    const int h = image_.height();
    while (!stack.empty()) {
        const QPoint pt = stack.back();
        stack.pop_back();
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(pt.y()));
        if (row[pt.x()] != target) continue;
        int left = pt.x();
        while (left > 0 && row[left - 1] == target) --left;
        int right = pt.x();
        while (right + 1 < w && row[right + 1] == target) ++right;
        for (int i = left; i <= right; ++i) row[i] = fill;
        for (int ny : {pt.y() - 1, pt.y() + 1}) {
            if (ny < 0 || ny >= h) continue;
            const auto* next = reinterpret_cast<const QRgb*>(image_.constScanLine(ny));
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool match = next[i] == target;
                if (match && !inRun) stack.emplace_back(i, ny);
                inRun = match;
            }
        }
    }
}

void DrawMonitorCell(CellPainter& painter, uint32_t state, const QString& text, int x, int y,
                     const std::array<uint32_t, 24>& cores) {
    // The base wipes the cell; an idle cell is the base alone (its text would be covered by the base
    // drawn once more). A cell in use gets its frame, the state's colour flooded inside it, and then
    // the text over the colour, so that the fill does not stop at the glyphs and leave the inside of
    // "0", "6", "8" and "9" white.
    painter.DrawIcon(kIconBase, x, y);
    const CellLook look = GridCellLook(state);
    if (!look.inUse) return;
    painter.DrawIcon(kIconInUse, x, y);
    painter.FloodFill(x + 1, y + 1, StateFillRgb(state, cores));
    painter.DrawText(text, CellTextX(text, x), CellTextY(y), TextRgb(cores));
    painter.DrawIcon(look.overlayIcon, x, y);
}

void DrawActiveEntry(CellPainter& painter, uint32_t state, const QString& name, int x, int y,
                     const std::array<uint32_t, 24>& cores) {
    {
        QPainter p(&painter.Image());
        p.setPen(QColor(0, 0, 0));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(x, y, 157, 20); // (x, y) to (x + 158, y + 21), the far edges excluded
    }
    if (state == 0) return;
    painter.DrawIcon(kIconListLeft, x, y);
    painter.DrawIcon(kIconListRight, x + 126, y);
    {
        QPainter p(&painter.Image());
        p.setPen(QColor(0, 0, 0));
        p.drawLine(x + 25, y + 2, x + 129, y + 2);
        p.drawLine(x + 25, y + 18, x + 129, y + 18);
    }
    painter.FloodFill(x + 1, y + 1, StateFillRgb(state, cores));
    painter.DrawText(name, x + 5, y + 3, TextRgb(cores), 151, 16); // over the colour, as in the grid
    painter.DrawIcon(ListOverlayIcon(state), x + 126, y);
}

} // namespace rudavi
