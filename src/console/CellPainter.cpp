#include "console/CellPainter.h"

#include "console/MonitorCell.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPolygon>

#include <cstring>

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

// Every cell's text has the same font: resolved once, not at each of the hundreds of cells a status
// list redraws. Kept to the end of the process (never destroyed after the application object).
const QFont& CellFont() {
    static const QFont* const font = [] {
        auto* f = new QFont(QStringLiteral("Liberation Mono"));
        f->setStyleHint(QFont::TypeWriter, QFont::NoAntialias);
        f->setPointSize(8);
        return f;
    }();
    return *font;
}

std::vector<QImage> DrawCellIcons() {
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

// The pictures of the grid cells drawn so far, by what decides every pixel of one: the icons drawn
// (by their cache keys, which an icon changed in place no longer has), the two colours, the text and
// where it starts in the cell, and the overlay. A status list redraws the same few hundred cells again
// and again, in the extensions and trunks windows and on the boards; a kept cell is copied in, where
// drawing it anew lays out and renders its text and floods its inside.
struct CellKey {
    qint64 base = 0;
    qint64 inUse = 0;
    qint64 overlay = 0;
    uint32_t fill = 0;
    uint32_t textRgb = 0;
    int textDx = 0;
    int textDy = 0;
    QString text;
    bool operator==(const CellKey&) const = default;
};

size_t qHash(const CellKey& key, size_t seed) {
    return qHashMulti(seed, key.base, key.inUse, key.overlay, key.fill, key.textRgb, key.textDx, key.textDy,
                      key.text);
}

// At most this many cells (3 kB each) are kept; past it the whole set starts again. A null picture
// marks a cell whose text reaches out of it, which is always drawn in place.
constexpr qsizetype kMaxKeptCells = 512;
// Room around the cell on the picture a kept cell is drawn on, where a text that leaves the cell shows.
constexpr int kKeepMargin = 8;

QHash<CellKey, QImage>& KeptCells() {
    static auto* const cells = new QHash<CellKey, QImage>();
    return *cells;
}

qint64 IconKey(const std::vector<QImage>& icons, int index) {
    return index >= 0 && index < int(icons.size()) ? icons[size_t(index)].cacheKey() : 0;
}

// The cell drawn alone on a clear picture with room around it: its picture when nothing was drawn
// outside the cell, else a null picture.
QImage KeepCell(const std::vector<QImage>& icons, uint32_t state, const QString& text,
                const std::array<uint32_t, 24>& cores, const CellKey& key) {
    const QSize room(kCellWidth + 2 * kKeepMargin, kCellHeight + 2 * kKeepMargin);
    // The text's line as laid out must lie well inside the room, so that what it draws outside the
    // cell lands on the room and is seen there.
    const QRect line = QFontMetrics(CellFont())
                           .boundingRect(QRect(kKeepMargin + key.textDx, kKeepMargin + key.textDy, 800, 20),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    if (!QRect(QPoint(2, 2), room - QSize(4, 4)).contains(line)) return {};
    QImage picture(room, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    CellPainter painter(picture, icons);
    DrawMonitorCellInPlace(painter, state, text, kKeepMargin, kKeepMargin, cores);
    const QRect cell(kKeepMargin, kKeepMargin, kCellWidth, kCellHeight);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (row[x] != 0 && !cell.contains(x, y)) return {};
    }
    return picture.copy(cell);
}

} // namespace

std::vector<QImage> MakeCellIcons() {
    // One set for the whole program, shared by every window's copy (and so one cache key per icon).
    static const std::vector<QImage>* const icons = new std::vector<QImage>(DrawCellIcons());
    return *icons;
}

void CellPainter::DrawIcon(int index, int x, int y) {
    if (index < 0 || index >= int(icons_.size())) return;
    QPainter p(&image_);
    p.drawImage(x, y, icons_[size_t(index)]);
}

void CellPainter::DrawText(const QString& text, int x, int y, uint32_t rgb, int clipWidth, int clipHeight) {
    QPainter p(&image_);
    p.setFont(CellFont());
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

void DrawMonitorCellInPlace(CellPainter& painter, uint32_t state, const QString& text, int x, int y,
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

void DrawMonitorCell(CellPainter& painter, uint32_t state, const QString& text, int x, int y,
                     const std::array<uint32_t, 24>& cores) {
    // A cell is opaque over the whole of its place and gives the same pixels wherever it stands, so a
    // kept picture of it is copied in. Only on the windows' own picture format, and only where the cell
    // lies wholly on the picture; anything else is drawn in place.
    QImage& image = painter.Image();
    const CellLook look = GridCellLook(state);
    const QRect place(x, y, kCellWidth, kCellHeight);
    if (!look.inUse || image.format() != QImage::Format_ARGB32_Premultiplied ||
        !image.rect().contains(place)) {
        DrawMonitorCellInPlace(painter, state, text, x, y, cores);
        return;
    }
    const std::vector<QImage>& icons = painter.Icons();
    const CellKey key{.base = IconKey(icons, kIconBase),
                      .inUse = IconKey(icons, kIconInUse),
                      .overlay = IconKey(icons, look.overlayIcon),
                      .fill = QRgb(StateFillRgb(state, cores)) | 0xFF000000u,
                      .textRgb = TextRgb(cores),
                      .textDx = CellTextX(text, x) - x,
                      .textDy = CellTextY(y) - y,
                      .text = text};
    QHash<CellKey, QImage>& kept = KeptCells();
    auto it = kept.constFind(key);
    if (it == kept.constEnd()) {
        if (kept.size() >= kMaxKeptCells) kept.clear();
        it = kept.insert(key, KeepCell(icons, state, text, cores, key));
    }
    if (it->isNull()) {
        DrawMonitorCellInPlace(painter, state, text, x, y, cores);
        return;
    }
    for (int row = 0; row < kCellHeight; ++row)
        std::memcpy(reinterpret_cast<QRgb*>(image.scanLine(y + row)) + x, it->constScanLine(row),
                    sizeof(QRgb) * kCellWidth);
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
