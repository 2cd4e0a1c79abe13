#include "shell/TMainForm.h"

#include "billing/CallAccountingService.h"
#include "config/ConfigFiles.h"
#include "config/Prompts.h"
#include "console/OperatorConsole.h"
#include "console/TClickDireita.h"
#include "db/DatabaseFileCheck.h"
#include "db/EDatabaseError.h"
#include "editors/TFidelidade.h"
#include "editors/TOpcoes.h"
#include "editors/TPlacas.h"
#include "editors/TRamGrup.h"
#include "link/E2promTransfer.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "network/NetworkDatabase.h"
#include "network/NetworkStation.h"
#include "network/TComunicServer.h"
#include "settings/ChooseDefaultImage.h"
#include "settings/LanguageTexts.h"
#include "settings/ProgramName.h"
#include "shell/LocalDatabase.h"
#include "shell/LoopTestReader.h"
#include "shell/MainMenuItems.h"
#include "shell/MainWindowAccountCodesHost.h"
#include "shell/MainWindowBillingTransfers.h"
#include "shell/MainWindowEditorContext.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowMonitoringHosts.h"
#include "shell/MainWindowReportHost.h"
#include "shell/MainWindowServices.h"
#include "shell/MainWindowSettingsHost.h"
#include "shell/MainWindowSockets.h"
#include "shell/MainWindowVoiceMessages.h"
#include "shell/MenuCaptions.h"
#include "shell/QtLinkNotices.h"
#include "shell/ScreenCursors.h"
#include "shell/SettingsAcceptance.h"
#include "shell/StandardIcons.h"
#include "shell/StartupFileChecks.h"
#include "shell/TAbreCom.h"
#include "shell/TCfg_Ini.h"
#include "shell/TDumpE2prom.h"
#include "shell/TMsgErro.h"
#include "shell/TRingForm.h"
#include "shell/TSplash.h"
#include "shell/TTextReport.h"
#include "shell/TrayPictures.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcMain, "rudavi.main")

// The configuration file's panel until the softkey bar shows; the other panels are as wide as the
// longest text each can show (FitStatusPanels).
constexpr int kFileNamePanelWidth = 400;

// The width a status panel needs to show each of `texts` whole: what the label itself asks for the
// widest of them, its frame and the indent of its text included, in the panel's own font.
int PanelWidthFor(const QLabel& panel, const QStringList& texts) {
    // The panels are fitted again whenever one of their texts changes, several times at start with
    // the same texts: each text is measured once for a font, a frame and a style.
    static QHash<QString, int> measured;
    const QString look = panel.font().key() + QStringLiteral("|%1|%2|%3|%4|%5|")
                                                  .arg(panel.frameStyle())
                                                  .arg(panel.lineWidth())
                                                  .arg(panel.margin())
                                                  .arg(panel.indent())
                                                  .arg(quintptr(QApplication::style()));
    std::unique_ptr<QLabel> probe;
    int width = 0;
    for (const QString& text : texts) {
        const QString key = look + text;
        auto known = measured.constFind(key);
        if (known == measured.constEnd()) {
            if (!probe) {
                probe = std::make_unique<QLabel>();
                probe->setFont(panel.font());
                probe->setFrameStyle(panel.frameStyle());
                probe->setLineWidth(panel.lineWidth());
                probe->setMargin(panel.margin());
                probe->setIndent(panel.indent());
            }
            probe->setText(text);
            // The texts of the network state vary over a run: the measures are not kept without end.
            if (measured.size() >= 256) measured.clear();
            known = measured.insert(key, probe->sizeHint().width());
        }
        width = std::max(width, *known);
    }
    return width;
}

// A pattern ("0:0") with each digit the font's widest one (the first of the widest): as wide as any
// number the pattern can show. The digits are compared by their advance, so that one text is laid out.
QStringList WidestDigitIn(const QString& pattern, const QFont& font) {
    const QFontMetrics metrics(font);
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    return {QString(pattern).replace(u'0', widest)};
}

// Tool buttons that run a menu item's command, in the order of the bar.
struct ToolButtonEntry {
    const char* name;
    const char* item; // nullptr: a separator follows
    QStyle::StandardPixmap icon;
};
constexpr std::array<ToolButtonEntry, 10> kToolButtons{{
    {"ToolButton1", "Novo1", QStyle::SP_FileIcon},
    {"ToolButton2", "Abre1", QStyle::SP_DialogOpenButton},
    {"ToolButton3", "Fecha1", QStyle::SP_DialogCloseButton},
    {"ToolButton4", "Salva1", QStyle::SP_DialogSaveButton},
    {"ToolButton6", "Gancho1", QStyle::SP_MediaPlay},
    {"ToolButton8", "RestauraTela1", QStyle::SP_BrowserReload},
    {"ToolButton12", "ConfiguraRudavi1", QStyle::SP_FileDialogDetailedView},
    {"ToolButton11", "ConfiguraodoPabx1", QStyle::SP_ComputerIcon},
    {"ToolButton14", "Agenda1", QStyle::SP_FileDialogContentsView},
    {"ToolButton15", "faciliades1", QStyle::SP_DesktopIcon},
}};

} // namespace

