// TDumpE2prom: the small window of the configuration image transfer - caption, status line, progress
// gauge over the 7312 image bytes, a file-copy animation, the OK button and Cancel. It only shows what
// the transfer (E2promTransfer) tells it and passes the OK button, Cancel and the close box back; the
// transfer decides everything. Cancel is the close box: a transfer still running is given up only
// once the user has said so; once the transfer has ended Cancel is disabled and OK closes the window.
//
// Created once by the main window at start-up and kept for the run, beside the transfer. A transfer the
// user started shows it modal to the application without blocking the caller (frames keep arriving
// through the event loop); one the program started shows it modeless. User-interface thread.
#pragma once

#include "link/DumpE2promView.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rudavi {

class E2promTransfer;

class TDumpE2prom : public QDialog, public DumpE2promView {
    Q_OBJECT
public:
    explicit TDumpE2prom(E2promTransfer& transfer, QWidget* parent = nullptr);
    ~TDumpE2prom() override;

    // DumpE2promView
    void SetCaption(const QString& text) override;
    void SetStatus(const QString& text) override;
    void SetOkCaption(const QString& text) override;
    void SetCancelCaption(const QString& text) override;
    void SetOkEnabled(bool enabled) override;
    void SetCancelEnabled(bool enabled) override;
    void FocusOk() override;
    void SetGauge(int value) override;
    void SetAnimation(bool running) override;
    bool IsShown() const override;
    void ShowModal() override;
    void ShowModeless() override;
    void HideWindow() override;

    QLabel* Label1() const { return label1_; }
    QProgressBar* CGauge1() const { return gauge_; }
    QProgressBar* Animate1() const { return animation_; }
    QPushButton* Button1() const { return button1_; }
    QPushButton* Button2() const { return button2_; }

    // The OK button.
    void Button1Click();

public slots:
    // Escape closes the window the same way as its close box.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowWithModality(Qt::WindowModality modality);

    E2promTransfer& transfer_;
    QLabel* label1_;
    QProgressBar* gauge_;
    QProgressBar* animation_;
    QPushButton* button1_;
    QPushButton* button2_;
};

} // namespace rudavi
