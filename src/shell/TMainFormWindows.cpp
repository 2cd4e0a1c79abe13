// The main window's monitoring windows and their layout: the commands that open the views, the
// boards, the report window and the dialogs other subsystems own (through the window factory), the
// exchange utilities of the "Opera" menu, the hunt-group table refresh, and the layout of the windows
// in settings section "Telas" - written when the main window closes with a usable link, read once at
// the end of each link-up; a board the user closes writes its own place, so that it opens there again.
//
// A window's place is its MDI frame's geometry in the MDI area's coordinates: height, width, left and
// top as "Telas" keeps them. Closing a window deletes it; its pointer (a QPointer) is then null, and the
// layout records the window as closed.
#include "billing/CallAccountingService.h"
#include "config/Prompts.h"
#include "console/ResetWindow.h"
#include "editors/TTroncoFeixe.h"
#include "link/ConsoleNetwork.h"
#include "link/ModemConnection.h"
#include "link/MonitoringWindow.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "report/ReportButtons.h"
#include "report/TRelat.h"
#include "settings/ProgramName.h"
#include "settings/WindowLayoutSettings.h"
#include "shell/MainMenuItems.h"
#include "shell/MainWindowEditorContext.h"
#include "shell/MainWindowReportHost.h"
#include "shell/MainWindowServices.h"
#include "shell/TMainForm.h"
#include "shell/TTextReport.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <functional>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcLayout, "rudavi.main.layout")

// The views in the order the layout writes and redraws them.
constexpr MonitoringView kViewsInLayoutOrder[] = {
    MonitoringView::Ramais, MonitoringView::Troncos,   MonitoringView::Grupos,
    MonitoringView::Feixes, MonitoringView::AllPlacas, MonitoringView::FilaL,
};

// Menu items that open a window of another subsystem, with the window.
struct ViewItem {
    const char* item;
    MonitoringView view;
};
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
constexpr DialogItem kDialogItems[] = {
    {"ConfiguraPlacas1", ModalDialog::Placas}, {"TroncoseFeixes1", ModalDialog::TroncoFeixe},
    {"RamaiseGrupos1", ModalDialog::RamGrup},  {"Opes1", ModalDialog::Opcoes},
    {"Operadora1", ModalDialog::Fidelidade},   {"ResetGeral1", ModalDialog::Reset},
};
// The report commands and the report button each presses.
struct ReportItem {
    const char* item;
    int button;
};
constexpr ReportItem kReportItems[] = {
    {"CfgFull1", 7},   {"CfgTroncos1", 1},   {"CfgFeixes1", 2},    {"CfgRamais1", 3},
    {"CfgGrupos1", 4}, {"CfgGeralPabx1", 5}, {"CfgOperadora1", 6},
};

// The width a window's frame needs to show its whole title beside its buttons. The default layout's
// narrow column (108 pixels) was drawn for small title bars with a small font: here the title bar's
// buttons and font are the desktop's, and a title of "Grupos" could shrink to "...".
int TitleFitWidth(const QMdiSubWindow& frame) {
    const QString title = frame.windowTitle();
    if (title.isEmpty()) return 0;
    QStyleOptionTitleBar option;
    option.initFrom(&frame);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = frame.windowFlags();
    option.titleBarState = int(frame.windowState());
    option.text = title;
    const int height = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &frame);
    option.rect = QRect(0, 0, frame.width(), height);
    const QRect label =
        frame.style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, &frame);
    // The title of the active window is drawn in bold: the wider of the two.
    QFont bold = frame.font();
    bold.setBold(true);
    constexpr int kTitleMargin = 16;
    return frame.width() - label.width() + QFontMetrics(bold).horizontalAdvance(title) + kTitleMargin;
}

// Widens a frame whose title would not show whole; its place and height stay.
void FitTitle(QMdiSubWindow* frame) {
    if (!frame || frame->isMaximized() || frame->isMinimized()) return;
    const int needed = TitleFitWidth(*frame);
    if (needed > frame->width()) frame->resize(needed, frame->height());
}

