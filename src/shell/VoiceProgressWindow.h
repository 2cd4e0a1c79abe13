// VoiceProgressWindow: what both voice-message progress windows (TRecebeMensagens, TEnviaMensagens) are
// built on: a busy bar that moves while the messages are on their way (hidden until then), the status
// text under it, what the window shows below the text (the sending's gauges), and the Ok and Cancel
// buttons, Ok disabled until the transfer ends; the buttons run the window's handlers, and each showing
// that is not the window's restoring from the task bar runs its FormShow. User-interface thread.
#pragma once

#include <QDialog>
#include <QString>

#include <initializer_list>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rudavi {

class VoiceProgressWindow : public QDialog {
    Q_OBJECT
public:
    virtual void FormShow() = 0;
    virtual void Button1Click() = 0;
    virtual void Button2Click() = 0;

    QLabel* Label1() const { return label1_; }
    QProgressBar* Animate1() const { return animate1_; }
    QPushButton* Button1() const { return button1_; }
    QPushButton* Button2() const { return button2_; }

protected:
    // The window named `name`, at least `minimumWidth` wide.
    VoiceProgressWindow(QWidget* parent, const QString& name, int minimumWidth);
    // Lays `widgets` out under the status text.
    void PlaceBelowText(std::initializer_list<QWidget*> widgets);
    // The status text says how the transfer ended; the window grows, when it must, to show it whole.
    void ShowEnd(const QString& text);
    void showEvent(QShowEvent* event) override;

    QLabel* label1_;
    QProgressBar* animate1_;
    QPushButton* button1_;
    QPushButton* button2_;
};

} // namespace rudavi
