/*
 * Builds the monitoring windows' hosts over the one copy of the parts kept here, and makes the
 * cell detail popup only when it is first needed. The constructor makes the monitoring host first,
 * because the board picture host is built over it. The phone book host comes later through
 * MakePhoneBook. The popup is built over the phone book host, either from a cell's right click
 * (ShowCellDetails) or from an exchange answer routed through DetailReplies.
 */
#include "shell/MainWindowMonitoringHosts.h"

#include "console/TClickDireita.h"
#include "shell/MainWindowBoardsPictureHost.h"
#include "shell/MainWindowMonitorHost.h"
#include "shell/MainWindowPhoneBookHost.h"

namespace rudavi {

MainWindowMonitoringHosts::MainWindowMonitoringHosts(Parts parts) : parts_(std::move(parts)) {
    // The lambda sends the monitoring host's popup requests back here, so a right click goes
    // through Popup and makes the popup if needed; this object owns monitor_, so `this` outlives
    // the lambda.
    monitor_ = std::make_unique<MainWindowMonitorHost>(
        parts_, [this](int slot, QPoint screenPoint) { ShowCellDetails(slot, screenPoint); });
    boardsPicture_ = std::make_unique<MainWindowBoardsPictureHost>(parts_, *monitor_);
}

MainWindowMonitoringHosts::~MainWindowMonitoringHosts() = default;

void MainWindowMonitoringHosts::RegisterWindows(WindowFactory& factory) {
    monitor_->RegisterWindows(factory);
    boardsPicture_->RegisterWindow(factory);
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
    phoneBook_ = std::make_unique<MainWindowPhoneBookHost>(parts_, *monitor_, mainWindow);
    mainWindow_ = &mainWindow;
    popupMade_ = std::move(made);
    phoneBook_->RegisterWindow(factory);
}

// Stays null until MakePhoneBook has run, because the popup needs the phone book host;
// `popupMade_` runs only on the call that builds the popup.
TClickDireita* MainWindowMonitoringHosts::Popup() {
    if (!clickDireita_ && phoneBook_) {
        clickDireita_ = std::make_unique<TClickDireita>(*phoneBook_, mainWindow_);
        if (popupMade_) popupMade_(*clickDireita_);
    }
    return clickDireita_.get();
}

CellDetailReplies& MainWindowMonitoringHosts::DetailReplies() {
    // Made at the first request and then kept, so every caller gets the same object.
    if (!replies_) replies_ = std::make_unique<RepliesOnFirstUse>(*this);
    return *replies_;
}

void MainWindowMonitoringHosts::ShowCellDetails(int slot, QPoint screenPoint) {
    if (TClickDireita* popup = Popup()) popup->ShowCellDetails(slot, screenPoint.x(), screenPoint.y());
}

} // namespace rudavi