TMainForm::TMainForm(ProgramFolder folder, Prompts& prompts, QWidget* parent, Replacements replacements)
    : QMainWindow(parent), folder_(std::move(folder)), prompts_(prompts),
      fileSteps_(replacements.fileSteps ? *replacements.fileSteps : RealFileSteps()),
      replacements_(std::move(replacements)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kProgramCaption);
    // The program's own picture, as in the notification area while the window is hidden there.
    setWindowIcon(ProgramIcon());
    RunModal = [](QDialog& dialog) { return dialog.exec(); };
    SettingsDialogHook = [](TMainForm& form) { form.RunSettingsDialog(); };
    Terminate = [] { QCoreApplication::quit(); };
    SplashPictureFile = TSplash::ShippedPictureFile();

    // The language texts, held by the parts made below: empty until FormCreate opens the language file.
    langText_ = std::make_unique<LangText>(folder_);
    services_ = std::make_unique<MainWindowServices>(*langText_, RunModal);
    notices_ = std::make_unique<QtLinkNotices>(prompts_);
    // The transfer's boxes and the taking-over of a read image look their texts up in the language
    // file, which FormCreate opens below.
    files_ = std::make_unique<ConfigFiles>(
        config_, prompts_,
        [this](int number, const char* section) {
            return langText_->GetLangText(number, LangSectionIndex(QString::fromLatin1(section)));
        },
        fileSteps_);
    // ---- operator console: the console and its password dialog, first (the editors, the image
    // transfer and the link's dispatcher hold the console).
    consolePart_ = std::make_unique<MainWindowConsole>(MainWindowConsole::Parts{
        .config = config_,
        .tables = tables_,
        .state = state_,
        .prompts = prompts_,
        .notices = *notices_,
        .factory = windowFactory_,
        .window = *this,
        .services = *services_,
        .chrome = *this,
        .runEditor = [this](ModalDialog dialog) { RunEditor(dialog); },
        .itemsChanged = [this] { windowFactory_.Changed(); },
    });
    // The configuration editors reach this window through their context.
    editorContext_ = std::make_unique<MainWindowEditorContext>(MainWindowEditorContext::Parts{
        .config = config_,
        .tables = tables_,
        .console = consolePart_->Console(),
        .prompts = prompts_,
        .services = *services_,
        .settingsFile = StationSettings::FileName(folder_),
        .settings = &settings_,
    });
    // ---- configuration editors: the extensions-and-groups window.
    windowFactory_.RegisterDialog(ModalDialog::RamGrup, [this](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<TRamGrup>(parent, *editorContext_);
    });
    // ---- configuration editors: the boards dialog.
    windowFactory_.RegisterDialog(ModalDialog::Placas, [this](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<TPlacas>(parent, *editorContext_);
    });
    // ---- configuration editors: the general options window (made once, by CreateCompanionWindows).
    windowFactory_.RegisterDialog(ModalDialog::Opcoes, [this](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<TOpcoes>(parent, *editorContext_);
    });
    // ---- configuration editors: the carrier routing dialog.
    windowFactory_.RegisterDialog(ModalDialog::Fidelidade,
                                  [this](QWidget* parent) -> std::unique_ptr<QDialog> {
                                      return std::make_unique<TFidelidade>(parent, *editorContext_);
                                  });
    // The tray, where minimising sends the window; a ring notice shows there too.
    tray_ = std::make_unique<MainWindowTray>(MainWindowTray::Parts{
        .window = *this,
        .state = state_,
        .noticeWindows = *this,
    });
    CreateShellServices();
    // Voice messages: the link's answers reach their windows through the transfers and the network.
    voiceMessages_ = std::make_unique<MainWindowVoiceMessages>(MainWindowVoiceMessages::Parts{
        .flags = flags_,
        .settings = settings_,
        .shell = *shell_,
        .console = *consolePart_,
        .runModal = [this](QDialog& dialog) { return RunModal(dialog); },
        .prompts = prompts_,
        .texts = *shell_,
    });
    // The console network: the image transfer sends through it, and so does the link.
    CreateConsoleNetwork();
    transfer_ = std::make_unique<E2promTransfer>(E2promTransferServices{
        .host = *shell_,
        .shell = *shell_,
        .views = consolePart_->Console(),
        .network = networkPart_->Service(),
        .notices = *notices_,
        .prompts = prompts_,
        .texts = *shell_,
        .config = config_,
        .files = *files_,
        .flags = flags_,
    });
    CreateCallAccounting();
    CreateBillingTransfers(); // the billing copy between the stations
    const LinkServices linkServices{
        .shell = *shell_,
        .views = consolePart_->Console(),
        .dialogs = consolePart_->Console(),
        .transfers = {*transfer_, voiceMessages_->Windows()},
        .accounting = *accounting_,
        .notices = *notices_,
        .texts = *shell_,
    };
    dispatcher_ = std::make_unique<PabxDispatcher>(config_, tables_, flags_, linkServices, folder_.Root());
    consolePart_->ConnectStatus(dispatcher_->Status());
    CreateLinkControl();
    // The link's side is made last (it holds the parts above): the parts that call it are connected to
    // it now.
    networkPart_->ConnectLink(*dispatcher_, *transfer_, *linkControl_);
    shell_->ConnectLink(*linkControl_, *dispatcher_, *networkPart_);
    consolePart_->ConnectLink(*linkControl_);
    services_->ConnectLink(*linkControl_);
    accounting_->ConnectLink(*linkControl_, *dispatcher_);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdiArea_ = new QMdiArea(central);
    mdiArea_->setObjectName(QStringLiteral("MdiArea"));
    layout->addWidget(mdiArea_, 1);
    layout->addWidget(BuildHeldCommandNotice(central));
    panel2_ = new QWidget(central);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    panel2_->setFixedHeight(36);
    panel2_->setVisible(false);
    layout->addWidget(panel2_);
    setCentralWidget(central);

    BuildMenus();
    BuildToolBar();
    BuildSoftKeys();
    BuildStatusBar();
    CreateFileAndWindowParts();
    CreateFlashLoader();
    // The menu items follow the makers registered below once, when all of them are there.
    windowFactory_.HoldChanges();
    ConnectFileAndWindowCommands();
    RegisterReportWindow();              // configuration report
    consolePart_->RegisterResetWindow(); // operator console: the general reset
    RegisterTrunkEditor();               // configuration editors: trunks and trunk groups
    // operator console: the all-extensions window, the board picture, the trunk, group and queue
    // windows and the status boards
    CreateMonitoringHosts();
    RegisterAccountCodes(); // account codes: the facilities window's account-code dialog
    CreateConsole();
    consolePart_->CreateDialWindows();        // operator console: the dial pad
    consolePart_->RegisterFacilitiesWindow(); // operator console: the facilities window
    CreateFunctionKeys();                     // operator console: function keys, wake-up, recall, volume
    CreatePhoneBook();                        // operator console: the phone book and the cell detail popup
    consolePart_->RegisterFacilityDialogs();  // operator console: the small facility dialogs
    ConnectNetworkMenuItems();                // console network: the remote-link window
    windowFactory_.ReleaseChanges();
    dumpE2prom_ = std::make_unique<TDumpE2prom>(*transfer_, this);
    tray_->SetTrayIcon(nullptr);
    transfer_->SetView(dumpE2prom_.get());

    Relogio.setInterval(500);
    connect(&Relogio, &QTimer::timeout, this, &TMainForm::RelogioTimer);

    FormCreate();
    ApplyStartSettings();
    Relogio.start();
}

