// The link's control without the main window: MainWindowLinkControl built from its parts, the real ones
// where they are cheap - the configuration, the settings and the language file in a temporary program
// folder, the state and transfer flags, the program's dispatcher and image transfer, and the real serial
// port on a pseudo-terminal against the fake exchange (ExchangeLine) - and recording stand-ins for the
// window's side: its chrome, its sockets and network state, its boxes (ScriptedPrompts, which the
// program's QtLinkNotices opens from the event loop), and what the window does at the link-up and at
// the close. Every call of the window's side lands in
// one event log ("chrome SetItemEnabled AbreComunicacao1 on", "sockets CloseBillingServer",
// "closeWindows save"), with the dispatcher's and the transfer's own calls.
//
// The dispatcher's shell calls reach the control as the main window forwards them: the current link,
// the open-link wait window, the close of the link, the link-up tick.
#pragma once

#include "LinkUpSteps.h"
#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"
#include "config/ScriptedPrompts.h"
#include "link/E2promTransfer.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "link/TransferFixture.h"
#include "settings/LangSection.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/StationSettings.h"
#include "shell/LinkControlNetwork.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowState.h"
#include "shell/QtLinkNotices.h"
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rudavi::test {

// The console's number in `image`: the one of extension slot `slot`.
inline QString ExtensionNumberIn(const QByteArray& image, uint8_t slot) {
    PabxConfig config;
    config.SetModelLimits(130);
    config.SetImageBytes(image);
    config.RebuildCodeIndex();
    return config.ExtensionNumberText(slot);
}

// The window's chrome as the control leaves it: the wanted state of each menu item, the station's
// panels, and every call in the log.
class RecordingChrome : public MainWindowChrome {
public:
    explicit RecordingChrome(EventLog& log) : log_(log) {}
    void SetItemEnabled(const char* item, bool enabled) override {
        items[item] = enabled;
        log_.push_back(std::string("chrome SetItemEnabled ") + item + (enabled ? " on" : " off"));
    }
    void SetStatusPanelText(int panel, const QString& text) override {
        log_.push_back("chrome SetStatusPanelText " + std::to_string(panel) + " " + text.toStdString());
    }
    void SetHookState(uint8_t state) override {
        log_.push_back("chrome SetHookState " + std::to_string(state));
    }
    void DrawLinkStateIcon(LinkStateImage image, int icon) override {
        log_.push_back(std::string("chrome DrawLinkStateIcon ") + LinkStateImageName(image) + " " +
                       std::to_string(icon));
    }
    void HideLinkStateIcon(LinkStateImage image) override {
        log_.push_back(std::string("chrome HideLinkStateIcon ") + LinkStateImageName(image));
    }
    void ShowInternetImage(bool shown) override {
        log_.push_back(std::string("chrome ShowInternetImage ") + (shown ? "on" : "off"));
    }
    void UpdateMenusForLinkState() override { log_.push_back("chrome UpdateMenusForLinkState"); }
    void UpdateServiceMenus() override { log_.push_back("chrome UpdateServiceMenus"); }
    void HideSoftKeys() override { log_.push_back("chrome HideSoftKeys"); }
    void ShowStationPanels(bool shown) override {
        stationPanels = shown;
        log_.push_back(std::string("chrome ShowStationPanels ") + (shown ? "on" : "off"));
    }
    // Kept apart from the log: a hold may begin whenever a test lets a reply window pass.
    void ShowHeldCommand(const QString& text) override {
        heldCommand = text;
        ++heldCommandShows;
    }
    QAction* MenuItem(const QString&) const override { return nullptr; }
    QRect WorkArea() const override { return {}; }

    // The state last asked for `item`; false when it was never asked.
    bool Wanted(const char* item) const {
        const auto found = items.find(item);
        return found != items.end() && found->second;
    }
    bool Asked(const char* item) const { return items.count(item) > 0; }
    std::map<std::string, bool> items;
    // The station's panels: shown at the link's opening, emptied at its close (unset: never asked).
    std::optional<bool> stationPanels;
    // The notice of a command the exchange is not taking (empty: none), and how often it was set.
    QString heldCommand;
    int heldCommandShows = 0;

private:
    EventLog& log_;
};

// The network station's sockets and the state that ends with the link, recorded.
class RecordingLinkSockets : public LinkSockets, public LinkNetworkState {
public:
    explicit RecordingLinkSockets(EventLog& log) : log_(log) {}
    bool ConsoleServerActive() const override { return serverActive; }
    void OpenConsoleServer(int port) override {
        serverActive = true;
        log_.push_back("sockets OpenConsoleServer " + std::to_string(port));
    }
    void CloseConsoleServer() override {
        serverActive = false;
        log_.push_back("sockets CloseConsoleServer");
    }
    void OpenConsoleClient(const QString& host, int port) override {
        log_.push_back("sockets OpenConsoleClient " + host.toStdString() + " " + std::to_string(port));
    }
    void CloseConsoleClient() override { log_.push_back("sockets CloseConsoleClient"); }
    void LeaveConsoleServer() override { log_.push_back("sockets LeaveConsoleServer"); }
    IntervalTimer& RetryTimer() override { return retryTimer; }
    void StopReconnecting() override { log_.push_back("sockets StopReconnecting"); }
    bool RecordOutputWanted() const override { return recordOutputWanted; }
    void CloseBillingServer() override { log_.push_back("sockets CloseBillingServer"); }
    void ApplyBillingServerSettings(const StationSettings&) override {
        log_.push_back("sockets ApplyBillingServerSettings");
    }
    void ForgetTransfers() override { log_.push_back("network ForgetTransfers"); }
    void CloseNetworkDatabase() override { log_.push_back("network CloseNetworkDatabase"); }

    ManualIntervalTimer retryTimer;
    bool serverActive = false;
    bool recordOutputWanted = false;

private:
    EventLog& log_;
};

// The dispatcher's and the transfer's services: recorded, the image transfer's calls forwarded to the
// transfer, the link's own calls to the control, the chrome's to the recording chrome, and the texts
// read from the language file.
class ControlLinkServices : public ForwardingLinkServices {
public:
    ControlLinkServices(EventLog& log, PabxConfig& config, MainWindowChrome& chrome, const LangText& lang)
        : ForwardingLinkServices(log, config), chrome_(chrome), lang_(lang) {}
    PabxLink* CurrentLink() override { return control ? control->Link() : nullptr; }
    void UpdateMenusForLinkState() override { chrome_.UpdateMenusForLinkState(); }
    void UpdateServiceMenus() override { chrome_.UpdateServiceMenus(); }
    void ShowOpenLinkWindow() override {
        ForwardingLinkServices::ShowOpenLinkWindow();
        control->ShowOpenLinkWindow();
    }
    void CloseOpenLinkWindow() override {
        ForwardingLinkServices::CloseOpenLinkWindow();
        control->CloseOpenLinkWindow();
    }
    void CloseCommunication(int flag) override {
        ForwardingLinkServices::CloseCommunication(flag);
        control->CloseCommunication(flag);
    }
    void CloseModemWindow() override {
        ForwardingLinkServices::CloseModemWindow();
        control->CloseModemWindow();
    }
    void EnableTimer1() override {
        ForwardingLinkServices::EnableTimer1();
        control->EnableTimer1();
    }
    QString GetLangText(int number, int section) const override { return lang_.GetLangText(number, section); }
    MainWindowLinkControl* control = nullptr;

private:
    MainWindowChrome& chrome_;
    const LangText& lang_;
};

// The transfer's view of the window: the station's role and number from the settings, the modem
// dialogue's mode from the control.
class ControlTransferHost : public RecordingTransferHost {
public:
    ControlTransferHost(EventLog& log, FakeLinkHost& host, const StationSettings& settings)
        : RecordingTransferHost(log, host), settings_(settings) {}
    bool IsSerialMaster() const override { return settings_.IsServerStation(); }
    bool ModemMode() const override { return control && control->ModemMode(); }
    QString StationId() const override { return settings_.Id; }
    MainWindowLinkControl* control = nullptr;

private:
    const StationSettings& settings_;
};

class LinkControlHarness {
public:
    static constexpr int kLimitMs = kLinkUpLimitMs;
    // The console's extension slot in the exchange's image.
    static constexpr uint8_t kStationSlot = 5;

    // A server station alone (no console network) on the pseudo-terminal's port.
    LinkControlHarness() {
        EXPECT_TRUE(dir.isValid());
        EXPECT_TRUE(QDir().mkpath(folder.FilePath(QStringLiteral("ini"))));
        for (const char* name : {"lang.ini", "lang_por.ini"})
            EXPECT_TRUE(QFile::copy(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/") + name,
                                    folder.FilePath(QStringLiteral("ini/") + name)));
        lang.OpenLanguageFile(0);
        settings.Rede = false;
        settings.SerialMaster = settings.ComputeSerialMaster();
        settings.Id = ExtensionNumberIn(image, kStationSlot);
        settings.SerialPort = line.PortPath();
        config.SetModelLimits(130);
        config.SetImageBytes(StandardImage());
        config.RebuildCodeIndex();

        dispatcher = std::make_unique<PabxDispatcher>(config, tables, flags, services.Bundle(), dir.path());
        transferHost.dispatcher = dispatcher.get();
        transfer = MakeForwardedTransfer(transferHost, services, host, prompts, config, files, flags);
        transfer->SetView(&view);
        control = std::make_unique<MainWindowLinkControl>(MainWindowLinkControl::Parts{
            .window = window,
            .folder = folder,
            .settings = settings,
            .config = config,
            .state = state,
            .flags = flags,
            .prompts = prompts,
            .notices = notices,
            .texts = services,
            .lang = lang,
            .dispatcher = *dispatcher,
            .transfer = *transfer,
            .transfers = services,
            .sockets = sockets,
            .networkState = sockets,
            .network = host.network,
            .chrome = chrome,
            .showViewsAtLinkUp =
                [this](bool redraw) {
                    host.log.push_back(redraw ? "showViewsAtLinkUp redraw" : "showViewsAtLinkUp");
                },
            .closeWindows =
                [this](bool saveLayout) {
                    host.log.push_back(saveLayout ? "closeWindows save" : "closeWindows");
                },
        });
        services.control = control.get();
        transferHost.control = control.get();
        auto watch = std::make_unique<ManualIntervalTimer>();
        identificationWatch = watch.get();
        control->SetIdentificationWatch(std::move(watch));
        control->SetDeclaredPortSettings();
        window.show();
    }
    ~LinkControlHarness() {
        control.reset();
        services.control = nullptr;
        transferHost.control = nullptr;
    }
    LinkControlHarness(const LinkControlHarness&) = delete;
    LinkControlHarness& operator=(const LinkControlHarness&) = delete;

    MainWindowLinkControl& Control() { return *control; }
    PabxLink* Link() { return control->Link(); }
    // The settings' port changed, as the settings dialog leaves it.
    void UsePort(const QString& port) {
        settings.SerialPort = port;
        control->SetDeclaredPortSettings();
    }
    // A link that listens for the exchange's start-up report without a link-up, as the start-up
    // messages' command makes it.
    PabxLink& Listen() {
        control->SetLink(control->NewLink(&control->ComPort1, kListeningAddress));
        return *control->Link();
    }

    bool ExchangeSends(uint8_t command, const QByteArray& data) {
        return line.ExchangeSends(command, data, kLimitMs);
    }
    bool Sent(uint8_t command) const { return line.FramesOf(command) > 0; }
    bool Logged(const std::string& event) const {
        return std::find(host.log.begin(), host.log.end(), event) != host.log.end();
    }
    EventLog TakeLog() { return std::exchange(host.log, {}); }

    // Opens the link and runs the link-up up to the wait window.
    void OpenAndReadImage() {
        control->AbreComunicacao1Click();
        ReadImageAtLinkUp(*control, line, image);
    }
    // The whole link-up.
    void LinkUp() {
        OpenAndReadImage();
        IdentifyAtLinkUp(*control, line);
    }

    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    ExchangeLine line;
    PtyPair& pty = line.pty;
    FakeExchange& exchange = line.exchange;
    const QByteArray image = ExchangeOwnImage();
    StationSettings settings;
    PabxConfig config;
    StateTables tables;
    MainWindowState state;
    TransferFlags flags;
    ScriptedPrompts prompts;
    // The boxes the link raises, opened from the event loop as the window opens them.
    QtLinkNotices notices{prompts};
    LangText lang{folder};
    FakeLinkHost host;
    RecordingChrome chrome{host.log};
    RecordingLinkSockets sockets{host.log};
    ControlLinkServices services{host.log, config, chrome, lang};
    ConfigFiles files{config, prompts, [this](int number, const char* section) {
                          return lang.GetLangText(number, LangSectionIndex(QString::fromLatin1(section)));
                      }};
    ControlTransferHost transferHost{host.log, host, settings};
    RecordingDumpView view;
    QWidget window;
    std::unique_ptr<PabxDispatcher> dispatcher;
    std::unique_ptr<E2promTransfer> transfer;
    std::unique_ptr<MainWindowLinkControl> control;
    // The open-link window's bound on the exchange's identification, fired by hand.
    ManualIntervalTimer* identificationWatch = nullptr;
};

} // namespace rudavi::test
