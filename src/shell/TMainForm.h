// TMainForm: the program's main window and its composition root. It owns the state shared for the
// whole run (the configuration image, the station's settings, the language texts, the exchange's state
// tables, the transfer flags, the main database), makes the subsystems' objects and its own parts, each
// from the named parts it uses, and routes the menu items to them. It implements only its captions
// (MainWindowCaptions), its chrome (MainWindowChrome: menus enabled, status panels, tool-bar images,
// hook key, service menus) and its notice windows (MainWindowNotices); the link reaches it through its parts
// (MainWindowShellServices, MainWindowLinkControl, MainWindowTray).
//
// An MDI parent with the main menu, the tool bar, the soft keys (hidden until the link is up), the
// status bar and the clock. Message boxes go through the Prompts it is given; modal windows and the end
// of the program through replaceable functions, so tests drive it offscreen. User-interface thread.
#pragma once

#include "billing/BillingFileCheck.h"
#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"
#include "db/TDaoDatabase.h"
#include "link/StateTables.h"
#include "link/TransferFlags.h"
#include "settings/FileSteps.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/SoftKeyLayout.h"
#include "settings/StationSettings.h"
#include "shell/FileDialogs.h"
#include "shell/MainWindowCaptions.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowConfigFiles.h"
#include "shell/MainWindowConsole.h"
#include "shell/MainWindowExchangeUtilities.h"
#include "shell/MainWindowFlashLoader.h"
#include "shell/MainWindowFunctionKeys.h"
#include "shell/MainWindowImageCommands.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowMonitoringHosts.h"
#include "shell/MainWindowNetwork.h"
#include "shell/MainWindowNotices.h"
#include "shell/MainWindowShellServices.h"
#include "shell/MainWindowState.h"
#include "shell/MainWindowTray.h"
#include "shell/MainWindowViews.h"
#include "shell/MainWindowVoiceMessages.h"
#include "shell/ProgramLanguage.h"
#include "shell/TimedNotice.h"
#include "shell/WindowFactory.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QDialog;
class QFrame;
class QLabel;
class QMdiArea;
class QPushButton;
class QToolBar;
class QToolButton;

