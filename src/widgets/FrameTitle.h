// The MDI frame of a monitoring window and the width it needs to show its whole title beside its
// buttons. The default layout's narrow column (108 pixels) was drawn for small title bars with a small
// font: here the title bar's buttons and font are the desktop's, and a title of "Grupos" could shrink
// to "...". The main window widens a frame when it places a window; a board whose reload changed its
// title (a new language) widens its own. User-interface thread.
#pragma once

class QMdiSubWindow;
class QWidget;

namespace rudavi {

// The MDI frame `view` is shown in; null for none.
QMdiSubWindow* FrameOf(QWidget* view);
// The width `frame` needs for its whole title; 0 without a title.
int TitleFitWidth(const QMdiSubWindow& frame);
// `frame` widened to show its whole title; a maximized or minimized frame, or none, is left alone.
void FitTitle(QMdiSubWindow* frame);

} // namespace rudavi
