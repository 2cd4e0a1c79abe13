// TMainForm: the program's main window and the owner of its shared state for the whole run: the
// configuration image, the station's settings, the language texts, the live state tables of the
// exchange, the transfer flags, the main database, the command dispatcher, and the post, messages, ring
// and error windows. It makes the subsystems' objects (call accounting owns its billing databases and
// capture, the console's part its console object and windows) and its parts, and routes their menu
// items to them.
//
// An MDI parent (QMdiArea) with the main menu, the tool bar, the softkey bar (hidden until the link
// is up), the status bar and the clock. The caption translation reaches it through the one interface
// it implements (MainWindowCaptions). The link reaches the window through its parts: the link's view of
// the window (MainWindowShellServices), the link's control (MainWindowLinkControl), the tray
// (MainWindowTray). Message boxes go through the Prompts it is given; modal windows and the end of the
// program go through replaceable functions, so tests drive it offscreen.
//
// Creation runs FormCreate (settings, language, model, state, local databases, default image,
// captions) and then makes the settings dialog, which lives as long as the window; the first show
// runs FormShow; closing runs FormClose and ends the program.
// User-interface thread only.
#pragma once

#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"
#include "db/TDaoDatabase.h"
#include "link/ShellServices.h"
#include "link/StateTables.h"
#include "link/TransferFlags.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/SoftKeyLayout.h"
#include "settings/StationSettings.h"
#include "settings/WindowLayoutSettings.h"
#include "shell/FileDialogs.h"
#include "shell/MainWindowCaptions.h"
#include "shell/MainWindowConfigFiles.h"
#include "shell/MainWindowConsole.h"
#include "shell/MainWindowExchangeUtilities.h"
#include "shell/MainWindowFlashLoader.h"
#include "shell/MainWindowFunctionKeys.h"
#include "shell/MainWindowImageCommands.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowNetwork.h"
#include "shell/MainWindowShellServices.h"
#include "shell/MainWindowState.h"
#include "shell/MainWindowTray.h"
#include "shell/MainWindowViews.h"
#include "shell/MainWindowVoiceMessages.h"
#include "shell/NoticeTimer.h"
#include "shell/ProgramLanguage.h"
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
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace rudavi {

class PabxDispatcher;
class PabxLink;
class Prompts;
class ConfigFiles;
class MainWindowBillingTransfers;
class MainWindowReportHost;
class MainWindowSettingsHost;
class MainWindowMonitoringHosts;
class MainWindowAccountCodesHost; // account codes
class CallAccountingService;
class EditorContext;
class MainWindowEditorContext;
class E2promTransfer;
class ImageTransferServices;
class TDumpE2prom;
class QtLinkNotices;
class TCfg_Ini;
class TMensagens;
class TMsgErro;
class TPost;
class TRingForm;
class TransferServices;
struct MainWindowServices;

class TMainForm : public QMainWindow, public MainWindowCaptions {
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
    void SetPabxModel(int model);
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
    // The icon in the notification area, where minimising sends the window (made with the window).
    MainWindowTray& TrayPart() { return *tray_; }

    // ---- the link to the exchange ----
    // Its control: the serial line, the link object, the link-up and the close, the modem dialogue
    // and the port's other readers (made with the window, kept for the run).
    MainWindowLinkControl& LinkControl() { return *linkControl_; }
    // The link's view of this window: the dispatcher's, the image transfer's and the text windows'.
    MainWindowShellServices& Shell() { return *shell_; }
    // The firmware loader's command "Carga da flash" and its menu item (made with the link control).
    MainWindowFlashLoader& FlashLoader() { return *flashLoader_; }
    // The configuration image transfer and its window (created with the main window, kept for the run).
    E2promTransfer& Transfer() { return *transfer_; }
    TDumpE2prom* DumpE2prom() const { return dumpE2prom_.get(); }

    // ---- the window's side of its settings dialog (MainWindowSettingsHost) ----
    void OpenLanguageFile(int number);
    void TranslateMainMenu();
    void SetStatusPanelText(int panel, const QString& text);
    void RedrawMonitoringViews();

    // ---- replaceable services (tests) ----
    std::function<int(QDialog&)> RunModal; // default: exec()
    std::function<void()> Terminate;       // default: QCoreApplication::quit()
    // The first show without a settings file: by default the settings dialog through RunModal.
    std::function<void(TMainForm&)> SettingsDialogHook;
    QString SplashPictureFile; // default: the picture beside the program
    // The file choices of the commands (default: Qt's file dialogs over this window).
    FileDialogs& Files() { return *fileDialogs_; }
    void SetFileDialogs(FileDialogs* dialogs) { fileDialogs_ = dialogs ? dialogs : &qtFileDialogs_; }

    // ---- operator console: the console object, its queue and keys, its windows and dialogs, the
    // password dialog, the dial pad and the keys that open them (made first in the constructor: the
    // link's dispatcher and the image transfer hold the console).
    MainWindowConsole& ConsolePart() { return *consolePart_; }
    // The function keys F1..F12 on the functions' menu items and the soft keys, and the wake-up,
    // recall and volume dialogs.
    MainWindowFunctionKeys& FunctionKeys() { return *functionKeys_; }
    // `FormKeyPress` and `FormMouseUp`, carried out by the console (a typed character to the dial pad).
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // ---- voice messages: "recebe" and "envia", and their windows (made by CreateCompanionWindows).
    MainWindowVoiceMessages& VoiceMessages() { return *voiceMessages_; }

    // ---- shared state ----
    const ProgramFolder& Folder() const { return folder_; }
    PabxConfig& Config() { return config_; }
    StationSettings& Settings() { return settings_; }
    const LangText& Lang() const { return *langText_; }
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

    // This PC is wired to the exchange (the server station).
    bool IsSerialMaster() const { return settings_.SerialMaster != 0; }

    // ---- the link's state on the window: the hook key (1 = off hook; only while the link's third
    // service flag is set), the status images, the menus of a closed link and of the services the
    // exchange reported.
    void SetHookState(uint8_t state);
    void DrawLinkStateIcon(LinkStateImage image, int icon);
    void HideLinkStateIcon(LinkStateImage image);
    void UpdateMenusForLinkState();
    void UpdateServiceMenus();

    QTimer Relogio; // 500 ms: clock

    // ---- configuration files, image transfers, monitoring windows and their layout ----
    // The configuration-file commands ("Novo", "Abre", "Salva", "Salva como", the imports).
    MainWindowConfigFiles& CfgFiles() { return *configFiles_; }
    // The monitoring windows' commands and their layout in settings section "Telas".
    MainWindowViews& Views() { return *views_; }
    // Reading and writing the image from and to the exchange.
    MainWindowImageCommands& ImageCommands() { return *imageCommands_; }
    // The start-up messages, the headset, the messages window, the general reset and the refresh.
    MainWindowExchangeUtilities& ExchangeUtilities() { return *exchangeUtilities_; }
    // The configuration editors, modally.
    void RunEditor(ModalDialog editor);
    // The general options window, made on its first use and kept for the run.
    QDialog* OptionsDialog();
    void RefreshHuntGroupBoards();
    // Trunk, group and queue windows and the status boards: one hunt group's open board takes its
    // members again from the hunt-group table where it is (event 53).
    void RefreshHuntGroupBoard(int group);
    // The makers of the windows other subsystems own (tests register fakes).
    WindowFactory& Windows() { return windowFactory_; }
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
    // The settings dialog's view of this window, made with the first of the start settings or the dialog.
    MainWindowSettingsHost& SettingsHost();
    // What the settings dialog's making did to this window at start: its language, function keys,
    // menu captions and status panels, from the settings read.
    void ApplyStartSettings();
    // Shows the settings dialog modally; true when it was closed with an accepted OK.
    bool RunSettingsDialog();
    // The configuration-dump window's side of the link-up (the image read).
    TransferServices& Transfers();
    void ShowModelAndStationPanels();
    // A start-up message about a file (GMss `number`, "%1" the file's full name).
    QString FileMessage(int number, const QString& fileName) const;
    // Enables or disables a menu item for the link's state. An item whose command is not in the program
    // yet stays disabled; the state asked for is kept on it (property "linkEnabled").
    void SetItemEnabled(const char* name, bool enabled);
    QToolButton* ToolButton(const char* name) const;
    QLabel* StatusImage(LinkStateImage image) const;

    // ---- configuration files, monitoring windows and their layout: the two parts that carry the
    // commands out, made once the MDI area and the status bar are (TMainFormWindows.cpp wires the menus).
    void CreateFileAndWindowParts();
    void ConnectFileAndWindowCommands();
    void SetItemBuilt(QAction* action, bool built);
    // A board rebuilt: it takes its members again, stays where it is on the screen, draws its cells.
    void RebuildBoard(MonitoringView kind, int group);
    std::unique_ptr<MainWindowConfigFiles> configFiles_;
    std::unique_ptr<MainWindowViews> views_;
    std::unique_ptr<MainWindowImageCommands> imageCommands_;
    std::unique_ptr<MainWindowExchangeUtilities> exchangeUtilities_;

    WindowFactory windowFactory_;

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
    // ---- the tray and the link's view of this window (see TrayPart(), Shell()): made in the
    // constructor before the console network, the image transfer, the dispatcher and the link, which
    // hold them, and gone after them (TMainFormLink.cpp).
    void CreateShellServices();
    std::unique_ptr<MainWindowTray> tray_;
    std::unique_ptr<MainWindowShellServices> shell_;
    // ---- call accounting (see Accounting()): made before the dispatcher, which hands it the records.
    std::unique_ptr<CallAccountingService> accounting_;
    QLabel* callRecordFailures_ = nullptr;
    QtFileDialogs qtFileDialogs_{this};
    FileDialogs* fileDialogs_ = &qtFileDialogs_;
    std::unique_ptr<QtLinkNotices> notices_;
    std::unique_ptr<ConfigFiles> files_;
    std::unique_ptr<E2promTransfer> transfer_;
    std::unique_ptr<ImageTransferServices> transferServices_;
    std::unique_ptr<PabxDispatcher> dispatcher_;
    // ---- the link to the exchange (see LinkControl()): made after the dispatcher and the transfers,
    // which it hands the link object, and before the window's start-up reads the port's settings.
    void CreateLinkControl();
    std::unique_ptr<MainWindowLinkControl> linkControl_;
    void CreateFlashLoader();
    std::unique_ptr<MainWindowFlashLoader> flashLoader_;
    // The settings dialog's view of this window, its link control and its console network (made with
    // the dialog, gone after it).
    std::unique_ptr<MainWindowSettingsHost> settingsHost_;
    bool formShown_ = false;
    bool formClosed_ = false;
    int exitStatus_ = 0;
    bool damageReported_ = false;

    QMdiArea* mdiArea_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QWidget* panel2_ = nullptr;
    std::array<QPushButton*, kSoftKeyCount> softKeys_{};
    std::array<QLabel*, 6> statusPanels_{};
    std::array<QLabel*, 4> statusImages_{};
    QLabel* imageInternet_ = nullptr;
    std::map<QString, QAction*> actions_;

    // ---- operator console (see ConsolePart()): CreateConsole wires its menu items, after the menus.
    void CreateConsole();
    std::unique_ptr<MainWindowConsole> consolePart_;
    // The trunks and trunk-groups editor in the window factory (configuration editors).
    void RegisterTrunkEditor();
    // ---- operator console: the function keys and the keys' dialogs (see FunctionKeys()), made once
    // the menus, the soft keys and the console are.
    void CreateFunctionKeys();
    std::unique_ptr<MainWindowFunctionKeys> functionKeys_;
    // ---- configuration editors (see Editors()): their context holds the console, so it goes first.
    std::unique_ptr<MainWindowEditorContext> editorContext_;

    // The windows kept for the run. Each refers to members declared above it (the transfer, the
    // language texts, the prompts, this window as its host), so each is declared after them: members
    // go in the reverse order of their declaration, so these windows go first, also when the
    // construction stops half-way (a database that cannot be opened) and the destructor's body never
    // runs. Qt children of this window as well, for their place on the screen.
    std::unique_ptr<TDumpE2prom> dumpE2prom_;
    std::unique_ptr<TCfg_Ini> settingsDialog_;
    std::unique_ptr<TPost> post_;
    std::unique_ptr<TMensagens> mensagens_;
    std::unique_ptr<TRingForm> ringForm_;
    std::unique_ptr<TMsgErro> msgErro_;
    // The voice messages and their windows (they refer to the flags, the prompts and this window).
    std::unique_ptr<MainWindowVoiceMessages> voiceMessages_;
    // ---- configuration editors: the general options window, made with the windows above and kept for
    // the run (it refers to editorContext_); its menu item shows it.
    std::unique_ptr<QDialog> optionsDialog_;

    // ---- console network: the network station and the adapters that are its hosts, each built from the
    // named parts of this window it uses (see NetworkPart()). Made in the constructor before the image
    // transfer, which sends through the network (TMainFormNetwork.cpp).
    void CreateConsoleNetwork();
    // The menu item "internet1" opens the remote-link window (once the menus are built).
    void ConnectNetworkMenuItems();
    std::unique_ptr<MainWindowNetwork> networkPart_;

public:
    // The console network: its sockets, messages, remote link, network database and station table.
    MainWindowNetwork& NetworkPart() { return *networkPart_; }

private:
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
