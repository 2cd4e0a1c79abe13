// MainWindowMonitoringHosts: the console's monitoring windows as the main window hosts them, one part
// of the main window: the monitoring windows' host (the all-extensions, trunk, group and queue windows
// and the status boards; it keeps the drag and popup flags that every monitoring window shares), the
// board picture's, and the phone book's with the cell detail popup - all built over the one set of
// named parts (Parts) this object keeps. Owned by the main window, which makes it in its constructor,
// registers the windows with its window factory through it, and makes the phone book later
// (MakePhoneBook), once the console's keys are connected, and the popup at its first use. The hosts go
// in the reverse order of their making: the popup and the phone book first, the monitoring windows'
// host, which the others share, last. User-interface thread.
#pragma once

#include "shell/MainWindowMonitoringParts.h"

#include <QPoint>

#include <functional>
#include <memory>

class QWidget;

namespace rudavi {

class CellDetailReplies;
class MainWindowBoardsPictureHost;
class MainWindowMonitorHost;
class MainWindowPhoneBookHost;
class TClickDireita;
class WindowFactory;

class MainWindowMonitoringHosts {
public:
    // What the monitoring windows are lent of the main window (MainWindowMonitoringParts.h).
    using Parts = MainWindowMonitoringParts;
    explicit MainWindowMonitoringHosts(Parts parts);
    ~MainWindowMonitoringHosts();
    MainWindowMonitoringHosts(const MainWindowMonitoringHosts&) = delete;
    MainWindowMonitoringHosts& operator=(const MainWindowMonitoringHosts&) = delete;

    // The all-extensions window, the board picture, the trunk, group and queue windows and the status
    // boards.
    void RegisterWindows(WindowFactory& factory);
    // The phone book's host and the phone book in the window factory. The cell detail popup (a child
    // of `mainWindow`, inside whose frame it keeps) is made at its first use - a cell's right click or
    // the exchange's answer about a cell (DetailReplies) - and `made` is told of it then. The popup
    // stays this object's.
    void MakePhoneBook(QWidget& mainWindow, WindowFactory& factory, std::function<void(TClickDireita&)> made);
    // The popup for a cell, once the phone book is made.
    void ShowCellDetails(int slot, QPoint screenPoint);
    // Where the exchange's answers about a cell go: to the popup, made then if it was not yet.
    CellDetailReplies& DetailReplies();

private:
    Parts parts_;
    std::unique_ptr<MainWindowMonitorHost> monitor_;
    std::unique_ptr<MainWindowBoardsPictureHost> boardsPicture_;
    std::unique_ptr<MainWindowPhoneBookHost> phoneBook_;
    QWidget* mainWindow_ = nullptr;
    std::function<void(TClickDireita&)> popupMade_;
    class RepliesOnFirstUse;
    std::unique_ptr<RepliesOnFirstUse> replies_;
    TClickDireita* Popup();
    std::unique_ptr<TClickDireita> clickDireita_;
};

} // namespace rudavi
