// MainWindowViews: the main window's monitoring windows and their layout. The commands that open the
// views and the boards (all extensions as the console's or the "Ks" variant, trunks, groups, queue,
// trunk groups, the board picture, one hunt group's or trunk group's board) and the report window; where
// each window goes in the MDI area; the layout of the windows in settings section "Telas" - written when
// the main window closes with a usable link, read once at the end of each link-up; a board the user
// closes writes its own place, so that it opens there again - and the window menu's commands (default
// set, default places, close all, tile, cascade).
//
// A window's place is its MDI frame's geometry in the MDI area's coordinates: height, width, left and
// top as "Telas" keeps them. Closing a window deletes it; the console's register then reads it as
// closed, and the layout records the window as closed.
//
// A new image rebuilds the open boards where they are on the screen; the hunt-group boards' refresh
// from the image is the console's (OperatorConsole).
//
// Built by the main window from the named parts it uses, after the MDI area, and kept for the run. The
// link and the modem mode are asked of their parts at each call.
// User-interface thread.
#pragma once

#include "settings/MonitoringView.h"
#include "settings/WindowLayoutSettings.h"
#include "shell/MainWindowServices.h"
#include "shell/WindowFactory.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace rudavi {

class StationSettings;

class E2promTransferHost;
class LinkHost;
class MainWindowChrome;
class MonitoringWindow;
class MonitoringWindows;
class ProgramFolder;
struct MainWindowState;

class MainWindowViews {
public:
    struct Parts {
        const ProgramFolder& folder;
        MainWindowState& state;
        // The console's register of its open windows, and the makers of the windows.
        MonitoringWindows& windows;
        WindowFactory& factory;
        QMdiArea& mdiArea;
        // The link object (null while none is open).
        const MainWindowServices& services;
        // The station settings, which say whether this PC is the server station.
        const StationSettings& settings;
        // The link's host: the exchange is reached over a modem line.
        const LinkHost& linkHost;
        // The menu items enabled for the link's state (the report window's "Relatrios1").
        MainWindowChrome& chrome;
        // The console's filter: it watches a monitoring window's typed keys.
        QObject& keyFilter;
        // The refresh command ("Restaura Tela", nothing before the exchange's utilities are made): the
        // exchange is asked for its whole state again.
        E2promTransferHost& refresh;
    };
    explicit MainWindowViews(Parts parts) : parts_(std::move(parts)) {}

    // ---- the monitoring commands; each acts only while the console can use the link ----
    void Ks1Click();
    void Kavo1Click();
    void TodosodTroncos1Click();
    void TodosGrupos1Click();
    void FiladoAtendedor1Click();
    void TodosFeixes1Click();
    void Placas1Click();
    void ShowGroupExtensionsWindow(int group);
    void ShowTrunkGroupTrunksWindow(int group);
    // The report window, kept once made, with one of its report buttons pressed (1..7).
    void ShowReport(int button);

    // ---- the window menu ----
    void JanelasPadroes1Click();
    void Default1Click();
    void FechaTudo1Click();
    void TileH1Click();
    void TileV1Click();
    void Cascade1Click();

    // ---- the layout in settings section "Telas" ----
    void SaveOpenWindowPositions(bool recordOpen);
    void RestoreAllWindowPositions();
    // Every open view redrawn; the boards rebuilt where they are, or only redrawn.
    void SaveAllWindowPositions(bool rebuildBoards);
    // Closes every view, board and the report window; with `saveLayout` their places are written first.
    void CloseAllViews(bool saveLayout);
    // The link is on line and usable by the console (its third service flag).
    bool ConsoleUsable() const;

    // ---- the windows ----
    // A monitoring window (null while not open) and the report window (null until made).
    QWidget* View(MonitoringView view, int board = 0) const;
    QWidget* ReportWindow() const { return reportWindow_; }
    // What the open view or board does for the layout (null while closed).
    MonitoringWindow* Operations(MonitoringView view, int board = 0) const;
    bool IsViewOpen(MonitoringView view, int board) const { return View(view, board) != nullptr; }
    void SetViewCaption(MonitoringView view, int board, const QString& caption);
    // Closes and deletes the open view or board (the console's register forgets it first).
    void CloseView(MonitoringView view, int board = 0);

private:
    void RestoreScreen();
    // Makes the view or board of `request` when it is not open and puts it into the MDI area where
    // "Telas" places it; null when it cannot be made.
    QWidget* OpenView(const ViewRequest& request, bool* made = nullptr);
    void ShowView(QWidget* view);
    // The trunks, groups or queue window opened and shown, while the console can use the link.
    void OpenListView(MonitoringView kind);
    // Closes and deletes the window of `slot` (the report window).
    void CloseView(QPointer<QWidget>& slot);
    static void CloseWindow(QWidget* view);
    WindowGeometry GeometryOf(QWidget* view) const;
    static void PlaceView(QWidget* view, const WindowGeometry& g);
    // A board the user closes: its place, for the next time it opens.
    void SaveBoardPosition(QWidget* board);
    // The layout is written only while the windows show an exchange worth coming back to.
    bool LayoutWorthSaving() const;
    void TileViews(Qt::Orientation orientation);
    // The link is open and its third service flag (the console's) is set.
    bool ConsoleServiceOn() const;
    // A board rebuilt: it takes its members again, stays where it is on the screen, draws its cells.
    void RebuildBoard(MonitoringView kind, int group);

    Parts parts_;
    // The all-extensions view open is the console's variant ("Kavo"), not the "Ks" one.
    bool ramaisConsoleVariant_ = true;
    QPointer<QWidget> reportWindow_;
    ReportButtons* reportButtons_ = nullptr; // reportWindow_'s tool buttons, while it is open
};

} // namespace rudavi
