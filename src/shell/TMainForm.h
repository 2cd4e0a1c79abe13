// TMainForm: the program's main window and the owner of its shared state for the whole run: the
// configuration image, the station's settings, the language texts, the live state tables of the
// exchange, the transfer flags, the main database, the timers, the link object while the link is open,
// the command dispatcher, and the post, messages, ring and error windows. It makes the subsystems'
// objects (call accounting owns its billing databases and capture) and routes their menu items to them.
//
// An MDI parent (QMdiArea) with the main menu, the tool bar, the softkey bar (hidden until the link
// is up), the status bar and the clock. The link, the dispatcher and the caption translation reach it
// through the small interfaces it implements (LinkHost, ShellServices, MainWindowCaptions,
// TextWindowHost, LinkTexts, ModemConnectionHost, SettingsDialogHost). Message boxes go through the
// Prompts it is given; modal windows and the end of the program go through replaceable functions, so
// tests drive it offscreen.
//
// Creation runs FormCreate (settings, language, model, state, local databases, default image,
// captions) and then makes the settings dialog, which lives as long as the window; the first show
// runs FormShow; closing runs FormClose and ends the program.
// User-interface thread only.
#pragma once

#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"
#include "console/OperatorConsole.h"
#include "console/PasswordPrompt.h"
#include "db/TDaoDatabase.h"
#include "link/E2promTransferHost.h"
#include "link/LinkHost.h"
#include "link/LinkTexts.h"
#include "link/ModemConnection.h"
#include "link/QtReplyTimer.h"
#include "link/ShellServices.h"
#include "link/StateTables.h"
#include "link/TSerialPort.h"
#include "link/TransferFlags.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/SoftKeyLayout.h"
#include "settings/StationSettings.h"
#include "settings/WindowLayoutSettings.h"
#include "shell/FileDialogs.h"
#include "shell/MainWindowCaptions.h"
#include "shell/MainWindowConsoleHost.h"
#include "shell/MainWindowState.h"
#include "shell/NoticeTimer.h"
#include "shell/PortReaders.h"
#include "shell/ProgramLanguage.h"
#include "shell/SettingsDialogHost.h"
#include "shell/TextWindowHost.h"
#include "shell/TrayIcon.h"
#include "shell/VoiceMessageWindows.h"
#include "shell/WindowFactory.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace rudavi {

class MonitoringWindow;
class PabxDispatcher;
class PabxLink;
class Prompts;
class ConfigFiles;
class NetworkDatabase;
class NetworkStation;
class NetworkStationHost;
class MainWindowNetworkHost;
class MainWindowSockets;
class MainWindowNetMessages;
class MainWindowNetTransfers;
class MainWindowBillingTransfers;
class ServerWaitWindow;
class TComunicServer;
class MainWindowReportHost;
class MainWindowMonitoringHosts;
class MainWindowAccountCodesHost; // account codes
class CellDetailPopup;
class CallAccountingService;
class DialWindow;
class EditorContext;
class MainWindowEditorContext;
class E2promTransfer;
class ImageTransferServices;
class TDumpE2prom;
class TOpenModem;
class QtLinkNotices;
class TAbreCom;
class TCfg_Ini;
class LoopTestReader;
class TMensagens;
class TMsgErro;
class TPost;
class TSenha;       // operator console: the password dialog
class TDial;        // operator console: the dial pad
class TFacilidades; // operator console: the facilities window
class MainWindowDialHost;
class MainWindowFacilityDialogHost; // operator console: the small facility dialogs
class TRingForm;
class TransferServices;
struct MainWindowServices;

