// The pictures of the main image list, drawn by the program itself. Those the notification-area icon
// shows: the program's own mark (while the main window is hidden in the tray), the call notice, the
// exchange's text messages and its start-up report; and the status images' pictures of the link's
// state, which the tray's list holds at their numbers too.
#pragma once

#include "link/ShellServices.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <functional>

namespace rudavi {

constexpr int kTrayPictureProgram = 0; // the program: the main window is in the tray
constexpr int kTrayPictureCall = 22;   // a call for this station (the ring balloon)

// The picture of one of the numbers above or of the notice icons that point to a text window
// (kTrayIconMessages, kTrayIconPost), `size` pixels square on a transparent ground; a null pixmap for
// any other number (those pictures are the link-state icons').
QPixmap TrayPicture(int index, int size = 16);

// The picture of the link's state drawn even without a link (the remote link's image).
constexpr int kIconAlways = 45;

// One picture of the main image list as the status images show it: 24 x 24, filled with the button
// face `face`, the 16 x 16 picture at (3, 4).
QPixmap LinkStateIconPixmap(int icon, const QColor& face);

// An icon whose picture `draw` makes when something first shows it (the list holds some fifty
// pictures, of which a run shows a few); from then on it is the icon of that pixmap.
QIcon DrawnWhenShown(std::function<QPixmap()> draw);

// The program's own picture at 16, 32 and 48 pixels, drawn when something first shows it (the window
// system's title bar and task list; nothing offscreen).
QIcon ProgramIcon();

} // namespace rudavi