TMainForm::~TMainForm() {
    // The link refers to its control and, through it, to this window: it goes first, then the port's
    // event thread, and the loop-back test's reader of the settings dialog.
    linkControl_->Shutdown();
    // The transfer window refers to the transfer.
    dumpE2prom_.reset();
    // The settings dialog and its loop-back test window refer to this window as their host.
    settingsDialog_.reset();
    // The companion windows refer to the language texts and to this window as their host.
    post_.reset();
    mensagens_.reset();
    ringForm_.reset();
    msgErro_.reset();
}

// ---- construction of the controls ----------------------------------------------------------------

void TMainForm::BuildMenus() {
    std::map<QString, QMenu*> menus;
    // A parent item is one that some other item names as its parent.
    QSet<QString> parents;
    for (const MainMenuItem& item : MainMenuTable()) parents.insert(QString::fromLatin1(item.parent));
    for (const MainMenuItem& item : MainMenuTable()) {
        const QString name = QString::fromLatin1(item.name);
        const QString parentName = QString::fromLatin1(item.parent);
        QAction* action = nullptr;
        const bool isMenu = parents.contains(name) || name == QLatin1String("RamaisporGrupo1") ||
                            name == QLatin1String("TroncosporFeixe1");
        if (isMenu) {
            QMenu* menu =
                parentName.isEmpty() ? menuBar()->addMenu(name) : menus.at(parentName)->addMenu(name);
            menu->setObjectName(name + QStringLiteral("Menu"));
            menus[name] = menu;
            action = menu->menuAction();
        } else {
            action = menus.at(parentName)->addAction(name);
        }
        action->setObjectName(name);
        action->setEnabled(item.built);
        action->setProperty("built", item.built);
        actions_[name] = action;
    }
    // A menu that holds a command of the program opens; one that holds none stays disabled. A menu
    // opened once has its own menus opened already.
    QHash<QString, QString> parentOf;
    for (const MainMenuItem& item : MainMenuTable())
        parentOf.insert(QString::fromLatin1(item.name), QString::fromLatin1(item.parent));
    QSet<QString> opened;
    for (const MainMenuItem& item : MainMenuTable()) {
        if (!item.built) continue;
        for (QString parent = QString::fromLatin1(item.parent); !parent.isEmpty() && !opened.contains(parent);
             parent = parentOf.value(parent)) {
            QAction* menuAction = actions_.at(parent);
            menuAction->setEnabled(true);
            menuAction->setProperty("built", true);
            opened.insert(parent);
        }
    }
    // The group-number items keep their numbers as captions.
    for (const auto& [parent, count] :
         {std::pair{"RamaisporGrupo1", 15}, std::pair{"TroncosporFeixe1", 11}}) {
        QMenu* menu = menus.at(QString::fromLatin1(parent));
        for (int n = 0; n < count; ++n) {
            QAction* action = menu->addAction(QString::number(n));
            const QString name = GroupItemName(parent, n);
            action->setObjectName(name);
            action->setEnabled(false);
            actions_[name] = action;
        }
    }
    connect(actions_.at(QStringLiteral("cargadaflash1")), &QAction::triggered, this,
            [this] { flashLoader_->cargadaflash1Click(); });
    connect(actions_.at(QStringLiteral("sobre1")), &QAction::triggered, this, &TMainForm::sobre1Click);
    connect(actions_.at(QStringLiteral("saida1")), &QAction::triggered, this, &TMainForm::saida1Click);
    connect(actions_.at(QStringLiteral("AbreComunicacao1")), &QAction::triggered, this,
            [this] { linkControl_->AbreComunicacao1Click(); });
    connect(actions_.at(QStringLiteral("Fecha1")), &QAction::triggered, this,
            [this] { linkControl_->Fecha1Click(); });
    connect(actions_.at(QStringLiteral("Gancho1")), &QAction::triggered, this,
            [this] { consolePart_->Gancho1Click(); });
    connect(actions_.at(QStringLiteral("Mensagenspartida1")), &QAction::triggered, this,
            [this] { exchangeUtilities_->Mensagenspartida1Click(); });
    connect(actions_.at(QStringLiteral("ConfiguraRudavi1")), &QAction::triggered, this,
            &TMainForm::ConfiguraRudavi1Click);
    // Voice messages.
    connect(actions_.at(QStringLiteral("recebe1")), &QAction::triggered, this,
            [this] { voiceMessages_->recebe1Click(); });
    connect(actions_.at(QStringLiteral("envia1")), &QAction::triggered, this,
            [this] { voiceMessages_->envia1Click(); });
}

