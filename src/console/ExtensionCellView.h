// ExtensionCellView: the all-extensions window as the console reaches it while it is open - the
// status events' redraw of one extension's cell, and the redraw of every cell. The window implements
// it; the console finds it in its register of windows (MonitoringWindows) while the window is open.
// User-interface thread, also from inside the byte-receive path: nothing here opens a modal box.
#pragma once

namespace rudavi {

class ExtensionCellView {
public:
    virtual ~ExtensionCellView() = default;
    // The cell of extension number code `code` again from the state tables (a code out of range is
    // ignored).
    virtual void RefreshExtensionCell(int code) = 0;
    // Every cell again from the state tables; the busy-extensions list is built again first.
    virtual void DrawAllExtensions() = 0;
};

} // namespace rudavi
