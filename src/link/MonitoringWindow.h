#pragma once
// What the main window asks of a monitoring window of the operator console (the views and the
// per-group boards) besides showing, placing and closing it: redraws from the state tables, and for a
// board the rebuild after the hunt-group table or the image changed. A view's widget implements it
// (the main window finds it on the widget the window factory made); the main window calls it on the
// user-interface thread, also from inside the byte-receive path: nothing here opens a modal box.
// Where a window is and how big it is is the main window's: it places each window from the settings
// section "Telas" when it opens it and again after a board's rebuild.
namespace rudavi {

class MonitoringWindow {
public:
    virtual ~MonitoringWindow() = default;

    // The whole picture again from the state tables (for the all-extensions view: `RepaintRamais`).
    virtual void Redraw() = 0;
    // Boards: takes the members of group `group` again (the hunt-group table, the image) and draws
    // the board's frame.
    virtual void LoadAndDrawBoard(int group) { (void)group; }
    // Boards: every cell again from the state tables.
    virtual void DrawAllCells() {}
};

} // namespace rudavi
