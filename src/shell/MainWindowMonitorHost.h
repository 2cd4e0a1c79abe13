// MainWindowMonitorHost: the main window as the trunks, hunt-groups and queue windows and the status
// boards see it (MonitorWindowHost): its state tables, image and "Cores", the "PrgStts" captions, its
// link, the attendant's drag and popup flags and drag cursor (the same ones the all-extensions window
// uses: a call dragged out of one window is dropped on another), the cell detail popup, the windows a
// dragged call is offered to and the slots the windows are kept in. Owned by the main window, which
// registers the six windows with its window factory through it. User-interface thread.
#pragma once

#include "console/MonitorWindowHost.h"

namespace rudavi {

class TMainForm;
class WindowFactory;

class MainWindowMonitorHost : public MonitorWindowHost {
public:
    explicit MainWindowMonitorHost(TMainForm& form) : form_(form) {}

    // The all-trunks, all-groups, queue and all-bundles windows and the two kinds of board.
    void RegisterWindows(WindowFactory& factory);

    const StateTables& Tables() override;
    const PabxConfig& Config() override;
    std::array<uint32_t, 24> Cores() override;
    QString StatusCaption(int n) override;
    void SendToPabx(uint8_t command, const QByteArray& data) override;
    bool& TransferDragActive() override;
    bool& DetailPopupPending() override;
    bool NotAttendantStation() override;
    void SetDragCursor(bool dragging) override;
    void ShowCellDetails(int slot, QPoint screenPoint) override;
    void CloseCellDetails() override;
    void OfferDrop(const CallDropTarget* source, bool groupsFirst, int sourceTop, int sourceLeft, int y,
                   int x) override;
    void MonitorWindowClosed(QWidget* window) override;

private:
    TMainForm& form_;
};

} // namespace rudavi
