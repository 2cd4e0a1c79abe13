// TRingForm: the ring notice. The status events put the caller into Label1 and show it when a call
// rings at this console; it stays on top and closes itself six seconds later, or when the operator
// presses its button, and empties its message as it closes so that a later show without a new text
// shows nothing. Created at start-up and kept for the run. User-interface thread.
#pragma once

#include "shell/TimedNotice.h"

class QFrame;

namespace rudavi {

class TRingForm : public TimedNotice {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 6000;

    // `timer` may be null: a 6000 ms QtIntervalTimer is used.
    TRingForm(const LangText& texts, QWidget* parent = nullptr,
              std::unique_ptr<IntervalTimer> timer = nullptr);

    QLabel* Label1;
    QFrame* Bevel1;

protected:
    // Escape presses the button (it is the window's cancel button too).
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace rudavi
