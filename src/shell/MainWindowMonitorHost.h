// MainWindowMonitorHost: the main window as the console's monitoring windows see it - the all-extensions
// window (ExtensionsWindowHost) and the trunks, hunt-groups and queue windows and the status boards
// (MonitorWindowHost): its state tables, image and "Cores", the internal entries of the phone book, the
// "PrgStts" captions, its link, the attendant's drag and popup flags and the drag cursor (one set for
// every monitoring window: a call dragged out of one window is dropped on another), the cell detail
// popup, the windows a dragged call is offered to and the console's register the open windows are kept
// in - each a named part (MainWindowMonitoringParts), never the whole window. Owned by the
// monitoring windows' hosts, which register the seven windows with the main window's window factory
// through it. User-interface thread.
#pragma once

#include "console/ExtensionsWindowHost.h"
#include "console/MonitorWindowHost.h"
#include "settings/MonitoringView.h"
#include "shell/MainWindowMonitoringParts.h"

#include <QPoint>

#include <functional>
#include <utility>
#include <vector>

namespace rudavi {

class WindowFactory;

class MainWindowMonitorHost : public ExtensionsWindowHost, public MonitorWindowHost {
public:
    // `showCellDetails` opens the cell detail popup (made by the monitoring windows' hosts at its first
    // use).
    MainWindowMonitorHost(const MainWindowMonitoringParts& parts,
                          std::function<void(int slot, QPoint screenPoint)> showCellDetails)
        : parts_(parts), showCellDetails_(std::move(showCellDetails)) {}
    ~MainWindowMonitorHost() override;

    // "Kavo" makes the all-extensions window as the grid of every extension, "Ks" as the list of the
    // busy ones; then the all-trunks, all-groups, queue and all-bundles windows and the two kinds of
    // board.
    void RegisterWindows(WindowFactory& factory);

    // ---- every monitoring window
    const StateTables& Tables() override { return parts_.tables; }
    const PabxConfig& Config() override { return parts_.config; }
    std::array<uint32_t, 24> Cores() override;
    void SendToPabx(uint8_t command, const QByteArray& data) override;
    bool TransferDragActive() override { return transferDragActive_; }
    void SetTransferDragActive(bool active) override { transferDragActive_ = active; }
    bool DetailPopupPending() override { return cellDetailOpen_; }
    void SetDetailPopupPending(bool pending) override { cellDetailOpen_ = pending; }
    bool NotAttendantStation() override;
    void SetDragCursor(bool dragging) override;
    void ShowCellDetails(int slot, QPoint screenPoint) override { showCellDetails_(slot, screenPoint); }
    void CloseCellDetails() override;
    // ---- the all-extensions window
    QStringList InternalEntryNames(const QStringList& numbers) override;
    QString ExtensionWord() override;
    QString Caption() override;
    void OfferDrop(int sourceTop, int sourceLeft, int y, int x) override;
    void ExtensionsWindowClosed() override;
    // ---- the other windows and the boards
    QString StatusCaption(int n) override;
    void OfferDrop(const CallDropTarget* source, bool groupsFirst, int sourceTop, int sourceLeft, int y,
                   int x) override;
    void MonitorWindowClosed(QWidget* window) override;

private:
    // Offers the call to `targets`, then to the extensions-per-group boards; only the windows that are
    // open and shown, never the window the drag came from; the first the point lies in takes the call.
    using DropTargets = std::vector<std::pair<MonitoringView, int>>;
    void DropOnFirst(DropTargets targets, const CallDropTarget* source, int sourceTop, int sourceLeft, int y,
                     int x);

    const MainWindowMonitoringParts& parts_;
    std::function<void(int slot, QPoint screenPoint)> showCellDetails_;
    // Shared by the monitoring windows: a call is being dragged; a cell's detail popup was asked for.
    bool transferDragActive_ = false;
    bool cellDetailOpen_ = false;
    // The drag cursor is the application's override cursor while a drag lasts.
    bool dragCursorShown_ = false;
};

} // namespace rudavi