void TMainForm::BuildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    for (const ToolButtonEntry& entry : kToolButtons) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setIcon(StandardIconWhenShown(*style(), entry.icon));
        QAction* action = actions_.at(QString::fromLatin1(entry.item));
        button->setEnabled(action->isEnabled());
        // The button follows its item's state but keeps a hint of its own.
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
        if (QString::fromLatin1(entry.name) == QLatin1String("ToolButton11")) {
            // Drops the "Configuração do Pabx" menu down.
            connect(button, &QToolButton::clicked, this, [this, button] {
                if (QMenu* menu = actions_.at(QStringLiteral("ConfiguraodoPabx1"))->menu())
                    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
            });
        } else {
            connect(button, &QToolButton::clicked, action, &QAction::trigger);
        }
        toolBar_->addWidget(button);
    }
    toolBar_->addSeparator();
    const char* imageNames[4] = {"Image2", "Image3", "Image4", "Image5"};
    for (int i = 0; i < 4; ++i) {
        statusImages_[i] = new QLabel(toolBar_);
        statusImages_[i]->setObjectName(QString::fromLatin1(imageNames[i]));
        statusImages_[i]->setFixedSize(24, 24);
        toolBar_->addWidget(statusImages_[i])->setVisible(false);
    }
    imageInternet_ = new QLabel(toolBar_);
    imageInternet_->setObjectName(QStringLiteral("ImageInternet"));
    imageInternet_->setFixedSize(24, 24);
    toolBar_->addWidget(imageInternet_)->setVisible(false);
}

void TMainForm::BuildSoftKeys() {
    for (int i = 0; i < kSoftKeyCount; ++i) {
        auto* key = new QPushButton(panel2_);
        key->setObjectName(QStringLiteral("BF%1").arg(i + 1));
        key->setText(QStringLiteral("F%1").arg(i + 1));
        key->setGeometry(0, 4, 60, 28);
        softKeys_[i] = key;
    }
}

void TMainForm::BuildStatusBar() {
    auto* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 6; ++i) {
        statusPanels_[i] = new QLabel(bar);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels_[i]->setFrameShape(QFrame::Panel);
        statusPanels_[i]->setFrameShadow(QFrame::Sunken);
        bar->addWidget(statusPanels_[i]);
    }
    statusPanels_[kFileNamePanel]->setFixedWidth(kFileNamePanelWidth);
    FitStatusPanels();
}

void TMainForm::FitStatusPanels() {
    if (!statusPanels_[0]) return;
    QStringList texts[6];
    texts[0] = StationSettings::ModelNames();
    // "R. " and the console's extension number, at most three digits.
    texts[kStationPanel] = WidestDigitIn(QStringLiteral("R. 000"), statusPanels_[kStationPanel]->font());
    // The network role, in the language of the texts.
    if (langText_->IsOpen()) {
        // lang-texts: Net 0, 1, 8
        for (const int number : {0, 1, 8}) texts[2] << langText_->GetLangText(number, LangSection::Net);
    }
    // ... or what the network is going through, when it says so (ShowNetworkState).
    texts[2] << statusPanels_[2]->text();
    // The port or the server's address: as long as the settings make it, so it is fitted to its text.
    texts[kPortPanel] << statusPanels_[kPortPanel]->text();
    texts[kClockPanel] = WidestDigitIn(QStringLiteral("00:00:00"), statusPanels_[kClockPanel]->font());
    for (int panel = 0; panel < static_cast<int>(statusPanels_.size()); ++panel) {
        if (panel == kFileNamePanel) continue;
        statusPanels_[panel]->setFixedWidth(PanelWidthFor(*statusPanels_[panel], texts[panel]));
    }
}

