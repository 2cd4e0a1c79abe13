// The link to the exchange on behalf of the main window: opening and closing it, the port's received
// bytes, the link-up from the configuration read to the exchange on line, and the modem dialogue's
// side of the window.
#include "shell/MainWindowLinkControl.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "link/ConsoleNetwork.h"
#include "link/E2promTransfer.h"
#include "link/ESerialPort.h"
#include "link/IntervalTimer.h"
#include "link/LinkNotices.h"
#include "link/LinkTexts.h"
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "link/TransferServices.h"
#include "network/NetFrame.h"
#include "settings/LangSection.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/ProgramName.h"
#include "settings/StationSettings.h"
#include "shell/HeldCommandText.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowState.h"
#include "shell/PortReaders.h"
#include "shell/TAbreCom.h"
#include "shell/TModemDlg.h"
#include "shell/TOpenModem.h"

#include <QFile>
#include <QLoggingCategory>
#include <QWidget>
#include <cerrno>
#include <utility>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcLinkControl, "rudavi.main.link")

} // namespace

QString MainWindowLinkControl::FailureText(const std::exception& error) {
    const auto* serialError = dynamic_cast<const ESerialPort*>(&error);
    return serialError ? serialError->Message() : QString::fromLocal8Bit(error.what());
}

// lang-texts: GMss 141, 142
QString MainWindowLinkControl::OpenFailureText(const std::exception& error) const {
    const QString text = FailureText(error);
    const auto* serialError = dynamic_cast<const ESerialPort*>(&error);
    const int osError = serialError ? serialError->OsErrorCode() : 0;
    // Without the right to open the port the port's own message names the fix (the dialout group).
    if (osError == EACCES || osError == EPERM) return text;
    // The port is held by another program; otherwise the device is not there, is no serial port or
    // does not answer: the adapter, or the port chosen in the settings.
    const int advice = osError == EBUSY ? 142 : 141;
    return text + QStringLiteral("\n\n") + parts_.lang.GetLangText(advice, LangSection::GMss);
}

MainWindowLinkControl::MainWindowLinkControl(Parts parts)
    : parts_(std::move(parts)), comTimer_([this] { ComTimerTimer(); }) {
    modem_ = std::make_unique<ModemConnection>(*this, parts_.notices, parts_.texts);
    Timer1.setInterval(200);
    QObject::connect(&Timer1, &QTimer::timeout, &parts_.window, [this] { Timer1Timer(); });
    ComPort1.setObjectName(QStringLiteral("ComPort1"));
    ComPort1.OnRxChar = [this](TCustomSerialPort&, int count) { ComPort1RxChar(count); };
    // The port reports a hang-up (the far end gone, a USB adapter pulled out) as an I/O error of the
    // line: the line of the port's reader has ended (the firmware loader's while it holds the port,
    // else the link's).
    ComPort1.OnError = [this](TCustomSerialPort&, TSerialErrors errors) {
        if (!errors.Contains(ceIO)) return;
        if (flashLoader_ && flashLoader_->TakesPortBytes())
            flashLoader_->PortLineFailed(EIO);
        else if (link_ && IsSerialMaster())
            link_->LineFailed(EIO);
    };
    SetIdentificationWatch(std::make_unique<QtIntervalTimer>(kIdentificationWaitMs));
}

MainWindowLinkControl::~MainWindowLinkControl() {
    Shutdown();
}

ConsoleNetwork& MainWindowLinkControl::Network() {
    return parts_.network;
}

void MainWindowLinkControl::Shutdown() {
    comTimer_.Disable();
    Timer1.stop();
    identificationWatch_->SetEnabled(false);
    link_.reset();
    ComPort1.OnRxChar = nullptr;
    try {
        ComPort1.Close();
    } catch (const std::exception& e) {
        qCWarning(lcLinkControl) << "serial port not closed cleanly:" << e.what();
    }
    // The loop-back test reader refers to the settings dialog, which goes before this object.
    SetLoopTest(nullptr);
    loopTestReader_.reset();
}

