// The main window's menu wiring of the configuration files, the monitoring windows and their layout
// (MainWindowConfigFiles and MainWindowViews carry the commands out), the dialogs other subsystems own
// (through the window factory), and the image commands and the exchange utilities (their parts carry
// them out).
#include "billing/CallAccountingService.h"
#include "config/Prompts.h"
#include "editors/TTroncoFeixe.h"
#include "link/MonitoringWindow.h"
#include "link/PabxLink.h"
#include "report/TRelat.h"
#include "shell/MainMenuItems.h"
#include "shell/MainWindowConfigFiles.h"
#include "shell/MainWindowConsole.h"
#include "shell/MainWindowEditorContext.h"
#include "shell/MainWindowExchangeUtilities.h"
#include "shell/MainWindowImageCommands.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowReportHost.h"
#include "shell/MainWindowServices.h"
#include "shell/MainWindowViews.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

namespace rudavi {

namespace {

// Menu items that open a window of another subsystem, with the window.
struct ViewItem {
    // The action's name, looked up in actions_.
    const char* item;
    MonitoringView view;
};
// Used only to enable items. Their clicks are connected one by one in
// ConnectFileAndWindowCommands. Ks1 and Kavo1 both follow the factory's answer for Ramais.
constexpr ViewItem kViewItems[] = {
    {"Ks1", MonitoringView::Ramais},
    {"Kavo1", MonitoringView::Ramais},
    {"TodosodTroncos1", MonitoringView::Troncos},
    {"TodosGrupos1", MonitoringView::Grupos},
    {"FiladoAtendedor1", MonitoringView::FilaL},
    {"TodosFeixes1", MonitoringView::Feixes},
    {"Placas1", MonitoringView::AllPlacas},
};
struct DialogItem {
    const char* item;
    ModalDialog dialog;
};
// Drives both the enabling and the RunEditor connections, but ResetGeral1 is clicked through
// exchange utilities, so the connection loop skips Reset.
constexpr DialogItem kDialogItems[] = {
    {"ConfiguraPlacas1", ModalDialog::Placas}, {"TroncoseFeixes1", ModalDialog::TroncoFeixe},
    {"RamaiseGrupos1", ModalDialog::RamGrup},  {"Opes1", ModalDialog::Opcoes},
    {"Operadora1", ModalDialog::Fidelidade},   {"ResetGeral1", ModalDialog::Reset},
};
// The report commands and the report button each presses.
struct ReportItem {
    const char* item;
    // The number passed to MainWindowViews::ShowReport. Every report item is enabled by the same
    // CanMakeReportWindow answer.
    int button;
};
constexpr ReportItem kReportItems[] = {
    {"CfgFull1", 7},   {"CfgTroncos1", 1},   {"CfgFeixes1", 2},    {"CfgRamais1", 3},
    {"CfgGrupos1", 4}, {"CfgGeralPabx1", 5}, {"CfgOperadora1", 6},
};

} // namespace

// ---- menus ----------------------------------------------------------------------------------------

void TMainForm::CreateFileAndWindowParts() {
    // The order matters: configFiles_ and exchangeUtilities_ take *views_, and imageCommands_
    // takes transfer_, linkControl_, consolePart_ and networkPart_, all of which must already
    // exist because they are dereferenced here.
    views_ = std::make_unique<MainWindowViews>(MainWindowViews::Parts{
        .folder = folder_,
        .state = state_,
        .windows = consolePart_->Console().Windows(),
        .factory = windowFactory_,
        .mdiArea = *mdiArea_,
        .services = *services_,
        .settings = settings_,
        .linkHost = *linkControl_,
        .chrome = *this,
        .keyFilter = consolePart_->KeyFilter(),
        .refresh = *shell_,
    });
    networkPart_->ConnectViews(*views_);
    configFiles_ = std::make_unique<MainWindowConfigFiles>(MainWindowConfigFiles::Parts{
        .config = config_,
        .files = *files_,
        .folder = folder_,
        .state = state_,
        .prompts = prompts_,
        .services = *services_,
        .lang = *langText_,
        .fileDialogs = fileDialogs_,
        .settings = settings_,
        .console = consolePart_->Console(),
        .views = *views_,
        .chrome = *this,
    });
    imageCommands_ = std::make_unique<MainWindowImageCommands>(MainWindowImageCommands::Parts{
        .settings = settings_,
        .flags = flags_,
        .transfer = *transfer_,
        .link = *linkControl_,
        .console = *consolePart_,
        .network = *networkPart_,
        .window = *this,
        .prompts = prompts_,
        .services = *services_,
    });
    consolePart_->ConnectImageCommands(*imageCommands_);
    // headsetItem is looked up from actions_, so the menu actions must exist before this part is
    // made.
    exchangeUtilities_ = std::make_unique<MainWindowExchangeUtilities>(MainWindowExchangeUtilities::Parts{
        .settings = settings_,
        .state = state_,
        .prompts = prompts_,
        .link = *linkControl_,
        .shell = *shell_,
        .views = *views_,
        .factory = windowFactory_,
        .console = consolePart_->Console(),
        .services = *services_,
        .noticeWindows = *this,
        .headsetItem = *actions_.at(QStringLiteral("FonedeCabeca1")),
        .window = *this,
    });
    consolePart_->ConnectViews(*views_, *shell_);
}

// Must run after CreateFileAndWindowParts: each helper captures the part's raw pointer at connect
// time.
void TMainForm::ConnectFileAndWindowCommands() {
    // A menu item runs a command of this window or of one of its parts.
    const auto onPart = [this](const char* name, auto* part, auto slot) {
        QAction* action = actions_.at(QString::fromLatin1(name));
        // The connection's context is this window, not the part, so the part has to live as long
        // as the window.
        connect(action, &QAction::triggered, this, [part, slot] { (part->*slot)(); });
        // Returned so a caller can adjust the action, as the headset item does with setCheckable.
        return action;
    };
    const auto onImages = [this, onPart](const char* name, auto slot) {
        return onPart(name, imageCommands_.get(), slot);
    };
    const auto onUtilities = [this, onPart](const char* name, auto slot) {
        return onPart(name, exchangeUtilities_.get(), slot);
    };
    const auto onFiles = [this, onPart](const char* name, auto slot) {
        return onPart(name, configFiles_.get(), slot);
    };
    const auto onViews = [this, onPart](const char* name, auto slot) {
        return onPart(name, views_.get(), slot);
    };
    // The file and transfer commands' keys work wherever the focus is in the window.
    const std::pair<const char*, const char*> keys[] = {
        {"Abre1", "Ctrl+A"},        {"Fecha1", "Ctrl+F"},           {"Salva1", "Ctrl+S"},
        {"LConfigurao1", "Ctrl+L"}, {"Gravaconfigurao1", "Ctrl+G"},
    };
    for (const auto& [name, key] : keys) {
        QAction* action = actions_.at(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(QString::fromLatin1(key)));
        action->setShortcutContext(Qt::WindowShortcut);
        // Adding the action to the main window puts its window-context shortcut on this window.
        addAction(action);
    }
    onFiles("Novo1", &MainWindowConfigFiles::Novo1Click);
    onFiles("Abre1", &MainWindowConfigFiles::Abre1Click);
    onFiles("Salva1", &MainWindowConfigFiles::Salva1Click);
    onFiles("SalvaComo1", &MainWindowConfigFiles::SalvaComo1Click);
    onFiles("N64to651", &MainWindowConfigFiles::N64to651Click);
    onFiles("kavoold1", &MainWindowConfigFiles::kavoold1Click);
    onFiles("N20to211", &MainWindowConfigFiles::N20to211Click);
    // The billing items are call accounting's own commands.
    const std::pair<const char*, void (CallAccountingService::*)()> billingItems[] = {
        {"BilOld1", &CallAccountingService::BilOld1Click},
        {"consulta1", &CallAccountingService::consulta1Click},
        {"Ligaes1", &CallAccountingService::Ligaes1Click},
        {"Histograma1", &CallAccountingService::Histograma1Click},
    };
    for (const auto& [name, command] : billingItems)
        connect(actions_.at(QString::fromLatin1(name)), &QAction::triggered, accounting_.get(), command);
    onImages("LConfigurao1", &MainWindowImageCommands::LConfigurao1Click);
    onImages("Gravaconfigurao1", &MainWindowImageCommands::Gravaconfigurao1Click);
    onViews("Ks1", &MainWindowViews::Ks1Click);
    onViews("Kavo1", &MainWindowViews::Kavo1Click);
    onViews("TodosodTroncos1", &MainWindowViews::TodosodTroncos1Click);
    onViews("TodosGrupos1", &MainWindowViews::TodosGrupos1Click);
    onViews("FiladoAtendedor1", &MainWindowViews::FiladoAtendedor1Click);
    onViews("TodosFeixes1", &MainWindowViews::TodosFeixes1Click);
    onViews("Placas1", &MainWindowViews::Placas1Click);
    // A checkable action flips its checked state on each trigger; the same action is handed to
    // exchange utilities as headsetItem.
    onUtilities("FonedeCabeca1", &MainWindowExchangeUtilities::FonedeCabeca1Click)->setCheckable(true);
    onUtilities("Mensagens1", &MainWindowExchangeUtilities::Mensagens1Click);
    onPart("RestauraTela1", shell_.get(), &MainWindowShellServices::RestauraTela1Click);
    onUtilities("ResetGeral1", &MainWindowExchangeUtilities::ResetGeral1Click);
    onViews("JanelasPadroes1", &MainWindowViews::JanelasPadroes1Click);
    onViews("Default1", &MainWindowViews::Default1Click);
    onViews("FechaTudo1", &MainWindowViews::FechaTudo1Click);
    onViews("TileH1", &MainWindowViews::TileH1Click);
    onViews("TileV1", &MainWindowViews::TileV1Click);
    onViews("Cascade1", &MainWindowViews::Cascade1Click);
    for (const DialogItem& entry : kDialogItems) {
        // Skipped so ResetGeral1 is not given a second handler beside ResetGeral1Click.
        if (entry.dialog == ModalDialog::Reset) continue;
        connect(actions_.at(QString::fromLatin1(entry.item)), &QAction::triggered, this,
                [this, dialog = entry.dialog] { RunEditor(dialog); });
    }
    for (const ReportItem& entry : kReportItems)
        connect(actions_.at(QString::fromLatin1(entry.item)), &QAction::triggered, this,
                [this, button = entry.button] { views_->ShowReport(button); });
    // One item per board index n, from 0 to the count minus one; each opens that board's window.
    for (int n = 0; n < kHuntGroupBoardCount; ++n)
        connect(MenuItem(GroupItemName("RamaisporGrupo1", n)), &QAction::triggered, this,
                [this, n] { views_->ShowGroupExtensionsWindow(n); });
    for (int n = 0; n < kTrunkGroupBoardCount; ++n)
        connect(MenuItem(GroupItemName("TroncosporFeixe1", n)), &QAction::triggered, this,
                [this, n] { views_->ShowTrunkGroupTrunksWindow(n); });
    // Re-runs the enabling pass whenever the factory's registrations change. The immediate Changed
    // applies the current state once now.
    windowFactory_.OnChanged = [this] { UpdateBuiltItems(); };
    windowFactory_.Changed();
}

// A null action is ignored. The stored "built" flag is what the menu pass reads. The item is
// enabled only when built and the link has not said false: built with linkEnabled unset or true
// gives enabled, built with linkEnabled false gives disabled, and not built is always disabled.
void TMainForm::SetItemBuilt(QAction* action, bool built) {
    if (!action) return;
    action->setProperty("built", built);
    // The link's wish, where the link has said one, still holds.
    const QVariant wish = action->property("linkEnabled");
    action->setEnabled(built && (!wish.isValid() || wish.toBool()));
}

void TMainForm::UpdateBuiltItems() {
    // Nothing to update before the menu actions exist.
    if (actions_.empty()) return;
    for (const ViewItem& entry : kViewItems)
        SetItemBuilt(actions_.at(QString::fromLatin1(entry.item)), windowFactory_.CanMakeView(entry.view));
    for (const DialogItem& entry : kDialogItems)
        SetItemBuilt(actions_.at(QString::fromLatin1(entry.item)),
                     windowFactory_.CanMakeDialog(entry.dialog));
    for (const ReportItem& entry : kReportItems)
        SetItemBuilt(actions_.at(QString::fromLatin1(entry.item)), windowFactory_.CanMakeReportWindow());
    for (int n = 0; n < kHuntGroupBoardCount; ++n)
        SetItemBuilt(MenuItem(GroupItemName("RamaisporGrupo1", n)),
                     windowFactory_.CanMakeView(MonitoringView::HuntGroupBoard));
    for (int n = 0; n < kTrunkGroupBoardCount; ++n)
        SetItemBuilt(MenuItem(GroupItemName("TroncosporFeixe1", n)),
                     windowFactory_.CanMakeView(MonitoringView::TrunkGroupBoard));
    // The commands behind the exchange's password are offered once its dialog can be shown.
    SetItemBuilt(actions_.at(QStringLiteral("Gravaconfigurao1")),
                 consolePart_->Password().PasswordAvailable());
    SetItemBuilt(actions_.at(QStringLiteral("envia1")), consolePart_->Password().PasswordAvailable());
    // The console's lock and trunk-test keys ask for the password first.
    SetItemBuilt(actions_.at(QStringLiteral("cadeado1")), consolePart_->Password().PasswordAvailable());
    SetItemBuilt(actions_.at(QStringLiteral("tsttron1")), consolePart_->Password().PasswordAvailable());
    // The console part decides its own items and reports each through this callback.
    consolePart_->UpdateConsoleItems([this](const char* item, bool built) {
        SetItemBuilt(actions_.at(QString::fromLatin1(item)), built);
    });
    // A menu opens when it holds a command of the program, or when the table builds it itself. The
    // table lists every menu before the items in it, so from its end each menu comes after its
    // submenus.
    const auto table = MainMenuTable();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        QAction* action = actions_.at(QString::fromLatin1(it->name));
        // Items without a submenu keep the state set above.
        if (!action->menu()) continue;
        const QList<QAction*> items = action->menu()->actions();
        // An item that never passed through SetItemBuilt has no "built" property, which reads as
        // false and so does not open its menu.
        SetItemBuilt(action, it->built || std::any_of(items.begin(), items.end(), [](QAction* a) {
                                 return a->property("built").toBool();
                             }));
    }
}

