// The main window's monitoring windows and their layout (see MainWindowViews.h).
#include "shell/MainWindowViews.h"

#include "console/MonitoringWindows.h"
#include "link/E2promTransferHost.h"
#include "link/LinkHost.h"
#include "link/MonitoringWindow.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "report/ReportButtons.h"
#include "settings/StationSettings.h"
#include "settings/TIniFile.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowState.h"
#include "widgets/FrameTitle.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindowStateChangeEvent>

#include <functional>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcLayout, "rudavi.main.layout")

// The views in the order the layout writes and redraws them.
constexpr MonitoringView kViewsInLayoutOrder[] = {
    MonitoringView::Ramais, MonitoringView::Troncos,   MonitoringView::Grupos,
    MonitoringView::Feixes, MonitoringView::AllPlacas, MonitoringView::FilaL,
};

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

bool MainWindowViews::ConsoleUsable() const {
    const PabxLink* link = parts_.services.Link();
    return link && link->OnLine() == 1 && link->ServiceFlags()[2] != 0;
}

bool MainWindowViews::ConsoleServiceOn() const {
    const PabxLink* link = parts_.services.Link();
    return link && link->ServiceFlags()[2];
}

void MainWindowViews::SetViewCaption(MonitoringView view, int board, const QString& caption) {
    if (QWidget* window = View(view, board)) window->setWindowTitle(caption);
}

QWidget* MainWindowViews::View(MonitoringView view, int board) const {
    // The console's register holds the widgets made here and put in the MDI area.
    return qobject_cast<QWidget*>(parts_.windows.Window(view, board));
}

MonitoringWindow* MainWindowViews::Operations(MonitoringView view, int board) const {
    return parts_.windows.Operations(view, board);
}

WindowGeometry MainWindowViews::GeometryOf(QWidget* view) const {
    const QMdiSubWindow* frame = FrameOf(view);
    const QRect r = frame ? FrameWatch::NormalGeometry(*frame) : QRect();
    return {r.height(), r.width(), r.left(), r.top()};
}

void MainWindowViews::PlaceView(QWidget* view, const WindowGeometry& g) {
    if (QMdiSubWindow* frame = FrameOf(view)) {
        frame->setGeometry(g.left, g.top, g.width, g.height);
        FitTitle(frame);
    }
}

QWidget* MainWindowViews::OpenView(const ViewRequest& request, bool* made) {
    if (made) *made = false;
    if (!MonitoringWindows::ValidSlot(request.view, request.board)) return nullptr;
    if (QWidget* open = View(request.view, request.board)) return open;
    const MadeView madeView = parts_.factory.MakeMonitoringView(request);
    QWidget* view = madeView.window;
    if (!view) return nullptr;
    QMdiSubWindow* frame = parts_.mdiArea.addSubWindow(view);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // A key typed on a monitoring window or board goes to the dial pad, as on the main window.
    view->installEventFilter(&parts_.keyFilter);
    const bool board =
        request.view == MonitoringView::HuntGroupBoard || request.view == MonitoringView::TrunkGroupBoard;
    std::function<void()> onClose;
    if (board) onClose = [this, watched = QPointer<QWidget>(view)] { SaveBoardPosition(watched); };
    new FrameWatch(frame, std::move(onClose));
    PlaceView(view, WindowLayoutSettings::ReadGeometry(TIniFile(StationSettings::FileName(parts_.folder)),
                                                       request.view, request.board));
    parts_.windows.Open(request.view, request.board, view, madeView.roles);
    if (made) *made = true;
    return view;
}

void MainWindowViews::ShowView(QWidget* view) {
    QMdiSubWindow* frame = FrameOf(view);
    if (frame) {
        frame->show();
        frame->raise();
    }
    view->show();
    // Some windows take their title as they are shown.
    FitTitle(frame);
}

void MainWindowViews::CloseView(MonitoringView view, int board) {
    QWidget* window = View(view, board);
    // The slot reads as closed before the window closes: its close tells the register again.
    parts_.windows.Forget(view, board);
    CloseWindow(window);
}

void MainWindowViews::CloseView(QPointer<QWidget>& slot) {
    QWidget* view = slot;
    slot.clear();
    CloseWindow(view);
}