bool MainWindowLinkControl::IsSerialMaster() const {
    return parts_.settings.IsServerStation();
}

int MainWindowLinkControl::ExtensionCount() const {
    return parts_.config.ExtensionCount();
}

void MainWindowLinkControl::SetDeclaredPortSettings() {
    // The exchange's line, on the port of the settings. An open link keeps its port until it closes.
    if (ComPort1.Connected()) return;
    ComPort1.SetPort(parts_.settings.SerialPort);
    ComPort1.SetBaudRate(br38400);
    ComPort1.SetDataBits(dbEight);
    ComPort1.SetStopBits(sbOneStopBit);
    ComPort1.FlowControl().SetOutCTSFlow(false);
    ComPort1.FlowControl().SetOutDSRFlow(false);
    ComPort1.FlowControl().SetXonXoffOut(false);
    ComPort1.FlowControl().SetXonXoffIn(false);
    ComPort1.FlowControl().SetControlDTR(dtrDisable);
    ComPort1.FlowControl().SetControlRTS(rtsDisable);
}

void MainWindowLinkControl::SetLoopTestReader(std::unique_ptr<PortByteReader> reader) {
    loopTestReader_ = std::move(reader);
    SetLoopTest(loopTestReader_.get());
}

// ---- the link object ------------------------------------------------------------------------------

std::unique_ptr<PabxLink> MainWindowLinkControl::NewLink(LinkPort* port, uint8_t ownAddress) {
    return std::make_unique<PabxLink>(*this, parts_.dispatcher, parts_.transfers, port, ownAddress, false);
}

void MainWindowLinkControl::UpdateFlashLoadMenu() {
    if (flashLoadCommand_) flashLoadCommand_->UpdateFlashLoadMenu();
}

void MainWindowLinkControl::SetLink(std::unique_ptr<PabxLink> link) {
    link_ = std::move(link);
    // Whatever the last link held went with it.
    OnCommandReleased();
    ++linkSerial_;
    UpdateFlashLoadMenu();
    UpdateOpenCloseMenu();
}

void MainWindowLinkControl::UpdateOpenCloseMenu() {
    // "Abre Comunicação" while no link is there, "Fecha Comunicação" while one is or a modem call holds
    // the port (closing it hangs up).
    const bool open = link_ != nullptr || ModemMode();
    parts_.chrome.SetItemEnabled("AbreComunicacao1", !open);
    parts_.chrome.SetItemEnabled("Fecha1", open);
}

PabxLink& MainWindowLinkControl::ClientStationLink() {
    if (!link_) SetLink(NewLink(&ComPort1, kClientStationAddress));
    return *link_;
}

// ---- opening the link -----------------------------------------------------------------------------

void MainWindowLinkControl::AbreComunicacao1Click() {
    bool opened = true;
    if (IsSerialMaster())
        opened = OpenServerLink();
    else
        OpenClientLink();
    // The billing-client service socket follows the settings.
    parts_.sockets.ApplyBillingServerSettings(parts_.settings);
    // The station's extension is shown for a link that is there, not for one that did not open.
    if (opened) parts_.chrome.ShowStationPanels(true);
}

// lang-texts: GMss 120
bool MainWindowLinkControl::CheckPortChosen() const {
    if (!parts_.settings.SerialPort.trimmed().isEmpty()) return true;
    qCWarning(lcLinkControl) << "link not opened: no serial port is chosen in the settings";
    parts_.prompts.Error(parts_.lang.GetLangText(120, LangSection::GMss), kProgramCaption);
    return false;
}

