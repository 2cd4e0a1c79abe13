// The main window's part for the monitoring windows' hosts: the all-extensions window, the board
// picture, the trunk, group and queue windows with the status boards, and the phone book with the cell
// detail popup, each made over the named parts of this window it uses and registered with the window
// factory (once, in the constructor, in this order: the others share the all-extensions window's drag
// and popup flags).
#include "console/MonitoringWindows.h"
#include "console/TClickDireita.h"
#include "shell/MainWindowBoardsPictureHost.h"
#include "shell/MainWindowExtensionsHost.h"
#include "shell/MainWindowMonitorHost.h"
#include "shell/MainWindowPhoneBookHost.h"
#include "shell/MainWindowServices.h"
#include "shell/TMainForm.h"

namespace rudavi {

void TMainForm::RegisterExtensionsWindow() {
    extensionsHost_ = std::make_unique<MainWindowExtensionsHost>(MainWindowExtensionsHost::Parts{
        .tables = tables_,
        .config = config_,
        .settings = settings_,
        .database = database_,
        .state = state_,
        .windows = console_->Windows(),
        // lang-texts: IniCfg 24, PrgStts 0
        .services = Services(),
        .detailPopup = [this] { return DetailPopup(); },
        .showCellDetails = [this](int slot, QPoint screenPoint) { ShowCellDetails(slot, screenPoint); },
    });
    extensionsHost_->RegisterWindow(windowFactory_);
}

void TMainForm::RegisterBoardsPicture() {
    boardsPictureHost_ = std::make_unique<MainWindowBoardsPictureHost>(MainWindowBoardsPictureHost::Parts{
        .editors = Editors(),
        .settings = settings_,
        .windows = console_->Windows(),
        .shared = *extensionsHost_,
        // The keys are looked up at each press: a test's timer makes the queue and the keys anew.
        .typeKey = [this](QChar typed) { Keys().FormKeyPress(typed); },
        .closePicture = [this] { CloseView(MonitoringView::AllPlacas); },
    });
    boardsPictureHost_->RegisterWindow(windowFactory_);
}

void TMainForm::DrawBoardsPicture() {
    if (boardsPictureHost_) boardsPictureHost_->DrawBoardsPicture();
}

void TMainForm::RegisterMonitorWindows() {
    monitorHost_ = std::make_unique<MainWindowMonitorHost>(MainWindowMonitorHost::Parts{
        .tables = tables_,
        .config = config_,
        .settings = settings_,
        .state = state_,
        .windows = console_->Windows(),
        .shared = *extensionsHost_,
        .services = Services(),
    });
    monitorHost_->RegisterWindows(windowFactory_);
}

void TMainForm::CreatePhoneBook() {
    phoneBookHost_ = std::make_unique<MainWindowPhoneBookHost>(MainWindowPhoneBookHost::Parts{
        .config = config_,
        .tables = tables_,
        .database = database_,
        .prompts = prompts_,
        .state = state_,
        .windows = console_->Windows(),
        .shared = *extensionsHost_,
        .mainWindow = *this,
        .services = Services(),
    });
    clickDireita_ = std::make_unique<TClickDireita>(*phoneBookHost_, this);
    SetDetailPopup(clickDireita_.get());
    console_->SetCellDetailPopup(clickDireita_.get());
    phoneBookHost_->RegisterWindow(windowFactory_);
}

void TMainForm::ShowCellDetails(int slot, QPoint screenPoint) {
    if (clickDireita_) clickDireita_->ShowCellDetails(slot, screenPoint.x(), screenPoint.y());
}

} // namespace rudavi
