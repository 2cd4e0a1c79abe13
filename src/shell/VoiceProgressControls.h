// The controls both voice-message progress windows (TRecebeMensagens, TEnviaMensagens) are built on: a
// busy bar that moves while the messages are on their way (hidden until then), the status text under
// it, what the window shows below the text (the sending's gauges), and the Ok and Cancel buttons, Ok
// disabled until the transfer ends. Each window connects the buttons to its own handlers.
// User-interface thread.
#pragma once

#include <QString>

#include <initializer_list>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace rudavi {

struct VoiceProgressControls {
    QLabel* label1;
    QProgressBar* animate1;
    QPushButton* button1;
    QPushButton* button2;
};

// Makes the controls in `window` (named `name`, at least `minimumWidth` wide) and lays them out with
// `below` under the status text.
VoiceProgressControls BuildVoiceProgressControls(QDialog& window, const QString& name, int minimumWidth,
                                                 std::initializer_list<QWidget*> below = {});

} // namespace rudavi
