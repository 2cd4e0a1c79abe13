// TTroncos: the all-trunks window - every trunk of the model as a live cell "T1", "T2"... in rows. A
// double click seizes an idle trunk or picks up a call waiting on one; the right button asks for the
// trunk's details; a call this attendant holds on a trunk (state 21) is dragged onto an extension or
// a hunt group in another monitoring window to transfer it. A release inside this window drops
// nothing. The main window keeps it in its trunks-window slot while open; it draws from the host's
// state tables (MonitorWindowHost). User-interface thread.
#pragma once

#include "console/MonitorWindowBase.h"
#include "console/StatusCellView.h"
#include "link/MonitoringWindow.h"

namespace rudavi {

class TTroncos : public MonitorWindowBase, public MonitoringWindow, public StatusCellView {
public:
    explicit TTroncos(MonitorWindowHost& host, QWidget* parent = nullptr);
    ~TTroncos() override;

    // Trunk `t` again from the state tables (a trunk out of range is ignored).
    void RefreshTrunkCell(int t);
    void RefreshAllTrunks();
    // Takes the cells per row from the window's width; clears and redraws when it changed (true).
    bool RepaintTroncos();
    // ---- MonitoringWindow: the count for the window's size now, every cell again also when the
    // count did not change.
    void Redraw() override;
    // ---- StatusCellView
    void RedrawTrunkCell(int trunk) override { RefreshTrunkCell(trunk); }

    // ---- MonitorWindowBase
    void PressAt(int x, int y, Qt::MouseButton button) override;
    void ReleaseAt(int x, int y) override;
    void DoubleClick() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int TrunkCount() const;
    uint32_t StateOf(int t) const;
};

} // namespace rudavi