void TMainForm::CreateCompanionWindows(std::unique_ptr<IntervalTimer> ringTimer,
                                       std::unique_ptr<IntervalTimer> errorTimer) {
    if (companionWindows_) return;
    companionWindows_ = true;
    ringTimer_ = std::move(ringTimer);
    errorTimer_ = std::move(errorTimer);
    // Made at their first use: the link's answers, the network's and the menus reach them through
    // the windows' holder.
    voiceMessages_->Windows().Create(
        VoiceMessageServices{
            .shell = *shell_,
            .host = *linkControl_,
            .flags = flags_,
            .texts = *shell_,
            .prompts = prompts_,
            .files = fileDialogs_,
            .programDir = folder_.Root(),
            .config = config_,
        },
        this);
    // The general options window and the settings dialog live for the run, made on their first use:
    // each loads what it shows at its showing.
}

// The post and messages windows gather the exchange's text from the first piece that reaches them,
// which shows them: nothing is sent to them before they are made.
TPost* TMainForm::Post() {
    if (!post_ && companionWindows_) post_ = std::make_unique<TPost>(*langText_, *shell_, this);
    return post_.get();
}

TMensagens* TMainForm::Mensagens() {
    if (!mensagens_ && companionWindows_)
        mensagens_ = std::make_unique<TMensagens>(*langText_, *shell_, this);
    return mensagens_.get();
}

TRingForm* TMainForm::RingForm() {
    if (!ringForm_ && companionWindows_)
        ringForm_ = std::make_unique<TRingForm>(*langText_, this, std::move(ringTimer_));
    return ringForm_.get();
}

TMsgErro* TMainForm::MsgErro() {
    if (!msgErro_ && companionWindows_)
        msgErro_ = std::make_unique<TMsgErro>(*langText_, this, std::move(errorTimer_));
    return msgErro_.get();
}

QDialog* TMainForm::OptionsDialog() {
    if (!optionsDialog_) optionsDialog_ = windowFactory_.MakeDialog(ModalDialog::Opcoes, this).window;
    return optionsDialog_.get();
}

TCfg_Ini* TMainForm::SettingsDialog() {
    CreateSettingsDialog();
    return settingsDialog_.get();
}

void TMainForm::ApplyStartSettings() {
    // The language the dialog's list shows for the settings: another file than the one opened from
    // the settings only when the number is not in the list.
    const int language = settings_.LanguageIndex(static_cast<int>(LangText::LanguageNames(folder_).size()));
    // The menus were translated from the file opened at start (FormCreate): again only for another.
    if (folder_.FilePath(QStringLiteral("ini/") + LangText::LanguageFileName(folder_, language)) !=
        langText_->FileName()) {
        OpenLanguageFile(language);
        TranslateMainMenu();
    }
    functionKeys_->RefreshFunctionKeys();
    SettingsAcceptance::UpdateMainStatusBar(settings_, SettingsHost());
}

MainWindowSettingsHost& TMainForm::SettingsHost() {
    if (settingsHost_) return *settingsHost_;
    settingsHost_ = std::make_unique<MainWindowSettingsHost>(MainWindowSettingsHost::Parts{
        .settings = settings_,
        .folder = folder_,
        .fileSteps = fileSteps_,
        .lang = *langText_,
        .link = *linkControl_,
        .network = *networkPart_,
        .openLanguageFile = [this](int number) { OpenLanguageFile(number); },
        .translateMainMenu = [this] { TranslateMainMenu(); },
        .setPabxModel = [this](int model) { SetPabxModel(model); },
        .chrome = *this,
        .redrawMonitoringViews = [this] { RedrawMonitoringViews(); },
        .refreshFunctionKeys = [this] { functionKeys_->RefreshFunctionKeys(); },
        .editFunctionKeys = [this](std::array<int32_t, StationSettings::kFunctionKeyCount>& btts,
                                   QWidget& dialog) { return functionKeys_->EditFunctionKeys(btts, dialog); },
    });
    return *settingsHost_;
}

void TMainForm::CreateSettingsDialog() {
    if (settingsDialog_) return;
    // Made on its first use: it loads the settings the window has read and translates itself; the
    // window itself was set from the same settings at start (ApplyStartSettings).
    settingsDialog_ = std::make_unique<TCfg_Ini>(SettingsHost(), prompts_, this, TCfg_Ini::Making::KeepHost);
    // The modem dialog opened from it runs as every other modal window of the program does.
    settingsDialog_->RunModal = [this](QDialog& dialog) { return RunModal(dialog); };
    // While the loop-back test window is shown the port's bytes go to it.
    linkControl_->SetLoopTestReader(std::make_unique<LoopTestReader>(
        [dialog = QPointer<TCfg_Ini>(settingsDialog_.get())]() -> TTesteLoop* {
            return dialog ? dialog->LoopTestForm() : nullptr;
        }));
}

bool TMainForm::RunSettingsDialog() {
    if (!SettingsDialog()) return false;
    // The result of an earlier showing does not count for this one.
    settingsDialog_->setResult(QDialog::Rejected);
    RunModal(*settingsDialog_);
    const bool accepted = settingsDialog_->result() == QDialog::Accepted;
    // The port chosen is the one the next link opening uses (an open link keeps its port).
    if (accepted) linkControl_->SetDeclaredPortSettings();
    return accepted;
}

void TMainForm::ConfiguraRudavi1Click() {
    RunSettingsDialog();
    ApplyModelMenus();
}

