// The width a top-level window needs for the window manager to show its whole title: the title in the
// bold face most title bars use, plus the room of the window's icon and its buttons (close, maximise,
// minimise) and the bar's margins. A small dialog whose controls are narrower than its title takes at
// least this width, so that "Acesso ao banco da rede" is not cut to "Acesso ao… o da rede". The title
// bar's own font is the window manager's: this is a fence for the common ones, not their rule.
// User-interface thread.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace rudavi {

inline int TitleFitWidth(const QWidget& window, const QString& title) {
    // Title bars often draw a little larger than the program's text.
    constexpr double kTitleScale = 1.15;
    // Icon, three buttons and margins of a usual title bar.
    constexpr int kTitleBarChrome = 150;
    QFont bold = window.font();
    bold.setBold(true);
    return int(QFontMetrics(bold).horizontalAdvance(title) * kTitleScale) + kTitleBarChrome;
}

// The window is made at least as wide as its title needs.
inline void FitWidthToTitle(QWidget& window) {
    window.setMinimumWidth(std::max(window.minimumWidth(), TitleFitWidth(window, window.windowTitle())));
}

} // namespace rudavi
