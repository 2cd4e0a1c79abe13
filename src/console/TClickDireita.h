// TClickDireita: the cell detail popup - a small borderless window beside a monitoring cell the operator
// right-clicked, saying what that extension or trunk is doing now and with whom, with the phone book's
// names. `ShowCellDetails` asks the exchange (command 29 with the cell's destination byte) and holds the
// bold header; the reply (command 30) fills the text and shows the popup when a monitoring window is
// still waiting for it and the station may see it (an attendant, or its own extension takes part). Any
// click on the popup closes it; so does a release over the main window or a monitoring window.
//
// Made by the main window at start-up and kept for the run; its host is the main window
// (CellDetailHost). User-interface thread; the reply arrives from inside the byte-receive path and
// opens no box.
#pragma once

#include "console/CellDetailPopup.h"
#include "console/CellDetailReplies.h"
#include "console/CellDetailText.h"

#include <QFrame>

class QTextEdit;

namespace rudavi {

class CellDetailHost;

class TClickDireita : public QFrame, public CellDetailPopup, public CellDetailReplies {
public:
    explicit TClickDireita(CellDetailHost& host, QWidget* parent = nullptr);
    ~TClickDireita() override;

    // The details of destination byte `slot`, the popup's top-left corner near screen point (x, y).
    void ShowCellDetails(int slot, int x, int y);
    // ---- CellDetailReplies: command 30.
    void OnCellDetails(const QByteArray& data) override;
    // ---- CellDetailPopup
    bool IsShown() const override { return isVisible(); }
    void ClosePopup() override { FormMouseUp(); }

    // Clears the pending flag and closes the popup.
    void FormMouseUp();

    // The text as built, lines ended by "\r\n".
    const QString& Text() const { return text_; }
    QTextEdit* Memo() const { return memo1_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CellDetailSources Sources();
    void ShowText();

    CellDetailHost& host_;
    QFrame* panel1_;
    QTextEdit* memo1_;
    CellDetailRequest request_;
    QString text_;
    int headerLength_ = 0;
};

} // namespace rudavi
