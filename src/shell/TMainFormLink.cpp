// The main window's side of the link to the exchange: opening and closing it, the port's received
// bytes, the link-up from the configuration read to the exchange on line, and the menus, status
// images, tray icon and hook key that show the link's state.
#include "config/ConfigFiles.h"
#include "config/Prompts.h"
#include "console/DialWindow.h"
#include "link/ConsoleNetwork.h"
#include "link/ESerialPort.h"
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetFrame.h"
#include "network/NetworkStation.h"
#include "settings/ProgramName.h"
#include "shell/FileErrorText.h"
#include "shell/ImageTransferServices.h"
#include "shell/MainWindowSockets.h"
#include "shell/QtLinkNotices.h"
#include "shell/TAbreCom.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TMainForm.h"
#include "shell/TModemDlg.h"
#include "shell/TOpenModem.h"
#include "shell/TTextReport.h"
#include "shell/TrayPictures.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <iterator>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcLinkUp, "rudavi.main.link")

// Pictures of the main image list used for the link's state (the status events' own: StateTables.h).
constexpr int kIconAlways = 45; // drawn even without a link
constexpr int kHookOnImage = 22;
constexpr int kHookOffImage = 31;

// One picture of the main image list, drawn as the status images show it: the image filled with the
// button face, the 16 x 16 picture at (3, 4). The pictures themselves are ours: a coloured disc per
// kind of state, with its number for the ones that have no colour of their own.
QPixmap LinkStateIconPixmap(int icon, const QColor& face) {
    QPixmap pixmap(24, 24);
    pixmap.fill(face);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect glyph(3, 4, 16, 16);
    QColor colour;
    switch (icon) {
    case kIconDayService:
        colour = QColor(0xF5, 0xC2, 0x18); // sun
        break;
    case kIconNightService:
        colour = QColor(0x1E, 0x2A, 0x78); // night sky
        break;
    case kIconExecutiveTrunk:
        colour = QColor(0x2E, 0x8B, 0x3E);
        break;
    default:
        colour = QColor(0x70, 0x70, 0x70);
        break;
    }
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawEllipse(glyph.adjusted(0, 0, -1, -1));
    if (icon != kIconDayService && icon != kIconNightService && icon != kIconExecutiveTrunk) {
        QFont font = painter.font();
        font.setPixelSize(8);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(glyph, Qt::AlignCenter, QString::number(icon));
    }
    return pixmap;
}

// The text to show for a failure of the port or the link: the port's own message when it has one.
QString FailureText(const std::exception& error) {
    const auto* serialError = dynamic_cast<const ESerialPort*>(&error);
    return serialError ? serialError->Message() : QString::fromLocal8Bit(error.what());
}

// The current configuration file: a name without a folder is in the program folder.
QString CfgFilePath(const ProgramFolder& folder, const QString& name) {
    return QFileInfo(name).isAbsolute() ? name : folder.FilePath(name);
}

// Menu items enabled when the link comes up, and disabled when it goes.
constexpr const char* kLinkUpItems[] = {
    "TodosodTroncos1", "TodosRamais1",    "TodosGrupos1", "TodosFeixes1", "TroncosporFeixe1",
    "RamaisporGrupo1", "JanelasPadroes1", "Mensagens1",   "TileH1",       "TileV1",
    "Cascade1",        "FechaTudo1",      "Default1",     "Funes1",       "faciliades1",
    "discagem1",       "bilhetagem1",     "Jan1",         "Agenda1",
};
constexpr const char* kAttendantItems[] = {
    "LConfigurao1", "Gravaconfigurao1", "FiladoAtendedor1", "ConfiguraodoPabx1",
    "Relatrios1",   "mensagens2",       "Atcompu1",         "buscapessoa1",
    "rele1",        "rmovext1",         "Placas1",
};
constexpr const char* kOperatorCodeItems[] = {"noturno1", "trexec1", "tsttron1"};
constexpr const char* kExtensionItems[] = {"desvio1",  "sigame1", "conferenc1", "ausente1",
                                           "msgsaud1", "ouvecp1", "rocup1"};
