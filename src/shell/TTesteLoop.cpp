/*
 * Runs a loopback test on a serial port from a small borderless window that disables the settings
 * dialog while it runs. Start asks the operator, then timer1 steps a state machine. In step 0 it
 * opens the port at 38400 and starts timer2. In step 1 it writes the test text. In step 2 it waits
 * until timer2's single firing sets step 3. In step 3 it compares the bytes gathered by
 * LoopTestReceive with the test text and reports, and in step 4 it closes. Closing re-enables the
 * settings dialog just once.
 */
#include "shell/TTesteLoop.h"

#include "link/ESerialPort.h"
#include "link/TCustomSerialPort.h"
#include "settings/ProgramName.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace rudavi {

TTesteLoop::TTesteLoop(TCustomSerialPort& port, QString portName, const LangText& texts, Prompts& prompts,
                       QWidget* settingsDialog)
    : QWidget(settingsDialog, Qt::Window | Qt::FramelessWindowHint), port_(port),
      portName_(std::move(portName)), texts_(texts), prompts_(prompts), settingsDialog_(settingsDialog) {
    setObjectName(QStringLiteral("TesteLoop"));
    // Closing the window deletes it, so after Fail or step 4 calls close() the object must not be
    // used again.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(431, 37);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Panel1);
    SetTimers(std::make_unique<QtIntervalTimer>(kStepInterval),
              std::make_unique<QtIntervalTimer>(kAnswerWait));
}

TTesteLoop::~TTesteLoop() = default;

void TTesteLoop::SetTimers(std::unique_ptr<IntervalTimer> timer1, std::unique_ptr<IntervalTimer> timer2) {
    timer1_ = std::move(timer1);
    timer2_ = std::move(timer2);
    // Both timers start disabled; nothing ticks until Start enables timer1.
    timer1_->SetEnabled(false);
    timer2_->SetEnabled(false);
    timer1_->OnTimer = [this] { Timer1Timer(); };
    timer2_->OnTimer = [this] { Timer2Timer(); };
}

void TTesteLoop::Start() {
    // A modal dialog that is hidden leaves its modal loop; the settings dialog is put out of use
    // instead while the test runs.
    if (settingsDialog_) settingsDialog_->setEnabled(false);
    Panel1->setText(texts_.GetLangText(34, LangSection::IniCfg));
    show();
    const bool go = prompts_.Question(texts_.GetLangText(31, LangSection::IniCfg), kProgramCaption);
    // A "no" answer jumps straight to step 4, so the first tick closes the window without touching
    // the port.
    step_ = go ? 0 : 4;
    timer1_->SetEnabled(true);
}

void TTesteLoop::LoopTestReceive(int count) {
    if (count <= 0) return;
    QByteArray bytes;
    port_.ReadStr(bytes, count);
    // Once the buffer is longer than kReceiveLimit, later bytes are read from the port but
    // dropped.
    if (received_.size() <= kReceiveLimit) received_.append(bytes);
}

void TTesteLoop::Fail(const QString& text) {
    // A port that cannot be opened or written is reported once and the test ends; the steps do not
    // start again on every tick.
    timer1_->SetEnabled(false);
    timer2_->SetEnabled(false);
    prompts_.Error(text, kProgramCaption);
    step_ = 4;
    close();
}

void TTesteLoop::Timer1Timer() {
    switch (step_) {
    case 0:
        try {
            // A connected port is closed before its name and speed are set and it is opened again;
            // an ESerialPort from any of these calls ends the test through Fail.
            if (port_.Connected()) port_.Close();
            port_.SetPort(portName_);
            port_.SetBaudRate(br38400);
            port_.Open();
        } catch (const ESerialPort& error) {
            Fail(error.Message());
            return;
        }
        step_ = 1;
        // The answer wait is timed from the opening, one tick before the write.
        timer2_->SetEnabled(true);
        break;
    case 1:
        // The buffer is emptied just before the write, so only bytes that arrive after it are
        // compared.
        received_.clear();
        try {
            port_.WriteStr(QByteArray(kTestText));
        } catch (const ESerialPort& error) {
            Fail(error.Message());
            return;
        }
        step_ = 2;
        break;
    case 2:
        // Step 2 only idles until Timer2Timer moves the test to step 3.
        break;
    case 3:
        // Ticks stop while the result box is up so step 3 reports only once; re-enabling
        // afterwards lets the next tick reach step 4.
        timer1_->SetEnabled(false);
        // The comparison is byte for byte, so a missing, extra or changed byte gives the error
        // text.
        if (received_ == QByteArray(kTestText))
            prompts_.Information(texts_.GetLangText(32, LangSection::IniCfg), kProgramCaption);
        else
            prompts_.Error(texts_.GetLangText(33, LangSection::IniCfg), kProgramCaption);
        step_ = 4;
        timer1_->SetEnabled(true);
        break;
    case 4:
        timer1_->SetEnabled(false);
        close();
        break;
    default:
        // Any unknown step starts the test over from step 0.
        step_ = 0;
        break;
    }
}

void TTesteLoop::Timer2Timer() {
    // timer2 disables itself, so it fires once per test.
    timer2_->SetEnabled(false);
    step_ = 3;
}

void TTesteLoop::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TTesteLoop::FormClose() {
    // Fail and step 4 both call close(), so the flag keeps the settings dialog from being
    // re-enabled twice and the timers from being touched again.
    if (closed_) return;
    closed_ = true;
    timer1_->SetEnabled(false);
    timer2_->SetEnabled(false);
    if (settingsDialog_) settingsDialog_->setEnabled(true);
}

} // namespace rudavi
