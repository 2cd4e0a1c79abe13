// MainWindowExtensionsHost: the main window as the all-extensions window sees it (ExtensionsWindowHost):
// its state tables, image and "Cores", the internal entries of the phone book, its link, the
// attendant's drag and popup flags of the monitoring windows, the drag cursor, the cell detail popup
// and the other monitoring windows a dragged call can be dropped on - each a named part (Parts), never
// the whole window. Owned by the main window, which registers the all-extensions window with its window
// factory through it. User-interface thread.
#pragma once

#include "console/ExtensionsWindowHost.h"
#include "shell/MainWindowServices.h"

#include <functional>

namespace rudavi {

class MainWindowConsole;
class MonitoringWindows;
class StationSettings;
class TDaoDatabase;
class WindowFactory;
struct MainWindowState;

class MainWindowExtensionsHost : public ExtensionsWindowHost {
public:
    // What the window is lent of the main window. The popup in force is asked of the console at each
    // call: it is made after this host, and a test may put its own in place.
    struct Parts {
        const StateTables& tables;
        const PabxConfig& config;
        // "Cores".
        const StationSettings& settings;
        // The main database: the phone book's internal entries.
        TDaoDatabase& database;
        // The station's role (MainWindowState::notAttendant).
        const MainWindowState& state;
        // The console's register of its open windows: the drop targets, and this window's slot.
        MonitoringWindows& windows;
        // The texts and the link.
        const MainWindowServices& services;
        // The console, which holds the cell detail popup in force.
        const MainWindowConsole& console;
        std::function<void(int slot, QPoint screenPoint)> showCellDetails;
    };
    explicit MainWindowExtensionsHost(Parts parts) : parts_(std::move(parts)) {}
    ~MainWindowExtensionsHost() override;

    // A registered window is on the screen: a drop goes only to a window the operator sees.
    static bool IsShown(const QObject* window);

    // "Kavo" makes the window as the grid of every extension, "Ks" as the list of the busy ones.
    void RegisterWindow(WindowFactory& factory);

    const StateTables& Tables() override;
    const PabxConfig& Config() override;
    std::array<uint32_t, 24> Cores() override;
    QStringList InternalEntryNames(const QStringList& numbers) override;
    QString ExtensionWord() override;
    QString Caption() override;
    void SendToPabx(uint8_t command, const QByteArray& data) override;
    bool TransferDragActive() override { return transferDragActive_; }
    void SetTransferDragActive(bool active) override { transferDragActive_ = active; }
    bool DetailPopupPending() override { return cellDetailOpen_; }
    void SetDetailPopupPending(bool pending) override { cellDetailOpen_ = pending; }
    bool NotAttendantStation() override;
    void SetDragCursor(bool dragging) override;
    void ShowCellDetails(int slot, QPoint screenPoint) override;
    void CloseCellDetails() override;
    void OfferDrop(int sourceTop, int sourceLeft, int y, int x) override;
    void ExtensionsWindowClosed() override;

private:
    Parts parts_;
    // Shared by the monitoring windows: a call is being dragged; a cell's detail popup was asked for.
    bool transferDragActive_ = false;
    bool cellDetailOpen_ = false;
    // The drag cursor is the application's override cursor while a drag lasts.
    bool dragCursorShown_ = false;
};

} // namespace rudavi
