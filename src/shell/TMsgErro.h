// TMsgErro: the error notice. The console network's remote link puts its message into lblMsg and
// shows it; it stays on top and closes itself five seconds later unless the operator closes it first.
// The message stays as the caller set it. Created at start-up and kept for the run. User-interface
// thread.
#pragma once

#include "shell/TimedNotice.h"

namespace rudavi {

class TMsgErro : public TimedNotice {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 5000;

    // `timer` may be null: a 5000 ms QtIntervalTimer is used.
    TMsgErro(const LangText& texts, QWidget* parent = nullptr, std::unique_ptr<IntervalTimer> timer = nullptr)
        : TimedNotice(texts, parent, std::move(timer),
                      {.name = "MsgErro",
                       .messageName = "lblMsg",
                       .size = {415, 61},
                       .icon = QStyle::SP_MessageBoxWarning,
                       .image = {8, 14, 32, 32},
                       .message = {48, 6, 276, 49},
                       .button = {334, 17, 72, 26},
                       .timerMs = kTimerMs,
                       .forgetsMessage = false}),
          lblMsg(message_) {}

    QLabel* lblMsg;
};

} // namespace rudavi
