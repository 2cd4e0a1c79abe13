// MainWindowMonitorHost: the main window as the trunks, hunt-groups and queue windows and the status
// boards see it (MonitorWindowHost): its state tables, image and "Cores", the "PrgStts" captions, its
// link, the attendant's drag and popup flags and drag cursor (the same ones the all-extensions window
// uses: a call dragged out of one window is dropped on another), the cell detail popup, the windows a
// dragged call is offered to and the console's register the open windows are kept in - each a named
// part (Parts), never the whole window. Owned by the main window, which registers the six windows with
// its window factory through it. User-interface thread.
#pragma once

#include "console/MonitorWindowHost.h"
#include "shell/MainWindowServices.h"

#include <functional>

namespace rudavi {

class MainWindowExtensionsHost;
class MonitoringWindows;
class StationSettings;
class WindowFactory;
struct MainWindowState;

class MainWindowMonitorHost : public MonitorWindowHost {
public:
    // What the windows are lent of the main window.
    struct Parts {
        const StateTables& tables;
        const PabxConfig& config;
        // "Cores".
        const StationSettings& settings;
        // The station's role (MainWindowState::notAttendant).
        const MainWindowState& state;
        // The console's register of its open windows: the drop targets, and the windows' slots.
        MonitoringWindows& windows;
        // The all-extensions window's host keeps the drag and popup flags, the drag cursor and the
        // popup every monitoring window shares.
        MainWindowExtensionsHost& shared;
        // The texts and the link.
        const MainWindowServices& services;
    };
    explicit MainWindowMonitorHost(Parts parts) : parts_(std::move(parts)) {}

    // The all-trunks, all-groups, queue and all-bundles windows and the two kinds of board.
    void RegisterWindows(WindowFactory& factory);

    const StateTables& Tables() override;
    const PabxConfig& Config() override;
    std::array<uint32_t, 24> Cores() override;
    QString StatusCaption(int n) override;
    void SendToPabx(uint8_t command, const QByteArray& data) override;
    bool TransferDragActive() override;
    void SetTransferDragActive(bool active) override;
    bool DetailPopupPending() override;
    void SetDetailPopupPending(bool pending) override;
    bool NotAttendantStation() override;
    void SetDragCursor(bool dragging) override;
    void ShowCellDetails(int slot, QPoint screenPoint) override;
    void CloseCellDetails() override;
    void OfferDrop(const CallDropTarget* source, bool groupsFirst, int sourceTop, int sourceLeft, int y,
                   int x) override;
    void MonitorWindowClosed(QWidget* window) override;

private:
    Parts parts_;
};

} // namespace rudavi
