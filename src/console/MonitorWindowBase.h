// MonitorWindowBase: what the trunks, hunt-groups and queue windows and the status boards share as
// widgets - the host they draw from (MonitorWindowHost), the fixed picture the window clips and its
// cells' icons, the cells per row (or rows per column), the selected cell, and the Qt events: a paint
// copies the picture, a close tells the host the window is gone, and the mouse comes to the window's
// own press, release and double click in picture coordinates. Each window keeps its layout, its cells
// and what a click does. User-interface thread.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <vector>

namespace rudavi {

class MonitorWindowHost;

class MonitorWindowBase : public QWidget {
public:
    ~MonitorWindowBase() override;

    int ColumnCount() const { return columnCount_; }
    int SelectedCell() const { return selectedCell_; }
    const QImage& Picture() const { return image_; }
    int CellsDrawn() const { return cellsDrawn_; }

    // The mouse on the picture, in picture coordinates (the widget's events call them).
    virtual void PressAt(int x, int y, Qt::MouseButton button) = 0;
    // A window that takes no release keeps this one.
    virtual void ReleaseAt(int x, int y) {
        (void)x;
        (void)y;
    }
    virtual void DoubleClick() = 0;

protected:
    // A blank picture; `name` is the widget's object name, by which the main window finds it.
    MonitorWindowBase(MonitorWindowHost& host, const QString& name, QWidget* parent);

    // Where the window's frame (its MDI subwindow, when it has one) sits in the MDI area: a drag's
    // release point is sent to the other windows from there.
    QPoint FramePosition() const;

    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    MonitorWindowHost& host_;
    QImage image_;
    std::vector<QImage> icons_;
    int selectedCell_ = -1;
    int columnCount_ = 1;
    int cellsDrawn_ = 0;
};

} // namespace rudavi
