// MainWindowLinkControl: the control of the link to the exchange on behalf of the main window. It owns
// the exchange's serial line (`ComPort1`), the link-up step timer (`Timer1`), the reply timer, the link
// object while the link is open, the modem dialogue and the windows of the link's own waits (the
// open-link wait window, the modem progress window). It opens the link (a server station on its port,
// a client station through the console network), gives the port's bytes to exactly one reader, runs the
// link-up to the exchange on line and closes the link again, and is the link's and the modem
// dialogue's host (LinkHost, ModemConnectionHost).
//
// Built from the named parts of the main window it uses: the state it shares with the window, the
// dispatcher and the transfers behind the link, the network's sockets and state (LinkSockets,
// LinkNetworkState), the window's chrome, and what the window does at the link-up and close as plain
// functions. Owned by the main window for the whole run, made before the window's start-up reads the
// settings (which set the port); the link object refers to it as its host, so the link goes first
// (Shutdown). User-interface thread; the port's event thread only queues.
#pragma once

#include "link/LinkHost.h"
#include "link/ModemConnection.h"
#include "link/QtReplyTimer.h"
#include "link/TSerialPort.h"
#include "link/TransferServices.h"
#include "shell/LinkControlNetwork.h"
#include "shell/PortReaders.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

class QWidget;

namespace rudavi {

class IntervalTimer;
class MainWindowChrome;
class ConsoleNetwork;
class E2promTransfer;
class LangText;
class LinkNotices;
class LinkPort;
class LinkTexts;
class PabxConfig;
class PabxDispatcher;
class PabxLink;
class ProgramFolder;
class Prompts;
class StationSettings;
class TAbreCom;
class TOpenModem;
struct MainWindowState;
struct TransferFlags;

class MainWindowLinkControl : public LinkHost, public ModemConnectionHost {
public:
    struct Parts {
        // The parent of the link's wait windows, and the context of the calls queued to the event loop.
        QWidget& window;
        const ProgramFolder& folder;
        StationSettings& settings;
        PabxConfig& config;
        MainWindowState& state;
        TransferFlags& flags;
        Prompts& prompts;
        LinkNotices& notices;
        const LinkTexts& texts;
        // The language texts of the open-link wait window (opened again when the language changes).
        const LangText& lang;
        PabxDispatcher& dispatcher;
        E2promTransfer& transfer;
        TransferServices transfers;
        // The network station's sockets, its state that ends with the link, and the console network
        // the link sends through (the same object for the run, whatever stands behind it).
        LinkSockets& sockets;
        LinkNetworkState& networkState;
        ConsoleNetwork& network;
        // ---- the window's side of the link's state
        // The menu items enabled for the link's state, the menus and status images of a closed link
        // and of the services the exchange reported.
        MainWindowChrome& chrome;
        // The link is up: the hunt-group boards refreshed, the layout saved (redraw), the function keys
        // applied again, the monitoring windows reopened where they were left.
        std::function<void(bool redraw)> showViewsAtLinkUp;
        // The link closes: the tray without a notice, the changed image offered for saving, the
        // monitoring windows closed (the layout recorded first when asked), the post and messages
        // windows closed, the menus of a closed link.
        std::function<void(bool saveLayout)> closeWindows;
    };
    explicit MainWindowLinkControl(Parts parts);
    ~MainWindowLinkControl() override;
    MainWindowLinkControl(const MainWindowLinkControl&) = delete;
    MainWindowLinkControl& operator=(const MainWindowLinkControl&) = delete;
    // The firmware loader, made after this object over its port: its menu item follows whatever holds
    // the port from then on.
    void ConnectFlashLoader(FlashLoadMenu& loader) { flashLoadCommand_ = &loader; }

    // The end of the run: the link goes first (it refers to this object as its host), then the port's
    // event thread, and the timers stop.
    void Shutdown();