bool MainWindowLinkControl::OpenServerLink() {
    if (!CheckPortChosen()) {
        comTimer_.Disable();
        SetLink(nullptr);
        parts_.chrome.UpdateMenusForLinkState();
        return false;
    }
    // The exchange's image is read again: the working copy of the last run is stale.
    QFile::remove(parts_.folder.FilePath(QStringLiteral("pabx.e2p")));
    if (parts_.settings.Rede) parts_.sockets.OpenConsoleServer(parts_.settings.Port.toInt());
    parts_.state.linkInputBlocked = 0;
    try {
        if (ComPort1.Connected()) ComPort1.Close();
        if (!link_) {
            // Opens the port and empties its buffers.
            SetLink(NewLink(&ComPort1, kServerStationAddress));
        } else {
            // A link that is already there gets its port back, as a new one would open it.
            ComPort1.Open();
            ComPort1.ClearBuffer(true, true);
            ComPort1.Connected() ? link_->GoOnLine() : link_->GoOffLine();
        }
    } catch (const std::exception& error) {
        // No link on a port that did not open: the link-up would only repeat its first frame into the
        // void. The user sees why, and the menus stay as for a closed link.
        const QString text = OpenFailureText(error);
        qCWarning(lcLinkControl).noquote() << "link not opened:" << FailureText(error);
        comTimer_.Disable();
        SetLink(nullptr);
        parts_.chrome.UpdateMenusForLinkState();
        parts_.prompts.Error(text, kProgramCaption);
        return false;
    }
    parts_.transfer.SetDumpStartedAutomatically();
    Timer1.start();
    return true;
}

void MainWindowLinkControl::OpenClientLink() {
    // The station table may have been edited on an exclusive connection: the network database is the
    // server station's business while this station is a client.
    parts_.networkState.CloseNetworkDatabase();
    // The link object is made without the port; the console network carries it to the server station.
    if (!link_) SetLink(NewLink(&ComPort1, kClientStationAddress));
    parts_.sockets.CloseConsoleClient();
    if (Network().IsRemoteLinkConnected()) {
        // Through the remote link the server station is asked for its whole connect sequence again.
        Network().SendToNetwork(QByteArray(), kNetMsgResync, kServerStationAddress);
    } else {
        // The tries run from the opening on; a failure of this opening is still the user's own and
        // gets its box at once (the client socket tells its first attempt from the tries).
        parts_.sockets.OpenConsoleClient(parts_.settings.Host, parts_.settings.Port.toInt());
        parts_.state.clientRetryCount = 0;
        parts_.sockets.RetryTimer().SetEnabled(true);
    }
    parts_.sockets.CloseConsoleServer();
}

bool MainWindowLinkControl::CheckLinkOnline() const {
    if (link_ && link_->ServiceFlags()[2]) return true;
    parts_.notices.ShowError(parts_.lang.GetLangText(65, LangSection::GMss), kProgramCaption);
    return false;
}

// ---- received bytes and timers --------------------------------------------------------------------

void MainWindowLinkControl::ComPort1RxChar(int count) {
    ReceivePathScope receiving(*this);
    try {
        if (flashLoader_ && flashLoader_->TakesPortBytes()) {
            flashLoader_->ReadPortBytes(count);
        } else if (loopTest_ && loopTest_->TakesPortBytes()) {
            loopTest_->ReadPortBytes(count);
        } else if (link_) {
            // While the link is closing its bytes stay in the port; the next open empties it.
            if (!parts_.state.linkInputBlocked) link_->ReadLinkBytes(count);
        } else if (modem_->ModemMode()) {
            modem_->Receive(count);
        }
        // Otherwise nothing is read.
    } catch (const std::exception& error) {
        // A read that fails under the link is the line's end (reported once, by the link's host).
        const auto* serialError = dynamic_cast<const ESerialPort*>(&error);
        if (link_ && IsSerialMaster() && serialError && serialError->OsErrorCode() > 0) {
            link_->LineFailed(serialError->OsErrorCode());
            return;
        }
        const QString text = FailureText(error);
        qCWarning(lcLinkControl).noquote() << "reading the serial port failed:" << text;
        parts_.notices.ShowError(text, kProgramCaption);
    }
}

void MainWindowLinkControl::Timer1Timer() {
    Timer1.stop();
    parts_.transfer.StartE2promRead();
    if (!IsSerialMaster()) ShowOpenLinkWindow();
}

