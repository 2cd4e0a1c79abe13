// TVolume: the volume of the operator's handset. Two rows of buttons, reception and transmission, each
// with a button to the left and one to the right; each press dials a feature code at once (command 35,
// the first digit renumbered as the image says): reception "10" and "11", transmission "12" and "13".
// The exchange keeps the volume; the window stays open across presses until it is closed.
//
// Made by the window factory for one press of the volume key and shown modally. User-interface
// thread.
#pragma once

#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace rudavi {

class ConsoleHost;

class TVolume : public QDialog {
    Q_OBJECT
public:
    using Texts = std::function<QString(int number, LangSection section)>;

    TVolume(ConsoleHost& host, Texts texts, QWidget* parent = nullptr);
    ~TVolume() override;

    // Showing: the captions.
    void FormShow();
    // Dials the feature code `code` at once; the window stays open.
    void SendVolumeCode(const char* code);

    QLabel* Label1;
    QLabel* Label2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton10;
    QToolButton* SpeedButton9;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ConsoleHost& host_;
    Texts texts_;
};

} // namespace rudavi
