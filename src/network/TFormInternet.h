// TFormInternet: the remote-link window - this station's identification on the link, the peer's host
// and port, and the button that connects or disconnects. The port is the one of this station's role
// (a server station's or a client station's key of the settings); the role itself is only shown. A
// hidden help button, shown by a key sequence of the settings, sends the host box's text to the peer as
// a help request. Always on top, not modal, deleted when it closes; the link it sets up outlives it.
// User-interface thread.
#pragma once

#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rudavi {

class LinkNotices;
class RemoteLinkSocket;

class TFormInternet : public QDialog {
    Q_OBJECT
public:
    using Texts = std::function<QString(int number, LangSection section)>;
    // `settingsFile`: "ini/rudavi.ini". `serverStation`: this PC is the server station. `notices`
    // shows what keeps the window from connecting.
    TFormInternet(RemoteLinkSocket& link, QString settingsFile, bool serverStation, Texts texts,
                  LinkNotices& notices, QWidget* parent = nullptr);
    ~TFormInternet() override;

    // The button's caption for the link's state, and the fields editable only while it is down.
    void SetRemoteLinkControls(bool editable);
    // The fields from the settings; the role's port.
    void FormCreate();
    // The captions.
    void FormShow();
    // Connect (the settings written) or disconnect; the window closes either way, except when there is
    // no server to connect to: a box says that its name is missing and the window stays.
    void Button1Click();
    void Button2Click();
    // The help request: the host box's text to the peer (at most one frame's payload).
    void Button3Click();
    // Only digits stay in the port, the caret where it was.
    void PortaChange();
    // Every key typed in the window: the help sequence shows the help button.
    void FormKeyPress(const QString& key);

    QGroupBox* GroupBox4;
    QLabel* LabelID;
    QLineEdit* EditID;
    QLabel* LabelHost;
    QLineEdit* Host;
    QLabel* LabelPorta;
    QLineEdit* Porta;
    QRadioButton* Client;
    QRadioButton* Server;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    RemoteLinkSocket& link_;
    QString settingsFile_;
    bool serverStation_;
    Texts texts_;
    LinkNotices& notices_;
    // The keys typed since the window opened or since the last "A".
    QString keys_;
    QString helpSequence_;
};

} // namespace rudavi
