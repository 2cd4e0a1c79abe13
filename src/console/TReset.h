// TReset: the exchange's general reset. While it shows, the one-byte request '1' goes straight to the
// serial port every 100 ms (not framed, not through the link's queue) until the exchange takes it; the
// exchange then answers with command 50 ('R': taken, 'A': the reset is over), which the console hands
// on here. With no end within 30 seconds the window says so in an error box and closes; Cancel gives
// the wait up at any time.
//
// A port that is not open (a client station's, or one closed meanwhile) gets no request: writing
// would only raise the port's error every 100 ms; the 30-second limit still ends the window.
//
// Made by the window factory for one run of "Reset Geral" and shown modally; the console holds it as
// its reset window while it shows. User-interface thread.
#pragma once

#include "console/ResetWindow.h"
#include "link/IntervalTimer.h"
#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace rudavi {

class LinkPort;
class Prompts;

class TReset : public QDialog, public ResetWindow {
    Q_OBJECT
public:
    static constexpr int kRepeatMs = 100;
    static constexpr int kLimitMs = 30000;
    using Texts = std::function<QString(int number, LangSection section)>;

    TReset(LinkPort& port, Texts texts, Prompts& prompts, QWidget* parent = nullptr);
    ~TReset() override;

    // Tests tick the timers by hand (null: the window's own). The timers outlive the window.
    void SetTimers(IntervalTimer* repeat, IntervalTimer* limit);

    // Showing: the message, the box that asks the operator to wait, then both timers.
    void FormShow();
    // A tick of the 100 ms repetition: the request, when the port is open.
    void Timer1Timer();
    // The 30-second limit: the timers stop, the box says the reset did not end, the window closes.
    void Timer2Timer();

    // ---- ResetWindow
    void StopResetTimer1() override;
    void StopResetTimer2() override;
    void CloseResetWindow() override;

    void done(int result) override;

    QLabel* Panel1;
    // Cancel: the requests stop and the window closes, as at its bound, without a box.
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    LinkPort& port_;
    Texts texts_;
    Prompts& prompts_;
    QtIntervalTimer ownRepeat_{kRepeatMs};
    QtIntervalTimer ownLimit_{kLimitMs};
    IntervalTimer* repeat_ = nullptr;
    IntervalTimer* limit_ = nullptr;
};

} // namespace rudavi