constexpr const char* kLinkDownItems[] = {
    "TodosodTroncos1",   "TodosRamais1",    "TodosGrupos1", "FiladoAtendedor1", "JanelasPadroes1",
    "TodosFeixes1",      "Placas1",         "TileH1",       "TileV1",           "Cascade1",
    "Default1",          "FechaTudo1",      "Funes1",       "Mensagens1",       "faciliades1",
    "ConfiguraodoPabx1", "mensagens2",      "Relatrios1",   "discagem1",        "LConfigurao1",
    "Gravaconfigurao1",  "Atcompu1",        "buscapessoa1", "ausente1",         "desvio1",
    "msgsaud1",          "noturno1",        "rele1",        "ouvecp1",          "rocup1",
    "sigame1",           "trexec1",         "tsttron1",     "rmovext1",         "conferenc1",
    "TroncosporFeixe1",  "RamaisporGrupo1",
};
static_assert(std::size(kLinkDownItems) == 37);

} // namespace

// ---- opening the link -----------------------------------------------------------------------------

void TMainForm::AbreComunicacao1Click() {
    if (IsSerialMaster())
        OpenServerLink();
    else
        OpenClientLink();
    // The billing-client service socket follows the settings.
    sockets_->ApplyBillingServerSettings(settings_);
    ShowModelAndStationPanels();
}

void TMainForm::OpenServerLink() {
    // The exchange's image is read again: the working copy of the last run is stale.
    QFile::remove(folder_.FilePath(QStringLiteral("pabx.e2p")));
    if (settings_.Rede) sockets_->OpenConsoleServer(settings_.Port.toInt());
    state_.linkInputBlocked = 0;
    try {
        if (ComPort1.Connected()) ComPort1.Close();
        if (!link_) {
            // Opens the port and empties its buffers.
            SetLink(NewLink(&ComPort1, kServerStationAddress));
        } else {
            // A link that is already there gets its port back, as a new one would open it.
            ComPort1.Open();
            ComPort1.ClearBuffer(true, true);
            link_->onLine = ComPort1.Connected() ? 1 : 0;
        }
    } catch (const std::exception& error) {
        // No link on a port that did not open: the link-up would only repeat its first frame into the
        // void. The user sees why, and the menus stay as for a closed link.
        const QString text = FailureText(error);
        qCWarning(lcLinkUp).noquote() << "link not opened:" << text;
        comTimer_.Disable();
        SetLink(nullptr);
        UpdateMenusForLinkState();
        prompts_.Error(text, kProgramCaption);
        return;
    }
    Transfers().SetDumpStartedAutomatically();
    Timer1.start();
}

void TMainForm::OpenClientLink() {
    // The station table may have been edited on an exclusive connection: the network database is the
    // server station's business while this station is a client.
    CloseNetworkDatabase();
    // The link object is made without the port; the console network carries it to the server station.
    if (!link_) SetLink(NewLink(&ComPort1, kClientStationAddress));
    sockets_->CloseConsoleClient();
    if (Network().IsRemoteLinkConnected()) {
        // Through the remote link the server station is asked for its whole connect sequence again.
        Network().SendToNetwork(QByteArray(), kNetMsgResync, kServerStationAddress);
    } else {
        // The tries run from the opening on; a failure of this opening is still the user's own and
        // gets its box at once (the client socket tells its first attempt from the tries).
        sockets_->OpenConsoleClient(settings_.Host, settings_.Port.toInt());
        state_.clientRetryCount = 0;
        sockets_->RetryTimer().SetEnabled(true);
    }
    sockets_->CloseConsoleServer();
}

void TMainForm::ShowModelAndStationPanels() {
    statusPanels_[0]->setText(settings_.ModelName());
    const TIniFile ini(StationSettings::FileName(folder_));
    statusPanels_[1]->setText(QStringLiteral("R. ") +
                              ini.ReadString(QStringLiteral("Cfg"), QStringLiteral("id"), QString()));
}

TransferServices& TMainForm::Transfers() {
    return *transferServices_;
}

// ---- what the image transfer needs of the main window ---------------------------------------------

void TMainForm::RestauraTela1Click() {
    // On line only, and silently: the monitoring commands run it after opening their windows.
    if (!link_ || link_->onLine != 1) return;
    if (IsSerialMaster())
        SendToPabx(link_.get(), kCmdStatusRequest, {});
    else
        // A client station asks its server station, which holds the line, for the state again.
        Network().SendToNetwork(QByteArray(), kNetMsgRefresh, kServerStationAddress);
}

void TMainForm::EnableReportsMenu() {
    SetItemEnabled("Relatrios1", true);
}

void TMainForm::SendE2pToClients() {
    networkStation_->Service().SendE2pToClients();
}

