#include "shell/MainWindowMonitorHost.h"

#include "console/CallDropTarget.h"
#include "console/StatusBoards.h"
#include "console/TFilaL.h"
#include "console/TGrupos.h"
#include "console/TTroncos.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "shell/MainWindowExtensionsHost.h"
#include "shell/TMainForm.h"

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
    return form_.Tables();
}

const PabxConfig& MainWindowMonitorHost::Config() {
    return form_.Config();
}

std::array<uint32_t, 24> MainWindowMonitorHost::Cores() {
    return form_.Settings().Cores;
}

// lang-texts: PrgStts 1..6
QString MainWindowMonitorHost::StatusCaption(int n) {
    return form_.Lang().GetLangText(n, LangSection::PrgStts);
}

void MainWindowMonitorHost::SendToPabx(uint8_t command, const QByteArray& data) {
    rudavi::SendToPabx(form_.Link(), command, data);
}

// The flags, the cursor and the popup are the all-extensions window's host's: one drag at a time
// across every monitoring window.
bool& MainWindowMonitorHost::TransferDragActive() {
    return form_.extensionsHost_->TransferDragActive();
}

bool& MainWindowMonitorHost::DetailPopupPending() {
    return form_.extensionsHost_->DetailPopupPending();
}

bool MainWindowMonitorHost::NotAttendantStation() {
    return form_.State().notAttendant != 0;
}

void MainWindowMonitorHost::SetDragCursor(bool dragging) {
    form_.extensionsHost_->SetDragCursor(dragging);
}

void MainWindowMonitorHost::ShowCellDetails(int slot, QPoint screenPoint) {
    form_.extensionsHost_->ShowCellDetails(slot, screenPoint);
}

void MainWindowMonitorHost::CloseCellDetails() {
    form_.extensionsHost_->CloseCellDetails();
}

void MainWindowMonitorHost::OfferDrop(const CallDropTarget* source, bool groupsFirst, int sourceTop,
                                      int sourceLeft, int y, int x) {
    // The extensions window, the groups window (the other way round for a drag out of a group
    // board), then the extensions-per-group boards; only the windows that are open and shown, never
    // the window the drag came from; the first the point lies in takes the call.
    QWidget* extensions = form_.View(MonitoringView::Ramais);
    QWidget* groups = form_.View(MonitoringView::Grupos);
    std::vector<QWidget*> targets;
    if (groupsFirst)
        targets = {groups, extensions};
    else
        targets = {extensions, groups};
    for (int n = 0; n < kHuntGroupBoardCount; ++n)
        targets.push_back(form_.View(MonitoringView::HuntGroupBoard, n));
    for (QWidget* window : targets) {
        auto* target = dynamic_cast<CallDropTarget*>(window);
        if (!target || target == source || !window->isVisible()) continue;
        if (target->DropCall(sourceTop, sourceLeft, y, x)) return;
    }
}

void MainWindowMonitorHost::MonitorWindowClosed(QWidget* window) {
    // A drag out of the closing window ends with it.
    SetDragCursor(false);
    TransferDragActive() = false;
    for (QPointer<QWidget>& slot : form_.views_)
        if (slot == window) slot.clear();
    for (QPointer<QWidget>& slot : form_.huntGroupBoards_)
        if (slot == window) slot.clear();
    for (QPointer<QWidget>& slot : form_.trunkGroupBoards_)
        if (slot == window) slot.clear();
}

void TMainForm::RegisterMonitorWindows() {
    monitorHost_ = std::make_unique<MainWindowMonitorHost>(*this);
    monitorHost_->RegisterWindows(windowFactory_);
}

} // namespace rudavi