// Watches a window's MDI frame for the layout. A frame maximized or minimized reports the whole area
// or a title bar as its geometry, and the layout records the place the window goes back to: the
// geometry the frame had when it left its normal state (the state change is seen here before the
// frame stretches itself). And, for a board, it tells of the frame's close before the frame goes,
// while the board is still where the user left it.
class FrameWatch : public QObject {
public:
    FrameWatch(QMdiSubWindow* frame, std::function<void()> onClose)
        : QObject(frame), frame_(frame), onClose_(std::move(onClose)) {
        frame->installEventFilter(this);
    }
    static QRect NormalGeometry(const QMdiSubWindow& frame) {
        if (!Stretched(frame.windowState())) return frame.geometry();
        const QRect normal = frame.property(kNormalGeometry).toRect();
        return normal.isValid() ? normal : frame.geometry();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // The frame also reasserts its state after it has stretched itself (an override, from a
        // "normal" state that was only a moment's): that geometry is not the one to keep.
        if (event->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            if (!change->isOverride() && !Stretched(change->oldState()))
                frame_->setProperty(kNormalGeometry, frame_->geometry());
        } else if (event->type() == QEvent::Close && onClose_) {
            onClose_();
        }
        return false;
    }

private:
    // Not QWidget's own "normalGeometry", which a child widget leaves empty.
    static constexpr const char* kNormalGeometry = "layoutNormalGeometry";
    static bool Stretched(Qt::WindowStates state) {
        return (state & (Qt::WindowMaximized | Qt::WindowMinimized)) != 0;
    }

    QMdiSubWindow* frame_;
    std::function<void()> onClose_;
};

// Runs `edit` as one rewrite of the settings file; a file that cannot be written loses this layout
// only (the settings file's writes fail quietly for the layout).
void UpdateLayout(TIniFile& ini, const std::function<void(IniDocument&)>& edit) {
    try {
        ini.Update(edit);
    } catch (const EIniFileException& error) {
        qCWarning(lcLayout) << "window layout not written:" << error.what();
    }
}

} // namespace

// ---- menus ----------------------------------------------------------------------------------------