    // ---- opening the link
    // Opens the link (menu "Abre Comunicação", and at start with "abrircom"). On the server station
    // the link object is made on ComPort1, which it opens, and the link-up starts 200 ms later with the
    // configuration read; a port that cannot be opened, or none chosen, is reported and leaves the link
    // closed (and the station's panel as it was). On a client station the link object is made without
    // the port; the console network carries it.
    void AbreComunicacao1Click();
    // The settings name the exchange's port; otherwise a box says that none was chosen and the answer
    // is false (the port's own error would quote an empty name).
    bool CheckPortChosen() const;
    // The port's received-data event: the bytes go to exactly one reader (firmware loader, loop-back
    // test, link, modem dialogue, in that order), or stay unread.
    void ComPort1RxChar(int count);
    // Timer1 (200 ms after the link open): the configuration read of the link-up.
    void Timer1Timer();
    // ComTimer (1500 ms): the exchange did not answer the frame on the line.
    void ComTimerTimer();
    void EnableTimer1();
    // The open-link wait window of the link-up; its close (once the identification frame has been
    // handled) finishes the link-up. On a station that speaks to the exchange itself (the server
    // station, the modem) the window is shown once the greeting (command 10) is queued, and the wait
    // for the identification is bounded: kIdentificationWaitMs from the show.
    void ShowOpenLinkWindow();
    void CloseOpenLinkWindow();
    TAbreCom* AbreCom() const { return abreCom_; }
    // After the image read the exchange has four frames to acknowledge before it identifies itself
    // (10, 70, 28, then 56), each within milliseconds; a frame lost on the line costs a repeat of
    // 1500 ms. Ten seconds leave room for a few repeats; a longer silence means that the exchange
    // has stopped answering.
    static constexpr int kIdentificationWaitMs = 10000;
    // The bound passed with the window still up: one box names the silence, and the link closes as
    // the window's Cancel closes it.
    void IdentificationWaitPassed();
    // Replaces the watch on the identification (tests).
    void SetIdentificationWatch(std::unique_ptr<IntervalTimer> timer);
    // Completes the link-up once the open-link wait window closes: state tables, service menus, call
    // records on for an attendant that wants them, the image taken as the exchange's.
    void FinishLinkUp(bool redraw);
    // This station is the exchange's attendant (its own address an attendant of an active trunk group
    // or the operator's code, or the server station itself on the line).
    bool IsAttendantStation() const;
    // The exchange's facility on-line flag is set; otherwise the box GMss 65 is queued (this runs
    // also from the network's welcome handler) and the answer is false.
    bool CheckLinkOnline() const;

    // ---- closing the link
    // "Fecha": the user closes the link.
    void Fecha1Click();
    // Closes the link (flag 1: the main window closes with a usable link, and the layout is recorded).
    void CloseCommunication(int flag);
    // A listening link ends: the port closes, the link object goes.
    void DropLink();

    // ---- the link object
    PabxLink* Link() { return link_.get(); }
    const PabxLink* Link() const { return link_.get(); }
    // A link object on `port` with this object as its host, the dispatcher as its frame sink and the
    // transfers behind it; on the server station the port is opened (its exception reaches the caller).
    std::unique_ptr<PabxLink> NewLink(LinkPort* port, uint8_t ownAddress);
    // Installs a link object (the link opening does this; tests too). The previous one goes.
    void SetLink(std::unique_ptr<PabxLink> link);
    // A client station's link object (made without the port on its first use): the console network
    // carries it.
    PabxLink& ClientStationLink();

    // While one of these is alive the program is inside the byte-receive path: a close of the link
    // asked for meanwhile is queued to the event loop instead of deleting the link under the frame.
    class ReceivePathScope {
    public:
        explicit ReceivePathScope(MainWindowLinkControl& control) : control_(control) {
            ++control_.receiveDepth_;
        }
        ~ReceivePathScope() { --control_.receiveDepth_; }
        ReceivePathScope(const ReceivePathScope&) = delete;
        ReceivePathScope& operator=(const ReceivePathScope&) = delete;

    private:
        MainWindowLinkControl& control_;
    };

