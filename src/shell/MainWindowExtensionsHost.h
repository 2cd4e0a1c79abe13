// MainWindowExtensionsHost: the main window as the all-extensions window sees it (ExtensionsWindowHost):
// its state tables, image and "Cores", the internal entries of the phone book, its link, the
// attendant's drag and popup flags of the monitoring windows, the drag cursor, the cell detail popup
// and the other monitoring windows a dragged call can be dropped on. Owned by the main window, which
// registers the all-extensions window with its window factory through it. User-interface thread.
#pragma once

#include "console/ExtensionsWindowHost.h"

namespace rudavi {

class TMainForm;
class WindowFactory;

class MainWindowExtensionsHost : public ExtensionsWindowHost {
public:
    explicit MainWindowExtensionsHost(TMainForm& form) : form_(form) {}
    ~MainWindowExtensionsHost() override;

    // "Kavo" makes the window as the grid of every extension, "Ks" as the list of the busy ones.
    void RegisterWindow(WindowFactory& factory);

    const StateTables& Tables() override;
    const PabxConfig& Config() override;
    std::array<uint32_t, 24> Cores() override;
    QStringList InternalEntryNames(const QStringList& numbers) override;
    QString ExtensionWord() override;
    QString Caption() override;
    void SendToPabx(uint8_t command, const QByteArray& data) override;
    bool& TransferDragActive() override { return transferDragActive_; }
    bool& DetailPopupPending() override { return cellDetailOpen_; }
    bool NotAttendantStation() override;
    void SetDragCursor(bool dragging) override;
    void ShowCellDetails(int slot, QPoint screenPoint) override;
    void CloseCellDetails() override;
    void OfferDrop(int sourceTop, int sourceLeft, int y, int x) override;
    void ExtensionsWindowClosed() override;

private:
    TMainForm& form_;
    // Shared by the monitoring windows: a call is being dragged; a cell's detail popup was asked for.
    bool transferDragActive_ = false;
    bool cellDetailOpen_ = false;
    // The drag cursor is the application's override cursor while a drag lasts.
    bool dragCursorShown_ = false;
};

} // namespace rudavi
