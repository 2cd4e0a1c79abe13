// TMsgErro: the error notice. The console network's remote link puts its message into lblMsg and
// shows it; it stays on top and closes itself five seconds later unless the operator closes it first.
// The message stays as the caller set it. Created at start-up and kept for the run. User-interface
// thread.
#pragma once

#include "settings/LangText.h"
#include "shell/NoticeTimer.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace rudavi {

class TMsgErro : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 5000;

    // `timer` may be null: a 5000 ms QtNoticeTimer is used.
    TMsgErro(const LangText& texts, QWidget* parent = nullptr, std::unique_ptr<NoticeTimer> timer = nullptr);

    void FormShow();
    void Timer1Timer();
    void Button1Click();

    QLabel* lblMsg;
    QLabel* Image1;
    QPushButton* Button1;
    NoticeTimer& Timer1() { return *timer_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const LangText& texts_;
    std::unique_ptr<NoticeTimer> timer_;
};

} // namespace rudavi
