// The console network on behalf of the main window: its network station made with the adapters that
// are its hosts, the server socket's start, the network's services dropped with the exchange, the
// network's state in the status bar, the remote-link window and the network database - DBNet and the
// station table (the window opened from the settings dialog, the look-ups the network's server makes).
#include "shell/MainWindowNetwork.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "db/EDatabaseError.h"
#include "link/E2promTransfer.h"
#include "link/PabxLink.h"
#include "link/ShellServices.h"
#include "network/NetworkDatabase.h"
#include "network/NetworkStation.h"
#include "network/TCfgRede.h"
#include "network/TComunicServer.h"
#include "settings/LangSection.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "settings/TIniFile.h"
#include "shell/LocalDatabase.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowConsole.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowNetMessages.h"
#include "shell/MainWindowNetTransfers.h"
#include "shell/MainWindowNetworkHost.h"
#include "shell/MainWindowSockets.h"
#include "shell/MainWindowTray.h"
#include "shell/NetworkStationHost.h"
#include "shell/SettingsAcceptance.h"

#include <QLoggingCategory>
#include <QWidget>

#include <iterator>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcNetwork, "rudavi.main.sockets")

// What a console works through the exchange's facilities: nothing of it is usable while the exchange
// is not on line. Gancho1 and RestauraTela1 carry the hook and refresh tool buttons, Agenda1 and
// faciliades1 the phone-book and facilities buttons.
constexpr const char* kNetworkLossItems[] = {
    "TodosodTroncos1", "TodosRamais1",
    "TodosGrupos1",    "TodosFeixes1",
    "RamaisporGrupo1", "TroncosporFeixe1",
    "Placas1",         "FiladoAtendedor1",
    "JanelasPadroes1", "Funes1",
    "Agenda1",         "faciliades1",
    "bilhetagem1",     "Jan1",
};
static_assert(std::size(kNetworkLossItems) == 14);
constexpr const char* kNetworkLossToolItems[] = {"Gancho1", "RestauraTela1", "Agenda1", "faciliades1"};

} // namespace

MainWindowNetwork::MainWindowNetwork(Parts parts) : parts_(std::move(parts)) {
    TimerClienteRede.setInterval(30000);
    // The station holds the network's state; each adapter asks it of this object at each call (the
    // station is made after them, with them as its hosts).
    stationHost_ = std::make_unique<NetworkStationHost>(NetworkStationHost::Parts{
        .folder = parts_.folder,
        .settings = parts_.settings,
        .config = parts_.config,
        .shell = parts_.shell,
        .prompts = parts_.prompts,
        .notices = parts_.notices,
        .lang = parts_.lang,
        .runModal = parts_.runModal,
        .window = parts_.window,
    });
    networkHost_ = std::make_unique<MainWindowNetworkHost>(MainWindowNetworkHost::Parts{
        .settings = parts_.settings,
        .config = parts_.config,
        .folder = parts_.folder,
        .tables = parts_.tables,
        .files = parts_.files,
        .notices = parts_.notices,
        .texts = parts_.texts,
        .shell = parts_.shell,
        .network = *this,
        .console = parts_.console.Console(),
        .window = parts_.window,
    });
    sockets_ = std::make_unique<MainWindowSockets>(MainWindowSockets::Parts{
        .network = *this,
        .settings = parts_.settings,
        .state = parts_.state,
        .retryTimer = TimerClienteRede,
        .shell = parts_.shell,
        .notices = parts_.notices,
        .texts = parts_.texts,
        .console = parts_.console,
    });
    // The wait for the server station's texts.
    // lang-texts: GMss 2, 44
    serverWait_ = std::make_unique<TComunicServer>(
        [this](int number, LangSection section) { return parts_.lang.GetLangText(number, section); },
        parts_.window);
    netMessages_ = std::make_unique<MainWindowNetMessages>(MainWindowNetMessages::Parts{
        .network = *this,
        .settings = parts_.settings,
        .folder = parts_.folder,
        .config = parts_.config,
        .shell = parts_.shell,
        .notices = parts_.notices,
        .texts = parts_.texts,
        .voiceMessages = parts_.voiceMessages,
        .serverWait = *serverWait_,
        .chrome = parts_.chrome,
        .noticeWindows = parts_.noticeWindows,
        .window = parts_.window,
    });
    netTransfers_ = std::make_unique<MainWindowNetTransfers>(MainWindowNetTransfers::Parts{
        .network = *this,
        .folder = parts_.folder,
        .flags = parts_.flags,
        .config = parts_.config,
        .tables = parts_.tables,
        .files = parts_.files,
        .notices = parts_.notices,
        .texts = parts_.texts,
        .shell = parts_.shell,
        .voiceMessages = parts_.voiceMessages,
        .noticeWindows = parts_.noticeWindows,
        .console = parts_.console.Console(),
    });
    station_ = std::make_unique<NetworkStation>(NetworkStation::Parts{
        .network = *networkHost_,
        .client = *sockets_,
        .billing = *sockets_,
        .messages = *netMessages_,
        .remoteLink = *netMessages_,
        .transfers = *netTransfers_,
        .stations = *stationHost_,
        .flags = parts_.flags,
        .retryTimer = sockets_->RetryTimer(),
        .config = parts_.config,
        .databaseFile = parts_.folder.FilePath(QString::fromLatin1(kNetworkDatabaseName)),
    });
    sockets_->ApplyBillingClientSettings();
    // A PC the station table does not name was refused: the operator sees it (once per PC), since a
    // missing row is the likeliest mistake of a first set-up.
    // lang-texts: Net 43
    QObject::connect(&station_->Server(), &ConsoleServerSocket::StrangerRefused, &station_->Server(),
                     [this](const QString& address) {
                         ShowNetworkState(parts_.lang.GetLangText(43, LangSection::Net).arg(address));
                     });
}

