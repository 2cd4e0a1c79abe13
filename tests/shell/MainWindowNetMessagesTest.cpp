// The console network's messages in the main window, over real loopback connections: a client
// station's welcome puts it on line as its extension or, refused, ends communication with the box; the
// remote-link window from its menu item, the link's notices and image, and a command text from the peer.
#include "ClientStationFixture.h"

#include "config/PabxConfig.h"
#include "link/ConsoleNetwork.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "network/RemoteLinkSocket.h"
#include "network/TFormInternet.h"
#include "settings/LangSection.h"
#include "settings/TIniFile.h"
#include "shell/MainWindowNetMessages.h"
#include "shell/TRingForm.h"
#include "support/Wait.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace rudavi::test {
namespace {

using MainWindowNetMessagesTest = ClientStationFixture;

TEST_F(MainWindowNetMessagesTest, AnAcceptedWelcomePutsTheClientOnLineAsItsExtension) {
    TMainForm& form = StartClient();
    auto peer = OpenAndAccept(form);
    const uint8_t slot = form.Config().FindExtensionSlot("201");
    ASSERT_NE(slot, 255);
    peer->write(NetFrameBytes(1, 3, QByteArray(1, char(slot)) + "201"));
    peer->flush();
    ASSERT_TRUE(WaitUntil(
        [&] { return form.LinkControl().Link() && form.LinkControl().Link()->OwnAddress() == slot; }));
    EXPECT_EQ(form.StatusPanelText(1), "R. 201");
    EXPECT_EQ(form.Settings().Id, "201");
    EXPECT_EQ(TIniFile(Path("ini/rudavi.ini")).ReadString("CFG", "id", ""), "201");
    // Command 10 travels to the server as this station, then the state tables are asked for.
    const QByteArray hello = NetFrameBytes(slot, 2, "\x0a");
    const QByteArray refresh = NetFrameBytes(slot, 9, "");
    QByteArray got;
    EXPECT_TRUE(WaitUntil([&] {
        got += peer->readAll();
        return got.contains(hello) && got.contains(refresh);
    }));
    EXPECT_LT(got.indexOf(hello), got.lastIndexOf(refresh));
}

// The server station stores the calls; what it relays of them to a console is not the console's to keep.
TEST_F(MainWindowNetMessagesTest, ACallRecordRelayedToAClientIsNeitherHeldNorLogged) {
    TMainForm& form = StartClient();
    auto peer = OpenAndAccept(form);
    const uint8_t slot = form.Config().FindExtensionSlot("201");
    peer->write(NetFrameBytes(1, 3, QByteArray(1, char(slot)) + "201"));
    for (char minute = 1; minute <= 3; ++minute) {
        QByteArray record(23, '\0');
        const char head[] = {0x00, 0x01, 0x03, char(0xFF), 5, 3, 9, 14, minute, 0, 2, 9, 0};
        std::copy(std::begin(head), std::end(head), record.begin());
        peer->write(NetFrameBytes(255, 2, char(27) + record));
    }
    // A text message after them: once it is written, the records have been dispatched.
    peer->write(NetFrameBytes(255, 2, char(39) + QByteArray("fim")));
    peer->flush();
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(Path("mensagem.txt")); }));
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes().empty());
    EXPECT_FALSE(QFile::exists(Path("bilhetes.pend")));
    form.close();
    EXPECT_FALSE(QFile::exists(Path("bilhetes.pend")));
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
}

TEST_F(MainWindowNetMessagesTest, ARefusedWelcomeEndsCommunicationWithTheBox) {
    TMainForm& form = StartClient();
    auto peer = OpenAndAccept(form);
    peer->write(NetFrameBytes(1, 3, "\xff"));
    peer->flush();
    ASSERT_TRUE(WaitUntil([&] { return form.LinkControl().Link() == nullptr; }));
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(prompts_.boxes[0].text, Text(21, LangSection::GMss));
}

TEST_F(MainWindowNetMessagesTest, TheRemoteLinkFromItsWindowWithItsNoticesAndTheCommandText) {
    // The window's port holds four digits.
    QTcpServer remote;
    for (quint16 port = 7000; port < 9999 && !remote.isListening(); ++port)
        remote.listen(QHostAddress::LocalHost, port);
    ASSERT_TRUE(remote.isListening());
    SetUpStation("[CFG]\nPabx=130\nrede=1\nServer=1\nPortaInternetServidor=" +
                 QByteArray::number(remote.serverPort()) + "\nHostInternet=127.0.0.1\n");
    TMainForm& form = Start();
    QAction* item = form.MenuItem("internet1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    TFormInternet* window = form.NetworkPart().NetMessages().FormInternet();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Porta->text(), QString::number(remote.serverPort()));
    window->Button1Click();
    ASSERT_TRUE(WaitUntil([&] {
        return remote.hasPendingConnections() &&
               form.NetworkPart().NetMessages().ClientInternet().Connected();
    }));
    std::unique_ptr<QTcpSocket> peer(remote.nextPendingConnection());
    EXPECT_TRUE(form.NetworkPart().Network().IsRemoteLinkConnected());
    const auto* image = form.findChild<QLabel*>("ImageInternet");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->property("icon").toInt(), 45);
    EXPECT_EQ(form.RingForm()->Label1->text(), Text(55, LangSection::GMss));

    // The peer's command text reaches the window's host box while the window is open, and nothing
    // when it is not.
    EXPECT_TRUE(WaitUntil([&] { return form.NetworkPart().NetMessages().FormInternet() == nullptr; }));
    peer->write(NetFrameBytes(9, 5, "CMD fechado"));
    peer->flush();
    RunEventLoopFor(50);
    form.NetworkPart().internet1Click();
    window = form.NetworkPart().NetMessages().FormInternet();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Button1->text(), Text(7, LangSection::Net));
    peer->write(NetFrameBytes(9, 5, "CMD ajuda"));
    peer->flush();
    EXPECT_TRUE(WaitUntil([&] { return window->Host->text() == "CMD ajuda"; }));

    // The peer goes: the notice says so and the image goes.
    peer->disconnectFromHost();
    EXPECT_TRUE(WaitUntil([&] { return !form.NetworkPart().Network().IsRemoteLinkConnected(); }));
    EXPECT_EQ(form.RingForm()->Label1->text(), Text(56, LangSection::GMss));
    EXPECT_EQ(image->property("icon").toInt(), -1);
    window->close();
    RunQueuedCalls();
}

} // namespace
} // namespace rudavi::test
