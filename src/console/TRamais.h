// TRamais: the all-extensions window - every extension code as a live cell in a grid, or, in its
// active-only mode, a list of the busy extensions by their phone-book names. A double click dials,
// picks up or intrudes on the extension; the right button asks for its details; a call in a
// transferable state is dragged onto another extension (here or in another monitoring window) to
// transfer it. The main window keeps it in its extensions-window slot while open; it draws from the
// host's state tables (ExtensionsWindowHost). User-interface thread.
#pragma once

#include "console/CallDropTarget.h"
#include "console/ExtensionCellView.h"
#include "console/MonitorCell.h"
#include "link/MonitoringWindow.h"

#include <QImage>
#include <QWidget>
#include <vector>

namespace rudavi {

class ExtensionsWindowHost;

class TRamais : public QWidget, public MonitoringWindow, public ExtensionCellView, public CallDropTarget {
public:
    // `activeOnly`: the list of busy extensions instead of the grid.
    TRamais(ExtensionsWindowHost& host, bool activeOnly, QWidget* parent = nullptr);
    ~TRamais() override;

    // Full redraw; in list mode the list is built again first.
    void DrawAllExtensions() override;
    // Redraws extension `code` (list mode: removes it when it went idle).
    void RefreshExtensionCell(int code) override;
    // Takes the column (grid) or row (list) count from the window size; redraws when it changed (true).
    bool RepaintRamais();
    // A drag from another monitoring window released at (x, y) of that window, whose frame is at
    // (sourceLeft, sourceTop) of the MDI area: transfers onto the cell there when the point is strictly
    // inside this window's picture. True when the point was inside.
    bool DropOnRamais(int sourceTop, int sourceLeft, int y, int x);

    // ---- MonitoringWindow: the main window's redraw of every window - the count for the window's
    // size now, and every cell again also when the count did not change.
    void Redraw() override;
    // ---- CallDropTarget
    bool DropCall(int sourceTop, int sourceLeft, int y, int x) override {
        return DropOnRamais(sourceTop, sourceLeft, y, x);
    }

    bool ActiveOnly() const { return activeOnly_; }
    int ColumnCount() const { return columnCount_; }
    int SelectedCell() const { return selectedCell_; }
    const std::vector<MonitorCell::ActiveEntry>& ActiveEntries() const { return activeEntries_; }
    const QImage& Picture() const { return image_; }
    // How many cells were drawn since the window was made (tests count the redraws).
    int CellsDrawn() const { return cellsDrawn_; }

    // The mouse on the picture, in picture coordinates (the widget's events call them).
    void PressAt(int x, int y, Qt::MouseButton button);
    void ReleaseAt(int x, int y);
    void DoubleClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ClearPicture();
    void BuildActiveList();
    uint32_t StateOf(int code) const;
    const MonitorCell::ActiveEntry* EntryAt(int position) const;
    // The number a cell dials: grid "9" or c + 199 renumbered, list the code's number text.
    QString NumberOf(int code) const;
    QPoint FramePosition() const;
    void SendTransferTo(int target);

    ExtensionsWindowHost& host_;
    const bool activeOnly_;
    QImage image_;
    std::vector<QImage> icons_;
    int selectedCell_ = -1;
    int columnCount_ = 1;
    std::vector<MonitorCell::ActiveEntry> activeEntries_;
    int cellsDrawn_ = 0;
};

} // namespace rudavi
