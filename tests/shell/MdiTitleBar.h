// Whether a window of the main window's window area shows its whole title: the room the title bar's
// label has in the frame as its style draws it, against the title's width in the bold font of an
// active window's title.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace rudavi::test {

inline bool TitleShownWhole(const QMdiSubWindow& frame) {
    QStyleOptionTitleBar option;
    option.initFrom(&frame);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = frame.windowFlags();
    option.titleBarState = int(frame.windowState());
    option.text = frame.windowTitle();
    option.rect =
        QRect(0, 0, frame.width(), frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &frame));
    const QRect label =
        frame.style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, &frame);
    QFont bold = frame.font();
    bold.setBold(true);
    // The title bar draws its label a few pixels inside that rectangle: a title that only just fits
    // the rectangle is still cut short.
    constexpr int kLabelInset = 12;
    return QFontMetrics(bold).elidedText(frame.windowTitle(), Qt::ElideRight, label.width() - kLabelInset) ==
           frame.windowTitle();
}

} // namespace rudavi::test