void TMainForm::ConnectFileAndWindowCommands() {
    const auto on = [this](const char* name, auto slot) {
        QAction* action = actions_.at(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return action;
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
        addAction(action);
    }
    on("Novo1", &TMainForm::Novo1Click);
    on("Abre1", &TMainForm::Abre1Click);
    on("Salva1", &TMainForm::Salva1Click);
    on("SalvaComo1", &TMainForm::SalvaComo1Click);
    on("N64to651", &TMainForm::N64to651Click);
    on("kavoold1", &TMainForm::kavoold1Click);
    on("N20to211", &TMainForm::N20to211Click);
    // The billing items are call accounting's own commands.
    const std::pair<const char*, void (CallAccountingService::*)()> billingItems[] = {
        {"BilOld1", &CallAccountingService::BilOld1Click},
        {"consulta1", &CallAccountingService::consulta1Click},
        {"Ligaes1", &CallAccountingService::Ligaes1Click},
        {"Histograma1", &CallAccountingService::Histograma1Click},
    };
    for (const auto& [name, command] : billingItems)
        connect(actions_.at(QString::fromLatin1(name)), &QAction::triggered, accounting_.get(), command);
    on("LConfigurao1", &TMainForm::LConfigurao1Click);
    on("Gravaconfigurao1", &TMainForm::Gravaconfigurao1Click);
    on("Ks1", &TMainForm::Ks1Click);
    on("Kavo1", &TMainForm::Kavo1Click);
    on("TodosodTroncos1", &TMainForm::TodosodTroncos1Click);
    on("TodosGrupos1", &TMainForm::TodosGrupos1Click);
    on("FiladoAtendedor1", &TMainForm::FiladoAtendedor1Click);
    on("TodosFeixes1", &TMainForm::TodosFeixes1Click);
    on("Placas1", &TMainForm::Placas1Click);
    on("FonedeCabeca1", &TMainForm::FonedeCabeca1Click)->setCheckable(true);
    on("Mensagens1", &TMainForm::Mensagens1Click);
    on("RestauraTela1", &TMainForm::RestauraTela1Click);
    on("ResetGeral1", &TMainForm::ResetGeral1Click);
    on("JanelasPadroes1", &TMainForm::JanelasPadroes1Click);
    on("Default1", &TMainForm::Default1Click);
    on("FechaTudo1", &TMainForm::FechaTudo1Click);
    on("TileH1", &TMainForm::TileH1Click);
    on("TileV1", &TMainForm::TileV1Click);
    on("Cascade1", &TMainForm::Cascade1Click);
    for (const DialogItem& entry : kDialogItems) {
        if (entry.dialog == ModalDialog::Reset) continue;
        connect(actions_.at(QString::fromLatin1(entry.item)), &QAction::triggered, this,
                [this, dialog = entry.dialog] { RunEditor(dialog); });
    }
    for (const ReportItem& entry : kReportItems)
        connect(actions_.at(QString::fromLatin1(entry.item)), &QAction::triggered, this,
                [this, button = entry.button] { ShowReport(button); });
    for (int n = 0; n < kHuntGroupBoardCount; ++n)
        connect(MenuItem(GroupItemName("RamaisporGrupo1", n)), &QAction::triggered, this,
                [this, n] { ShowGroupExtensionsWindow(n); });
    for (int n = 0; n < kTrunkGroupBoardCount; ++n)
        connect(MenuItem(GroupItemName("TroncosporFeixe1", n)), &QAction::triggered, this,
                [this, n] { ShowTrunkGroupTrunksWindow(n); });
    windowFactory_.OnChanged = [this] { UpdateBuiltItems(); };
    UpdateBuiltItems();
}

void TMainForm::SetItemBuilt(QAction* action, bool built) {
    if (!action) return;
    action->setProperty("built", built);
    // The link's wish, where the link has said one, still holds.
    const QVariant wish = action->property("linkEnabled");
    action->setEnabled(built && (!wish.isValid() || wish.toBool()));
}

void TMainForm::UpdateBuiltItems() {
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
    SetItemBuilt(actions_.at(QStringLiteral("Gravaconfigurao1")), Password().PasswordAvailable());
    SetItemBuilt(actions_.at(QStringLiteral("envia1")), Password().PasswordAvailable());
    // The console's lock and trunk-test keys ask for the password first.
    SetItemBuilt(actions_.at(QStringLiteral("cadeado1")), Password().PasswordAvailable());
    SetItemBuilt(actions_.at(QStringLiteral("tsttron1")), Password().PasswordAvailable());
    UpdateConsoleItems();
    // A menu opens when it holds a command of the program, or when the table builds it itself. The
    // table lists every menu before the items in it, so from its end each menu comes after its
    // submenus.
    const auto table = MainMenuTable();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        QAction* action = actions_.at(QString::fromLatin1(it->name));
        if (!action->menu()) continue;
        const QList<QAction*> items = action->menu()->actions();
        SetItemBuilt(action, it->built || std::any_of(items.begin(), items.end(), [](QAction* a) {
                                 return a->property("built").toBool();
                             }));
    }
}

bool TMainForm::ConsoleUsable() const {
    return link_ && link_->onLine == 1 && link_->serviceFlags[2] != 0;
}

// ---- windows of the factory -----------------------------------------------------------------------

QWidget* TMainForm::View(MonitoringView view, int board) const {
    // The console's register holds the widgets this window made and put in its MDI area.
    return qobject_cast<QWidget*>(console_->Windows().Window(view, board));
}

MonitoringWindow* TMainForm::Operations(MonitoringView view, int board) const {
    return console_->Windows().Operations(view, board);
}

QMdiSubWindow* TMainForm::FrameOf(QWidget* view) {
    return view ? qobject_cast<QMdiSubWindow*>(view->parentWidget()) : nullptr;
}

