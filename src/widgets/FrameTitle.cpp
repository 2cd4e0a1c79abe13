/*
 * Measures an MDI frame's title with the frame's own style and widens the frame when the title
 * would otherwise be cut.
 */
#include "widgets/FrameTitle.h"

#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace rudavi {

QMdiSubWindow* FrameOf(QWidget* view) {
    // The result is null when the view has no parent or its parent is not an MDI subwindow.
    return view ? qobject_cast<QMdiSubWindow*>(view->parentWidget()) : nullptr;
}

int TitleFitWidth(const QMdiSubWindow& frame) {
    const QString title = frame.windowTitle();
    if (title.isEmpty()) return 0;
    QStyleOptionTitleBar option;
    option.initFrom(&frame);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = frame.windowFlags();
    option.titleBarState = int(frame.windowState());
    option.text = title;
    const int height = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &frame);
    option.rect = QRect(0, 0, frame.width(), height);
    const QRect label =
        frame.style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, &frame);
    // The title of the active window is drawn in bold: the wider of the two.
    QFont bold = frame.font();
    bold.setBold(true);
    constexpr int kTitleMargin = 16;
    // The frame's width minus the style's label area leaves the room taken by the icon, buttons
    // and borders. Adding the bold title's advance and a margin gives the width at which the label
    // shows the whole title.
    return frame.width() - label.width() + QFontMetrics(bold).horizontalAdvance(title) + kTitleMargin;
}

void FitTitle(QMdiSubWindow* frame) {
    if (!frame || frame->isMaximized() || frame->isMinimized()) return;
    const int needed = TitleFitWidth(*frame);
    if (needed > frame->width()) frame->resize(needed, frame->height());
}

} // namespace rudavi
