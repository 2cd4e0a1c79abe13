// TFilaL: the attendant's queue window - the 20 places of the queue down the columns, a waiting call
// showing the extension number or the trunk ("T" + n) it comes from, an empty place the attention
// look. A double click on a place takes the call there (command 33 with the place, occupied or not:
// the exchange decides). The main window keeps it in its queue-window slot while open.
// User-interface thread.
#pragma once

#include "console/StatusCellView.h"
#include "link/MonitoringWindow.h"

#include <QImage>
#include <QWidget>
#include <vector>

namespace rudavi {

class MonitorWindowHost;

class TFilaL : public QWidget, public MonitoringWindow, public StatusCellView {
public:
    explicit TFilaL(MonitorWindowHost& host, QWidget* parent = nullptr);
    ~TFilaL() override;

    // The 20 places again from the queue table; nothing until the first relayout has set the rows.
    void RefreshQueue();
    // Takes the rows per column from the window's height; clears and redraws when it changed (true).
    bool RepaintFilaL();
    // ---- MonitoringWindow
    void Redraw() override;
    // ---- StatusCellView
    void RedrawQueue() override { RefreshQueue(); }

    // Rows per column; 0 until the first relayout.
    int ColumnCount() const { return columnCount_; }
    int SelectedCell() const { return selectedCell_; }
    const QImage& Picture() const { return image_; }
    int CellsDrawn() const { return cellsDrawn_; }

    void PressAt(int x, int y, Qt::MouseButton button);
    void DoubleClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    MonitorWindowHost& host_;
    QImage image_;
    std::vector<QImage> icons_;
    int selectedCell_ = -1;
    int columnCount_ = 0;
    int cellsDrawn_ = 0;
};

} // namespace rudavi
