// TGravaFlash: the firmware loader's window. The user picks a firmware file (".sum"), the window
// checks it, talks the exchange's boot loader through its hand-shake and feeds it the file, showing
// a log (a line per step, with an icon for progress, warning and error) and a gauge. The work is the
// FlashLoader's (config/); the window holds its controls, its timer and the port's side.
//
// Made and shown modally by the main window's "Carga da flash" command, which registers it as the
// first reader of the port (SetFlashLoader): while it is shown every received byte comes here, not to
// the link. The loader writes to the main window's port directly: the link is down meanwhile.
// The boxes and the file dialog of the show run from the event loop after the show, not inside it.
// User-interface thread.
#pragma once

#include "config/FlashLoader.h"
#include "config/FlashLoaderWindow.h"
#include "link/IntervalTimer.h"
#include "shell/PortReaders.h"
#include "shell/SerialFlashPort.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace rudavi {

class FileDialogs;
class LangText;
class Prompts;
class TCustomSerialPort;

class TGravaFlash : public QDialog, public PortByteReader, private FlashLoaderWindow {
    Q_OBJECT
public:
    // The open dialog's filter.
    static constexpr const char kFileFilter[] = "Arquivo da Flash|*.sum";
    // The speeds the boot loader can change to; the third is chosen when the window shows.
    static constexpr const char* kSpeeds[] = {"19200", "38400", "57600", "115200"};
    static constexpr int kDefaultSpeed = 2;
    // The log's columns: the icon and the text.
    static constexpr int kIconColumnWidth = 24;
    static constexpr int kTextColumnWidth = 416;

    // `programFolder` is where the open dialog starts; `pabxModel` the configured exchange model.
    TGravaFlash(TCustomSerialPort& port, const LangText& texts, Prompts& prompts, FileDialogs& files,
                QString programFolder, int pabxModel, QWidget* parent = nullptr);
    ~TGravaFlash() override;

    // Replaces the step timer (tests); before the window is shown.
    void SetTimer(std::unique_ptr<IntervalTimer> timer);
    IntervalTimer& Timer1() { return *timer1_; }
    // Replaces the hand-shake's answer watch (tests); before the window is shown.
    void SetAnswerWatch(std::unique_ptr<IntervalTimer> timer);

    // ---- PortByteReader: the port's bytes while the window is shown
    bool TakesPortBytes() const override { return isVisible(); }
    void ReadPortBytes(int count) override;
    // The line failed under the load: it ends at once, said once.
    void PortLineFailed(int osError) override;

    // ---- the window's events
    void FormShow();
    void Timer1Timer();
    void Button2Click();
    void FormClose();
    // Closing the window, any way, runs FormClose (and cancels a load that runs, as Button2 does); the
    // modal result is always OK.
    void done(int result) override;

    // True once the boot loader said the firmware is written (the load was not cancelled).
    bool Completed() const { return !loader_.Cancelled(); }
    FlashLoader& Loader() { return loader_; }
    // The log: each line's icon code ("0".."3") and text.
    const QStringList& LogIcons() const { return logIcons_; }
    QStringList LogLines() const;

    // FlashLoaderWindow (public for the tests' sake: the log is the window's own).
    void AddFlashLogLine(int icon, const QString& text) override;

    QTableWidget* StringGrid1 = nullptr;
    QProgressBar* CGauge1 = nullptr;
    QPushButton* Button2 = nullptr;
    QComboBox* SerialComboBox1 = nullptr;
    QLabel* SpeedLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // FlashLoaderWindow
    void SetGaugeMaximum(int maximum) override;
    void SetGaugeProgress(int progress) override;
    QString ChosenSpeed() const override;
    void LockSpeedChoice() override;
    void SetTimerInterval(int ms) override;
    void SetTimerEnabled(bool enabled) override;
    void WatchAnswer(int ms) override;
    void CloseWindow() override;

    // The part of the show that asks the user: from the event loop.
    void StartLoad();

    TCustomSerialPort& port_;
    const LangText& texts_;
    FileDialogs& files_;
    QString programFolder_;
    SerialFlashPort flashPort_;
    QStringList logIcons_;
    std::unique_ptr<IntervalTimer> timer1_;
    // The bound of the hand-shake step that waits for the boot loader's answer.
    std::unique_ptr<IntervalTimer> answerWatch_;
    FlashLoader loader_;
    // True from the close until the next show: the port is the link's again.
    bool closed_ = true;
};

} // namespace rudavi
