// The program's own numbered screen cursors. The monitoring windows take a call away with the mouse
// (a transfer by dragging it onto another extension) and show the drag cursor meanwhile; the main
// window installs it at start-up under its number, and the windows ask for it by that number.
// The cursors belong to the application object and go with it. User-interface thread.
#pragma once

#include <QCursor>

#include <functional>

namespace rudavi {

// The drag cursor of the monitoring windows ("TRDRAG").
constexpr int kDragCursor = 5;

// Installs `cursor` as screen cursor `number`, replacing any installed before.
void InstallScreenCursor(int number, const QCursor& cursor);
// The same with the cursor `make` draws when it is first asked for (the drag cursor is drawn only by
// a run that drags a call).
void InstallScreenCursor(int number, std::function<QCursor()> make);
// Screen cursor `number`; the arrow when none is installed under it (or without an application).
QCursor ScreenCursor(int number);
bool HasScreenCursor(int number);

// The drag cursor, drawn here: the arrow carrying a small handset, hot spot at the arrow's tip.
QCursor MakeDragCursor();

} // namespace rudavi
