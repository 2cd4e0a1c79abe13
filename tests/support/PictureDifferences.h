// Where two pictures of a window differ: the pixels that are not the same, and which of a window's
// cells hold them, so that a test names every cell a change may touch and sees any other it touched
// by mistake.
#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace rudavi::test {

// The pixels of `area` (the whole picture when empty) that differ; pictures of different sizes or
// formats differ everywhere.
inline int DifferingPixels(const QImage& a, const QImage& b, QRect area = {}) {
    if (a.size() != b.size() || a.format() != b.format()) return a.width() * a.height();
    area = area.isEmpty() ? a.rect() : area.intersected(a.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The indexes of the cells whose pixels differ.
inline std::vector<int> DifferingCells(const QImage& a, const QImage& b, const std::vector<QRect>& cells) {
    std::vector<int> out;
    for (size_t i = 0; i < cells.size(); ++i)
        if (!cells[i].intersected(a.rect()).isEmpty() && DifferingPixels(a, b, cells[i]) > 0)
            out.push_back(int(i));
    return out;
}

} // namespace rudavi::test