void MainWindowViews::CloseWindow(QWidget* view) {
    if (!view) return;
    if (QMdiSubWindow* frame = FrameOf(view)) {
        frame->close();
        delete frame;
    } else {
        view->close();
        delete view;
    }
}

void MainWindowViews::ShowReport(int button) {
    if (!reportWindow_) {
        const MadeReportWindow made = parts_.factory.MakeReportWindow();
        if (!made.window) return;
        parts_.mdiArea.addSubWindow(made.window)->setAttribute(Qt::WA_DeleteOnClose);
        reportWindow_ = made.window;
        reportButtons_ = made.buttons;
    }
    ShowView(reportWindow_);
    // The buttons are the window's own: they go when the window closes, and the pointer with them.
    if (reportButtons_) reportButtons_->PressReportButton(button);
    parts_.chrome.SetItemEnabled("Relatrios1", false);
}

// ---- the monitoring commands ----------------------------------------------------------------------

void MainWindowViews::Ks1Click() {
    if (!ConsoleUsable() || !parts_.factory.CanMakeView(MonitoringView::Ramais)) return;
    CloseView(MonitoringView::Ramais);
    QWidget* view = OpenView({MonitoringView::Ramais, 0, true});
    if (!view) return;
    ramaisConsoleVariant_ = false;
    // The picture starts blank and is drawn whole from the state tables.
    if (MonitoringWindow* ops = Operations(MonitoringView::Ramais)) ops->Redraw();
    ShowView(view);
    if (!parts_.state.layoutRestoring) RestoreScreen();
}

void MainWindowViews::Kavo1Click() {
    if (!ConsoleUsable() || !parts_.factory.CanMakeView(MonitoringView::Ramais)) return;
    CloseView(MonitoringView::Ramais);
    QWidget* view = OpenView({MonitoringView::Ramais, 0, false});
    if (!view) return;
    ramaisConsoleVariant_ = true;
    ShowView(view);
}

void MainWindowViews::OpenListView(MonitoringView kind) {
    if (!ConsoleUsable()) return;
    if (QWidget* view = OpenView({kind})) {
        ShowView(view);
        // Outside a layout restore the exchange is asked for its state again, for the new window.
        if (!parts_.state.layoutRestoring) RestoreScreen();
    }
}

void MainWindowViews::TodosodTroncos1Click() {
    OpenListView(MonitoringView::Troncos);
}

void MainWindowViews::TodosGrupos1Click() {
    OpenListView(MonitoringView::Grupos);
}

void MainWindowViews::FiladoAtendedor1Click() {
    OpenListView(MonitoringView::FilaL);
}

void MainWindowViews::TodosFeixes1Click() {
    if (!ConsoleUsable()) return;
    if (QWidget* view = OpenView({MonitoringView::Feixes})) ShowView(view);
}

void MainWindowViews::Placas1Click() {
    if (!ConsoleUsable()) return;
    if (QWidget* view = OpenView({MonitoringView::AllPlacas})) ShowView(view);
}

void MainWindowViews::ShowGroupExtensionsWindow(int group) {
    if (!ConsoleUsable() || !WindowLayoutSettings::ValidBoard(MonitoringView::HuntGroupBoard, group)) return;
    if (QWidget* view = OpenView({MonitoringView::HuntGroupBoard, group})) {
        if (MonitoringWindow* ops = Operations(MonitoringView::HuntGroupBoard, group))
            ops->LoadAndDrawBoard(group);
        ShowView(view);
    }
}

void MainWindowViews::ShowTrunkGroupTrunksWindow(int group) {
    if (!ConsoleUsable() || !WindowLayoutSettings::ValidBoard(MonitoringView::TrunkGroupBoard, group)) return;
    if (QWidget* view = OpenView({MonitoringView::TrunkGroupBoard, group})) {
        if (MonitoringWindow* ops = Operations(MonitoringView::TrunkGroupBoard, group))
            ops->LoadAndDrawBoard(group);
        ShowView(view);
    }
}