// ---- start-up -------------------------------------------------------------------------------------

void TMainForm::FormCreate() {
    // Every relative database name is found in the program folder; nothing depends on the current one.
    TDaoDatabase::SetProgramDir(folder_.Root());
    ReadLanguageAndModel();
    // The monitoring windows' cursor while a call is dragged to another extension.
    InstallScreenCursor(kDragCursor, &MakeDragCursor);
    InitMainWindowState();
    try {
        PrepareLocalDatabase(database_, folder_);
    } catch (const EDatabaseError& error) {
        // The program cannot run without its local database: the error leaves the window's creation
        // and ends the program, with the file named and what to do about it.
        throw EDatabaseError(
            DatabaseFailureText(FileMessage(82, folder_.FilePath(QString::fromLatin1(kLocalDatabaseName))),
                                error),
            error.Number());
    }
    // Call records an earlier run acknowledged and could not replay (it crashed) wait for the next
    // configuration read, before any new one. A spool that was damaged, or that this run cannot write
    // or read, is named with what to do.
    dispatcher_->LoadHeldBilhetes();
    if (accounting_->NameHeldRecordsFile()) damageReported_ = true;
    accounting_->ShowWaitingRecords();
    // A damaged yearly billing file takes no record (they are held meanwhile) and its calls cannot be
    // read: named, with what to do, rather than found as a year without calls. The boxes of the billing
    // files wait until the link is open (FormShow), so that none holds the link or the capture.
    if (accounting_->NameDamagedBillingFiles()) damageReported_ = true;
    // The configuration files look their texts up through the holder (the link's texts pass through
    // GetLangText below and are named in the link's own files):
    // lang-texts: GMss 22, 53
    const QString defaultImage = folder_.FilePath(ChooseDefaultImage());
    const ImportResult defaultLoaded = files_->LoadCfgFile(
        defaultImage, langText_->GetLangText(22, LangSection::GMss) + u'\n' + FileMessage(85, defaultImage));
    if (defaultLoaded == ImportResult::Missing || defaultLoaded == ImportResult::Refused)
        damageReported_ = true;
    TranslateMenuCaptions(*this, *langText_);
}

// lang-texts: GMss 82..86
QString TMainForm::FileMessage(int number, const QString& fileName) const {
    // The full name: a new user does not know where the program folder is.
    const QString path = QDir::toNativeSeparators(fileName);
    const QString text = langText_->GetLangText(number, LangSection::GMss);
    // A language file without the text still names the file.
    return text.contains(QLatin1String("%1")) ? text.arg(path) : text + u' ' + path;
}

// lang-texts: GMss 87
QString TMainForm::DatabaseFailureText(const QString& message, const EDatabaseError& error) const {
    // The database's own words (in English) come after the program's, in a line of their own.
    const auto* fileError = dynamic_cast<const EDatabaseFileError*>(&error);
    const QString detail = fileError ? fileError->EngineText() : error.Message();
    if (detail.isEmpty()) return message;
    return message + QStringLiteral("\n\n") + langText_->GetLangText(87, LangSection::GMss).arg(detail);
}

void TMainForm::ReadLanguageAndModel() {
    const QString path = StationSettings::FileName(folder_);
    const SettingsFileState fileState = InspectSettingsFile(path);
    // A settings file that cannot be read, or holds no settings, is not read (what it seems to hold
    // is not trusted) and left as it is: the station runs on the defaults, as a new one would.
    const bool usable = fileState == SettingsFileState::Missing || fileState == SettingsFileState::Readable;
    const TIniFile ini(usable ? path : QString());
    // The settings object is read once here; the settings dialog edits it and writes it back.
    settings_.Load(ini);
    linkControl_->SetDeclaredPortSettings();
    const int language = StationSettings::StartupLanguage(ini);
    // A damaged language list or language file would leave captions, menus and boxes blank, or the
    // settings dialog without a language to confirm: it is named (in both languages: the file cannot
    // say it), and the program speaks from the installation's copy for this run.
    const QString languageList = QStringLiteral("ini/lang.ini");
    const QString shippedList = ShippedLanguageCopy(folder_, languageList);
    if (!LanguageListUsable(folder_, shippedList)) ReadShippedLanguageFile(languageList, shippedList);
    // The file is checked before the holder opens it: the holder tells of each text its file lacks, which
    // for a damaged file is no news.
    const QString languagePath =
        folder_.FilePath(QStringLiteral("ini/") + LangText::LanguageFileName(folder_, language));
    const QString languageFile = QDir(folder_.Root()).relativeFilePath(languagePath);
    const QString shippedTexts = ShippedLanguageCopy(folder_, languageFile);
    if (!LanguageFileUsable(*LanguageTexts::Read(languagePath), shippedTexts)) {
        // Without a copy every later box would lose its text: the program does not start.
        if (shippedTexts.isEmpty()) {
            qCWarning(lcMain).noquote() << "the language file" << languagePath << "is not usable";
            throw std::runtime_error(DamagedLanguageFileText(languagePath).toStdString());
        }
        ReadShippedLanguageFile(languageFile, shippedTexts);
    }
    langText_->OpenLanguageFile(folder_, language);
    config_.SetConversionQuestion(langText_->ConversionQuestion());
    ApplyProgramLanguage();
    SetPabxModel(StationSettings::StartupModelCode(ini));
    if (!usable) {
        qCWarning(lcMain).noquote() << "the settings file" << path << "is not read:"
                                    << (fileState == SettingsFileState::Unreadable ? "unreadable"
                                                                                   : "damaged");
        prompts_.Error(FileMessage(86, path), kProgramCaption);
        damageReported_ = true;
    }
}