void MainWindowLinkControl::ComTimerTimer() {
    comTimer_.Disable();
    if (link_) link_->OnLinkAckNak(0);
}

void MainWindowLinkControl::EnableTimer1() {
    Timer1.start();
}

// ---- the open-link wait window and the end of the link-up -----------------------------------------

void MainWindowLinkControl::ShowOpenLinkWindow() {
    if (!abreCom_) {
        abreCom_ = new TAbreCom(parts_.lang, &parts_.window);
        abreCom_->OnCancel = [this] { CloseCommunication(0); };
        abreCom_->OnArmedClose = [this] { OnOpenLinkWindowClosed(); };
    }
    abreCom_->show();
    abreCom_->raise();
    // A client station of the console network waits on its server, which has its own bound.
    if (link_ && (IsSerialMaster() || ModemMode())) {
        identificationWatch_->SetEnabled(false);
        identificationWatch_->SetInterval(kIdentificationWaitMs);
        identificationWatch_->SetEnabled(true);
    }
}

void MainWindowLinkControl::SetIdentificationWatch(std::unique_ptr<IntervalTimer> timer) {
    identificationWatch_ = std::move(timer);
    identificationWatch_->SetEnabled(false);
    identificationWatch_->OnTimer = [this] { IdentificationWaitPassed(); };
}

// lang-texts: GMss 122
void MainWindowLinkControl::IdentificationWaitPassed() {
    identificationWatch_->SetEnabled(false);
    if (!link_ || !abreCom_ || !abreCom_->isVisible()) return;
    const int seconds = kIdentificationWaitMs / 1000;
    qCWarning(lcLinkControl).noquote() << "the exchange on" << ComPort1.Port()
                                       << "did not identify itself within" << seconds << "s - link closed";
    parts_.notices.ShowError(parts_.lang.GetLangText(122, LangSection::GMss).arg(seconds), kProgramCaption);
    // As the window's Cancel: the link closes, and the greeting still unanswered goes with it.
    CloseCommunication(0);
}

void MainWindowLinkControl::CloseOpenLinkWindow() {
    // Called from the identification frame: the window closes, and the link-up finishes, once the
    // frame has been handled.
    if (!abreCom_ || !abreCom_->isVisible()) return;
    QPointer<TAbreCom> window = abreCom_;
    QMetaObject::invokeMethod(
        &parts_.window,
        [window] {
            if (window && window->isVisible()) window->close();
        },
        Qt::QueuedConnection);
}

void MainWindowLinkControl::OnOpenLinkWindowClosed() {
    identificationWatch_->SetEnabled(false);
    if (!link_) return;
    if (ModemMode()) {
        // Call records go on for this station's own capture or for a connected billing program.
        if (parts_.sockets.RecordOutputWanted() && CheckLinkOnline())
            SendToPabx(link_.get(), kCmdCallRecordOutput, QByteArray(1, '\x01'));
        return;
    }
    // The server station redraws the console from the new state; a client station takes the state
    // its server sends.
    FinishLinkUp(IsSerialMaster());
}

bool MainWindowLinkControl::IsAttendantStation() const {
    if (!link_) return false;
    const uint8_t own = link_->OwnAddress();
    return parts_.config.IsActiveTrunkGroupAttendant(own) || parts_.config.ExtensionCode(own) == 0 ||
           (own == 0 && IsSerialMaster() && !ModemMode());
}

void MainWindowLinkControl::FinishLinkUp(bool redraw) {
    if (!link_) return;
    parts_.dispatcher.InitStateTablesFromImage(*link_, false);
    parts_.chrome.UpdateServiceMenus();
    // Call records are wanted for this station's own capture or for a connected billing program.
    const bool wantsCallRecords = parts_.sockets.RecordOutputWanted();
    if (IsAttendantStation() && IsSerialMaster() && wantsCallRecords && CheckLinkOnline())
        SendToPabx(link_.get(), kCmdCallRecordOutput, QByteArray(1, '\x01'));
    link_->MarkImageCurrent();
    parts_.showViewsAtLinkUp(redraw);
    qCDebug(lcLinkControl) << "link-up finished; own address" << link_->OwnAddress();
}

