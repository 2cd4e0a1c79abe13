// MainWindowShellServices: the main window as the link sees it. The command dispatcher and the status
// events (ShellServices), the configuration image transfer (E2promTransferHost), the post and messages
// windows (TextWindowHost) and every piece of the link that shows a text (LinkTexts) reach the window
// through this one object, and each call goes where its state lives: the link's control (the link
// object, its wait windows, the close, the modem, the link-up timer), the tray (its icon and the ring
// balloon), the console network (the image hand-out, the billing clients), the dispatcher (the call
// records kept during the link-up), the console's facility queue, and the window's own notices,
// status images and menus.
//
// Built from the named parts of the main window it uses. Owned by the main window for the whole run,
// made before the image transfer and the dispatcher, which hold it; the link's control, the dispatcher
// and the network part are made after it and connected to it once made (ConnectLink). User-interface thread;
// the ShellServices calls come from inside the byte-receive path (see ShellServices.h).
#pragma once

#include "link/E2promTransferHost.h"
#include "link/LinkTexts.h"
#include "link/ShellServices.h"
#include "shell/MainWindowServices.h"
#include "shell/TextWindowHost.h"

#include <functional>

namespace rudavi {

class MainWindowNotices;
class ConsoleNetwork;
class MainWindowChrome;
class MainWindowConsole;
class MainWindowLinkControl;
class MainWindowNetwork;
class MainWindowTray;
class PabxDispatcher;
class StationSettings;

class MainWindowShellServices : public ShellServices,
                                public TextWindowHost,
                                public LinkTexts,
                                public E2promTransferHost {
public:
    struct Parts {
        // The pop-up box, the station's role and its extension number.
        const StationSettings& settings;
        MainWindowTray& tray;
        // The exchange's facility commands, one per 200 ms: the console's queue in use (a test may start
        // the queue again).
        MainWindowConsole& console;
        // The language texts (empty before the language file is open), passed through to the link.
        const MainWindowServices& services;
        // The window's notices: the post and messages windows, the ring notice.
        MainWindowNotices& noticeWindows;
        // The window's hook key, status images and menus.
        MainWindowChrome& chrome;
    };
    explicit MainWindowShellServices(Parts parts);

    // The link's control, the dispatcher and the network part, made after this object: connected once,
    // when the last of them is made (before, CurrentLink is null).
    void ConnectLink(MainWindowLinkControl& linkControl, PabxDispatcher& dispatcher,
                     MainWindowNetwork& network);

    // ---- ShellServices (CurrentLink and SetTrayIconState also TextWindowHost's)
    PabxLink* CurrentLink() override;
    void ShowPostReport(const QByteArray& text) override;
    void ShowPostWindow() override;
    void ShowPabxMessage(const QByteArray& text) override;
    void SetTrayIconState(int icon, bool replace) override;
    void ShowRingWindow(const QString& text) override;
    void CloseRingWindow() override;
    void ShowRingBalloon(const QString& text) override;
    bool PopUpCheck() const override;
    void SetHookState(uint8_t state) override;
    void DrawLinkStateIcon(LinkStateImage image, int icon) override;
    void HideLinkStateIcon(LinkStateImage image) override;
    void UpdateMenusForLinkState() override;
    void UpdateServiceMenus() override;
    void CloseOpenLinkWindow() override;
    void ShowOpenLinkWindow() override;
    void CloseCommunication(int flag) override;
    void CloseModemWindow() override;
    void EnableTimer1() override;

    // ---- TextWindowHost
    int TrayIconState() const override;
    void QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) override;
    void GreetBillingClients() override;
    void StopListening() override;
    ConsoleNetwork& Network() override;

    // ---- LinkTexts
    QString GetLangText(int number, int section) const override;

    // ---- E2promTransferHost
    bool IsSerialMaster() const override;
    bool ModemMode() const override;
    QString StationId() const override;
    void RestauraTela1Click() override;
    void EnableReportsMenu() override;
    void SendE2pToClients() override;
    void ReplayBilhetes(PabxLink& link) override;

private:
    Parts parts_;
    MainWindowLinkControl* linkControl_ = nullptr;
    PabxDispatcher* dispatcher_ = nullptr;
    MainWindowNetwork* network_ = nullptr;
};

} // namespace rudavi