WindowGeometry TMainForm::GeometryOf(QWidget* view) const {
    const QMdiSubWindow* frame = FrameOf(view);
    const QRect r = frame ? FrameWatch::NormalGeometry(*frame) : QRect();
    return {r.height(), r.width(), r.left(), r.top()};
}

void TMainForm::PlaceView(QWidget* view, const WindowGeometry& g) {
    if (QMdiSubWindow* frame = FrameOf(view)) {
        frame->setGeometry(g.left, g.top, g.width, g.height);
        FitTitle(frame);
    }
}

QWidget* TMainForm::OpenView(const ViewRequest& request, bool* made) {
    if (made) *made = false;
    if (!MonitoringWindows::ValidSlot(request.view, request.board)) return nullptr;
    if (QWidget* open = View(request.view, request.board)) return open;
    QWidget* view = windowFactory_.MakeView(request);
    if (!view) return nullptr;
    QMdiSubWindow* frame = mdiArea_->addSubWindow(view);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // A key typed on a monitoring window or board goes to the dial pad, as on the main window.
    if (consoleEvents_) view->installEventFilter(consoleEvents_.get());
    const bool board =
        request.view == MonitoringView::HuntGroupBoard || request.view == MonitoringView::TrunkGroupBoard;
    std::function<void()> onClose;
    if (board) onClose = [this, watched = QPointer<QWidget>(view)] { SaveBoardPosition(watched); };
    new FrameWatch(frame, std::move(onClose));
    PlaceView(view, WindowLayoutSettings::ReadGeometry(TIniFile(StationSettings::FileName(folder_)),
                                                       request.view, request.board));
    console_->Windows().Open(request.view, request.board, view);
    if (made) *made = true;
    return view;
}

void TMainForm::ShowView(QWidget* view) {
    QMdiSubWindow* frame = FrameOf(view);
    if (frame) {
        frame->show();
        frame->raise();
    }
    view->show();
    // Some windows take their title as they are shown.
    FitTitle(frame);
}

void TMainForm::CloseView(MonitoringView view, int board) {
    QWidget* window = View(view, board);
    // The slot reads as closed before the window closes: its close tells the register again.
    console_->Windows().Forget(view, board);
    CloseWindow(window);
}

void TMainForm::CloseView(QPointer<QWidget>& slot) {
    QWidget* view = slot;
    slot.clear();
    CloseWindow(view);
}

void TMainForm::CloseWindow(QWidget* view) {
    if (!view) return;
    if (QMdiSubWindow* frame = FrameOf(view)) {
        frame->close();
        delete frame;
    } else {
        view->close();
        delete view;
    }
}

EditorContext& TMainForm::Editors() {
    return *editorContext_;
}

void TMainForm::RunEditor(ModalDialog editor) {
    // The general options window is kept for the run: the item shows it again.
    if (editor == ModalDialog::Opcoes) {
        if (!optionsDialog_) optionsDialog_ = windowFactory_.MakeDialog(editor, this).window;
        if (optionsDialog_) RunModal(*optionsDialog_);
        return;
    }
    if (const MadeDialog made = windowFactory_.MakeDialog(editor, this)) RunModal(*made.window);
}

void TMainForm::RegisterTrunkEditor() {
    windowFactory_.RegisterDialog(ModalDialog::TroncoFeixe,
                                  [this](QWidget* parent) -> std::unique_ptr<QDialog> {
                                      return std::make_unique<TTroncoFeixe>(parent, Editors());
                                  });
}

void TMainForm::RegisterReportWindow() {
    reportHost_ = std::make_unique<MainWindowReportHost>(MainWindowReportHost::Parts{
        .config = config_,
        .folder = folder_,
        .prompts = prompts_,
        // The report window's texts; its sections name theirs where they are written.
        // lang-texts: Menu 10..15, 105, Relat 137
        .services = Services(),
        .keys = [this]() -> AttendantKeys& { return Keys(); },
        .reportClosed = [this] { SetItemEnabled("Relatrios1", true); },
    });
    windowFactory_.RegisterReportWindow([this] { return new TRelat(*reportHost_); });
}

