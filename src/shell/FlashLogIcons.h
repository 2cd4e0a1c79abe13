// The three icons of the firmware loader's log, drawn by the program itself: progress (a green
// arrow), warning (a yellow triangle with an exclamation mark) and error (a red disc with a cross).
// They take the places 1, 2 and 3 of a log line's icon code; 0 is a line without icon.
#pragma once

#include <QPixmap>

namespace rudavi {

// The picture of icon code `icon` (1..3), `size` pixels square on a transparent ground; a null pixmap
// for any other code.
QPixmap FlashLogIcon(int icon, int size = 16);

} // namespace rudavi