void MainWindowViews::SaveBoardPosition(QWidget* board) {
    // The program empties a board's slot before it closes the board: a board still in its slot is
    // one the user closed.
    if (!board || !LayoutWorthSaving()) return;
    for (MonitoringView kind : {MonitoringView::HuntGroupBoard, MonitoringView::TrunkGroupBoard})
        for (int n = 0; n < kHuntGroupBoardCount; ++n)
            if (View(kind, n) == board) {
                TIniFile ini(StationSettings::FileName(parts_.folder));
                UpdateLayout(ini, [&](IniDocument& doc) {
                    WindowLayoutSettings::WriteGeometry(doc, kind, n, GeometryOf(board));
                });
                return;
            }
}

// ---- the layout -----------------------------------------------------------------------------------

bool MainWindowViews::LayoutWorthSaving() const {
    // Over a modem, without a link, or with the server's line down the windows show no exchange worth
    // coming back to.
    const PabxLink* link = parts_.services.Link();
    return !parts_.linkHost.ModemMode() && link && (link->OnLine() || !parts_.settings.IsServerStation());
}

void MainWindowViews::SaveOpenWindowPositions(bool recordOpen) {
    if (!LayoutWorthSaving()) return;
    TIniFile ini(StationSettings::FileName(parts_.folder));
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

void MainWindowViews::RestoreAllWindowPositions() {
    if (!ConsoleServiceOn()) return;
    parts_.state.layoutRestoring = 1;
    const TIniFile ini(StationSettings::FileName(parts_.folder));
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
    RestoreScreen();
    parts_.state.layoutRestoring = 0;
}

void MainWindowViews::SaveAllWindowPositions(bool rebuildBoards) {
    if (const PabxLink* link = parts_.services.Link(); link && !link->ServiceFlags()[2]) return;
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

void MainWindowViews::CloseAllViews(bool saveLayout) {
    if (saveLayout) SaveOpenWindowPositions(true);
    for (MonitoringView view : kViewsInLayoutOrder) CloseView(view);
    CloseView(reportWindow_);
    for (int n = 0; n < kHuntGroupBoardCount; ++n) {
        CloseView(MonitoringView::HuntGroupBoard, n);
        if (n < kTrunkGroupBoardCount) CloseView(MonitoringView::TrunkGroupBoard, n);
    }
}

void MainWindowViews::JanelasPadroes1Click() {
    if (!ConsoleServiceOn()) return;
    parts_.state.layoutRestoring = 1;
    CloseAllViews(false);
    TodosodTroncos1Click();
    Kavo1Click();
    FiladoAtendedor1Click();
    TodosGrupos1Click();
    Default1Click();
    RestoreScreen();
    parts_.state.layoutRestoring = 0;
}

void MainWindowViews::Default1Click() {
    if (!ConsoleServiceOn()) return;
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

void MainWindowViews::FechaTudo1Click() {
    CloseAllViews(false);
}

void MainWindowViews::TileViews(Qt::Orientation orientation) {
    // QMdiArea tiles only as a grid: rows (horizontal) or columns (vertical) are laid out here, each
    // window the same share of the area, in the order the windows were opened.
    QList<QMdiSubWindow*> frames;
    for (QMdiSubWindow* frame : parts_.mdiArea.subWindowList(QMdiArea::CreationOrder))
        if (frame->isVisible() && !frame->isMinimized()) frames.append(frame);
    if (frames.isEmpty()) return;
    const QRect area = parts_.mdiArea.viewport()->rect();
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

void MainWindowViews::TileH1Click() {
    if (!ConsoleServiceOn()) return;
    TileViews(Qt::Horizontal);
}

void MainWindowViews::TileV1Click() {
    if (!ConsoleServiceOn()) return;
    TileViews(Qt::Vertical);
}

void MainWindowViews::Cascade1Click() {
    if (!ConsoleServiceOn()) return;
    parts_.mdiArea.cascadeSubWindows();
}

void MainWindowViews::RebuildBoard(MonitoringView kind, int group) {
    // It stays where it is on the screen (not where the settings file last saw it); only its title
    // may have changed, and the board fits its frame to it.
    if (MonitoringWindow* ops = Operations(kind, group)) {
        ops->LoadAndDrawBoard(group);
        ops->DrawAllCells();
    }
}

void MainWindowViews::RestoreScreen() {
    parts_.refresh.RestauraTela1Click();
}

} // namespace rudavi
