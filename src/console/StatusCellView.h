// StatusCellView: a monitoring window as the status events reach it while it is open - the trunks
// window and the trunks-per-bundle boards redraw a trunk's cell, the extensions-per-group boards an
// extension's (a member gone idle leaves), the queue window its places. Each window answers the
// redraws that concern it and ignores the others. The console finds the open ones in its register of
// windows (MonitoringWindows). User-interface thread, also from inside the byte-receive path: nothing
// here opens a modal box.
#pragma once

namespace rudavi {

class StatusCellView {
public:
    virtual ~StatusCellView() = default;
    // Trunk `trunk`'s cell again from the trunk state table, when the window shows it.
    virtual void RedrawTrunkCell(int trunk) { (void)trunk; }
    // Extension number code `code`'s cell again from the extension state table, when the window
    // shows it.
    virtual void RedrawExtensionCell(int code) { (void)code; }
    // The places of the attendant queue again from the queue table.
    virtual void RedrawQueue() {}
};

} // namespace rudavi
