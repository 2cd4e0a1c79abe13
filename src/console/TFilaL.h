// TFilaL: the attendant's queue window - the 20 places of the queue down the columns, a waiting call
// showing the extension number or the trunk ("T" + n) it comes from, an empty place the attention
// look. A double click on a place takes the call there (command 33 with the place, occupied or not:
// the exchange decides). The main window keeps it in its queue-window slot while open.
// User-interface thread.
#pragma once

#include "console/MonitorWindowBase.h"
#include "console/StatusCellView.h"
#include "link/MonitoringWindow.h"

namespace rudavi {

class TFilaL : public MonitorWindowBase, public MonitoringWindow, public StatusCellView {
public:
    explicit TFilaL(MonitorWindowHost& host, QWidget* parent = nullptr);
    ~TFilaL() override;

    // The 20 places again from the queue table; nothing until the first relayout has set the rows.
    void RefreshQueue();
    // Takes the rows per column from the window's height; clears and redraws when it changed (true).
    bool RepaintFilaL();
    // ---- MonitoringWindow
    void Redraw() override;
    // ---- StatusCellView
    void RedrawQueue() override { RefreshQueue(); }

    // ---- MonitorWindowBase. ColumnCount is the rows per column here; 0 until the first relayout.
    void PressAt(int x, int y, Qt::MouseButton button) override;
    void DoubleClick() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The queue takes no release: the event goes on as a plain widget's does.
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace rudavi