MainWindowNetwork::~MainWindowNetwork() = default;

void MainWindowNetwork::ConnectLink(PabxDispatcher& dispatcher, E2promTransfer& transfer,
                                    MainWindowLinkControl& linkControl) {
    dispatcher_ = &dispatcher;
    transfer_ = &transfer;
    linkControl_ = &linkControl;
}

void MainWindowNetwork::ConnectViews(MainWindowViews& views) {
    netTransfers_->ConnectViews(views);
}

PabxLink& MainWindowNetwork::ClientLink() const {
    return linkControl_->ClientStationLink();
}

void MainWindowNetwork::FinishLinkUp() {
    linkControl_->FinishLinkUp(true);
}

void MainWindowNetwork::SetOpenLinkMenuEnabled(bool enabled) {
    linkControl_->SetOpenLinkMenuEnabled(enabled);
}

ConsoleNetworkService& MainWindowNetwork::Service() {
    return station_->Service();
}

void MainWindowNetwork::ForgetTransfers() {
    Service().ForgetTransfers();
}

ConsoleNetwork& MainWindowNetwork::Network() {
    if (parts_.network != nullptr) return *parts_.network;
    return Service();
}

// ---- sockets ---------------------------------------------------------------------------------------

ServerWaitWindow& MainWindowNetwork::ServerWait() {
    return *serverWait_;
}

void MainWindowNetwork::ServerSocket1Listen() {
    // The consoles are told which station the server is by this console's own extension number.
    const QString id = parts_.settings.Id;
    try {
        TIniFile(StationSettings::FileName(parts_.folder))
            .WriteString(QStringLiteral("CFG"), QStringLiteral("id"), id);
    } catch (const EIniFileException& error) {
        qCWarning(lcNetwork) << "the console's extension number not written:" << error.what();
    }
    if (!id.trimmed().isEmpty()) return;
    // The link being opened goes again, from the event loop, with the box that says why.
    QMetaObject::invokeMethod(
        parts_.window,
        [this] {
            parts_.shell.CloseCommunication(0);
            // lang-texts: GMss 21
            parts_.prompts.Error(parts_.lang.GetLangText(21, LangSection::GMss), kProgramCaption);
        },
        Qt::QueuedConnection);
}

void MainWindowNetwork::ShowNetworkState(const QString& text) {
    parts_.chrome.SetStatusPanelText(
        kRolePanel, text.isEmpty() ? SettingsAcceptance::RoleText(parts_.settings, parts_.lang) : text);
    parts_.tray.SetHint(text.isEmpty() ? kProgramCaption : kProgramCaption + QStringLiteral(" - ") + text);
}

void MainWindowNetwork::DropNetworkOnLinkLoss() {
    const PabxLink* link = parts_.shell.CurrentLink();
    if (link && link->ServiceFlags()[2] != 0) return;
    if (sockets_->ConsoleServerActive()) sockets_->CloseConsoleServer();
    if (sockets_->BillingServerActive()) sockets_->CloseBillingServer();
    for (const char* item : kNetworkLossItems) parts_.chrome.SetItemEnabled(item, false);
    for (const char* item : kNetworkLossToolItems) parts_.chrome.SetItemEnabled(item, false);
    parts_.chrome.HideSoftKeys();
}

// ---- the remote link -------------------------------------------------------------------------------

void MainWindowNetwork::internet1Click() {
    netMessages_->OpenFormInternet();
}

// ---- the network database and the station table ----------------------------------------------------

NetworkDatabase& MainWindowNetwork::NetDatabase() {
    return station_->Database();
}

TDaoDatabase& MainWindowNetwork::DBNet() {
    return NetDatabase().DBNet;
}

void MainWindowNetwork::CloseNetworkDatabase() {
    station_->CloseDatabase();
}

StationTableResult MainWindowNetwork::OpenStationTable() {
    NetworkDatabase& network = NetDatabase();
    try {
        // The station table is edited on an exclusive connection, opened with a login.
        if (network.DBNet.Connected()) network.DBNet.SetConnected(false);
        network.DBNet.SetExclusive(true);
    } catch (const EDatabaseError& error) {
        parts_.prompts.Error(error.Message(), kProgramCaption);
        return StationTableResult::NotOpened;
    }
    if (!network.OpenNetworkDatabase(true)) return StationTableResult::NotOpened;
    TCfgRede window(*stationHost_, network, nullptr, parts_.window);
    window.RunModal = parts_.runModal;
    return parts_.runModal(window) == QDialog::Accepted ? StationTableResult::Confirmed
                                                        : StationTableResult::Cancelled;
}

QString MainWindowNetwork::LookupExtensionByHost(const QString& host) {
    return NetDatabase().LookupExtensionByHost(host);
}

} // namespace rudavi
