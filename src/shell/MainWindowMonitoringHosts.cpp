#include "shell/MainWindowMonitoringHosts.h"

#include "console/TClickDireita.h"
#include "shell/MainWindowBoardsPictureHost.h"
#include "shell/MainWindowExtensionsHost.h"
#include "shell/MainWindowMonitorHost.h"
#include "shell/MainWindowPhoneBookHost.h"

namespace rudavi {

MainWindowMonitoringHosts::MainWindowMonitoringHosts(Parts parts) : parts_(std::move(parts)) {
    extensions_ = std::make_unique<MainWindowExtensionsHost>(MainWindowExtensionsHost::Parts{
        .tables = parts_.tables,
        .config = parts_.config,
        .settings = parts_.settings,
        .database = parts_.database,
        .state = parts_.state,
        .windows = parts_.windows,
        // lang-texts: IniCfg 24, PrgStts 0
        .services = parts_.services,
        .detailPopup = parts_.detailPopup,
        .showCellDetails = parts_.showCellDetails,
    });
    boardsPicture_ = std::make_unique<MainWindowBoardsPictureHost>(MainWindowBoardsPictureHost::Parts{
        .editors = parts_.editors,
        .settings = parts_.settings,
        .windows = parts_.windows,
        .shared = *extensions_,
        .typeKey = parts_.typeKey,
        .closePicture = parts_.closePicture,
    });
    monitor_ = std::make_unique<MainWindowMonitorHost>(MainWindowMonitorHost::Parts{
        .tables = parts_.tables,
        .config = parts_.config,
        .settings = parts_.settings,
        .state = parts_.state,
        .windows = parts_.windows,
        .shared = *extensions_,
        .services = parts_.services,
    });
}

MainWindowMonitoringHosts::~MainWindowMonitoringHosts() = default;

void MainWindowMonitoringHosts::RegisterWindows(WindowFactory& factory) {
    extensions_->RegisterWindow(factory);
    boardsPicture_->RegisterWindow(factory);
    monitor_->RegisterWindows(factory);
}

TClickDireita& MainWindowMonitoringHosts::MakePhoneBook(QWidget& mainWindow, WindowFactory& factory) {
    phoneBook_ = std::make_unique<MainWindowPhoneBookHost>(MainWindowPhoneBookHost::Parts{
        .config = parts_.config,
        .tables = parts_.tables,
        .database = parts_.database,
        .prompts = parts_.prompts,
        .state = parts_.state,
        .windows = parts_.windows,
        .shared = *extensions_,
        .mainWindow = mainWindow,
        .services = parts_.services,
    });
    clickDireita_ = std::make_unique<TClickDireita>(*phoneBook_, &mainWindow);
    phoneBook_->RegisterWindow(factory);
    return *clickDireita_;
}

void MainWindowMonitoringHosts::DrawBoardsPicture() {
    boardsPicture_->DrawBoardsPicture();
}

void MainWindowMonitoringHosts::ShowCellDetails(int slot, QPoint screenPoint) {
    if (clickDireita_) clickDireita_->ShowCellDetails(slot, screenPoint.x(), screenPoint.y());
}

} // namespace rudavi