void TMainForm::ReadShippedLanguageFile(const QString& relative, const QString& shippedCopy) {
    const QString path = folder_.FilePath(relative);
    qCWarning(lcMain).noquote() << "the language file" << path << "is damaged; read from" << shippedCopy;
    prompts_.Error(DamagedLanguageFileText(path, shippedCopy), kProgramCaption);
    damageReported_ = true;
    if (!shippedCopy.isEmpty()) folder_.ReadInstead(relative, shippedCopy);
}

// The configuration knows its models: any other number leaves the limits as they are.
void TMainForm::SetPabxModel(int model) {
    config_.SetModelLimits(model);
}

void TMainForm::InitMainWindowState() {
    state_ = MainWindowState{};
    tables_ = StateTables{};
    flags_ = TransferFlags{};
    dispatcher_->TakeCommand51Answer(255);
    actions_.at(QStringLiteral("Histograma1"))->setVisible(false);
    actions_.at(QStringLiteral("internet1"))->setVisible(true);
    tables_.callerList.clear();
    ApplyModelMenus();
    for (int group = 0; group < std::min(config_.TrunkGroupCount(), StateTables::kTrunkGroups); ++group)
        tables_.GroupPanel[group].fill(kNoEntry);
    for (QLabel* panel : statusPanels_) panel->clear();
}

void TMainForm::ApplyModelMenus() {
    const bool model72 = IsModel72(config_.Model());
    for (const char* item : Model72HiddenItems())
        actions_.at(QString::fromLatin1(item))->setVisible(!model72);
    actions_.at(QString::fromLatin1(kModel72OnlyItem))->setVisible(model72);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!formShown_) {
        formShown_ = true;
        FormShow();
    }
}

void TMainForm::FormShow() {
    // The boxes of the start that wait for their OK are shown once the link is open (or the start ended
    // without it), from the event loop: the link opens and call records are taken meanwhile.
    const struct StartNotices {
        CallAccountingService& accounting;
        ~StartNotices() {
            QMetaObject::invokeMethod(
                &accounting, [&accounting = accounting] { accounting.ShowStartNotices(); },
                Qt::QueuedConnection);
        }
    } startNotices{*accounting_};
    linkControl_->CloseCommunication(0);
    if (!QFileInfo::exists(StationSettings::FileName(folder_))) {
        // A new station: it is set up first; the network database and the link wait for the next start.
        qCInfo(lcMain).noquote() << "The settings file" << StationSettings::FileName(folder_)
                                 << "does not exist yet: the settings dialog opens.";
        if (SettingsDialogHook) SettingsDialogHook(*this);
        // The model chosen shows its own menus at once.
        ApplyModelMenus();
        FormResize();
        return;
    }
    statusPanels_[0]->setText(settings_.ModelName());
    const QString networkDatabase = folder_.FilePath(QString::fromLatin1(kNetworkDatabaseName));
    QString failure;
    if (!QFileInfo::exists(networkDatabase)) {
        // A folder prepared by hand (the settings file of another station copied in) has none yet: it
        // is made as for a new installation. A client station never opens it; on the server station it
        // holds the stations allowed in, and the user learns how its first login goes.
        try {
            CreateNetworkDatabase(folder_);
            qCInfo(lcMain).noquote() << "The network database" << networkDatabase << "was created.";
            // lang-texts: CfgRede 23
            if (IsSerialMaster())
                prompts_.Information(langText_->GetLangText(23, LangSection::CfgRede)
                                         .arg(QDir::toNativeSeparators(networkDatabase)),
                                     kProgramCaption);
        } catch (const EDatabaseError& error) {
            failure = DatabaseFailureText(langText_->GetLangText(18, LangSection::CfgRede) + u'\n' +
                                              FileMessage(84, networkDatabase),
                                          error);
        }
    } else {
        try {
            CheckNetworkDatabase(folder_);
        } catch (const EDatabaseError& error) {
            if (IsSerialMaster()) {
                failure = DatabaseFailureText(FileMessage(83, networkDatabase), error);
            } else {
                // A client station never reads the station table (the server checks who comes in): it
                // runs, and the user learns of the file before the station is ever made the server.
                // lang-texts: GMss 132
                prompts_.Warning(DatabaseFailureText(FileMessage(132, networkDatabase), error),
                                 kProgramCaption);
                damageReported_ = true;
            }
        }
    }
    if (!failure.isEmpty()) {
        // The program ends: the start's other boxes first.
        accounting_->ShowStartNotices();
        prompts_.Error(failure, kProgramCaption);
        // The program ends: it does not run without its network database, and says so in its status.
        exitStatus_ = 1;
        // Closing from inside the show would leave the window half shown: the close runs next.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        FormResize();
        return;
    }
    if (settings_.AbrirCom) linkControl_->AbreComunicacao1Click();
    FormResize();
    qCDebug(lcMain).noquote() << "start-up done on" << folder_.Root();
}

