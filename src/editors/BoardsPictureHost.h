// BoardsPictureHost: what the board picture (TAllPlacas) needs of the main window besides the
// EditorContext - the monitoring cells' painter (their icons, the fixed-pitch text and the exact-colour
// flood fill, so that the picture's frames look like the console's cells), the cell colours of the
// settings, the console keys, and the end of a drag begun in a monitoring window. The main window
// implements it over the console's cell painter; the tests with a painter of their own. Called on the
// user-interface thread, also from inside the byte-receive path (a redraw after command 71): nothing
// here opens a modal box.
#pragma once

#include <QString>

#include <cstdint>

class QImage;

namespace rudavi {

class BoardsPictureHost {
public:
    virtual ~BoardsPictureHost() = default;

    // Icon `index` of the monitoring icons at (x, y).
    virtual void DrawIcon(QImage& image, int index, int x, int y) = 0;
    // The fixed-pitch 8-point text at (x, y) in `rgb` (red in the low byte), clipped to the size given.
    virtual void DrawText(QImage& image, const QString& text, int x, int y, uint32_t rgb, int clipWidth,
                          int clipHeight) = 0;
    // Fills the area around (x, y) that has exactly the colour of that pixel.
    virtual void FloodFill(QImage& image, int x, int y, uint32_t rgb) = 0;
    // Entry `entry` of the "Cores" colour table, red in the low byte.
    virtual uint32_t CellColour(int entry) = 0;
    // A key pressed while the picture has the focus goes to the console's keys.
    virtual void ConsoleKeyPress(int key, const QString& text) = 0;
    // A mouse button released over the picture ends a drag begun in a monitoring window and closes the
    // cell detail popup.
    virtual void EndDrag() = 0;
    // The picture is closing: the main window forgets it at once (the window then frees itself).
    virtual void PictureClosed() = 0;
};

} // namespace rudavi
