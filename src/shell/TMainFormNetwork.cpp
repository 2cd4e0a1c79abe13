// The main window's side of the console network: its network station made with the adapters that are
// its hosts, the remote-link window's menu item, the network database - DBNet and the station table
// (the window opened from the settings dialog, the look-ups the console network's server makes).
#include "db/EDatabaseError.h"
#include "link/E2promTransfer.h"
#include "link/PabxLink.h"
#include "link/ShellServices.h"
#include "network/NetworkDatabase.h"
#include "network/NetworkStation.h"
#include "network/TCfgRede.h"
#include "network/TComunicServer.h"
#include "network/TSenhaNetDB.h"
#include "settings/ProgramName.h"
#include "shell/LocalDatabase.h"
#include "shell/MainWindowNetMessages.h"
#include "shell/MainWindowNetTransfers.h"
#include "shell/MainWindowNetworkHost.h"
#include "shell/MainWindowSockets.h"
#include "shell/NetworkStationHost.h"
#include "shell/QtLinkNotices.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QLineEdit>

namespace rudavi {

// ---- NetworkStationHost ----------------------------------------------------------------------------

PabxLink* NetworkStationHost::CurrentLink() {
    return parts_.shell.CurrentLink();
}

bool NetworkStationHost::RunLoginWindow(QString& user, QString& password) {
    TSenhaNetDB window(parts_.lang(), user, parts_.window);
    if (parts_.runModal(window) != QDialog::Accepted) return false;
    user = window.User();
    password = window.Password();
    window.EBSenha->clear();
    return true;
}

// ---- TMainForm ---------------------------------------------------------------------------------------

void TMainForm::CreateConsoleNetwork() {
    // The wait for the server station's texts.
    // lang-texts: GMss 2, 44
    const auto texts = [this](int number, LangSection section) {
        return langText_ ? langText_->GetLangText(number, section) : QString();
    };
    // The station holds the network's state; each adapter asks it of the station at each call (the
    // station is made after them, with them as its hosts).
    const auto station = [this]() -> NetworkStation& { return *networkStation_; };
    netHost_ = std::make_unique<NetworkStationHost>(NetworkStationHost::Parts{
        .folder = folder_,
        .settings = settings_,
        .config = config_,
        .shell = *this,
        .prompts = prompts_,
        .notices = *notices_,
        .lang = [this]() -> const LangText& { return *langText_; },
        .runModal = [this](QDialog& dialog) { return RunModal(dialog); },
        .window = this,
    });
    consoleNetworkHost_ = std::make_unique<MainWindowNetworkHost>(MainWindowNetworkHost::Parts{
        .settings = settings_,
        .config = config_,
        .folder = folder_,
        .tables = tables_,
        .files = *files_,
        .notices = *notices_,
        .texts = *this,
        .link = [this]() -> const PabxLink* { return link_.get(); },
        .dispatcher = [this] { return dispatcher_.get(); },
        .transfer = [this]() -> E2promTransfer& { return *transfer_; },
        .refreshHuntGroupBoards =
            [this] {
                RefreshHuntGroupBoards();
                update();
            },
    });
    sockets_ = std::make_unique<MainWindowSockets>(MainWindowSockets::Parts{
        .network = station,
        .settings = settings_,
        .state = state_,
        .retryTimer = TimerClienteRede,
        .shell = *this,
        .notices = *notices_,
        .texts = *this,
        .facilities = console_->Facilities(),
        .clientLink = [this]() -> PabxLink& { return ClientStationLink(); },
        .serverListening = [this] { ServerSocket1Listen(); },
        .dropNetwork = [this] { DropNetworkOnLinkLoss(); },
        .showNetworkState = [this](const QString& text) { ShowNetworkState(text); },
    });
    serverWait_ = std::make_unique<TComunicServer>(texts, this);
    netMessages_ = std::make_unique<MainWindowNetMessages>(MainWindowNetMessages::Parts{
        .network = station,
        .settings = settings_,
        .folder = folder_,
        .config = config_,
        .shell = *this,
        .notices = *notices_,
        .texts = *this,
        .voiceMessages = voiceMessages_,
        .serverWait = *serverWait_,
        .clientLink = [this]() -> PabxLink& { return ClientStationLink(); },
        .finishLinkUp = [this] { FinishLinkUp(true); },
        .setStatusPanelText = [this](int panel, const QString& text) { SetStatusPanelText(panel, text); },
        .setOpenLinkMenuEnabled = [this](bool enabled) { SetOpenLinkMenuEnabled(enabled); },
        .showInternetImage = [this](bool shown) { ShowInternetImage(shown); },
        .ringForm = [this]() -> const TRingForm* { return RingForm(); },
        .window = this,
    });
    netTransfers_ = std::make_unique<MainWindowNetTransfers>(MainWindowNetTransfers::Parts{
        .network = station,
        .folder = folder_,
        .flags = flags_,
        .config = config_,
        .tables = tables_,
        .files = *files_,
        .notices = *notices_,
        .texts = *this,
        .shell = *this,
        .voiceMessages = voiceMessages_,
        .dispatcher = [this] { return dispatcher_.get(); },
        .errorNotice = [this] { return MsgErro(); },
        .saveOpenWindowPositions = [this] { views_->SaveOpenWindowPositions(false); },
        .refreshHuntGroupBoards = [this] { RefreshHuntGroupBoards(); },
        .redrawMonitoring = [this] { views_->SaveAllWindowPositions(true); },
    });
    networkStation_ = std::make_unique<NetworkStation>(NetworkStation::Parts{
        .network = *consoleNetworkHost_,
        .client = *sockets_,
        .billing = *sockets_,
        .messages = *netMessages_,
        .remoteLink = *netMessages_,
        .transfers = *netTransfers_,
        .stations = *netHost_,
        .flags = flags_,
        .retryTimer = sockets_->RetryTimer(),
        .model = [this] { return config_.Model(); },
        .databaseFile = folder_.FilePath(QString::fromLatin1(kNetworkDatabaseName)),
    });
    network_ = &networkStation_->Service();
    sockets_->ApplyBillingClientSettings();
}

void TMainForm::ConnectNetworkMenuItems() {
    if (QAction* item = MenuItem(QStringLiteral("internet1")))
        connect(item, &QAction::triggered, this, [this] { internet1Click(); });
}

void TMainForm::internet1Click() {
    netMessages_->OpenFormInternet();
}

PabxLink& TMainForm::ClientStationLink() {
    if (!link_) SetLink(NewLink(&ComPort1, kClientStationAddress));
    return *link_;
}

NetworkDatabase& TMainForm::NetDatabase() {
    return networkStation_->Database();
}

TDaoDatabase& TMainForm::DBNet() {
    return NetDatabase().DBNet;
}

void TMainForm::CloseNetworkDatabase() {
    networkStation_->CloseDatabase();
}

StationTableResult TMainForm::OpenStationTable() {
    NetworkDatabase& network = NetDatabase();
    try {
        // The station table is edited on an exclusive connection, opened with a login.
        if (network.DBNet.Connected()) network.DBNet.SetConnected(false);
        network.DBNet.SetExclusive(true);
    } catch (const EDatabaseError& error) {
        prompts_.Error(error.Message(), kProgramCaption);
        return StationTableResult::NotOpened;
    }
    if (!network.OpenNetworkDatabase(true)) return StationTableResult::NotOpened;
    TCfgRede window(*netHost_, network, nullptr, this);
    window.RunModal = RunModal;
    return RunModal(window) == QDialog::Accepted ? StationTableResult::Confirmed
                                                 : StationTableResult::Cancelled;
}

QString TMainForm::LookupExtensionByHost(const QString& host) {
    return NetDatabase().LookupExtensionByHost(host);
}

bool TMainForm::LookupBillingRight(int station) {
    return NetDatabase().LookupBillingRight(station);
}

bool TMainForm::LookupPrivilege(int station) {
    return NetDatabase().LookupPrivilege(station);
}

} // namespace rudavi