// ---- windows of the factory -----------------------------------------------------------------------

EditorContext& TMainForm::Editors() {
    return *editorContext_;
}

void TMainForm::RunEditor(ModalDialog editor) {
    // The general options window is kept for the run: the item shows it again.
    if (editor == ModalDialog::Opcoes) {
        // The options dialog bypasses the factory; a null dialog shows nothing.
        if (QDialog* options = OptionsDialog()) RunModal(*options);
        return;
    }
    // MakeDialog's result is tested before its window is shown; a dialog the factory cannot make
    // does nothing.
    if (const MadeDialog made = windowFactory_.MakeDialog(editor, this)) RunModal(*made.window);
}

void TMainForm::RegisterTrunkEditor() {
    // Each request builds a new TTroncoFeixe with the given parent and hands ownership to the
    // factory through the unique_ptr.
    windowFactory_.RegisterDialog(ModalDialog::TroncoFeixe,
                                  [this](QWidget* parent) -> std::unique_ptr<QDialog> {
                                      return std::make_unique<TTroncoFeixe>(parent, Editors());
                                  });
}

void TMainForm::RegisterReportWindow() {
    // The host is made before the maker is registered, because every TRelat the maker builds takes
    // *reportHost_.
    reportHost_ = std::make_unique<MainWindowReportHost>(MainWindowReportHost::Parts{
        .config = config_,
        .folder = folder_,
        .prompts = prompts_,
        // The report window's texts; its sections name theirs where they are written.
        // lang-texts: Menu 10..15, 105, Relat 137
        .services = *services_,
        .console = *consolePart_,
        .chrome = *this,
    });
    windowFactory_.RegisterReportWindow([this] { return new TRelat(*reportHost_); });
}

} // namespace rudavi