void TMainForm::ShowReport(int button) {
    if (!reportWindow_) {
        const MadeReportWindow made = windowFactory_.MakeReportWindow();
        if (!made.window) return;
        mdiArea_->addSubWindow(made.window)->setAttribute(Qt::WA_DeleteOnClose);
        reportWindow_ = made.window;
        reportButtons_ = made.buttons;
    }
    ShowView(reportWindow_);
    // The buttons are the window's own: they go when the window closes, and the pointer with them.
    if (reportButtons_) reportButtons_->PressReportButton(button);
    SetItemEnabled("Relatrios1", false);
}

// ---- the monitoring commands ----------------------------------------------------------------------

void TMainForm::Ks1Click() {
    if (!ConsoleUsable() || !windowFactory_.CanMakeView(MonitoringView::Ramais)) return;
    CloseView(MonitoringView::Ramais);
    QWidget* view = OpenView({MonitoringView::Ramais, 0, true});
    if (!view) return;
    ramaisConsoleVariant_ = false;
    // The picture starts blank and is drawn whole from the state tables.
    if (MonitoringWindow* ops = Operations(MonitoringView::Ramais)) ops->Redraw();
    ShowView(view);
    if (!state_.layoutRestoring) RestauraTela1Click();
}

void TMainForm::Kavo1Click() {
    if (!ConsoleUsable() || !windowFactory_.CanMakeView(MonitoringView::Ramais)) return;
    CloseView(MonitoringView::Ramais);
    QWidget* view = OpenView({MonitoringView::Ramais, 0, false});
    if (!view) return;
    ramaisConsoleVariant_ = true;
    ShowView(view);
}

void TMainForm::TodosodTroncos1Click() {
    if (!ConsoleUsable()) return;
    if (QWidget* view = OpenView({MonitoringView::Troncos})) {
        ShowView(view);
        if (!state_.layoutRestoring) RestauraTela1Click();
    }
}

void TMainForm::TodosGrupos1Click() {
    if (!ConsoleUsable()) return;
    if (QWidget* view = OpenView({MonitoringView::Grupos})) {
        ShowView(view);
        if (!state_.layoutRestoring) RestauraTela1Click();
    }
}

void TMainForm::FiladoAtendedor1Click() {
    if (!ConsoleUsable()) return;
    if (QWidget* view = OpenView({MonitoringView::FilaL})) {
        ShowView(view);
        if (!state_.layoutRestoring) RestauraTela1Click();
    }
}

void TMainForm::TodosFeixes1Click() {
    if (!ConsoleUsable()) return;
    if (QWidget* view = OpenView({MonitoringView::Feixes})) ShowView(view);
}

void TMainForm::Placas1Click() {
    if (!ConsoleUsable()) return;
    if (QWidget* view = OpenView({MonitoringView::AllPlacas})) ShowView(view);
}

void TMainForm::ShowGroupExtensionsWindow(int group) {
    if (!ConsoleUsable() || !WindowLayoutSettings::ValidBoard(MonitoringView::HuntGroupBoard, group)) return;
    if (QWidget* view = OpenView({MonitoringView::HuntGroupBoard, group})) {
        if (MonitoringWindow* ops = Operations(MonitoringView::HuntGroupBoard, group))
            ops->LoadAndDrawBoard(group);
        ShowView(view);
    }
}

void TMainForm::ShowTrunkGroupTrunksWindow(int group) {
    if (!ConsoleUsable() || !WindowLayoutSettings::ValidBoard(MonitoringView::TrunkGroupBoard, group)) return;
    if (QWidget* view = OpenView({MonitoringView::TrunkGroupBoard, group})) {
        if (MonitoringWindow* ops = Operations(MonitoringView::TrunkGroupBoard, group))
            ops->LoadAndDrawBoard(group);
        ShowView(view);
    }
}

