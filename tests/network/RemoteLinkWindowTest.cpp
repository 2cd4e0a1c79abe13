// The remote link and its window, offscreen, over real loopback connections: the port kept to digits,
// the help key sequence of the settings, the port key of the station's role, a refused connection, the
// window of a link that is up, and the help request's frame.
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkTestSupport.h"
#include "network/RemoteLinkSocket.h"
#include "network/StationTableSupport.h"
#include "network/TFormInternet.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/TIniFile.h"
#include "support/GrabbedBoxes.h"
#include "support/Wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

class RecordingRemoteHost : public RemoteLinkHost {
public:
    bool IsServerStation() const override { return server; }
    void RemoteLinkConnected() override { log.push_back("connected"); }
    void RemoteLinkDisconnected() override { log.push_back("disconnected"); }
    void RemoteLinkFailed() override { log.push_back("failed"); }
    bool server = false;
    EventLog log;
};

// Keys typed one by one into `widget`, as the keyboard would send them.
void Type(QWidget* widget, const QString& keys) {
    for (const QChar key : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(key));
        QApplication::sendEvent(widget, &release);
    }
}

struct RemoteLink : ::testing::Test {
    RemoteLink() : net(network, flags, network), link(net, host) {
        settingsFile = folder.filePath("rudavi.ini");
        network.link->TakeOwnAddress(4);
    }
    // The window as the main window makes it; it deletes itself when it closes.
    TFormInternet* Open() {
        auto* window = new TFormInternet(
            link, settingsFile, host.server,
            [this](int number, LangSection section) { return lang.GetLangText(number, section); }, notices);
        window->show();
        return window;
    }
    void Grab(TFormInternet* window, const char* name) {
        const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
        if (!dir.isEmpty()) window->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
    }
    QString Setting(const char* key) { return TIniFile(settingsFile).ReadString("CFG", key, "(none)"); }
    // A peer listening on loopback, and the link connected to it.
    QTcpSocket* ConnectToPeer() {
        EXPECT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
        link.Open("127.0.0.1", peer.serverPort());
        EXPECT_TRUE(WaitUntil([&] { return link.Connected() && peer.hasPendingConnections(); }));
        return peer.nextPendingConnection();
    }

    QTemporaryDir folder;
    QString settingsFile;
    LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    FakeNetworkHost network;
    TransferFlags flags;
    ConsoleNetworkService net;
    RecordingRemoteHost host;
    RemoteLinkSocket link;
    QTcpServer peer;
    RecordingNotices notices;
};

TEST_F(RemoteLink, ThePortKeepsItsDigitsWithTheCaretAfterTheLast) {
    TFormInternet* window = Open();
    window->Porta->clear();
    window->Porta->setFocus();
    Type(window->Porta, "x1y2");
    EXPECT_EQ(window->Porta->text(), "12");
    EXPECT_EQ(window->Porta->cursorPosition(), 2);
    // Typed in the middle: the caret stays where the digit went.
    window->Porta->setCursorPosition(1);
    Type(window->Porta, "a3");
    EXPECT_EQ(window->Porta->text(), "132");
    EXPECT_EQ(window->Porta->cursorPosition(), 2);
    Type(window->Porta, "456");
    EXPECT_EQ(window->Porta->text().size(), 4) << "four digits at most";
    window->close();
    RunQueuedCalls();
}

TEST_F(RemoteLink, TheHelpButtonComesWithTheSequenceOfTheSettings) {
    struct Case {
        const char* name;
        const char* setting; // null: none written
        const char* typed;
        bool shown;
    };
    const Case cases[] = {
        {"the built-in sequence from the opening", nullptr, "MEND-US", true},
        {"a wrong key, then A starts again", nullptr,
         "MENX"
         "A"
         "MEND-US",
         true},
        {"a wrong key without an A", nullptr, "MENXMEND-US", false},
        {"the built-in sequence no longer works once changed", "XYZ-9", "MEND-US", false},
        {"the changed sequence", "XYZ-9", "XYZ-9", true},
        {"the changed sequence after a wrong start and an A", "XYZ-9",
         "XYQA"
         "XYZ-9",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsFile);
        if (c.setting) TIniFile(settingsFile).WriteString("CFG", "SeqAjuda", c.setting);
        TFormInternet* window = Open();
        EXPECT_FALSE(window->Button3->isVisibleTo(window));
        window->EditID->setFocus();
        Type(window->EditID, c.typed);
        EXPECT_EQ(window->Button3->isVisibleTo(window), c.shown);
        window->close();
        RunQueuedCalls(); // the window's deferred delete
    }
}