// ---- closing the link -----------------------------------------------------------------------------

// lang-texts: GMss 121
void MainWindowLinkControl::OnLineFailed(int osError) {
    const QString port = ComPort1.Port();
    const QString reason = ESerialPort::SystemReason(osError);
    qCWarning(lcLinkControl).noquote()
        << "the serial line to the exchange on" << port << "failed:" << reason << "- link closed";
    // The box is queued: this may run inside the byte-receive path or under a send.
    parts_.notices.ShowError(parts_.lang.GetLangText(121, LangSection::GMss).arg(port, reason),
                             kProgramCaption);
    // The link writes nothing more; it goes from the event loop, where nothing holds it, and only if
    // it is still the same link by then.
    const uint32_t serial = linkSerial_;
    QMetaObject::invokeMethod(
        &parts_.window,
        [this, serial] {
            if (serial == linkSerial_ && link_) Fecha1Click();
        },
        Qt::QueuedConnection);
}

void MainWindowLinkControl::OnCommandHeld(const HeldCommand& held) {
    heldShown_ = true;
    parts_.chrome.ShowHeldCommand(HeldCommandText(held, parts_.lang));
}

void MainWindowLinkControl::OnCommandReleased() {
    if (!std::exchange(heldShown_, false)) return;
    parts_.chrome.ShowHeldCommand(QString());
}

void MainWindowLinkControl::Fecha1Click() {
    // A client station closed by the user does not reconnect to its server by itself.
    parts_.sockets.StopReconnecting();
    // The user's own close keeps the layout saved at the last close of the main window.
    CloseCommunication(0);
}

void MainWindowLinkControl::CloseCommunication(int flag) {
    parts_.flags.e2pRelayActive = 0;
    parts_.flags.EndVoiceTransfer();
    if (closing_) return;
    if (receiveDepth_ > 0) {
        // The link object is still running the frame that asked: it goes from the event loop, and
        // only if it is still the same link by then.
        const uint32_t serial = linkSerial_;
        QMetaObject::invokeMethod(
            &parts_.window,
            [this, flag, serial] {
                if (serial == linkSerial_) CloseCommunication(flag);
            },
            Qt::QueuedConnection);
        return;
    }
    CloseCommunicationNow(flag);
}

void MainWindowLinkControl::CloseCommunicationNow(int flag) {
    closing_ = true;
    struct Reopen {
        bool& closing;
        ~Reopen() { closing = false; }
    } reopen{closing_};

    parts_.state.linkInputBlocked = 1;
    parts_.flags.billingCapture = 0;
    // No transfer of the console network survives the close (an upload, a billing download, a raw
    // download being received).
    parts_.networkState.ForgetTransfers();
    // A transfer cannot go on without the link: it ends, and its gauge starts again from 0.
    parts_.transfer.CloseDumpWindow();
    parts_.transfer.ResetGauge();
    // A link-up read that has not started yet does not start on a closed link.
    Timer1.stop();
    identificationWatch_->SetEnabled(false);
    if (abreCom_ && abreCom_->isVisible()) {
        abreCom_->Disarm();
        abreCom_->close();
    }

    const bool modem = ModemMode();
    if (modem) {
        // The modem dialogue hangs up and then removes the link.
        modem_->StartHangup();
    } else {
        for (const char* marker : {"REFRESH", "REFRESHPA"})
            QFile::remove(parts_.folder.FilePath(QString::fromLatin1(marker)));
        if (IsSerialMaster()) {
            if (const auto frame = BuildNetFrame(link_.get(), kNetMsgLeave, {}))
                Network().SendToNetwork(*frame, kNetMsgPabxCommand, kAllStations);
            SendToPabx(link_.get(), kCmdStationLeave, {});
            if (parts_.settings.Rede) parts_.sockets.CloseConsoleServer();
        } else {
            parts_.sockets.LeaveConsoleServer();
        }
        parts_.sockets.CloseBillingServer();
    }

    // The monitoring windows close; flag 1 (the main window closes with a usable link) first records
    // which were open and where.
    parts_.closeWindows(flag == 1);

    if (!modem) {
        if (IsSerialMaster() && ComPort1.Connected()) {
            try {
                ComPort1.Close();
            } catch (const std::exception& error) {
                qCWarning(lcLinkControl) << "serial port not closed cleanly:" << error.what();
            }
        }
        if (link_) {
            comTimer_.Disable();
            SetLink(nullptr);
        }
        ComPort1.SetBaudRate(br38400);
        ComPort1.FlowControl().SetControlDTR(dtrDisable);
        ComPort1.FlowControl().SetControlRTS(rtsDisable);
        parts_.chrome.SetItemEnabled("AbreComunicacao1", true);
        parts_.chrome.SetItemEnabled("Fecha1", false);
        modem_->Reset();
    }

    parts_.networkState.CloseNetworkDatabase();
    if (parts_.sockets.ConsoleServerActive()) parts_.sockets.CloseConsoleServer();
    parts_.chrome.ShowStationPanels(false);
}

