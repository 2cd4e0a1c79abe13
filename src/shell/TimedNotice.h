// TimedNotice: what the ring notice (TRingForm) and the error notice (TMsgErro) share - a small window
// that stays on top with the program's caption, an icon, its message and an Ok button, and closes
// itself when its timer fires, the timer started each time the window shows. Each notice gives the
// places of its controls (Shape). The timer is behind an interface (IntervalTimer) so that tests fire it
// by hand instead of waiting for five or six seconds. User-interface thread.
#pragma once

#include "link/IntervalTimer.h"
#include "settings/LangText.h"

#include <QDialog>
#include <QStyle>
#include <memory>

class QLabel;
class QPushButton;

namespace rudavi {

class TimedNotice : public QDialog {
    Q_OBJECT
public:
    void FormShow();
    void Timer1Timer();
    void Button1Click();

    QLabel* Image1;
    QPushButton* Button1;
    IntervalTimer& Timer1() { return *timer_; }

protected:
    // The notice's object name and its message's, its size, icon and controls' places, and its time on
    // the screen.
    struct Shape {
        const char* name;
        const char* messageName;
        QSize size;
        QStyle::StandardPixmap icon;
        QRect image, message, button;
        int timerMs;
        // The message is emptied as the window closes, so that a later show without a new text shows
        // nothing.
        bool forgetsMessage;
    };
    // `timer` may be null: a QtIntervalTimer of the shape's interval is used.
    TimedNotice(const LangText& texts, QWidget* parent, std::unique_ptr<IntervalTimer> timer,
                const Shape& shape);
    void showEvent(QShowEvent* event) override;

    QLabel* message_;

private:
    const LangText& texts_;
    std::unique_ptr<IntervalTimer> timer_;
    bool forgetsMessage_;
};

} // namespace rudavi