void TMainForm::SetConsoleNetwork(ConsoleNetwork* network) {
    network_ = network ? network : &networkStation_->Service();
}

void TMainForm::ReplayBilhetes(PabxLink& link) {
    dispatcher_->ReplayBilhetes(link);
}

bool TMainForm::CheckLinkOnline() const {
    if (link_ && link_->serviceFlags[2]) return true;
    notices_->ShowError(langText_->GetLangText(65, LangSection::GMss), kProgramCaption);
    return false;
}

// ---- received bytes and timers --------------------------------------------------------------------

void TMainForm::ComPort1RxChar(int count) {
    ReceivePathScope receiving(*this);
    try {
        if (flashLoader_ && flashLoader_->TakesPortBytes()) {
            flashLoader_->ReadPortBytes(count);
        } else if (loopTest_ && loopTest_->TakesPortBytes()) {
            loopTest_->ReadPortBytes(count);
        } else if (link_) {
            // While the link is closing its bytes stay in the port; the next open empties it.
            if (!state_.linkInputBlocked) ReadLinkBytes(*link_, count);
        } else if (modem_->ModemMode) {
            modem_->Receive(count);
        }
        // Otherwise nothing is read.
    } catch (const std::exception& error) {
        const QString text = FailureText(error);
        qCWarning(lcLinkUp).noquote() << "reading the serial port failed:" << text;
        notices_->ShowError(text, kProgramCaption);
    }
}

void TMainForm::Timer1Timer() {
    Timer1.stop();
    Transfers().StartE2promRead();
    if (!IsSerialMaster()) ShowOpenLinkWindow();
}

void TMainForm::ComTimerTimer() {
    comTimer_.Disable();
    if (link_) OnLinkAckNak(*link_, 0);
}

void TMainForm::EnableTimer1() {
    Timer1.start();
}

// ---- the open-link wait window and the end of the link-up -----------------------------------------

void TMainForm::ShowOpenLinkWindow() {
    if (!abreCom_) {
        abreCom_ = new TAbreCom(*langText_, this);
        abreCom_->OnCancel = [this] { CloseCommunication(0); };
        abreCom_->OnArmedClose = [this] { OnOpenLinkWindowClosed(); };
    }
    abreCom_->show();
    abreCom_->raise();
}

void TMainForm::CloseOpenLinkWindow() {
    // Called from the identification frame: the window closes, and the link-up finishes, once the
    // frame has been handled.
    if (!abreCom_ || !abreCom_->isVisible()) return;
    QPointer<TAbreCom> window = abreCom_;
    QMetaObject::invokeMethod(
        this,
        [window] {
            if (window && window->isVisible()) window->close();
        },
        Qt::QueuedConnection);
}

void TMainForm::OnOpenLinkWindowClosed() {
    if (!link_) return;
    if (ModemMode()) {
        // Call records go on for this station's own capture or for a connected billing program.
        if (sockets_->RecordOutputWanted() && CheckLinkOnline())
            SendToPabx(link_.get(), kCmdCallRecordOutput, QByteArray(1, '\x01'));
        return;
    }
    // The server station redraws the console from the new state; a client station takes the state
    // its server sends.
    FinishLinkUp(IsSerialMaster());
}

bool TMainForm::IsAttendantStation() const {
    if (!link_) return false;
    const uint8_t own = link_->ownAddress;
    return config_.IsActiveTrunkGroupAttendant(own) || config_.ExtensionCode(own) == 0 ||
           (own == 0 && IsSerialMaster() && !ModemMode());
}

void TMainForm::FinishLinkUp(bool redraw) {
    if (!link_) return;
    dispatcher_->InitStateTablesFromImage(*link_, false);
    UpdateServiceMenus();
    // Call records are wanted for this station's own capture or for a connected billing program.
    const bool wantsCallRecords = sockets_->RecordOutputWanted();
    if (IsAttendantStation() && IsSerialMaster() && wantsCallRecords && CheckLinkOnline())
        SendToPabx(link_.get(), kCmdCallRecordOutput, QByteArray(1, '\x01'));
    link_->configCurrent = 1;
    RefreshHuntGroupBoards();
    if (redraw) SaveAllWindowPositions(false);
    // The soft keys take the shortcuts of the settings again.
    RefreshFunctionKeys();
    // The monitoring windows open where they were left at the last close.
    RestoreAllWindowPositions();
    qCDebug(lcLinkUp) << "link-up finished; own address" << link_->ownAddress;
}