namespace rudavi {

class EDatabaseError;
class PabxDispatcher;
class Prompts;
class MainWindowBillingTransfers;
class MainWindowReportHost;
class MainWindowSettingsHost;
class MainWindowAccountCodesHost;
class CallAccountingService;
class EditorContext;
class MainWindowEditorContext;
class E2promTransfer;
class TDumpE2prom;
class QtLinkNotices;
class TCfg_Ini;
class TMensagens;
class TMsgErro;
class TPost;
class TRingForm;
class MainWindowServices;

// What a maker (a test) puts in place of the main window's own parts, given when the window is made and
// kept for its life.
struct MainWindowReplacements {
    // The console network the window's commands send through (null: the network station's service). It
    // must outlive the window.
    ConsoleNetwork* network = nullptr;
    // How the billing files' pages are read (empty: from the file, as the program does).
    BillingFileChecks::PageReader pageReader = {};
    // The disk steps the configuration files and the settings file are written through (null: the
    // system's). They must outlive the window.
    FileSteps* fileSteps = nullptr;
};

class TMainForm : public QMainWindow,
                  public MainWindowCaptions,
                  public MainWindowChrome,
                  public MainWindowNotices {
    Q_OBJECT
public:
    using Replacements = MainWindowReplacements;
    // Builds the window and runs FormCreate; a local database that cannot be opened throws EDatabaseError.
    TMainForm(ProgramFolder folder, Prompts& prompts, QWidget* parent = nullptr,
              Replacements replacements = {});
    ~TMainForm() override;

    // The windows that live for the run beside the main window: post, messages, ring and error
    // notices, and the voice messages' windows. None is shown at start: from here on each is made by
    // the first thing that reaches it (the exchange's text, a ring, a notice, the user's command, an
    // accessor below) and kept. Timers may be given for tests (null: the real ones).
    void CreateCompanionWindows(std::unique_ptr<IntervalTimer> ringTimer = nullptr,
                                std::unique_ptr<IntervalTimer> errorTimer = nullptr);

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
    // "Configura Rudavi": the settings dialog (made once), modally; the model's menus follow.
    void ConfiguraRudavi1Click();
    TCfg_Ini* SettingsDialog();
    // The icon in the notification area, where minimising sends the window.
    MainWindowTray& TrayPart() { return *tray_; }

    // ---- the link: its control, its view of this window, the flash loader, the image transfer.
    MainWindowLinkControl& LinkControl() { return *linkControl_; }
    MainWindowShellServices& Shell() { return *shell_; }
    MainWindowFlashLoader& FlashLoader() { return *flashLoader_; }
    E2promTransfer& Transfer() { return *transfer_; }

    // ---- the window's side of its settings dialog (MainWindowSettingsHost) ----
    void OpenLanguageFile(int number);
    void TranslateMainMenu();
    void RedrawMonitoringViews();

    // ---- replaceable services (tests) ----
    std::function<int(QDialog&)> RunModal; // default: exec()
    std::function<void()> Terminate;       // default: QCoreApplication::quit()
    // The first show without a settings file: by default the settings dialog through RunModal.
    std::function<void(TMainForm&)> SettingsDialogHook;
    QString SplashPictureFile; // default: the picture beside the program
    // The file choices of the commands (default: Qt's file dialogs over this window).
    FileDialogs& Files() { return fileDialogs_; }
    void SetFileDialogs(FileDialogs* dialogs) { fileDialogs_.Replace(dialogs); }

    // ---- operator console: the console object, its windows and dialogs; the function keys and the
    // wake-up, recall and volume dialogs.
    MainWindowConsole& ConsolePart() { return *consolePart_; }
    MainWindowFunctionKeys& FunctionKeys() { return *functionKeys_; }
    // `FormKeyPress` and `FormMouseUp`, carried out by the console (a typed character to the dial pad).
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // ---- voice messages ("recebe", "envia") and the console network.
    MainWindowVoiceMessages& VoiceMessages() { return *voiceMessages_; }
    MainWindowNetwork& NetworkPart() { return *networkPart_; }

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
    CallAccountingService& Accounting() { return *accounting_; }
    // The operator's indication of records not stored, in the status bar; null before one was shown.
    QLabel* CallRecordFailureIndication() const { return callRecordFailures_; }
    // Records held and not stored yet, or refused to the exchange; none until the first.
    QLabel* CallRecordWaitingIndication() const { return callRecordsWaiting_; }
    Prompts& Boxes() { return prompts_; }
    bool FormShown() const { return formShown_; }
    bool FormClosed() const { return formClosed_; }
    // 1 once the window closed on a missing or damaged network database, else 0.
    int ExitStatus() const { return exitStatus_; }
    // A damaged file was reported at start and the program went on without it.
    bool DamageReported() const { return damageReported_; }
    // A start-up check waits until the files read after the start are read, and what they showed named.
    void WaitForStartChecks();

    // ---- controls ----
    QAction* MenuItem(const QString& name) const override;
    QString StatusPanelText(int panel) const;
    int StatusPanelWidth(int panel) const;
    QMdiArea* MdiArea() const { return mdiArea_; }
    // The work area where the windows open (the window area between the tool bar and the soft keys),
    // in screen coordinates; empty before the main window is built.
    QRect WorkArea() const override;
    QWidget* Panel2() const { return panel2_; }
    QPushButton* SoftKey(int index) const { return softKeys_.at(index); }
    // The companion windows, made now when they were not yet (null before CreateCompanionWindows).
    // ---- MainWindowNotices ----
    TPost* Post() override;
    TMensagens* Mensagens() override;
    TRingForm* RingForm() override;
    TRingForm* MadeRingForm() override { return ringForm_.get(); }
    TMsgErro* MsgErro() override;

    // ---- MainWindowCaptions ----
    void SetMenuCaption(const QString& item, const QString& caption) override;
    void SetControlHint(const QString& control, const QString& hint) override;
    bool IsViewOpen(MonitoringView view, int board) const override;
    void SetViewCaption(MonitoringView view, int board, const QString& caption) override;

    // ---- MainWindowChrome ----
    void SetItemEnabled(const char* name, bool enabled) override;
    void SetStatusPanelText(int panel, const QString& text) override;
    void SetHookState(uint8_t state) override;
    void DrawLinkStateIcon(LinkStateImage image, int icon) override;
    void HideLinkStateIcon(LinkStateImage image) override;
    void ShowInternetImage(bool shown) override;
    void UpdateMenusForLinkState() override;
    void UpdateServiceMenus() override;
    void HideSoftKeys() override;
    void ShowStationPanels(bool shown) override;
    void ShowHeldCommand(const QString& text) override;
    // The notice of a command the exchange is not taking, under the window area (hidden while none is).
    QLabel* HeldCommandNotice() const { return heldCommandText_; }

    // This PC is wired to the exchange (the server station).
    bool IsSerialMaster() const { return settings_.IsServerStation(); }
    QTimer Relogio; // 500 ms: clock
    // ---- the parts that carry the menus' commands out: files, monitoring windows and their layout,
    // the image's read and write, the exchange utilities, the monitoring windows' hosts.
    MainWindowConfigFiles& CfgFiles() { return *configFiles_; }
    MainWindowViews& Views() { return *views_; }
    MainWindowImageCommands& ImageCommands() { return *imageCommands_; }
    MainWindowExchangeUtilities& ExchangeUtilities() { return *exchangeUtilities_; }
    MainWindowMonitoringHosts& MonitoringHosts() { return *monitoringHosts_; }
    // The makers of the windows other subsystems own (tests register fakes).
    WindowFactory& Windows() { return windowFactory_; }
    // A menu item whose command needs another subsystem's window is offered when that can be made.
    void UpdateBuiltItems();

    // ---- configuration editors (modal), the general options window (made once), the editors' context.
    void RunEditor(ModalDialog editor);
    QDialog* OptionsDialog();
    EditorContext& Editors();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildSoftKeys();
    void BuildStatusBar();
    // The notice of a held command, between the window area and the soft keys.
    QFrame* BuildHeldCommandNotice(QWidget* parent);
    void CreateCallAccounting();
    void ShowCallRecordFailures(const QString& text);
    void ShowCallRecordsWaiting(const QString& text);
    // Each status panel as wide as the longest text it can show in its font (the file name's panel
    // keeps its own rule): the model names, "R. " and three digits, the network roles of the language,
    // the port text it holds, the clock's eight characters.
    void FitStatusPanels();
    // The language of the texts that are not ours follows the language file just opened.
    void ApplyProgramLanguage();
    void CreateSettingsDialog();
    // The settings dialog's view of this window, made with the first of the start settings or the dialog.
    MainWindowSettingsHost& SettingsHost();
    // The settings read at start applied: language, function keys, menu captions, status panels.
    void ApplyStartSettings();
    // Shows the settings dialog modally; true when it was closed with an accepted OK.
    bool RunSettingsDialog();
    // A start-up message about a file (GMss `number`, "%1" the file's full name).
    QString FileMessage(int number, const QString& fileName) const;
    // A start-up message about a database, then what the database itself said in a detail line.
    // The tip of the disabled imports menu while the link is up: why it is off.
    void ShowImportOffReason(bool linkUp);
    QString DatabaseFailureText(const QString& message, const EDatabaseError& error) const;
    // Names a damaged language file and reads `shippedCopy` in its place for this run (a language list
    // without a copy is only named).
    void ReadShippedLanguageFile(const QString& relative, const QString& shippedCopy);
    QToolButton* ToolButton(const char* name) const;
    QLabel* StatusImage(LinkStateImage image) const;

    // ---- the parts of the menus' commands, made once the MDI area, the menus and the status bar are.
    void CreateFileAndWindowParts();
    void ConnectFileAndWindowCommands();
    void SetItemBuilt(QAction* action, bool built);
    std::unique_ptr<MainWindowConfigFiles> configFiles_;
    std::unique_ptr<MainWindowViews> views_;
    std::unique_ptr<MainWindowImageCommands> imageCommands_;
    std::unique_ptr<MainWindowExchangeUtilities> exchangeUtilities_;

    WindowFactory windowFactory_;

    ProgramFolder folder_;
    Prompts& prompts_;
    FileSteps& fileSteps_;
    PabxConfig config_;
    StationSettings settings_;
    std::unique_ptr<LangText> langText_;
    // The texts, the link and the modal runner, as the adapters ask for them at each call.
    std::unique_ptr<MainWindowServices> services_;
    // Qt's texts and the serial port's messages in the language of the language file.
    ProgramLanguage programLanguage_;
    MainWindowState state_;
    StateTables tables_;
    TransferFlags flags_;
    TDaoDatabase database_; // "rudavi.mdb": phone book and account codes
    // ---- the tray and the link's view of this window, made before and gone after what holds them.
    void CreateShellServices();
    std::unique_ptr<MainWindowTray> tray_;
    std::unique_ptr<MainWindowShellServices> shell_;
    // ---- call accounting: made before the dispatcher, which hands it the records.
    std::unique_ptr<CallAccountingService> accounting_;
    QLabel* callRecordFailures_ = nullptr;
    QLabel* callRecordsWaiting_ = nullptr;
    QtFileDialogs qtFileDialogs_{this};
    ReplaceableFileDialogs fileDialogs_{qtFileDialogs_};
    std::unique_ptr<QtLinkNotices> notices_;
    std::unique_ptr<ConfigFiles> files_;
    std::unique_ptr<E2promTransfer> transfer_;
    std::unique_ptr<PabxDispatcher> dispatcher_;
    // ---- the link: made after the dispatcher and the transfers, before the start reads the port.
    void CreateLinkControl();
    std::unique_ptr<MainWindowLinkControl> linkControl_;
    void CreateFlashLoader();
    std::unique_ptr<MainWindowFlashLoader> flashLoader_;
    // The settings dialog's view of this window.
    std::unique_ptr<MainWindowSettingsHost> settingsHost_;
    bool formShown_ = false;
    bool formClosed_ = false;
    int exitStatus_ = 0;
    bool damageReported_ = false;

    QMdiArea* mdiArea_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QWidget* panel2_ = nullptr;
    QFrame* heldCommand_ = nullptr;
    QLabel* heldCommandText_ = nullptr;
    std::array<QPushButton*, kSoftKeyCount> softKeys_{};
    std::array<QLabel*, 6> statusPanels_{};
    std::array<QLabel*, 4> statusImages_{};
    QLabel* imageInternet_ = nullptr;
    std::map<QString, QAction*> actions_;

    // ---- operator console: its menu items wired after the menus; the function keys once the soft
    // keys and the console are.
    void CreateConsole();
    std::unique_ptr<MainWindowConsole> consolePart_;
    void RegisterTrunkEditor();
    void CreateFunctionKeys();
    std::unique_ptr<MainWindowFunctionKeys> functionKeys_;
    // ---- configuration editors: their context holds the console, so it goes first.
    std::unique_ptr<MainWindowEditorContext> editorContext_;

    // The windows kept for the run. Each refers to members declared above it (the transfer, the
    // language texts, the prompts, this window as its host), so each is declared after them: members
    // go in the reverse order of their declaration, so these windows go first, also when the
    // construction stops half-way (a database that cannot be opened) and the destructor's body never
    // runs. Qt children of this window as well, for their place on the screen.
    std::unique_ptr<TDumpE2prom> dumpE2prom_;
    std::unique_ptr<TCfg_Ini> settingsDialog_;
    // The companion windows may be made (CreateCompanionWindows ran), and the timers the ring and
    // error notices take when they are.
    bool companionWindows_ = false;
    std::unique_ptr<IntervalTimer> ringTimer_;
    std::unique_ptr<IntervalTimer> errorTimer_;
    std::unique_ptr<TPost> post_;
    std::unique_ptr<TMensagens> mensagens_;
    std::unique_ptr<TRingForm> ringForm_;
    std::unique_ptr<TMsgErro> msgErro_;
    // The voice messages and their windows (they refer to the flags, the prompts and this window).
    std::unique_ptr<MainWindowVoiceMessages> voiceMessages_;
    // ---- configuration editors: the general options window, made once (it refers to editorContext_).
    std::unique_ptr<QDialog> optionsDialog_;

    // ---- console network: before the image transfer, which sends through it; its menu item once the
    // menus are; the billing copy between the stations after it and call accounting.
    void CreateConsoleNetwork();
    void ConnectNetworkMenuItems();
    // Taken by the parts they replace as those are made.
    Replacements replacements_;
    std::unique_ptr<MainWindowNetwork> networkPart_;
    void CreateBillingTransfers();
    std::unique_ptr<MainWindowBillingTransfers> billingTransfers_;

    // ---- the report window's and the account codes' views of this window, in the window factory.
    void RegisterReportWindow();
    std::unique_ptr<MainWindowReportHost> reportHost_;
    void RegisterAccountCodes();
    std::unique_ptr<MainWindowAccountCodesHost> accountCodesHost_;
    // ---- the monitoring windows' hosts; the phone book and the popup once the console's keys are.
    // They go first: an open board picture refers to its host and to the editor context.
    void CreateMonitoringHosts();
    void CreatePhoneBook();
    std::unique_ptr<MainWindowMonitoringHosts> monitoringHosts_;
};

} // namespace rudavi