// ---- exchange utilities ---------------------------------------------------------------------------

void TMainForm::FonedeCabeca1Click() {
    QAction* item = actions_.at(QStringLiteral("FonedeCabeca1"));
    if (!ConsoleUsable()) {
        // The click itself toggled the mark: nothing happened, so it goes back.
        item->setChecked(!item->isChecked());
        return;
    }
    SendToPabx(link_.get(), kCmdHeadset, QByteArray(1, item->isChecked() ? '\x01' : '\x00'));
}

void TMainForm::Mensagens1Click() {
    if (mensagens_) mensagens_->show();
}

void TMainForm::ResetGeral1Click() {
    if (!windowFactory_.CanMakeDialog(ModalDialog::Reset)) return;
    // The exchange's answers come on the line, not through the modem dialogue.
    modem_->ModemMode = 0;
    if (!link_) {
        state_.linkInputBlocked = 0;
        try {
            // A listening link without a link-up carries the reset and its progress.
            SetLink(NewLink(&ComPort1, kListeningAddress));
        } catch (const std::exception& error) {
            prompts_.Error(QString::fromLocal8Bit(error.what()), kProgramCaption);
        }
    }
    if (const MadeDialog made = windowFactory_.MakeDialog(ModalDialog::Reset, this)) {
        // The exchange's command 50 reaches the window while it shows.
        console_->SetResetWindow(made.reset);
        RunModal(*made.window);
        console_->SetResetWindow(nullptr);
    }
}

// ---- the hunt-group table -------------------------------------------------------------------------

void TMainForm::RefreshHuntGroupBoards() {
    // Every slot of the largest model, whatever the model: a slot the image has not reads as none.
    for (int slot = 0; slot < StateTables::kExtensionSlots; ++slot) {
        const QString text = config_.GetExtensionGroupText(slot);
        bool ok = false;
        const int group = text.isEmpty() || text.startsWith(u'-') ? -1 : text.toInt(&ok);
        tables_.ExtensionHuntGroups[static_cast<size_t>(slot)] =
            ok && group >= 0 && group < kNoEntry ? static_cast<uint8_t>(group) : kNoEntry;
    }
    // The open boards keep their size and place and take their new members. Status lists (command
    // 31) come many times a session, so nothing here touches the settings file: a board's place is
    // written when the user closes the board and when the program closes.
    for (int g = 0; g < kHuntGroupBoardCount; ++g) RebuildBoard(MonitoringView::HuntGroupBoard, g);
}

void TMainForm::RefreshHuntGroupBoard(int group) {
    if (group < 0 || group >= kHuntGroupBoardCount) return;
    RebuildBoard(MonitoringView::HuntGroupBoard, group);
}

void TMainForm::RebuildBoard(MonitoringView kind, int group) {
    QWidget* board = View(kind, group);
    if (!board) return;
    // It stays where it is on the screen (not where the settings file last saw it); only its title
    // may have changed.
    // The frame was widened for its title when the board opened; a reload widens it again only when
    // it changed the title (a new language), for every status list reloads every open board.
    MonitoringWindow* ops = Operations(kind, group);
    const QString title = board->windowTitle();
    if (ops) ops->LoadAndDrawBoard(group);
    if (board->windowTitle() != title) FitTitle(FrameOf(board));
    if (ops) ops->DrawAllCells();
}

void TMainForm::SaveBoardPosition(QWidget* board) {
    // The program empties a board's slot before it closes the board: a board still in its slot is
    // one the user closed.
    if (!board || !LayoutWorthSaving()) return;
    for (MonitoringView kind : {MonitoringView::HuntGroupBoard, MonitoringView::TrunkGroupBoard})
        for (int n = 0; n < kHuntGroupBoardCount; ++n)
            if (View(kind, n) == board) {
                TIniFile ini(StationSettings::FileName(folder_));
                UpdateLayout(ini, [&](IniDocument& doc) {
                    WindowLayoutSettings::WriteGeometry(doc, kind, n, GeometryOf(board));
                });
                return;
            }
}

