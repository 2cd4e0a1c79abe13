// TGrupos: the hunt-groups window - the 15 hunt groups as cells "G0".."G14", a group with members in
// its colour, one without as an empty frame. A double click dials the group (730 + g); a call dragged
// out of another monitoring window and released on a group is transferred to it. The main window
// keeps it in its groups-window slot while open. User-interface thread.
#pragma once

#include "console/CallDropTarget.h"
#include "console/MonitorWindowBase.h"
#include "link/MonitoringWindow.h"

namespace rudavi {

class TGrupos : public MonitorWindowBase, public MonitoringWindow, public CallDropTarget {
public:
    explicit TGrupos(MonitorWindowHost& host, QWidget* parent = nullptr);
    ~TGrupos() override;

    void RefreshAllGroups();
    // Takes the cells per row from the window's width; clears and redraws when it changed (true).
    bool RepaintGrupos();
    // A drag from another monitoring window released at (x, y) of that window, whose frame is at
    // (sourceLeft, sourceTop) of the MDI area: when the point lies strictly inside this window, the
    // call goes to the group there. True when the point was inside.
    bool DropOnGrupos(int sourceTop, int sourceLeft, int y, int x);

    // ---- MonitoringWindow
    void Redraw() override;
    // ---- CallDropTarget
    bool DropCall(int sourceTop, int sourceLeft, int y, int x) override {
        return DropOnGrupos(sourceTop, sourceLeft, y, x);
    }

    // ---- MonitorWindowBase
    void PressAt(int x, int y, Qt::MouseButton button) override;
    void ReleaseAt(int x, int y) override;
    void DoubleClick() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    uint32_t StateOf(int g) const;
};

} // namespace rudavi