void MainWindowLinkControl::DropLink() {
    if (ComPort1.Connected()) {
        try {
            ComPort1.Close();
        } catch (const std::exception& error) {
            qCWarning(lcLinkControl) << "serial port not closed cleanly:" << error.what();
        }
    }
    comTimer_.Disable();
    SetLink(nullptr);
}

// ---- the modem dialogue's side of the main window -------------------------------------------------

void MainWindowLinkControl::SetOpenLinkMenuEnabled(bool enabled) {
    parts_.chrome.SetItemEnabled("AbreComunicacao1", enabled);
    parts_.chrome.SetItemEnabled("Fecha1", !enabled || link_ != nullptr);
    // A modem call starting or ended: the port is the modem's until it hangs up.
    if (enabled)
        UpdateFlashLoadMenu();
    else
        parts_.chrome.SetItemEnabled("cargadaflash1", false);
}

void MainWindowLinkControl::ShowModemWindow(const QString& text) {
    if (OpenModemWindow) OpenModemWindow->close();
    OpenModemWindow = new TOpenModem(text, &parts_.window);
    OpenModemWindow->show();
}

void MainWindowLinkControl::ShowDialWindow(const QString& text) {
    if (OpenModemWindow) OpenModemWindow->close();
    OpenModemWindow = new TOpenModem(
        text, parts_.lang.GetLangText(2, LangSection::GMss), [this] { modem_->CancelDial(); },
        &parts_.window);
    OpenModemWindow->show();
}

void MainWindowLinkControl::CloseModemWindow() {
    if (OpenModemWindow) OpenModemWindow->close();
}

void MainWindowLinkControl::DeleteLink() {
    comTimer_.Disable();
    SetLink(nullptr);
}

PabxLink& MainWindowLinkControl::CreateModemLink() {
    parts_.state.linkInputBlocked = 0;
    // The port is open for the modem: the link only takes it over.
    SetLink(NewLink(&ComPort1, kClientStationAddress));
    return *link_;
}

void MainWindowLinkControl::ModemLinkUp(uint8_t command51Value) {
    for (const char* item : {"LConfigurao1", "Gravaconfigurao1", "ConfiguraodoPabx1"})
        parts_.chrome.SetItemEnabled(item, true);
    for (const char* item : {"ResetGeral1", "cargadaflash1"}) parts_.chrome.SetItemEnabled(item, false);
    parts_.dispatcher.TakeCommand51Answer(command51Value);
    CloseModemWindow();
    parts_.transfer.SetDumpStartedAutomatically();
    parts_.transfer.StartE2promRead();
}

std::optional<ModemCall> MainWindowLinkControl::CallToArmAgain() {
    return TModemDlg::CallToArmAgain(parts_.folder);
}

} // namespace rudavi