    // ---- the port's other readers
    // The readers of the port besides the link (null: none).
    void SetFlashLoader(PortByteReader* reader) { flashLoader_ = reader; }
    void SetLoopTest(PortByteReader* reader) { loopTest_ = reader; }
    // The settings dialog's loop-back test reader, kept for the run and reading the port while its
    // window is shown.
    void SetLoopTestReader(std::unique_ptr<PortByteReader> reader);
    // The port of the settings, as the next link opening uses it (an open link keeps its port).
    void SetDeclaredPortSettings();
    // The text to show for a failure of the port or the link: the port's own message when it has one.
    static QString FailureText(const std::exception& error);
    // The box of a port that did not open: the port's message and what the user can do about it (the
    // adapter, the port chosen in the settings, another program holding it).
    QString OpenFailureText(const std::exception& error) const;

    // ---- the modem dialogue (the exchange reached over a modem line)
    ModemConnection& Modem() { return *modem_; }
    // The modem progress window while it is shown, else null.
    QPointer<TOpenModem> OpenModemWindow;

    // ---- LinkHost (IsSerialMaster is shared with ModemConnectionHost)
    bool IsSerialMaster() const override;
    int ExtensionCount() const override;
    bool ModemMode() const override { return modem_ && modem_->ModemMode() != 0; }
    ReplyTimer& ComTimer() override { return comTimer_; }
    ConsoleNetwork& Network() override;
    // The exchange's line failed: one log line and one box naming the port and the system's reason,
    // and the link closes from the event loop as "Fecha" closes it.
    void OnLineFailed(int osError) override;
    // The exchange is not taking the command at the head of the queue: the window says which, how many
    // wait behind it, and that closing the link ends it, until it is answered, withdrawn or the link
    // goes.
    void OnCommandHeld(const HeldCommand& held) override;
    void OnCommandReleased() override;

    // ---- ModemConnectionHost
    // The serial port of the exchange's line.
    TCustomSerialPort& ComPort() override { return ComPort1; }
    void SetOpenLinkMenuEnabled(bool enabled) override;
    void ShowModemWindow(const QString& text) override;
    void ShowDialWindow(const QString& text) override;
    void CloseModemWindow() override;
    bool HasLink() const override { return link_ != nullptr; }
    void DeleteLink() override;
    PabxLink& CreateModemLink() override;
    void ModemLinkUp(uint8_t command51Value) override;
    void CloseCommunication() override { CloseCommunication(0); }
    std::optional<ModemCall> CallToArmAgain() override;

    // The serial port of the exchange's line: 38400 bit/s, 8 data bits, no parity, one stop bit, DTR
    // and RTS off, no flow control; the port named by [Serial] "Port".
    TSerialPort ComPort1;
    QTimer Timer1; // 200 ms: link-up step

private:
    // The firmware loader's menu item, once the loader is connected.
    void UpdateFlashLoadMenu();
    // The opening and closing commands of the link enabled for the link's state.
    void UpdateOpenCloseMenu();
    // False when the port did not open (reported).
    bool OpenServerLink();
    void OpenClientLink();
    void CloseCommunicationNow(int flag);
    void OnOpenLinkWindowClosed();

    Parts parts_;
    FlashLoadMenu* flashLoadCommand_ = nullptr;
    QtReplyTimer comTimer_;
    std::unique_ptr<PabxLink> link_;
    int receiveDepth_ = 0;
    bool closing_ = false;
    // Counts the link objects made, so that a queued close reaches only the link it was asked for.
    uint32_t linkSerial_ = 0;
    PortByteReader* flashLoader_ = nullptr;
    PortByteReader* loopTest_ = nullptr;
    std::unique_ptr<PortByteReader> loopTestReader_;
    std::unique_ptr<ModemConnection> modem_;
    TAbreCom* abreCom_ = nullptr;
    std::unique_ptr<IntervalTimer> identificationWatch_;
    // The window shows a held command.
    bool heldShown_ = false;
};

} // namespace rudavi