class TMainForm : public QMainWindow,
                  public MainWindowCaptions,
                  public LinkHost,
                  public ShellServices,
                  public TextWindowHost,
                  public LinkTexts,
                  public E2promTransferHost,
                  public ModemConnectionHost,
                  public SettingsDialogHost {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate. The database components' exceptions (EDatabaseError)
    // leave the constructor: the program cannot start without its local database.
    TMainForm(ProgramFolder folder, Prompts& prompts, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The windows created at start-up after the main window and kept for the run: post, messages,
    // ring and error notices. Timers may be given for tests (null: the real ones).
    void CreateCompanionWindows(std::unique_ptr<NoticeTimer> ringTimer = nullptr,
                                std::unique_ptr<NoticeTimer> errorTimer = nullptr);

    // ---- start and stop ----
    void FormCreate();
    void ReadLanguageAndModel();
    // Accepts the models 130, 72 and 200 and sets the image's limits (the code index is rebuilt with
    // them); any other value changes nothing.
    void SetPabxModel(int model) override;
    void InitMainWindowState();
    // Console commands the model 72 lacks are hidden for it; its older-image import shown only for it.
    void ApplyModelMenus();
    void FormShow();
    void FormClose();
    void FormResize();
    void RelogioTimer();
    void sobre1Click();
    void saida1Click();
    // "Configura Rudavi" (menu and tool button): the settings dialog, modally; the menus that depend
    // on the model follow the model chosen.
    void ConfiguraRudavi1Click();
    // The settings dialog, made on its first use and kept for the run.
    TCfg_Ini* SettingsDialog();
    // The tray: minimising sends the window there - hidden, with the icon in the notification area
    // (the program's picture when no notice is shown) - and restoring (double click on the icon)
    // brings it back and shows the window the icon points to (29 the messages, 30 the post window).
    // A desktop without a notification area keeps the window minimised on its task bar instead.
    void TrayIcon10Minimize();
    void TrayIcon10Restore();
    // The window is hidden in the tray.
    bool InTray() const { return inTray_; }

    // ---- the link to the exchange ----
    // Opens the link (menu "Abre Comunicação", and at start with "abrircom"). On the server station
    // the link object is made on ComPort1, which it opens, and the link-up starts 200 ms later with the
    // configuration read; a port that cannot be opened is reported and leaves the link closed. On a
    // client station the link object is made without the port; the console network carries it.
    void AbreComunicacao1Click();
    // The port's received-data event: the bytes go to exactly one reader (firmware loader, loop-back
    // test, link, modem dialogue, in that order), or stay unread.
    void ComPort1RxChar(int count);
    // Timer1 (200 ms after the link open): the configuration read of the link-up.
    void Timer1Timer();
    // ComTimer (1500 ms): the exchange did not answer the frame on the line.
    void ComTimerTimer();
    // Completes the link-up once the open-link wait window closes: state tables, service menus, call
    // records on for an attendant that wants them, the image taken as the exchange's.
    void FinishLinkUp(bool redraw);
    // Hook key: dials the number of the dial window when it is shown, else takes or releases the line.
    void Gancho1Click();
    // Start-up messages: a listening link (address 250) on the server station, and the post window.
    void Mensagenspartida1Click();
    // "Fecha": the user closes the link.
    void Fecha1Click();
    // "Salva": writes the image to the current configuration file. False when it was not written.
    bool Salva1Click();
    // While one of these is alive the program is inside the byte-receive path: a close of the link
    // asked for meanwhile is queued to the event loop instead of deleting the link under the frame.
    class ReceivePathScope {
    public:
        explicit ReceivePathScope(TMainForm& form) : form_(form) { ++form_.receiveDepth_; }
        ~ReceivePathScope() { --form_.receiveDepth_; }
        ReceivePathScope(const ReceivePathScope&) = delete;
        ReceivePathScope& operator=(const ReceivePathScope&) = delete;

    private:
        TMainForm& form_;
    };
    // The readers of the port besides the link (null: none), and the console's dial window.
    void SetFlashLoader(PortByteReader* reader) { flashLoader_ = reader; }
    void SetLoopTest(PortByteReader* reader) { loopTest_ = reader; }
    // ---- firmware loader ----
    // "Carga da flash" (server station, link down): the firmware loader's window, modally, reading the
    // port while it is shown. After a completed load the program listens for the exchange's start-up
    // report (Mensagenspartida1Click).
    void cargadaflash1Click();
    // Why the firmware loader may not take the serial port now (GravaFlash text number): a link open
    // or coming up, a transfer running, a modem call; 0 when it may.
    int FlashLoadRefusal() const;
    // Null: the console's own dial pad, made with this window.
    void SetDialWindow(DialWindow* window) {
        dialWindow_ = window ? window : programDialPad_;
        UpdateBuiltItems();
    }
    TAbreCom* AbreCom() const { return abreCom_; }
    // The configuration image transfer and its window (created with the main window, kept for the run).
    E2promTransfer& Transfer() { return *transfer_; }
    TDumpE2prom* DumpE2prom() const { return dumpE2prom_.get(); }
    // The modem dialogue (the exchange reached over a modem line).
    ModemConnection& Modem() override { return *modem_; }
    // The icon in the notification area (TCoolTrayIcon; tests give a fake).
    TrayIcon& Tray() { return *trayIcon_; }
    void SetTrayIcon(std::unique_ptr<TrayIcon> tray);
    // The modem progress window while it is shown, else null.
    QPointer<TOpenModem> OpenModemWindow;

    // ---- SettingsDialogHost (the rest is shared with the interfaces above) ----
    void OpenLanguageFile(int number) override;
    void TranslateMainMenu() override;
    void SetStatusPanelText(int panel, const QString& text) override;
    void RedrawMonitoringViews() override;
    // The console's function keys (TMainFormFunctionKeys.cpp).
    void RefreshFunctionKeys() override;
    bool EditFunctionKeys(std::array<int32_t, StationSettings::kFunctionKeyCount>& btts) override;
    void CloseConsoleClient() override;
    bool ConsoleServerActive() const override;
    void OpenConsoleServer(int port) override;
    void CloseConsoleServer() override;
    bool BillingServerActive() const override;
    int BillingServerPort() const override;
    bool BillingServerHasConnections() const override;
    void OpenBillingServer(int port) override;
    void CloseBillingServer() override;
    StationTableResult OpenStationTable() override;

    // ---- network database and station table (console network) ----
    // DBNet and the station table's components, made on first use and kept for the run.
    NetworkDatabase& NetDatabase();
    TDaoDatabase& DBNet();
    // Disconnects the network database (the link opening on a client station, every link close).
    void CloseNetworkDatabase();
    // The server's look-ups in the station table (never a window: see NetworkDatabase).
    QString LookupExtensionByHost(const QString& host);
    bool LookupBillingRight(int station);
    bool LookupPrivilege(int station);
    // The exchange's facility on-line flag is set; otherwise the box GMss 65 is queued (this runs
    // also from the network's welcome handler) and the answer is false.
    bool CheckLinkOnline() const;

    // ---- replaceable services (tests) ----
    std::function<int(QDialog&)> RunModal; // default: exec()
    std::function<void()> Terminate;       // default: QCoreApplication::quit()
    // The first show without a settings file: by default the settings dialog through RunModal.
    std::function<void(TMainForm&)> SettingsDialogHook;
    QString SplashPictureFile; // default: the picture beside the program
    // The file choices of the commands (default: Qt's file dialogs over this window).
    FileDialogs& Files() { return *fileDialogs_; }
    void SetFileDialogs(FileDialogs* dialogs) { fileDialogs_ = dialogs ? dialogs : &qtFileDialogs_; }
    // The exchange's password dialog of the guarded commands (default: the console's own, TSenha).
    PasswordPrompt& Password() { return *passwordPrompt_; }
    void SetPasswordPrompt(PasswordPrompt* prompt) {
        passwordPrompt_ = prompt ? prompt : programPassword_;
        UpdateBuiltItems();
    }

    // ---- operator console: the facility command queue and the attendant's keys ----
    // The console's one object: the link's ConsoleViews and ConsoleDialogs, the queue, the keys.
    OperatorConsole& Console() { return *console_; }
    // The queue of the facility commands, one per 200 ms, kept for the run.
    FacilityQueue& Facilities() { return console_->Facilities(); }
    AttendantKeys& Keys() { return console_->Keys(); }
    // Tests tick the queue by hand (null: the real 200 ms timer); the queue starts again empty.
    void SetFacilityTimer(IntervalTimer* timer) { console_->SetFacilityTimer(timer); }
    // The console's dial pad (SetDialWindow) and cell detail popup, null while there is none.
    DialWindow* DialPad() const { return dialWindow_; }
    CellDetailPopup* DetailPopup() const { return detailPopup_; }
    void SetDetailPopup(CellDetailPopup* popup) { detailPopup_ = popup; }
    // `FormKeyPress` and `FormMouseUp`: a typed character goes to the dial pad, a mouse release closes
    // the cell detail popup (the monitoring windows forward their key presses here).
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The keys that open the console's windows and dialogs (from the window factory). The facilities
    // window and the phone book are made at their first use and kept; the dial pad is SetDialWindow's.
    void faciliades1Click();
    void discagem1Click();
    void Agenda1Click();
    void sigame1Click();
    // The greeting dialog in `mode` (0 record, 1 hear), held as the console's greeting dialog while
    // it shows.
    void ShowGreetingDialog(int mode);
    // The facilities window or the phone book once made (null before).
    QWidget* ConsoleWindowOf(ConsoleWindow window) const;

    // ---- voice messages ----
    // "recebe": the exchange's recorded messages into a file the user names; "envia": chosen messages
    // of a file to the exchange, behind the exchange's password. On the server station only while no
    // other message transfer runs.
    void recebe1Click();
    void envia1Click();
    // The reception, choice and sending windows (made by CreateCompanionWindows).
    VoiceMessageWindows& VoiceMessages() { return voiceMessages_; }

    // ---- shared state ----
    const ProgramFolder& Folder() const override { return folder_; }
    PabxConfig& Config() { return config_; }
    StationSettings& Settings() override { return settings_; }
    const LangText& Lang() const override { return *langText_; }
    MainWindowState& State() { return state_; }
    StateTables& Tables() { return tables_; }
    TransferFlags& Flags() { return flags_; }
    TDaoDatabase& Database() { return database_; }
    PabxDispatcher& Dispatcher() { return *dispatcher_; }
    // ---- call accounting: its billing databases, the capture and the billing menus' commands.
    CallAccountingService& Accounting() { return *accounting_; }
    // The operator's indication of records not stored, in the status bar; null before one was shown.
    QLabel* CallRecordFailureIndication() const { return callRecordFailures_; }
    Prompts& Boxes() { return prompts_; }
    PabxLink* Link() { return link_.get(); }
    // A link object on `port` with this window as its host, the dispatcher as its frame sink and the
    // transfers behind it; on the server station the port is opened (its exception reaches the caller).
    std::unique_ptr<PabxLink> NewLink(LinkPort* port, uint8_t ownAddress);
    // Installs a link object (the link opening does this; tests too). The previous one goes.
    void SetLink(std::unique_ptr<PabxLink> link);
    bool FormShown() const { return formShown_; }
    bool FormClosed() const { return formClosed_; }
    // The program's exit status once the window has closed: 1 when the start ended on a missing or
    // damaged network database, else 0.
    int ExitStatus() const { return exitStatus_; }
    // A damaged file was reported at start (the settings file, the default image) and the program went
    // on without it: a start-up check counts it as a failure.
    bool DamageReported() const { return damageReported_; }

    // ---- controls ----
    QAction* MenuItem(const QString& name) const;
    QString StatusPanelText(int panel) const;
    int StatusPanelWidth(int panel) const;
    QMdiArea* MdiArea() const { return mdiArea_; }
    // The work area where the windows open (the window area between the tool bar and the soft keys),
    // in screen coordinates; empty before the main window is built.
    QRect WorkArea() const;
    QWidget* Panel2() const { return panel2_; }
    QPushButton* SoftKey(int index) const { return softKeys_.at(index); }
    TPost* Post() const { return post_.get(); }
    TMensagens* Mensagens() const { return mensagens_.get(); }
    TRingForm* RingForm() const { return ringForm_.get(); }
    TMsgErro* MsgErro() const { return msgErro_.get(); }

    // ---- MainWindowCaptions ----
    void SetMenuCaption(const QString& item, const QString& caption) override;
    void SetControlHint(const QString& control, const QString& hint) override;
    bool IsViewOpen(MonitoringView view, int board) const override;
    void SetViewCaption(MonitoringView view, int board, const QString& caption) override;

    // ---- LinkHost ----
    bool IsSerialMaster() const override { return settings_.SerialMaster != 0; }
    int ExtensionCount() const override { return config_.ExtensionCount(); }
    bool ModemMode() const override { return modem_ && modem_->ModemMode != 0; }
    ReplyTimer& ComTimer() override { return comTimer_; }
    ConsoleNetwork& Network() override { return *network_; }

    // ---- ShellServices ----
    PabxLink* CurrentLink() override { return link_.get(); }
    void ShowPostReport(const QByteArray& text) override;
    void ShowPostWindow() override;
    void ShowPabxMessage(const QByteArray& text) override;
    void SetTrayIconState(int icon, bool replace) override;
    void ShowRingWindow(const QString& text) override;
    void CloseRingWindow() override;
    void ShowRingBalloon(const QString& text) override;
    bool PopUpCheck() const override { return settings_.Popup; }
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

    // ---- TextWindowHost ----
    int TrayIconState() const override { return state_.trayIcon; }
    void QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) override;
    void GreetBillingClients() override;
    void StopListening() override;

    // ---- LinkTexts ----
    QString GetLangText(int number, int section) const override;

    // ---- E2promTransferHost ----
    QString StationId() const override { return settings_.Id; }
    // "Restaura Tela": on line, the server station asks the exchange for its full state list again.
    void RestauraTela1Click() override;
    void EnableReportsMenu() override;
    void SendE2pToClients() override;
    void ReplayBilhetes(PabxLink& link) override;

    // ---- ModemConnectionHost ----
    // The main window's serial port, the exchange's line.
    TCustomSerialPort& ComPort() override { return ComPort1; }
    void SetOpenLinkMenuEnabled(bool enabled) override;
    void ShowModemWindow(const QString& text) override;
    bool HasLink() const override { return link_ != nullptr; }
    void DeleteLink() override;
    PabxLink& CreateModemLink() override;
    void ModemLinkUp(uint8_t command51Value) override;
    void CloseCommunication() override { CloseCommunication(0); }
    std::optional<ModemCall> CallToArmAgain() override;

    // The serial port of the exchange's line: 38400 bit/s, 8 data bits, no parity, one stop bit, DTR
    // and RTS off, no flow control; the port named by [Serial] "Port".
    TSerialPort ComPort1;

    // Timers of the window (besides the link's reply timer).
    QTimer Timer1;           // 200 ms: link-up step
    QTimer TimerClienteRede; // 30 s: client station reconnection
    QTimer traytimer;        // 5 s: ring balloon
    QTimer Relogio;          // 500 ms: clock

    // The call notice's time is up: the tray shows again what it showed before the notice (the
    // icon goes when it showed nothing).
    void traytimerTimer();

    // ---- configuration files, image transfers, monitoring windows and their layout ----
    // "Novo": the default image, with no file of its own.
    void Novo1Click();
    // "Abre": a configuration file chosen by the user; it becomes the current file once loaded.
    void Abre1Click();
    // "Salva como": the image under a name the user gives, which becomes the current file. False when
    // nothing was written.
    bool SalvaComo1Click();
    // The imports of older files ("Import"); the image imported has no file of its own until saved.
    void N64to651Click();
    void kavoold1Click();
    void N20to211Click();
    // Reading and writing the image from and to the exchange.
    void LConfigurao1Click();
    void Gravaconfigurao1Click();
    // The image goes to the exchange (the password already given): the server station writes it,
    // one transfer at a time, marked as its own; a client station asks its server station to.
    void WriteImageToExchange();
    // The configuration editors, modally.
    void RunEditor(ModalDialog editor);
    // The general options window, made on its first use and kept for the run.
    QDialog* OptionsDialog();
    // The report window, kept once made, with one of its report buttons pressed (1..7).
    void ShowReport(int button);
    // Monitoring windows; each acts only while the console can use the link.
    void Ks1Click();
    void Kavo1Click();
    void TodosodTroncos1Click();
    void TodosGrupos1Click();
    void FiladoAtendedor1Click();
    void TodosFeixes1Click();
    void Placas1Click();
    void ShowGroupExtensionsWindow(int group);
    void ShowTrunkGroupTrunksWindow(int group);
    // Exchange utilities.
    void FonedeCabeca1Click();
    void Mensagens1Click();
    void ResetGeral1Click();
    // The window layout in settings section "Telas".
    void SaveOpenWindowPositions(bool recordOpen);
    void RestoreAllWindowPositions();
    void SaveAllWindowPositions(bool rebuildBoards);
    void RefreshHuntGroupBoards();
    // Trunk, group and queue windows and the status boards: one hunt group's open board takes its
    // members again from the hunt-group table where it is (event 53).
    void RefreshHuntGroupBoard(int group);
    // A board the user closes: its place, for the next time it opens.
    void SaveBoardPosition(QWidget* board);
    void CloseAllViews(bool saveLayout);
    void JanelasPadroes1Click();
    void Default1Click();
    void FechaTudo1Click();
    void TileH1Click();
    void TileV1Click();
    void Cascade1Click();
    // The makers of the windows other subsystems own (tests register fakes).
    WindowFactory& Windows() { return windowFactory_; }
    // A monitoring window (null while not open) and the report window (null until made).
    QWidget* View(MonitoringView view, int board = 0) const;
    QWidget* ReportWindow() const { return reportWindow_; }
    // The console network the commands send through (default: the console network service; tests record).
    void SetConsoleNetwork(ConsoleNetwork* network);
    // Each menu item whose command needs a window or dialog of another subsystem is offered exactly
    // when that window can be made.
    void UpdateBuiltItems();

    // ---- configuration editors ----
    // What the configuration editors are lent of this window: the image, the link's view, the texts,
    // the prompts, RunModal and the console's redraws (made with the window, kept for the run).
    EditorContext& Editors();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The texts, the link and the modal runner, as the adapters ask for them at each call.
    MainWindowServices Services();
    void BuildMenus();
    void BuildToolBar();
    void BuildSoftKeys();
    void BuildStatusBar();
    // ---- call accounting
    void CreateCallAccounting();
    void ShowCallRecordFailures(const QString& text);
    // Each status panel as wide as the longest text it can show in its font (the file name's panel
    // keeps its own rule): the model names, "R. " and three digits, the network roles of the language,
    // the port text it holds, the clock's eight characters.
    void FitStatusPanels();
    // The language of the texts that are not ours follows the language file just opened.
    void ApplyProgramLanguage();
    void CreateSettingsDialog();
    // What the settings dialog's making did to this window at start: its language, function keys,
    // menu captions and status panels, from the settings read.
    void ApplyStartSettings();
    // Brings the main window back to normal and to the front, out of the tray when it is there.
    void RestoreMainWindow();
    // Shows the settings dialog modally; true when it was closed with an accepted OK.
    bool RunSettingsDialog();
    void SetDeclaredPortSettings();
    // The configuration-dump window's side of the link-up (the image read).
    TransferServices& Transfers();
    void CloseCommunicationNow(int flag);
    void OpenServerLink();
    void OpenClientLink();
    void ShowModelAndStationPanels();
    void OfferToSaveConfiguration();
    // Before "Novo" or "Abre" replaces the image: an image changed since it was read, opened or saved
    // is offered for saving. False when the command must stop (the save failed or found no name).
    bool SaveChangedImageFirst();
    // A start-up message about a file (GMss `number`, "%1" the file's full name).
    QString FileMessage(int number, const QString& fileName) const;
    void OnOpenLinkWindowClosed();
    bool IsAttendantStation() const;
    // Enables or disables a menu item for the link's state. An item whose command is not in the program
    // yet stays disabled; the state asked for is kept on it (property "linkEnabled").
    void SetItemEnabled(const char* name, bool enabled);
    // The firmware loader's menu item: on the server station, while nothing else holds the port.
    void UpdateFlashLoadMenu();
    QToolButton* ToolButton(const char* name) const;
    QLabel* StatusImage(LinkStateImage image) const;
    // Voice messages: the link's own address (the server's when no link is open).
    uint8_t OwnStationAddress() const;

    // ---- configuration files, monitoring windows and their layout ----
    void ConnectFileAndWindowCommands();
    void SetItemBuilt(QAction* action, bool built);
    // The link is on line and usable by the console (its third service flag).
    bool ConsoleUsable() const;
    // The current configuration file and status panel 4.
    void SetCurrentFileName(const QString& name);
    void AfterImport(ImportResult result);
    // Makes the view or board of `request` when it is not open and puts it into the MDI area where
    // "Telas" places it; null when it cannot be made.
    QWidget* OpenView(const ViewRequest& request, bool* made = nullptr);
    void ShowView(QWidget* view);
    // Closes and deletes the open view or board (the console's register forgets it first), or the
    // window of `slot` (the report window).
    void CloseView(MonitoringView view, int board = 0);
    void CloseView(QPointer<QWidget>& slot);
    void CloseWindow(QWidget* view);
    // What the open view or board does for the layout (null while closed).
    MonitoringWindow* Operations(MonitoringView view, int board = 0) const;
    static QMdiSubWindow* FrameOf(QWidget* view);
    WindowGeometry GeometryOf(QWidget* view) const;
    void PlaceView(QWidget* view, const WindowGeometry& g);
    // A board rebuilt: it takes its members again, stays where it is on the screen, draws its cells.
    void RebuildBoard(MonitoringView kind, int group);
    // The layout is written only while the windows show an exchange worth coming back to.
    bool LayoutWorthSaving() const;
    void TileViews(Qt::Orientation orientation);

    WindowFactory windowFactory_;
    ConsoleNetwork* network_ = nullptr; // the console network, or a test's
    // The all-extensions view open is the console's variant ("Kavo"), not the "Ks" one.
    bool ramaisConsoleVariant_ = true;

    ProgramFolder folder_;
    Prompts& prompts_;
    PabxConfig config_;
    StationSettings settings_;
    std::unique_ptr<LangText> langText_;
    // Qt's texts and the serial port's messages in the language of the language file.
    ProgramLanguage programLanguage_;
    MainWindowState state_;
    StateTables tables_;
    TransferFlags flags_;
    TDaoDatabase database_; // "rudavi.mdb": phone book and account codes
    QtReplyTimer comTimer_;
    // ---- call accounting (see Accounting()): made before the dispatcher, which hands it the records.
    std::unique_ptr<CallAccountingService> accounting_;
    QLabel* callRecordFailures_ = nullptr;
    QtFileDialogs qtFileDialogs_{this};
    FileDialogs* fileDialogs_ = &qtFileDialogs_;
    PasswordPrompt* passwordPrompt_ = nullptr; // set with the password dialog, in the constructor
    std::unique_ptr<QtLinkNotices> notices_;
    std::unique_ptr<ConfigFiles> files_;
    std::unique_ptr<E2promTransfer> transfer_;
    std::unique_ptr<ImageTransferServices> transferServices_;
    std::unique_ptr<PabxDispatcher> dispatcher_;
    std::unique_ptr<PabxLink> link_;
    bool formShown_ = false;
    bool formClosed_ = false;
    int exitStatus_ = 0;
    bool damageReported_ = false;
    bool inTray_ = false;
    // The tray icon shown before a call notice replaced it (0: none).
    int savedTrayIconIndex_ = 0;
    int receiveDepth_ = 0;
    bool closing_ = false;
    // Counts the link objects made, so that a queued close reaches only the link it was asked for.
    uint32_t linkSerial_ = 0;
    PortByteReader* flashLoader_ = nullptr;
    PortByteReader* loopTest_ = nullptr;
    std::unique_ptr<ModemConnection> modem_;
    std::unique_ptr<TrayIcon> trayIcon_;
    DialWindow* dialWindow_ = nullptr;
    TAbreCom* abreCom_ = nullptr;

    QPointer<QWidget> reportWindow_;
    ReportButtons* reportButtons_ = nullptr; // reportWindow_'s tool buttons, while it is open

    QMdiArea* mdiArea_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QWidget* panel2_ = nullptr;
    std::array<QPushButton*, kSoftKeyCount> softKeys_{};
    std::array<QLabel*, 6> statusPanels_{};
    std::array<QLabel*, 4> statusImages_{};
    QLabel* imageInternet_ = nullptr;
    std::map<QString, QAction*> actions_;

    // ---- operator console (see the accessors above): made first in the constructor (the link's
    // dispatcher and the image transfer hold it); CreateConsole connects its keys, after the menus.
    void CreateConsole();
    // A dialog key: its dialog from the factory, modally, while the console is usable.
    void RunConsoleDialog(ModalDialog dialog);
    QWidget* OpenConsoleWindow(ConsoleWindow window);
    // The keys are offered as their dialogs and windows are in the program.
    void UpdateConsoleItems();
    MainWindowConsoleHost::Parts ConsoleHostParts();
    MainWindowConsoleHost consoleHost_{ConsoleHostParts()};
    std::unique_ptr<OperatorConsole> console_;
    // ---- operator console: the exchange's password dialog, made with the console and kept for the
    // run; the console hands it the exchange's answers, the guarded commands ask it (Password()).
    std::unique_ptr<TSenha> senha_;
    PasswordPrompt* programPassword_ = nullptr; // senha_ as the guarded commands see it
    // The general reset's window in the window factory, on ComPort1; held as the console's reset
    // window while it shows (ResetGeral1Click).
    void RegisterResetWindow();
    // The trunks and trunk-groups editor in the window factory (configuration editors).
    void RegisterTrunkEditor();
    // ---- operator console: the dial pad, made with this window and kept for the run as its dial
    // window unless a test sets another, and the quick transfer's dialog in the window factory; both
    // reach this window through dialHost_.
    void CreateDialWindows();
    std::unique_ptr<MainWindowDialHost> dialHost_;
    std::unique_ptr<TDial> dialPad_;
    DialWindow* programDialPad_ = nullptr; // dialPad_ as the keys see it
    // ---- operator console: the wake-up, recall and volume dialogs in the window factory, and the
    // function keys F1..F12 as the shortcuts of the functions' menu items and on the soft keys
    // (TMainFormFunctionKeys.cpp).
public:
    // The settings' function keys applied to the menu items' shortcuts and the soft keys.
    void ApplyFunctionKeyShortcuts();

private:
    void RegisterKeyDialogs();
    std::array<QMetaObject::Connection, kSoftKeyCount> softKeyClicks_{};
    // ---- operator console: the facilities window, made with this window and kept for the run; the
    // console hands it the exchange's clock, facility results and controls, and the window factory
    // gives it to the facilities key (TMainFormFacilities.cpp).
    void CreateFacilitiesWindow();
    std::unique_ptr<TFacilidades> facilidades_;
    // ---- operator console: the small facility dialogs (password changes, extension lock, mobile
    // extension, divert, follow-me, overflow, recorded messages, greeting) in the window factory; they
    // reach this window through facilityDialogHost_ (TMainFormFacilityDialogs.cpp).
    void RegisterFacilityDialogs();
    std::unique_ptr<MainWindowFacilityDialogHost> facilityDialogHost_;
    // ---- configuration editors (see Editors()): their context holds the console, so it goes first.
    std::unique_ptr<MainWindowEditorContext> editorContext_;
    std::array<QPointer<QWidget>, 2> consoleWindows_;
    // Watches the monitoring windows (their typed keys go to the dial pad) and the facilities window
    // (its close waits for the facility queue). It goes with the members, before the windows it
    // watches are deleted with this window's children.
    std::unique_ptr<QObject> consoleEvents_;
    CellDetailPopup* detailPopup_ = nullptr;

    // The windows kept for the run. Each refers to members declared above it (the transfer, the
    // language texts, the prompts, this window as its host), so each is declared after them: members
    // go in the reverse order of their declaration, so these windows go first, also when the
    // construction stops half-way (a database that cannot be opened) and the destructor's body never
    // runs. Qt children of this window as well, for their place on the screen.
    std::unique_ptr<TDumpE2prom> dumpE2prom_;
    std::unique_ptr<TCfg_Ini> settingsDialog_;
    std::unique_ptr<LoopTestReader> loopTestReader_;
    std::unique_ptr<TPost> post_;
    std::unique_ptr<TMensagens> mensagens_;
    std::unique_ptr<TRingForm> ringForm_;
    std::unique_ptr<TMsgErro> msgErro_;
    // The voice-message windows (they refer to the flags, the prompts and this window).
    VoiceMessageWindows voiceMessages_;
    // ---- configuration editors: the general options window, made with the windows above and kept for
    // the run (it refers to editorContext_); its menu item shows it.
    std::unique_ptr<QDialog> optionsDialog_;

    // ---- console network: the main window as each part of the network sees it - the byte logic, the
    // network database and its station table, the sockets, the message handlers and the remote link,
    // the file transfers - each built from the named parts of this window it uses, and the network
    // station that holds the network's state with them as its hosts. Made in the constructor before
    // the image transfer, which sends through the network (TMainFormNetwork.cpp); the station goes
    // before its hosts.
    void CreateConsoleNetwork();
    // The menu item "internet1" opens the remote-link window (once the menus are built).
    void ConnectNetworkMenuItems();
    // A client station's link object (made without the port on its first use): the console network
    // carries it.
    PabxLink& ClientStationLink();
    std::unique_ptr<NetworkStationHost> netHost_;
    std::unique_ptr<MainWindowNetworkHost> consoleNetworkHost_;

    // ---- console network sockets: the consoles' server socket (ServerSocket1), a client station's
    // socket to its server (ClientSocket1) and the billing-client service (ServerTarifador), as the
    // main window and its settings dialog use them. Made before the call-record capture, which
    // broadcasts through them.
public:
    MainWindowSockets& Sockets() { return *sockets_; }
    // The server socket listens: this console's extension number is written to the settings file, and
    // without one the link closes with a box.
    void ServerSocket1Listen();
    // The exchange did not come on line at the link-up: the server sockets close, the console's menus go.
    void DropNetworkOnLinkLoss();
    // A client station's window waiting for its server station (made with this window, kept for the run).
    ServerWaitWindow& ServerWait();
    // What the console network is going through (a service that cannot start, a server out of reach),
    // in the status bar's role panel and the tray icon's hint; an empty text shows the role again.
    void ShowNetworkState(const QString& text);

private:
    std::unique_ptr<MainWindowSockets> sockets_;
    std::unique_ptr<TComunicServer> serverWait_;

    // ---- console network messages: the registration, relay, welcome and busy handlers' view of this
    // window, the remote link's, and the remote-link window.
    std::unique_ptr<MainWindowNetMessages> netMessages_;

public:
    // The remote-link window (made anew, or the open one brought to the front).
    void internet1Click();
    MainWindowNetMessages& NetMessages() { return *netMessages_; }

private:
    // ---- console network file transfers: the image, the state snapshot and the voice messages
    // between the stations, as they see this window.
    std::unique_ptr<MainWindowNetTransfers> netTransfers_;
    std::unique_ptr<NetworkStation> networkStation_;
    // ---- console network billing copy: the server station's copies of its billing tables for the
    // consoles and a client station's reception of them, over call accounting and the network's named
    // parts. Made after the network messages and call accounting, gone before them.
    void CreateBillingTransfers();
    std::unique_ptr<MainWindowBillingTransfers> billingTransfers_;

    // The remote link's image in the tool bar (icon 45) shown or hidden.
    void ShowInternetImage(bool shown);

    // ---- configuration report: the report window's view of this window, and its registration with
    // the window factory (made once, in the constructor).
    void RegisterReportWindow();
    std::unique_ptr<MainWindowReportHost> reportHost_;

    // ---- account codes: the register's components on the main database and the account-code dialog
    // in the window factory, through the main window's view for them (made once, in the constructor;
    // TMainFormBilling.cpp).
    void RegisterAccountCodes();
    std::unique_ptr<MainWindowAccountCodesHost> accountCodesHost_;
    // ---- the monitoring windows (all extensions, board picture, trunks, groups, queue, status boards,
    // phone book and cell detail popup): their hosts, one part of this window, made and registered in
    // the constructor; the phone book and the popup once the console's keys are connected. The board
    // picture is redrawn when the exchange reports its boards or the boards dialog closes; the
    // monitoring windows' right clicks reach the popup through ShowCellDetails. It goes first: an open
    // picture refers to its host and to the editor context (TMainFormMonitorWindows.cpp).
public:
    void DrawBoardsPicture();
    void ShowCellDetails(int slot, QPoint screenPoint);

private:
    void CreateMonitoringHosts();
    void CreatePhoneBook();
    std::unique_ptr<MainWindowMonitoringHosts> monitoringHosts_;
};

} // namespace rudavi
