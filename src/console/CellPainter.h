// CellPainter: draws monitoring cells onto a picture - the frame pictures of the cells' icon list, the
// number text in the fixed-pitch font, the background of the state flooded inside the frame, and the
// overlay of a few states. Made per cell drawn over the window's picture and the icon list, not kept.
// What a cell shows is decided by MonitorCell; the colours are the "Cores" values read at every paint.
// User-interface thread (QtGui).
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace rudavi {

// The fourteen 32 x 32 pictures of the cells, drawn by the program (MonitorCell::CellIcon gives their
// roles). Transparent where the cell below shows through. Every call gives copies of one set.
std::vector<QImage> MakeCellIcons();

class CellPainter {
public:
    CellPainter(QImage& image, const std::vector<QImage>& icons) : image_(image), icons_(icons) {}

    void DrawIcon(int index, int x, int y);
    // The fixed-pitch 8-point text, without smoothing so that a flood fill stops at its pixels.
    void DrawText(const QString& text, int x, int y, uint32_t rgb, int clipWidth = -1, int clipHeight = -1);
    // Fills the 4-connected area around (x, y) that has exactly the colour of that pixel.
    void FloodFill(int x, int y, uint32_t rgb);
    QImage& Image() { return image_; }
    const std::vector<QImage>& Icons() const { return icons_; }

private:
    QImage& image_;
    const std::vector<QImage>& icons_;
};

// One 32 x 23 grid cell at (x, y) for an extension, trunk, group or queue place in `state`. A cell in
// use is copied from a picture of it kept from its first drawing (the same pixels as drawing it anew).
void DrawMonitorCell(CellPainter& painter, uint32_t state, const QString& text, int x, int y,
                     const std::array<uint32_t, 24>& cores);
// The same cell drawn step by step on the picture: base, frame, flooded colour, text, overlay.
void DrawMonitorCellInPlace(CellPainter& painter, uint32_t state, const QString& text, int x, int y,
                            const std::array<uint32_t, 24>& cores);
// One 158 x 21 entry of the busy-extensions list at (x, y).
void DrawActiveEntry(CellPainter& painter, uint32_t state, const QString& name, int x, int y,
                     const std::array<uint32_t, 24>& cores);

} // namespace rudavi
