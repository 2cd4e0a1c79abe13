#include "shell/MainWindowMonitorHost.h"

#include "console/CallDropTarget.h"
#include "console/MonitoringWindows.h"
#include "console/StatusBoards.h"
#include "console/TFilaL.h"
#include "console/TGrupos.h"
#include "console/TTroncos.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowExtensionsHost.h"
#include "shell/MainWindowState.h"
#include "shell/WindowFactory.h"

#include <vector>

namespace rudavi {

void MainWindowMonitorHost::RegisterWindows(WindowFactory& factory) {
    factory.RegisterView(MonitoringView::Troncos, [this](const ViewRequest&) { return new TTroncos(*this); });
    factory.RegisterView(MonitoringView::Grupos, [this](const ViewRequest&) { return new TGrupos(*this); });
    factory.RegisterView(MonitoringView::FilaL, [this](const ViewRequest&) { return new TFilaL(*this); });
    factory.RegisterView(MonitoringView::Feixes, [this](const ViewRequest&) { return new TFeixes(*this); });
    factory.RegisterView(MonitoringView::TrunkGroupBoard,
                         [this](const ViewRequest&) { return new TTpF(*this); });
    factory.RegisterView(MonitoringView::HuntGroupBoard,
                         [this](const ViewRequest&) { return new TRpG(*this); });
}

const StateTables& MainWindowMonitorHost::Tables() {
    return parts_.tables;
}

const PabxConfig& MainWindowMonitorHost::Config() {
    return parts_.config;
}

std::array<uint32_t, 24> MainWindowMonitorHost::Cores() {
    return parts_.settings.Cores;
}

// lang-texts: PrgStts 1..6
QString MainWindowMonitorHost::StatusCaption(int n) {
    return parts_.services.Text(n, LangSection::PrgStts);
}

void MainWindowMonitorHost::SendToPabx(uint8_t command, const QByteArray& data) {
    rudavi::SendToPabx(parts_.services.Link(), command, data);
}

// The flags, the cursor and the popup are the all-extensions window's host's: one drag at a time
// across every monitoring window.
bool MainWindowMonitorHost::TransferDragActive() {
    return parts_.shared.TransferDragActive();
}

void MainWindowMonitorHost::SetTransferDragActive(bool active) {
    parts_.shared.SetTransferDragActive(active);
}

bool MainWindowMonitorHost::DetailPopupPending() {
    return parts_.shared.DetailPopupPending();
}

void MainWindowMonitorHost::SetDetailPopupPending(bool pending) {
    parts_.shared.SetDetailPopupPending(pending);
}

bool MainWindowMonitorHost::NotAttendantStation() {
    return parts_.state.notAttendant != 0;
}

void MainWindowMonitorHost::SetDragCursor(bool dragging) {
    parts_.shared.SetDragCursor(dragging);
}

void MainWindowMonitorHost::ShowCellDetails(int slot, QPoint screenPoint) {
    parts_.shared.ShowCellDetails(slot, screenPoint);
}

void MainWindowMonitorHost::CloseCellDetails() {
    parts_.shared.CloseCellDetails();
}

void MainWindowMonitorHost::OfferDrop(const CallDropTarget* source, bool groupsFirst, int sourceTop,
                                      int sourceLeft, int y, int x) {
    // The extensions window, the groups window (the other way round for a drag out of a group
    // board), then the extensions-per-group boards; only the windows that are open and shown, never
    // the window the drag came from; the first the point lies in takes the call.
    std::vector<std::pair<MonitoringView, int>> targets;
    if (groupsFirst)
        targets = {{MonitoringView::Grupos, 0}, {MonitoringView::Ramais, 0}};
    else
        targets = {{MonitoringView::Ramais, 0}, {MonitoringView::Grupos, 0}};
    for (int n = 0; n < kHuntGroupBoardCount; ++n) targets.emplace_back(MonitoringView::HuntGroupBoard, n);
    for (const auto& [view, board] : targets) {
        CallDropTarget* target = parts_.windows.DropTarget(view, board);
        if (!target || target == source ||
            !MainWindowExtensionsHost::IsShown(parts_.windows.Window(view, board)))
            continue;
        if (target->DropCall(sourceTop, sourceLeft, y, x)) return;
    }
}

void MainWindowMonitorHost::MonitorWindowClosed(QWidget* window) {
    // A drag out of the closing window ends with it.
    SetDragCursor(false);
    SetTransferDragActive(false);
    parts_.windows.Forget(window);
}

} // namespace rudavi
