// MainWindowNetwork: the console network on behalf of the main window. It owns the network station,
// which holds the network's state (the sockets, the transfers, the network database and its station
// table), and the adapters that are the station's hosts - the byte logic's view of the window, the
// station table's, the three sockets (MainWindowSockets), the message handlers and the remote link
// (MainWindowNetMessages), the file transfers (MainWindowNetTransfers) - with the client station's
// window waiting for its server. It answers what the main window and its settings dialog ask of the
// network: the server socket's start, the network's services dropped when the exchange did not come
// on line, the network's state in the status bar, the remote-link window, the station table and the
// server's look-ups in it.
//
// Built from the named parts of the main window it uses. Owned by the main window for the whole run,
// made before the image transfer and the call-record capture, which send through it; the station goes
// before its hosts. User-interface thread.
#pragma once

#include "link/ConsoleNetwork.h"
#include "settings/LangSection.h"
#include "shell/LinkControlNetwork.h"
#include "shell/NetworkAdapterHost.h"
#include "shell/SettingsDialogHost.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace rudavi {

class MainWindowNotices;
class MainWindowTray;
class MainWindowChrome;
class ConfigFiles;
class ConsoleNetwork;
class ConsoleNetworkService;
class E2promTransfer;
class LangText;
class LinkNotices;
class LinkTexts;
class MainWindowConsole;
class MainWindowLinkControl;
class MainWindowViews;
class MainWindowNetMessages;
class MainWindowNetTransfers;
class MainWindowNetworkHost;
class MainWindowSockets;
class NetworkDatabase;
class NetworkStation;
class NetworkStationHost;
class PabxConfig;
class PabxDispatcher;
class PabxLink;
class ProgramFolder;
class Prompts;
class ServerWaitWindow;
class ShellServices;
class StationSettings;
class TComunicServer;
class TDaoDatabase;
class VoiceMessageWindows;
struct MainWindowState;
struct StateTables;
struct TransferFlags;

class MainWindowNetwork final : public LinkNetworkState, public NetworkAdapterHost {
public:
    struct Parts {
        const ProgramFolder& folder;
        StationSettings& settings;
        PabxConfig& config;
        StateTables& tables;
        MainWindowState& state;
        TransferFlags& flags;
        ConfigFiles& files;
        Prompts& prompts;
        LinkNotices& notices;
        const LinkTexts& texts;
        // The link object (CurrentLink), the end of communication and the ring window.
        ShellServices& shell;
        // The language texts (empty before the window opens the language file).
        const LangText& lang;
        std::function<int(QDialog&)> runModal;
        // The exchange's facility commands, one per 200 ms: the console's queue in use (Facilities),
        // asked at each call because the console may replace it.
        MainWindowConsole& console;
        VoiceMessageWindows& voiceMessages;
        // The parent of the network's windows (the login, the station table, the wait for the server,
        // the remote link).
        QWidget* window = nullptr;
        // ---- the window's side of the network's state: the status panels (the network role's among
        // them), the remote link's image in the tool bar, the menu items enabled for the link's state.
        MainWindowChrome& chrome;
        // The ring window and the error notice, made with the companion windows (null before).
        MainWindowNotices& noticeWindows;
        // The tray icon's hint.
        MainWindowTray& tray;
        // The console network the window's commands send through, in place of the network station's
        // service (a test's recorder); null: the service.
        ConsoleNetwork* network = nullptr;
    };
    explicit MainWindowNetwork(Parts parts);
    ~MainWindowNetwork();
    MainWindowNetwork(const MainWindowNetwork&) = delete;
    MainWindowNetwork& operator=(const MainWindowNetwork&) = delete;

    // The client station's reconnection timer, 30 s (its sockets' retry; declared before them, which
    // refer to it).
    QTimer TimerClienteRede;

    NetworkStation& Station() override { return *station_; }

    // ---- the link, made after this object (it sends through the network): the dispatcher, the image
    // transfer and the link's control, connected once they are made.
    void ConnectLink(PabxDispatcher& dispatcher, E2promTransfer& transfer,
                     MainWindowLinkControl& linkControl);
    // The monitoring windows, made after the network: the open ones recorded, every one redrawn from
    // the state when a station's transfer asks for it.
    void ConnectViews(MainWindowViews& views);
    // Null before the link is connected.
    PabxDispatcher* Dispatcher() const override { return dispatcher_; }
    E2promTransfer& Transfer() const override { return *transfer_; }
    // The link object of a client station, made on its first use.
    PabxLink& ClientLink() const override;
    // The link-up completed once the server station welcomed this console, and the open-link menu item.
    void FinishLinkUp() override;
    void SetOpenLinkMenuEnabled(bool enabled) override;
    ConsoleNetworkService& Service();
    // The console network the window's commands send through: the service, or the one it was given.
    ConsoleNetwork& Network();

    // ---- console network sockets: the consoles' server socket (ServerSocket1), a client station's
    // socket to its server (ClientSocket1) and the billing-client service (ServerTarifador).
    MainWindowSockets& Sockets() { return *sockets_; }
    // The server socket listens: this console's extension number is written to the settings file, and
    // without one the link closes with a box.
    void ServerSocket1Listen() override;
    // The exchange did not come on line at the link-up: the server sockets close, the console's menus go.
    void DropNetworkOnLinkLoss();
    // A client station's window waiting for its server station (made with this object, kept for the run).
    ServerWaitWindow& ServerWait();
    // What the console network is going through (a service that cannot start, a server out of reach),
    // in the status bar's role panel and the tray icon's hint; an empty text shows the role again.
    void ShowNetworkState(const QString& text) override;

    // ---- console network messages: the registration, relay, welcome and busy handlers' view of the
    // window, the remote link's, and the remote-link window.
    MainWindowNetMessages& NetMessages() { return *netMessages_; }
    // The remote-link window (made anew, or the open one brought to the front).
    void internet1Click();

    // ---- network database and station table
    // DBNet and the station table's components, made on first use and kept for the run.
    NetworkDatabase& NetDatabase();
    TDaoDatabase& DBNet();
    // ---- LinkNetworkState
    void CloseNetworkDatabase() override;
    void ForgetTransfers() override;
    // The station table, edited modally on an exclusive connection opened with a login.
    StationTableResult OpenStationTable();
    // The server's look-ups in the station table (never a window: see NetworkDatabase).
    QString LookupExtensionByHost(const QString& host);

private:
    Parts parts_;
    PabxDispatcher* dispatcher_ = nullptr;
    E2promTransfer* transfer_ = nullptr;
    MainWindowLinkControl* linkControl_ = nullptr;
    std::unique_ptr<NetworkStationHost> stationHost_;
    std::unique_ptr<MainWindowNetworkHost> networkHost_;
    std::unique_ptr<MainWindowSockets> sockets_;
    std::unique_ptr<TComunicServer> serverWait_;
    std::unique_ptr<MainWindowNetMessages> netMessages_;
    std::unique_ptr<MainWindowNetTransfers> netTransfers_;
    std::unique_ptr<NetworkStation> station_;
};

} // namespace rudavi