// ---- closing the link -----------------------------------------------------------------------------

void TMainForm::Fecha1Click() {
    // A client station closed by the user does not reconnect to its server by itself.
    sockets_->StopReconnecting();
    // The user's own close keeps the layout saved at the last close of the main window.
    CloseCommunication(0);
}

void TMainForm::CloseCommunication(int flag) {
    flags_.e2pRelayActive = 0;
    flags_.msgRelayActive = 0;
    if (closing_) return;
    if (receiveDepth_ > 0) {
        // The link object is still running the frame that asked: it goes from the event loop, and
        // only if it is still the same link by then.
        const uint32_t serial = linkSerial_;
        QMetaObject::invokeMethod(
            this,
            [this, flag, serial] {
                if (serial == linkSerial_) CloseCommunication(flag);
            },
            Qt::QueuedConnection);
        return;
    }
    CloseCommunicationNow(flag);
}

void TMainForm::CloseCommunicationNow(int flag) {
    closing_ = true;
    struct Reopen {
        bool& closing;
        ~Reopen() { closing = false; }
    } reopen{closing_};

    state_.linkInputBlocked = 1;
    flags_.billingCapture = 0;
    // No transfer of the console network survives the close (an upload, a billing download, a raw
    // download being received).
    networkStation_->Service().ForgetTransfers();
    // A transfer cannot go on without the link: it ends, and its gauge starts again from 0.
    Transfers().CloseDumpWindow();
    transfer_->ResetGauge();
    // A link-up read that has not started yet does not start on a closed link.
    Timer1.stop();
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
            QFile::remove(folder_.FilePath(QString::fromLatin1(marker)));
        if (IsSerialMaster()) {
            if (const auto frame = BuildNetFrame(link_.get(), kNetMsgLeave, {}))
                Network().SendToNetwork(*frame, kNetMsgPabxCommand, kAllStations);
            SendToPabx(link_.get(), kCmdStationLeave, {});
            if (settings_.Rede) sockets_->CloseConsoleServer();
        } else {
            sockets_->LeaveConsoleServer();
        }
        sockets_->CloseBillingServer();
    }

    SetTrayIconState(0, false);
    OfferToSaveConfiguration();

    // The monitoring windows close; flag 1 (the main window closes with a usable link) first records
    // which were open and where.
    CloseAllViews(flag == 1);
    if (post_ && post_->isVisible()) post_->close();
    if (mensagens_ && mensagens_->isVisible()) mensagens_->close();
    UpdateMenusForLinkState();

    if (!modem) {
        if (IsSerialMaster() && ComPort1.Connected()) {
            try {
                ComPort1.Close();
            } catch (const std::exception& error) {
                qCWarning(lcLinkUp) << "serial port not closed cleanly:" << error.what();
            }
        }
        if (link_) {
            comTimer_.Disable();
            SetLink(nullptr);
        }
        ComPort1.SetBaudRate(br38400);
        ComPort1.FlowControl().SetControlDTR(dtrDisable);
        ComPort1.FlowControl().SetControlRTS(rtsDisable);
        SetItemEnabled("AbreComunicacao1", true);
        modem_->Reset();
    }

    CloseNetworkDatabase();
    if (sockets_->ConsoleServerActive()) sockets_->CloseConsoleServer();
    statusPanels_[0]->setText(settings_.ModelName());
    statusPanels_[1]->clear();
}

void TMainForm::OfferToSaveConfiguration() {
    const QString name = state_.cfgFileName;
    if (link_ && (link_->onLine || !IsSerialMaster()) && !name.isEmpty()) {
        const QString path = CfgFilePath(folder_, name);
        QFile file(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
            const QByteArray saved = file.read(layout::kImageSize);
            file.close();
            // lang-texts: GMss 38
            if (config_.ImageDiffers(saved) &&
                prompts_.Question(langText_->GetLangText(38, LangSection::GMss), kProgramCaption))
                Salva1Click();
        }
    }
    state_.cfgFileName.clear();
    statusPanels_[4]->clear();
}

bool TMainForm::Salva1Click() {
    // An image without a file of its own is saved under a name the user gives.
    if (state_.cfgFileName.isEmpty()) return SalvaComo1Click();
    const QString path = CfgFilePath(folder_, state_.cfgFileName);
    QString error;
    int systemError = 0;
    if (files_->SaveCfgFile(path, &error, &systemError)) return true;
    prompts_.Error(FileWriteErrorText(*langText_, path, systemError), kProgramCaption);
    return false;
}