void TMainForm::WaitForStartChecks() {
    accounting_->ShowStartNotices();
    accounting_->WaitForBillingFileChecks();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!formClosed_) FormClose();
    event->accept();
    QMainWindow::closeEvent(event);
}

void TMainForm::FormClose() {
    formClosed_ = true;
    // The pages of the billing files still read are not waited for: the file read now is left unknown.
    accounting_->StopBillingFileChecks();
    const PabxLink* link = linkControl_->Link();
    const int flag = link && (link->OnLine() || !IsSerialMaster()) ? 1 : 0;
    linkControl_->CloseCommunication(flag);
    // The records still held go to the failed-record log.
    accounting_->LogHeldCallRecords(static_cast<qsizetype>(dispatcher_->PendingBilhetes().size()));
    // The working images of this run: the server station's copy of the exchange's image, or a client's
    // copy of the server's image and its outgoing block file.
    if (IsSerialMaster()) {
        QFile::remove(folder_.FilePath(QStringLiteral("pabx.e2p")));
    } else {
        QFile::remove(folder_.FilePath(QStringLiteral("Server.e2p")));
        QFile::remove(folder_.FilePath(QStringLiteral("send.e2p")));
    }
    tables_.callerList.clear();
    if (Terminate) Terminate();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize() {
    if (!panel2_->isVisible()) return;
    statusPanels_[4]->setFixedWidth(std::max(0, FileNamePanelWidth(width())));
    const auto keys = LayoutSoftKeys(panel2_->width());
    for (int i = 0; i < kSoftKeyCount; ++i)
        softKeys_[i]->setGeometry(keys[i].left, softKeys_[i]->y(), keys[i].width, softKeys_[i]->height());
}

void TMainForm::RelogioTimer() {
    statusPanels_[5]->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

void TMainForm::sobre1Click() {
    TSplash about(folder_, SplashPictureFile, this);
    about.MakeAboutBox(langText_->GetLangText(1, LangSection::GMss));
    RunModal(about);
}

void TMainForm::saida1Click() {
    close();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Another font or style draws the panels' texts wider or narrower.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitStatusPanels();
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || tray_->InTray()) return;
    // The window finishes becoming minimised before it goes to the tray.
    QTimer::singleShot(0, this, [this] {
        if (isMinimized() && !tray_->InTray()) tray_->TrayIcon10Minimize();
    });
}

// ---- controls -------------------------------------------------------------------------------------

QAction* TMainForm::MenuItem(const QString& name) const {
    // Every item of the menus is held by its name from BuildMenus on.
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QString TMainForm::StatusPanelText(int panel) const {
    return panel >= 0 && panel < 6 ? statusPanels_[panel]->text() : QString();
}

int TMainForm::StatusPanelWidth(int panel) const {
    return panel >= 0 && panel < 6 ? statusPanels_[panel]->width() : 0;
}

QLabel* TMainForm::StatusImage(LinkStateImage image) const {
    return statusImages_[static_cast<int>(image)];
}

// ---- MainWindowCaptions ---------------------------------------------------------------------------

void TMainForm::SetMenuCaption(const QString& item, const QString& caption) {
    if (QAction* action = MenuItem(item)) action->setText(caption);
}

void TMainForm::SetControlHint(const QString& control, const QString& hint) {
    // The hinted controls are the tool bar's buttons and pictures.
    if (auto* widget = toolBar_->findChild<QWidget*>(control)) widget->setToolTip(hint);
}

bool TMainForm::IsViewOpen(MonitoringView view, int board) const {
    return views_->IsViewOpen(view, board);
}

void TMainForm::SetViewCaption(MonitoringView view, int board, const QString& caption) {
    views_->SetViewCaption(view, board, caption);
}

// ---- SettingsDialogHost ---------------------------------------------------------------------------

void TMainForm::OpenLanguageFile(int number) {
    // The texts are reopened in place: the windows that hold them keep reading the same holder.
    langText_->OpenLanguageFile(number);
    config_.SetConversionQuestion(langText_->ConversionQuestion());
    ApplyProgramLanguage();
}

// lang-texts: GMss 98, 99
void TMainForm::ApplyProgramLanguage() {
    // The file dialog's names of a folder and a drive, which Qt's Portuguese catalogue lacks.
    const auto text = [this](int key) { return langText_->GetLangText(key, LangSection::GMss); };
    programLanguage_.Apply(langText_->LocaleName(), {{"QAbstractFileIconProvider", "Folder", text(98)},
                                                     {"QAbstractFileIconProvider", "Drive", text(99)}});
    // The network role's words are the language's: its panel is made as wide as they need.
    FitStatusPanels();
}

void TMainForm::TranslateMainMenu() {
    TranslateMenuCaptions(*this, *langText_);
}

void TMainForm::SetStatusPanelText(int panel, const QString& text) {
    if (panel < 0 || panel >= static_cast<int>(statusPanels_.size())) return;
    statusPanels_[panel]->setText(text);
    if (panel == kPortPanel || panel == kRolePanel) FitStatusPanels();
}

void TMainForm::RedrawMonitoringViews() {
    // The new colours reach the open monitoring views as the window layout redraws them.
    views_->SaveAllWindowPositions(false);
}

} // namespace rudavi
