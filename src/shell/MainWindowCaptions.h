// MainWindowCaptions: what the translation of the main window's captions needs of the main window.
// The main window implements it: menu items and tool controls are named as in its form (menu item
// "arquivo1", tool button "ToolButton1", status image "Image2"), and the monitoring windows are asked
// for by kind and board number. Keeping this as an interface lets the caption tables live and be
// tested without the window. User-interface thread.
#pragma once

#include "settings/MonitoringView.h"

#include <QString>

namespace rudavi {

class MainWindowCaptions {
public:
    virtual ~MainWindowCaptions() = default;
    virtual void SetMenuCaption(const QString& item, const QString& caption) = 0;
    virtual void SetControlHint(const QString& control, const QString& hint) = 0;
    // board is the board number for the two board kinds and 0 for the other views.
    virtual bool IsViewOpen(MonitoringView view, int board) const = 0;
    virtual void SetViewCaption(MonitoringView view, int board, const QString& caption) = 0;
};

} // namespace rudavi
