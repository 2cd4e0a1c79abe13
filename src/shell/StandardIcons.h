// The style's standard pictures of the tool bar and the splash, read only at the size that is painted.
//
// Fusion, the program's style, makes a standard icon from Qt's own PNG files of 16, 32 and 128 pixels
// and decodes every one of them the moment the icon is made; the tool bar shows them at 24 pixels, so
// the 128-pixel pictures it decoded at every start were never shown. The icon made here holds the same
// files and reads one when a size that needs it is first asked for, through Qt's own PNG reader (no
// search of the image plugins for a format the file name already gives). What it shows is what the
// style's icon shows: the same file chosen for each size, scaled and greyed by the same code.
//
// Where the style would draw something else (another style, or an icon theme of the desktop), the
// icon is the style's own. User-interface thread.
#pragma once

#include <QIcon>
#include <QStyle>

namespace rudavi {

// The icon `style` gives for `picture`, its files read when first painted.
QIcon StandardIconWhenShown(const QStyle& style, QStyle::StandardPixmap picture);

// True when the icon of `picture` is made from its files here rather than by the style.
bool ReadsStandardIconFiles(const QStyle& style, QStyle::StandardPixmap picture);

} // namespace rudavi
