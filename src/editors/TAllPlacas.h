// TAllPlacas: the board picture, a small child window of the main window's MDI area. Per slot it shows
// the board the exchange reports, in a frame coloured by whether that board agrees with the image's
// (BoardsPicture decides; this window paints). The main window makes it on the first use of its menu
// item while on line, keeps it for the run and redraws it when the exchange reports its boards
// (command 71), when all status windows are redrawn, when the boards dialog closes and when its height
// changes the rows. Everything is drawn on one 800 x 600 picture. User-interface thread.
#pragma once

#include "editors/BoardsPicture.h"
#include "editors/BoardsPictureHost.h"
#include "editors/EditorContext.h"
#include "link/MonitoringWindow.h"

#include <QImage>
#include <QWidget>

namespace rudavi {

class TAllPlacas : public QWidget, public MonitoringWindow {
    Q_OBJECT
public:
    TAllPlacas(EditorContext& context, BoardsPictureHost& host, QWidget* parent = nullptr);

    // MonitoringWindow: the whole picture again.
    void Redraw() override { DrawBoardsPicture(); }

    void DrawBoardsPicture();
    // Takes the rows for the outer window's height; clears and redraws the picture when they change.
    void RelayoutBoardsPicture();
    void DrawBoard(int slot, int state, const QString& text);

    const QImage& Picture() const { return image_; }
    const BoardsPicture& Model() const { return picture_; }
    // The notice the picture shows while the exchange has not reported its boards; empty otherwise.
    const QString& WaitingNotice() const { return notice_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Before the exchange reports its boards: a notice in place of the slots.
    void ShowWaitingForReport();
    // The height of the window as the desktop shows it (the MDI frame around this widget included).
    int OuterHeight() const;

    EditorContext& context_;
    BoardsPictureHost& host_;
    BoardsPicture picture_;
    QImage image_;
    QString notice_;
};

} // namespace rudavi
