// FlashLoaderWindow: what the firmware loader needs of its window - the log, the gauge, the speed
// list, the step timer and the close. Implemented by the loader's dialog (TGravaFlash, shell); tests
// give a recording one. Called from the timer's ticks, from the user's commands and from inside the
// port's received-byte path: nothing here opens a modal box. User-interface thread.
#pragma once

#include <QString>

namespace rudavi {

class FlashLoaderWindow {
public:
    // The icons of a log line.
    enum LogIcon { kNoIcon = 0, kProgressIcon = 1, kWarningIcon = 2, kErrorIcon = 3 };

    virtual ~FlashLoaderWindow() = default;

    // Appends a line to the log, which follows its last line.
    virtual void AddFlashLogLine(int icon, const QString& text) = 0;
    virtual void SetGaugeMaximum(int maximum) = 0;
    virtual void SetGaugeProgress(int progress) = 0;
    // The speed chosen in the list, as its text ("19200", "38400", "57600", "115200").
    virtual QString ChosenSpeed() const = 0;
    // The boot loader has agreed to change speed: the list is put out of use (greyed).
    virtual void LockSpeedChoice() = 0;
    // The step timer: an interval in milliseconds, on or off.
    virtual void SetTimerInterval(int ms) = 0;
    virtual void SetTimerEnabled(bool enabled) = 0;
    // The answer watch of the hand-shake: started again with `ms` (a step waits for the boot loader),
    // or stopped with 0. When it passes, once, the window calls FlashLoader::AnswerWatchPassed.
    virtual void WatchAnswer(int ms) = 0;
    // The window closes, from the event loop (the call may come from inside the received-byte path).
    virtual void CloseWindow() = 0;
};

} // namespace rudavi