// ---- the modem dialogue's side of the main window -------------------------------------------------

void TMainForm::SetOpenLinkMenuEnabled(bool enabled) {
    SetItemEnabled("AbreComunicacao1", enabled);
    // A modem call starting or ended: the port is the modem's until it hangs up.
    if (enabled)
        UpdateFlashLoadMenu();
    else
        SetItemEnabled("cargadaflash1", false);
}

void TMainForm::ShowModemWindow(const QString& text) {
    if (OpenModemWindow) OpenModemWindow->close();
    OpenModemWindow = new TOpenModem(text, this);
    OpenModemWindow->show();
}

void TMainForm::CloseModemWindow() {
    if (OpenModemWindow) OpenModemWindow->close();
}

void TMainForm::DeleteLink() {
    comTimer_.Disable();
    SetLink(nullptr);
}

PabxLink& TMainForm::CreateModemLink() {
    state_.linkInputBlocked = 0;
    // The port is open for the modem: the link only takes it over.
    SetLink(NewLink(&ComPort1, kClientStationAddress));
    return *link_;
}

void TMainForm::ModemLinkUp(uint8_t command51Value) {
    for (const char* item : {"LConfigurao1", "Gravaconfigurao1", "ConfiguraodoPabx1"})
        SetItemEnabled(item, true);
    for (const char* item : {"ResetGeral1", "cargadaflash1"}) SetItemEnabled(item, false);
    dispatcher_->command51Byte = command51Value;
    CloseModemWindow();
    Transfers().SetDumpStartedAutomatically();
    Transfers().StartE2promRead();
}

std::optional<ModemCall> TMainForm::CallToArmAgain() {
    return TModemDlg::CallToArmAgain(folder_);
}

// ---- the tray icon --------------------------------------------------------------------------------

void TMainForm::SetTrayIcon(std::unique_ptr<TrayIcon> tray) {
    if (!tray) {
        auto cool = std::make_unique<TCoolTrayIcon>(this);
        // The pictures of the main image list, by number.
        QList<QIcon> icons;
        for (int i = 0; i <= kIconAlways; ++i) {
            // Drawn when the notification area first shows it.
            icons.append(DrawnWhenShown([i] {
                const QPixmap drawn = TrayPicture(i);
                return drawn.isNull() ? LinkStateIconPixmap(i, Qt::transparent) : drawn;
            }));
        }
        cool->SetIconList(icons);
        tray = std::move(cool);
    }
    trayIcon_ = std::move(tray);
    trayIcon_->SetHint(kProgramCaption);
    trayIcon_->OnDblClick = [this] { TrayIcon10Restore(); };
    // The window catches its own minimising (changeEvent); an icon that reports it leads to the same.
    trayIcon_->OnMinimizeToTray = [this] {
        if (!inTray_) TrayIcon10Minimize();
    };
    if (inTray_) {
        // A new icon while the window is hidden: it must show the way back.
        trayIcon_->SetIconIndex(state_.trayIconShown ? state_.trayIcon : kTrayPictureProgram);
        trayIcon_->SetIconVisible(true);
        return;
    }
    if (state_.trayIconShown) {
        trayIcon_->SetIconIndex(state_.trayIcon);
        trayIcon_->SetIconVisible(true);
    }
}

// ---- start-up messages and the hook key -----------------------------------------------------------

void TMainForm::Mensagenspartida1Click() {
    if (IsSerialMaster() && !link_) {
        state_.linkInputBlocked = 0;
        try {
            // Listens for the exchange's start-up report without a link-up.
            SetLink(NewLink(&ComPort1, kListeningAddress));
        } catch (const std::exception& error) {
            prompts_.Error(FailureText(error), kProgramCaption);
        }
    }
    ShowPostWindow();
}

