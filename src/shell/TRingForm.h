// TRingForm: the ring notice. The status events put the caller into Label1 and show it when a call
// rings at this console; it stays on top and closes itself six seconds later, or when the operator
// presses its button, and empties its message as it closes so that a later show without a new text
// shows nothing. Created at start-up and kept for the run. User-interface thread.
#pragma once

#include "settings/LangText.h"
#include "shell/NoticeTimer.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QFrame;

namespace rudavi {

class TRingForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 6000;

    // `timer` may be null: a 6000 ms QtNoticeTimer is used.
    TRingForm(const LangText& texts, QWidget* parent = nullptr, std::unique_ptr<NoticeTimer> timer = nullptr);

    void FormShow();
    void Timer1Timer();
    void Button1Click();

    QLabel* Image1;
    QLabel* Label1;
    QPushButton* Button1;
    QFrame* Bevel1;
    NoticeTimer& Timer1() { return *timer_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Escape presses the button (it is the window's cancel button too).
    void keyPressEvent(QKeyEvent* event) override;

private:
    const LangText& texts_;
    std::unique_ptr<NoticeTimer> timer_;
};

} // namespace rudavi