TEST_F(RemoteLink, ThePortIsTheOneOfTheStationsRole) {
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "server station" : "client station");
        QFile::remove(settingsFile);
        host.server = server;
        TIniFile(settingsFile).WriteString("CFG", "PortaInternetServidor", "6600");
        TIniFile(settingsFile).WriteString("CFG", "PortaInternetCliente", "6601");
        TFormInternet* window = Open();
        EXPECT_EQ(window->Porta->text(), server ? "6600" : "6601");
        EXPECT_EQ(window->Server->isChecked(), server);
        EXPECT_EQ(window->Client->isChecked(), !server);
        EXPECT_FALSE(window->Server->isEnabled());
        EXPECT_FALSE(window->Client->isEnabled());
        EXPECT_EQ(window->Host->text(), "") << "no built-in host";
        EXPECT_EQ(window->Button1->text(), "&Conectar");
        window->EditID->setText("Loja 3");
        window->Host->setText("127.0.0.1");
        window->Porta->setText("1");
        QPointer<TFormInternet> alive(window);
        window->Button1Click();
        EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); })) << "the window closes";
        EXPECT_EQ(Setting("IDInternet"), "Loja 3");
        EXPECT_EQ(Setting("HostInternet"), "127.0.0.1");
        EXPECT_EQ(Setting("PortaInternetServidor"), server ? "1" : "6600");
        EXPECT_EQ(Setting("PortaInternetCliente"), server ? "6601" : "1");
        link.Close();
        RunQueuedCalls();
    }
}

TEST_F(RemoteLink, ARefusedConnectionEndsInTheFailureNotice) {
    // A port nobody listens on: the listener is closed before the link tries it.
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
    const quint16 port = peer.serverPort();
    peer.close();
    link.Open("127.0.0.1", port);
    EXPECT_TRUE(WaitUntil([&] { return !host.log.empty(); }));
    EXPECT_EQ(host.log, EventLog{"failed"});
    EXPECT_FALSE(link.Active());
    EXPECT_FALSE(net.IsRemoteLinkConnected());
    RunQueuedCalls();
}

// "Conectar" with "Servidor:" empty: no server to try, so nothing is tried; a box says that the name is
// missing and where to write it, and the window stays open with the field to fill in.
TEST_F(RemoteLink, ConnectingWithoutAServerSaysItsNameIsMissing) {
    TFormInternet* window = Open();
    window->Host->setText(QStringLiteral("  "));
    QPointer<TFormInternet> alive(window);
    window->Button1->click();
    RunQueuedCalls();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(link.Active());
    EXPECT_TRUE(host.log.empty());
    ASSERT_EQ(notices.errors.size(), 1);
    EXPECT_EQ(notices.errors[0], lang.GetLangText(54, LangSection::Net));
    EXPECT_TRUE(notices.errors[0].contains("Servidor:"));
    BoxGrabber("RemoteLink")
        .Grab(ScriptedPrompts::Box{ScriptedPrompts::Kind::Error, notices.errors[0],
                                   lang.GetLangText(58, LangSection::GMss)},
              "no server");
    EXPECT_EQ(window->Button1->text(), "&Conectar");
    window->close();
    RunQueuedCalls();
}

TEST_F(RemoteLink, TheWindowOfALinkThatIsUpDisconnectsIt) {
    QTcpSocket* remote = ConnectToPeer();
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(host.log, EventLog{"connected"});
    EXPECT_TRUE(net.IsRemoteLinkConnected());
    TFormInternet* window = Open();
    EXPECT_EQ(window->Button1->text(), "&Desconectar");
    for (QWidget* field : {(QWidget*)window->EditID, (QWidget*)window->Host, (QWidget*)window->Porta})
        EXPECT_FALSE(field->isEnabled());
    Grab(window, "forminternet-up.png");
    // The help sequence typed on the button enables the host box and shows the help button.
    window->Button1->setFocus();
    Type(window->Button1, "MEND-US");
    EXPECT_TRUE(window->Button3->isVisibleTo(window));
    EXPECT_TRUE(window->Host->isEnabled());
    Grab(window, "forminternet-help.png");

    // The help request: the host box's text as a frame of type 5, cut to one frame's payload.
    window->Host->setText("CMD ajuda");
    window->Button3Click();
    const QByteArray frame = NetFrameBytes(4, 5, "CMD ajuda");
    QByteArray got;
    EXPECT_TRUE(WaitUntil([&] { return (got += remote->readAll()).size() >= frame.size(); }));
    EXPECT_EQ(got.toHex(' '), frame.toHex(' '));
    window->Host->setText(QString(300, u'x'));
    window->Button3Click();
    got.clear();
    EXPECT_TRUE(WaitUntil([&] { return (got += remote->readAll()).size() >= 255 + 5; }));
    EXPECT_EQ(got.toHex(' '), NetFrameBytes(4, 5, QByteArray(255, 'x')).toHex(' '));

    QPointer<TFormInternet> alive(window);
    window->Button1Click();
    EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); }));
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(host.log, (EventLog{"connected", "disconnected"}));
    EXPECT_FALSE(net.IsRemoteLinkConnected());
    RunQueuedCalls();
}

TEST_F(RemoteLink, TheEmptyWindowAndItsCaptions) {
    TFormInternet* window = Open();
    EXPECT_EQ(window->windowTitle(), "Ligação remota");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window->Client->text(), "Cliente");
    EXPECT_EQ(window->Server->text(), "Servidor");
    EXPECT_EQ(window->LabelID->text(), "Identificação:");
    EXPECT_EQ(window->EditID->text(), "Rudavi");
    EXPECT_EQ(window->EditID->maxLength(), 10);
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->isVisibleTo(window)) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
        }
    }
    Grab(window, "forminternet-empty.png");
    // Sending help on a link that is not up is dropped.
    window->Button3Click();
    window->Button2Click();
    RunQueuedCalls();
}

} // namespace
} // namespace rudavi::test
