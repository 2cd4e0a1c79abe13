// TComunicServer: the waiting window of a client station - a borderless box centred on the desktop,
// one line saying the station waits for its server and a cancel button. It is made with the main window
// and kept for the run; it is shown without blocking (ServerWaitWindow). User-interface thread.
#pragma once

#include "network/ServerWaitWindow.h"
#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace rudavi {

class TComunicServer : public QDialog, public ServerWaitWindow {
    Q_OBJECT
public:
    using Texts = std::function<QString(int number, LangSection section)>;
    explicit TComunicServer(Texts texts, QWidget* parent = nullptr);
    ~TComunicServer() override;

    // Showing: the texts, then the place in the middle of the screen.
    void FormShow();
    // The button gives up waiting: the window closes with Cancel.
    void Button1Click();

    // ---- ServerWaitWindow
    void ShowWaiting() override;
    void CloseWaiting() override;
    bool Waiting() const override { return isVisible(); }

    QLabel* Label1;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Texts texts_;
};

} // namespace rudavi
