// TTesteLoop: the loop-back test of a serial port and its cable. With the transmit and receive lines
// joined by a loop-back plug, the main window's port is opened at 38400 bit/s on the port chosen in
// the settings dialog, a fixed 63-character text is sent, and whatever comes back within 3 s must be
// exactly that text. A small borderless window says the test is running; the settings dialog, which
// opens it, is out of use meanwhile.
//
// Created by the settings dialog (which keeps a guarded pointer to it) and freed when it closes. The
// main window's received-data handler gives the port's bytes to LoopTestReceive while the window
// exists and is visible. Two timers drive it: Timer1 every 100 ms through the steps, Timer2 once,
// 3000 ms after the port was opened. User-interface thread.
#pragma once

#include "config/Prompts.h"
#include "link/IntervalTimer.h"
#include "settings/LangText.h"

#include <QByteArray>
#include <QWidget>

#include <memory>

class QLabel;

namespace rudavi {

class TCustomSerialPort;

class TTesteLoop : public QWidget {
    Q_OBJECT
public:
    // The text sent through the plug, exactly as written (63 characters).
    static constexpr const char kTestText[] =
        "01234567890ABCDEFGHIJKLMNOPQRSTUVXYWZabcdefghijklmnopqrstuvwxyz";
    static constexpr int kStepInterval = 100;
    static constexpr int kAnswerWait = 3000;

    // `settingsDialog` is put out of use while the test runs and back in use when it ends.
    TTesteLoop(TCustomSerialPort& port, QString portName, const LangText& texts, Prompts& prompts,
               QWidget* settingsDialog);
    ~TTesteLoop() override;

    // Replaces the timers (tests); before Start.
    void SetTimers(std::unique_ptr<IntervalTimer> timer1, std::unique_ptr<IntervalTimer> timer2);
    // Shows the window, asks the user to fit the plug and starts the steps (Cancel closes the window
    // at the first tick without touching the port).
    void Start();

    void LoopTestReceive(int count);
    void Timer1Timer();
    void Timer2Timer();

    uint32_t Step() const { return step_; }
    const QByteArray& Received() const { return received_; }
    IntervalTimer& Timer1() { return *timer1_; }
    IntervalTimer& Timer2() { return *timer2_; }

    QLabel* Panel1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // What a loop-back plug can echo back is bounded: anything longer than the text fails the test.
    static constexpr int kReceiveLimit = 1024;

    void FormClose();
    void Fail(const QString& text);

    TCustomSerialPort& port_;
    QString portName_;
    const LangText& texts_;
    Prompts& prompts_;
    QWidget* settingsDialog_;
    std::unique_ptr<IntervalTimer> timer1_;
    std::unique_ptr<IntervalTimer> timer2_;
    uint32_t step_ = 0;
    QByteArray received_;
    bool closed_ = false;
};

} // namespace rudavi