void TMainForm::SetHookState(uint8_t state) {
    if (!link_ || !link_->serviceFlags[2]) return;
    state_.hookState = state;
    if (QToolButton* button = ToolButton("ToolButton6")) {
        const int image = state ? kHookOffImage : kHookOnImage;
        button->setProperty("imageIndex", image);
        button->setIcon(style()->standardIcon(state ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    }
}

void TMainForm::Gancho1Click() {
    if (!link_ || !link_->serviceFlags[2]) return;
    if (dialWindow_ && dialWindow_->IsShown()) {
        SendToPabx(link_.get(), kCmdDial,
                   config_.PackDigits(dialWindow_->NumberText() + QLatin1Char('E'), false));
        dialWindow_->Dial();
        return;
    }
    const uint8_t taken = state_.hookState == 0 ? 1 : 0;
    SendToPabx(link_.get(), kCmdHook, QByteArray(1, static_cast<char>(taken)));
    SetHookState(taken);
}

// ---- status images, menus and tray ----------------------------------------------------------------

void TMainForm::DrawLinkStateIcon(LinkStateImage image, int icon) {
    if (icon != kIconAlways && !(link_ && (link_->onLine || !IsSerialMaster()))) return;
    QLabel* label = StatusImage(image);
    label->setProperty("icon", icon);
    label->setPixmap(LinkStateIconPixmap(icon, palette().color(QPalette::Button)));
    label->setVisible(true);
    for (QAction* action : toolBar_->actions())
        if (toolBar_->widgetForAction(action) == label) action->setVisible(true);
}

// The remote link's status image: icon 45, drawn whether or not the exchange's link is open.
void TMainForm::ShowInternetImage(bool shown) {
    if (shown) imageInternet_->setPixmap(LinkStateIconPixmap(kIconAlways, palette().color(QPalette::Button)));
    imageInternet_->setProperty("icon", shown ? kIconAlways : -1);
    for (QAction* action : toolBar_->actions())
        if (toolBar_->widgetForAction(action) == imageInternet_) action->setVisible(shown);
}

void TMainForm::HideLinkStateIcon(LinkStateImage image) {
    QLabel* label = StatusImage(image);
    for (QAction* action : toolBar_->actions())
        if (toolBar_->widgetForAction(action) == label) action->setVisible(false);
}

QToolButton* TMainForm::ToolButton(const char* name) const {
    return toolBar_->findChild<QToolButton*>(QString::fromLatin1(name));
}

void TMainForm::SetItemEnabled(const char* name, bool enabled) {
    QAction* action = MenuItem(QString::fromLatin1(name));
    if (!action) return;
    action->setProperty("linkEnabled", enabled);
    action->setEnabled(enabled && action->property("built").toBool());
}

void TMainForm::UpdateServiceMenus() {
    if (!link_) return;
    const uint8_t own = link_->ownAddress;
    DrawLinkStateIcon(LinkStateImage::Image2, config_.IsNightService() ? kIconNightService : kIconDayService);
    if (config_.IsTrexecOn())
        DrawLinkStateIcon(LinkStateImage::Image3, kIconExecutiveTrunk);
    else
        HideLinkStateIcon(LinkStateImage::Image3);

    for (const char* item : {"ResetGeral1", "cargadaflash1", "Import1"}) SetItemEnabled(item, false);
    for (const char* item : kLinkUpItems) SetItemEnabled(item, true);
    // The hook and refresh tool buttons follow their menu items.
    SetItemEnabled("Gancho1", true);
    SetItemEnabled("RestauraTela1", true);

    if (IsAttendantStation()) {
        for (const char* item : kAttendantItems) SetItemEnabled(item, true);
        const bool operatorCode = config_.ExtensionCode(own) == 0;
        for (const char* item : kOperatorCodeItems) SetItemEnabled(item, operatorCode);
    } else {
        for (const char* item : kExtensionItems) SetItemEnabled(item, true);
    }

    panel2_->setVisible(true);
    FormResize();
    toolBar_->update();
    state_.notAttendant = config_.IsActiveTrunkGroupAttendant(own) ? 0 : 1;

    if (!IsSerialMaster() && Network().IsRemoteLinkConnected()) SetItemEnabled("faciliades1", false);
    if (link_->serviceFlags[2] == 0) DropNetworkOnLinkLoss();
}

void TMainForm::UpdateMenusForLinkState() {
    UpdateFlashLoadMenu();
    SetItemEnabled("ResetGeral1", IsSerialMaster());
    panel2_->setVisible(false);
    for (LinkStateImage image :
         {LinkStateImage::Image2, LinkStateImage::Image3, LinkStateImage::Image4, LinkStateImage::Image5})
        HideLinkStateIcon(image);
    SetItemEnabled("Import1", true);
    SetItemEnabled("Gancho1", false);
    SetItemEnabled("RestauraTela1", false);
    for (const char* item : kLinkDownItems) SetItemEnabled(item, false);
}

} // namespace rudavi
