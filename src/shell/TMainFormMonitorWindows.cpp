// The main window's part for the console's monitoring windows: their hosts made over the named parts of
// this window they use and registered with the window factory (once, in the constructor), the phone
// book made once the console's keys are connected, and the cell detail popup at its first use.
#include "console/MonitoringWindows.h"
#include "console/TClickDireita.h"
#include "shell/MainWindowMonitoringHosts.h"
#include "shell/MainWindowServices.h"
#include "shell/TMainForm.h"

namespace rudavi {

void TMainForm::CreateMonitoringHosts() {
    monitoringHosts_ = std::make_unique<MainWindowMonitoringHosts>(MainWindowMonitoringHosts::Parts{
        .tables = tables_,
        .config = config_,
        .settings = settings_,
        .database = database_,
        .prompts = prompts_,
        .state = state_,
        .windows = consolePart_->Console().Windows(),
        .editors = Editors(),
        .services = *services_,
        .console = *consolePart_,
        // The keys are looked up at each press: a test's timer makes the queue and the keys anew.
        .typeKey = [this](QChar typed) { consolePart_->Keys().FormKeyPress(typed); },
        .closePicture = [this] { views_->CloseView(MonitoringView::AllPlacas); },
    });
    monitoringHosts_->RegisterWindows(windowFactory_);
}

void TMainForm::CreatePhoneBook() {
    // The cell detail popup is made at its first use; the console's keys find it from then on.
    monitoringHosts_->MakePhoneBook(*this, windowFactory_,
                                    [this](TClickDireita& popup) { consolePart_->SetDetailPopup(&popup); });
    consolePart_->Console().SetCellDetailPopup(&monitoringHosts_->DetailReplies());
}

} // namespace rudavi