// ---- the layout -----------------------------------------------------------------------------------

bool TMainForm::LayoutWorthSaving() const {
    // Over a modem, without a link, or with the server's line down the windows show no exchange worth
    // coming back to.
    return !ModemMode() && link_ && (link_->onLine || !IsSerialMaster());
}

void TMainForm::SaveOpenWindowPositions(bool recordOpen) {
    if (!LayoutWorthSaving()) return;
    TIniFile ini(StationSettings::FileName(folder_));
    UpdateLayout(ini, [&](IniDocument& doc) {
        if (recordOpen) {
            for (MonitoringView view : kViewsInLayoutOrder)
                WindowLayoutSettings::WriteOpen(doc, view, 0, View(view) != nullptr);
            for (int n = 0; n < kTrunkGroupBoardCount; ++n)
                WindowLayoutSettings::WriteOpen(doc, MonitoringView::TrunkGroupBoard, n,
                                                View(MonitoringView::TrunkGroupBoard, n));
            for (int n = 0; n < kHuntGroupBoardCount; ++n)
                WindowLayoutSettings::WriteOpen(doc, MonitoringView::HuntGroupBoard, n,
                                                View(MonitoringView::HuntGroupBoard, n));
        }
        if (View(MonitoringView::Ramais))
            WindowLayoutSettings::WriteConsoleVariant(doc, ramaisConsoleVariant_);
        for (MonitoringView view : kViewsInLayoutOrder)
            if (QWidget* open = View(view))
                WindowLayoutSettings::WriteGeometry(doc, view, 0, GeometryOf(open));
        for (MonitoringView kind : {MonitoringView::TrunkGroupBoard, MonitoringView::HuntGroupBoard}) {
            const int count =
                kind == MonitoringView::TrunkGroupBoard ? kTrunkGroupBoardCount : kHuntGroupBoardCount;
            for (int n = 0; n < count; ++n)
                if (QWidget* board = View(kind, n))
                    WindowLayoutSettings::WriteGeometry(doc, kind, n, GeometryOf(board));
        }
    });
}

void TMainForm::RestoreAllWindowPositions() {
    if (!link_ || !link_->serviceFlags[2]) return;
    state_.layoutRestoring = 1;
    const TIniFile ini(StationSettings::FileName(folder_));
    if (WindowLayoutSettings::ReadOpen(ini, MonitoringView::Troncos)) TodosodTroncos1Click();
    if (WindowLayoutSettings::ReadOpen(ini, MonitoringView::Ramais)) {
        if (WindowLayoutSettings::ReadConsoleVariant(ini))
            Kavo1Click();
        else
            Ks1Click();
    }
    if (WindowLayoutSettings::ReadOpen(ini, MonitoringView::FilaL)) FiladoAtendedor1Click();
    if (WindowLayoutSettings::ReadOpen(ini, MonitoringView::Grupos)) {
        // The groups view is made again, from the state the link-up has just set.
        CloseView(MonitoringView::Grupos);
        TodosGrupos1Click();
    }
    if (WindowLayoutSettings::ReadOpen(ini, MonitoringView::Feixes)) TodosFeixes1Click();
    if (WindowLayoutSettings::ReadOpen(ini, MonitoringView::AllPlacas)) Placas1Click();
    for (int n = 0; n < kHuntGroupBoardCount; ++n)
        if (WindowLayoutSettings::ReadOpen(ini, MonitoringView::HuntGroupBoard, n))
            ShowGroupExtensionsWindow(n);
    for (int n = 0; n < kTrunkGroupBoardCount; ++n)
        if (WindowLayoutSettings::ReadOpen(ini, MonitoringView::TrunkGroupBoard, n))
            ShowTrunkGroupTrunksWindow(n);
    // One state request for the whole set.
    RestauraTela1Click();
    state_.layoutRestoring = 0;
}

