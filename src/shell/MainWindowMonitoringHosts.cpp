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
        .console = parts_.console,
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

// The popup as the console sees it from the start: the exchange's answer about a cell goes to the
// popup made now if it was not yet, which shows it as a popup made at start-up would.
class MainWindowMonitoringHosts::RepliesOnFirstUse : public CellDetailReplies {
public:
    explicit RepliesOnFirstUse(MainWindowMonitoringHosts& hosts) : hosts_(hosts) {}
    void OnCellDetails(const QByteArray& data) override {
        if (TClickDireita* popup = hosts_.Popup()) popup->OnCellDetails(data);
    }

private:
    MainWindowMonitoringHosts& hosts_;
};

void MainWindowMonitoringHosts::MakePhoneBook(QWidget& mainWindow, WindowFactory& factory,
                                              std::function<void(TClickDireita&)> made) {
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
    mainWindow_ = &mainWindow;
    popupMade_ = std::move(made);
    phoneBook_->RegisterWindow(factory);
}

TClickDireita* MainWindowMonitoringHosts::Popup() {
    if (!clickDireita_ && phoneBook_) {
        clickDireita_ = std::make_unique<TClickDireita>(*phoneBook_, mainWindow_);
        if (popupMade_) popupMade_(*clickDireita_);
    }
    return clickDireita_.get();
}

CellDetailReplies& MainWindowMonitoringHosts::DetailReplies() {
    if (!replies_) replies_ = std::make_unique<RepliesOnFirstUse>(*this);
    return *replies_;
}

void MainWindowMonitoringHosts::DrawBoardsPicture() {
    boardsPicture_->DrawBoardsPicture();
}

void MainWindowMonitoringHosts::ShowCellDetails(int slot, QPoint screenPoint) {
    if (TClickDireita* popup = Popup()) popup->ShowCellDetails(slot, screenPoint.x(), screenPoint.y());
}

} // namespace rudavi