void TMainForm::SaveAllWindowPositions(bool rebuildBoards) {
    if (link_ && !link_->serviceFlags[2]) return;
    for (MonitoringView view : {MonitoringView::Ramais, MonitoringView::Troncos, MonitoringView::Grupos,
                                MonitoringView::FilaL, MonitoringView::Feixes, MonitoringView::AllPlacas})
        if (MonitoringWindow* ops = Operations(view)) ops->Redraw();
    // A new image rebuilds the boards where they are; their places are written when they close.
    for (int n = 0; n < kHuntGroupBoardCount; ++n) {
        for (MonitoringView kind : {MonitoringView::HuntGroupBoard, MonitoringView::TrunkGroupBoard}) {
            QWidget* board = View(kind, n);
            if (!board) continue;
            if (rebuildBoards)
                RebuildBoard(kind, n);
            else if (MonitoringWindow* ops = Operations(kind, n))
                ops->DrawAllCells();
        }
    }
}

void TMainForm::CloseAllViews(bool saveLayout) {
    if (saveLayout) SaveOpenWindowPositions(true);
    for (MonitoringView view : kViewsInLayoutOrder) CloseView(view);
    CloseView(reportWindow_);
    for (int n = 0; n < kHuntGroupBoardCount; ++n) {
        CloseView(MonitoringView::HuntGroupBoard, n);
        if (n < kTrunkGroupBoardCount) CloseView(MonitoringView::TrunkGroupBoard, n);
    }
}

void TMainForm::JanelasPadroes1Click() {
    if (!link_ || !link_->serviceFlags[2]) return;
    state_.layoutRestoring = 1;
    CloseAllViews(false);
    TodosodTroncos1Click();
    Kavo1Click();
    FiladoAtendedor1Click();
    TodosGrupos1Click();
    Default1Click();
    RestauraTela1Click();
    state_.layoutRestoring = 0;
}

void TMainForm::Default1Click() {
    if (!link_ || !link_->serviceFlags[2]) return;
    for (MonitoringView view : kViewsInLayoutOrder) {
        QWidget* open = View(view);
        if (!open) continue;
        PlaceView(open, WindowLayoutSettings::DefaultGeometry(view));
        if (MonitoringWindow* ops = Operations(view)) ops->Redraw();
    }
    for (MonitoringView kind : {MonitoringView::HuntGroupBoard, MonitoringView::TrunkGroupBoard})
        for (int n = 0; n < kHuntGroupBoardCount; ++n)
            if (QWidget* board = View(kind, n))
                PlaceView(board, WindowLayoutSettings::DefaultGeometry(kind, n));
}

void TMainForm::FechaTudo1Click() {
    CloseAllViews(false);
}

void TMainForm::TileViews(Qt::Orientation orientation) {
    // QMdiArea tiles only as a grid: rows (horizontal) or columns (vertical) are laid out here, each
    // window the same share of the area, in the order the windows were opened.
    QList<QMdiSubWindow*> frames;
    for (QMdiSubWindow* frame : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (frame->isVisible() && !frame->isMinimized()) frames.append(frame);
    if (frames.isEmpty()) return;
    const QRect area = mdiArea_->viewport()->rect();
    const int count = static_cast<int>(frames.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* frame = frames[i];
        if (frame->isMaximized()) frame->showNormal();
        if (orientation == Qt::Horizontal) {
            const int top = area.height() * i / count;
            const int bottom = area.height() * (i + 1) / count;
            frame->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / count;
            const int right = area.width() * (i + 1) / count;
            frame->setGeometry(left, 0, right - left, area.height());
        }
    }
}

void TMainForm::TileH1Click() {
    if (!link_ || !link_->serviceFlags[2]) return;
    TileViews(Qt::Horizontal);
}

void TMainForm::TileV1Click() {
    if (!link_ || !link_->serviceFlags[2]) return;
    TileViews(Qt::Vertical);
}

void TMainForm::Cascade1Click() {
    if (!link_ || !link_->serviceFlags[2]) return;
    mdiArea_->cascadeSubWindows();
}

} // namespace rudavi
