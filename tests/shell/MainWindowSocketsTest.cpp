// The main window's console-network sockets over real loopback connections: a client station's
// connection to its server station, its loss and the user's close; the billing-client service fed by the
// main window; the consoles' server socket without an extension number; the network dropped when the
// exchange is not on line.
#include "ClientStationFixture.h"

#include "link/NetMessageTypes.h"
#include "link/PabxLink.h"
#include "network/NetworkDatabase.h"
#include "network/TComunicServer.h"
#include "settings/LangSection.h"
#include "settings/TIniFile.h"
#include "shell/MainWindowSockets.h"
#include "support/FakeTrayIcon.h"
#include "support/LinkStates.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace rudavi::test {
namespace {

// A port nobody listens on (taken and given back at once).
quint16 FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

using MainWindowSocketsTest = ClientStationFixture;

// The main window as the user sees it, for a person to look at, when RUDAVI_GRAB_DIR names a folder.
void GrabIfAsked(TMainForm& form, const QString& name) {
    const QString grabDir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
    if (grabDir.isEmpty()) return;
    form.resize(1280, 600);
    form.show();
    QApplication::processEvents();
    form.grab().save(grabDir + u'/' + name + QStringLiteral(".png"));
}

TEST_F(MainWindowSocketsTest, AClientStationConnectsToItsServerAndALossStartsTheReconnection) {
    TMainForm& form = StartClient();
    auto peer = OpenAndAccept(form);
    ASSERT_NE(form.LinkControl().Link(), nullptr);
    EXPECT_EQ(form.LinkControl().Link()->OwnAddress(), kClientStationAddress);
    EXPECT_FALSE(form.NetworkPart().TimerClienteRede.isActive());

    // The server station goes: the link closes, no box, and the tries start.
    peer->abort();
    ASSERT_TRUE(WaitUntil([&] { return form.LinkControl().Link() == nullptr; }));
    EXPECT_TRUE(form.NetworkPart().TimerClienteRede.isActive());
    EXPECT_EQ(form.NetworkPart().Sockets().Client().RetryCount, 0);
    RunQueuedCalls();
    EXPECT_TRUE(prompts_.boxes.empty());

    // A try reaches the server again: the link is made anew, on line, and the tries end.
    form.NetworkPart().Sockets().RetryTimer().OnTimer();
    ASSERT_TRUE(WaitUntil([&] { return server_.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> again(server_.nextPendingConnection());
    ASSERT_TRUE(
        WaitUntil([&] { return form.LinkControl().Link() && form.LinkControl().Link()->OnLine() == 1; }));
    EXPECT_FALSE(form.NetworkPart().TimerClienteRede.isActive());
    EXPECT_EQ(form.LinkControl().Link()->OwnAddress(), kClientStationAddress);
}

TEST_F(MainWindowSocketsTest, ClosingByTheUserTellsTheServerAndStartsNoTries) {
    TMainForm& form = StartClient();
    auto peer = OpenAndAccept(form);
    form.LinkControl().Fecha1Click();
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    // The server is told that the station leaves: a frame of type 1, then the connection goes.
    QByteArray got;
    ASSERT_TRUE(WaitUntil([&] {
        got += peer->readAll();
        return peer->state() == QAbstractSocket::UnconnectedState && !got.isEmpty();
    }));
    // 5A, the sender (this client station), type 1, no payload, A5.
    EXPECT_EQ(got.toHex(' ').toStdString(), "5a fc 01 00 a5");
    RunQueuedCalls();
    EXPECT_FALSE(form.NetworkPart().TimerClienteRede.isActive());
    EXPECT_TRUE(form.NetworkPart().Sockets().Client().ClosedByUser());
    EXPECT_TRUE(prompts_.boxes.empty());
}

// The tries run from the opening on, as after a loss; the failure of the user's own opening still gets
// its box at once.
TEST_F(MainWindowSocketsTest, AFailedOpeningOfTheUsersShowsTheBoxClosesTheLinkAndGoesOnTrying) {
    SetUpStation("[CFG]\nPabx=130\nrede=1\nServer=0\nHost=127.0.0.1\nPort=" + QByteArray::number(FreePort()) +
                 "\n");
    TMainForm& form = Start();
    form.LinkControl().AbreComunicacao1Click();
    ASSERT_TRUE(WaitUntil([&] { return form.LinkControl().Link() == nullptr; }));
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(prompts_.boxes[0].text, Text(2, LangSection::Net) + " 127.0.0.1");
    EXPECT_TRUE(form.NetworkPart().TimerClienteRede.isActive());
    // The user's close ends the tries.
    form.LinkControl().Fecha1Click();
    EXPECT_FALSE(form.NetworkPart().TimerClienteRede.isActive());
}

// Opening on a client station closes the network database (the station table may hold it alone) and
// arms the tries; closing closes the database again.
TEST_F(MainWindowSocketsTest, AClientsOpeningAndClosingCloseTheNetworkDatabase) {
    TMainForm& form = StartClient();
    ASSERT_TRUE(form.NetworkPart().NetDatabase().OpenNetworkDatabase(false));
    ASSERT_TRUE(form.NetworkPart().DBNet().Connected());
    form.LinkControl().AbreComunicacao1Click();
    EXPECT_FALSE(form.NetworkPart().DBNet().Connected());
    EXPECT_TRUE(form.NetworkPart().TimerClienteRede.isActive());
    ASSERT_TRUE(WaitUntil([&] { return server_.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(server_.nextPendingConnection());
    ASSERT_TRUE(
        WaitUntil([&] { return form.LinkControl().Link() && form.LinkControl().Link()->OnLine() == 1; }));
    EXPECT_FALSE(form.NetworkPart().TimerClienteRede.isActive());

    ASSERT_TRUE(form.NetworkPart().NetDatabase().OpenNetworkDatabase(false));
    form.LinkControl().Fecha1Click();
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_FALSE(form.NetworkPart().DBNet().Connected());
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(MainWindowSocketsTest, TariffProgramsGetTheGreetingOfTheSettingsAndEveryCallRecordLine) {
    TMainForm& form = StartClient("tarifador=1\nHostsTarifador=127.0.0.1\nSaudacaoTarifador=X\\r\\n\n");
    auto peer = OpenAndAccept(form);
    Identified(*form.LinkControl().Link());
    const quint16 port = FreePort();
    form.NetworkPart().Sockets().OpenBillingServer(port);
    ASSERT_TRUE(form.NetworkPart().Sockets().BillingServerActive());
    EXPECT_EQ(form.NetworkPart().Sockets().BillingServerPort(), port);

    QTcpSocket program;
    program.connectToHost(QHostAddress::LocalHost, port);
    QByteArray got;
    ASSERT_TRUE(WaitUntil([&] {
        got += program.readAll();
        return got.size() >= 3;
    }));
    EXPECT_EQ(got.toHex(' ').toStdString(), "58 0d 0a");
    EXPECT_TRUE(form.NetworkPart().Sockets().BillingServerHasConnections());

    // The capture's lines reach the program unchanged, through the object the main window handed it.
    BillingClients& clients = form.NetworkPart().Sockets().Billing();
    clients.BroadcastToBillingClients("0012 line\r\n");
    got.clear();
    ASSERT_TRUE(WaitUntil([&] {
        got += program.readAll();
        return got.size() >= 11;
    }));
    EXPECT_EQ(got, "0012 line\r\n");

    // Communication closes: so does the service.
    form.LinkControl().Fecha1Click();
    EXPECT_FALSE(form.NetworkPart().Sockets().BillingServerActive());
}

TEST_F(MainWindowSocketsTest, TheConsoleServerWithoutAnExtensionNumberClosesTheLinkWithTheBox) {
    SetUpStation("[CFG]\nPabx=130\nrede=1\nServer=1\nid=\n");
    TMainForm& form = Start();
    form.NetworkPart().Sockets().OpenConsoleServer(FreePort());
    EXPECT_TRUE(form.NetworkPart().Sockets().ConsoleServerActive());
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(prompts_.boxes[0].text, Text(21, LangSection::GMss));
    // The empty number is written back, as the field showed it.
    EXPECT_TRUE(TIniFile(Path("ini/rudavi.ini")).ValueExists("CFG", "id"));
}

TEST_F(MainWindowSocketsTest, TheWaitForTheServerIsMadeWithTheWindowAndSpeaksItsLanguage) {
    TMainForm& form = StartClient();
    ServerWaitWindow& wait = form.NetworkPart().ServerWait();
    EXPECT_FALSE(wait.Waiting());
    wait.ShowWaiting();
    auto* window = dynamic_cast<TComunicServer*>(&wait);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Label1->text(), Text(44, LangSection::GMss));
    EXPECT_EQ(window->parentWidget(), &form);
    wait.CloseWaiting();
    EXPECT_FALSE(wait.Waiting());
}

TEST_F(MainWindowSocketsTest, TheNetworkIsDroppedWhenTheExchangeIsNotOnLine) {
    SetUpStation("[CFG]\nPabx=130\nrede=1\nServer=1\ntarifador=1\n");
    TMainForm& form = Start();
    form.NetworkPart().Sockets().OpenConsoleServer(FreePort());
    form.NetworkPart().Sockets().OpenBillingServer(FreePort());
    ASSERT_TRUE(form.NetworkPart().Sockets().ConsoleServerActive());
    ASSERT_TRUE(form.NetworkPart().Sockets().BillingServerActive());
    for (const char* item : {"TodosRamais1", "Agenda1", "faciliades1", "bilhetagem1", "Jan1", "Gancho1"})
        form.MenuItem(item)->setProperty("linkEnabled", true);
    form.Panel2()->setVisible(true);

    form.NetworkPart().DropNetworkOnLinkLoss();
    EXPECT_FALSE(form.NetworkPart().Sockets().ConsoleServerActive());
    EXPECT_FALSE(form.NetworkPart().Sockets().BillingServerActive());
    for (const char* item :
         {"TodosodTroncos1", "TodosRamais1", "TodosGrupos1", "TodosFeixes1", "RamaisporGrupo1",
          "TroncosporFeixe1", "Placas1", "FiladoAtendedor1", "JanelasPadroes1", "Funes1", "Agenda1",
          "faciliades1", "bilhetagem1", "Jan1", "Gancho1", "RestauraTela1"})
        EXPECT_FALSE(form.MenuItem(item)->property("linkEnabled").toBool()) << item;
    EXPECT_FALSE(form.Panel2()->isVisible());
}

// The server station goes for good: while the station tries again the status bar and the tray say
// that the server is out of reach and which try comes; after the last one a box says that it gave up.
TEST_F(MainWindowSocketsTest, AClientThatLostItsServerSaysSoWhileItTriesAndWhenItGivesUp) {
    TMainForm& form = StartClient();
    auto tray = std::make_unique<FakeTrayIcon>();
    FakeTrayIcon& icon = *tray;
    form.TrayPart().SetTrayIcon(std::move(tray));
    auto peer = OpenAndAccept(form);
    EXPECT_EQ(form.StatusPanelText(2), Text(0, LangSection::Net));
    server_.close();
    peer->abort();
    ASSERT_TRUE(WaitUntil([&] { return form.LinkControl().Link() == nullptr; }));
    const auto retrying = [&](int next) { return Text(96, LangSection::GMss).arg(next).arg(21); };
    EXPECT_EQ(form.StatusPanelText(2), retrying(1));
    EXPECT_EQ(icon.Hint(), "Rudavi - " + retrying(1));
    // The whole text shows: the panel is as wide as it needs.
    QLabel* panel = form.findChild<QLabel*>("StatusPanel2");
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(retrying(21)));
    GrabIfAsked(form, QStringLiteral("main-window-server-out-of-reach"));

    for (int attempt = 1; attempt <= 21; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(form.NetworkPart().TimerClienteRede.isActive());
        form.NetworkPart().Sockets().RetryTimer().OnTimer();
        ASSERT_TRUE(WaitUntil([&] { return !form.NetworkPart().Sockets().Client().Active(); }));
        if (attempt < 21) {
            EXPECT_EQ(form.StatusPanelText(2), retrying(attempt + 1));
            RunQueuedCalls();
            EXPECT_TRUE(prompts_.boxes.empty());
        }
    }
    EXPECT_FALSE(form.NetworkPart().TimerClienteRede.isActive());
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(prompts_.boxes[0].text, Text(97, LangSection::GMss).arg("127.0.0.1", "21"));
    EXPECT_EQ(form.StatusPanelText(2), Text(2, LangSection::Net));
    EXPECT_EQ(icon.Hint(), "Rudavi - " + Text(2, LangSection::Net));
}

// A port another program holds: the service that cannot start says so in a box, with the port and the
// reason in the program's words, and in the status bar.
TEST_F(MainWindowSocketsTest, AServiceWhosePortIsTakenSaysSoInABoxAndTheStatusBar) {
    struct Case {
        const char* name;
        int message;
        int service;
        std::function<void(TMainForm&, int)> open;
        std::function<bool(TMainForm&)> active;
    };
    const Case cases[] = {
        {"console network", 90, 37,
         [](TMainForm& f, int port) { f.NetworkPart().Sockets().OpenConsoleServer(port); },
         [](TMainForm& f) { return f.NetworkPart().Sockets().ConsoleServerActive(); }},
        {"tariff service", 91, 38,
         [](TMainForm& f, int port) { f.NetworkPart().Sockets().OpenBillingServer(port); },
         [](TMainForm& f) { return f.NetworkPart().Sockets().BillingServerActive(); }},
    };
    SetUpStation("[CFG]\nPabx=130\nrede=1\nServer=1\ntarifador=1\nid=9\n");
    TMainForm& form = Start();
    auto tray = std::make_unique<FakeTrayIcon>();
    FakeTrayIcon& icon = *tray;
    form.TrayPart().SetTrayIcon(std::move(tray));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpServer other; // the program that holds the port
        ASSERT_TRUE(other.listen(QHostAddress::Any));
        const QString port = QString::number(other.serverPort());
        prompts_.boxes.clear();
        c.open(form, other.serverPort());
        EXPECT_FALSE(c.active(form));
        ASSERT_TRUE(RunQueuedCalls());
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(prompts_.boxes[0].text,
                  Text(c.message, LangSection::GMss).arg(port, Text(92, LangSection::GMss)));
        const QString state = Text(95, LangSection::GMss).arg(Text(c.service, LangSection::IniCfg), port);
        EXPECT_EQ(form.StatusPanelText(2), state);
        EXPECT_EQ(icon.Hint(), "Rudavi - " + state);
    }
}

// The server station has no row for this PC: it takes the connection and closes it before any welcome.
// The client station says so in a box at the user's opening and in the status bar while it tries, each
// refusal counted as a try.
TEST_F(MainWindowSocketsTest, AClientStationTheServerRefusesSaysToCheckTheStationTable) {
    TMainForm& form = StartClient();
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* peer = server_.nextPendingConnection()) {
            peer->abort();
            peer->deleteLater();
        }
    });
    const auto refused = [&](int next) { return Text(40, LangSection::Net).arg(next).arg(21); };
    form.LinkControl().AbreComunicacao1Click();
    // The server took the connection and closed it before any welcome.
    ASSERT_TRUE(WaitUntil([&] { return form.StatusPanelText(2) == refused(1); }));
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_TRUE(form.NetworkPart().TimerClienteRede.isActive());
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(prompts_.boxes[0].text, Text(41, LangSection::Net).arg("127.0.0.1"));
    form.NetworkPart().Sockets().RetryTimer().OnTimer();
    ASSERT_TRUE(WaitUntil([&] { return form.StatusPanelText(2) == refused(2); }));
    EXPECT_EQ(form.NetworkPart().Sockets().Client().RetryCount, 1);
    QLabel* panel = form.findChild<QLabel*>("StatusPanel2");
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(refused(21)));
    GrabIfAsked(form, QStringLiteral("main-window-station-refused"));
    form.LinkControl().Fecha1Click();
}

// The server station's line to the exchange fails while the console works: the server says so before it
// closes its communication, and the client station says it in the status bar and the tray at every try
// that finds the server closed, not only that the server is out of reach; after the last try a box names
// the cause.
TEST_F(MainWindowSocketsTest, AClientStationWhoseServerLostTheExchangeSaysSoAtEveryTry) {
    TMainForm& form = StartClient();
    auto tray = std::make_unique<FakeTrayIcon>();
    FakeTrayIcon& icon = *tray;
    form.TrayPart().SetTrayIcon(std::move(tray));
    auto peer = OpenAndAccept(form);
    peer->write(NetFrameBytes(1, kNetMsgBusy, "ntRecusaL"));
    peer->disconnectFromHost();
    ASSERT_TRUE(WaitUntil([&] { return form.LinkControl().Link() == nullptr; }));
    server_.close();
    const auto lineDown = [&](int next) { return Text(45, LangSection::Net).arg(next).arg(21); };
    EXPECT_EQ(form.StatusPanelText(2), lineDown(1));
    EXPECT_EQ(icon.Hint(), "Rudavi - " + lineDown(1));
    QLabel* panel = form.findChild<QLabel*>("StatusPanel2");
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(lineDown(21)));
    GrabIfAsked(form, QStringLiteral("main-window-server-line-down"));
    for (int attempt = 1; attempt <= 21; ++attempt) {
        SCOPED_TRACE(attempt);
        form.NetworkPart().Sockets().RetryTimer().OnTimer();
        ASSERT_TRUE(WaitUntil([&] { return !form.NetworkPart().Sockets().Client().Active(); }));
        if (attempt < 21) EXPECT_EQ(form.StatusPanelText(2), lineDown(attempt + 1));
    }
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, Text(48, LangSection::Net).arg("127.0.0.1"));
    EXPECT_EQ(form.StatusPanelText(2), Text(51, LangSection::Net));
}

// Refused at the user's own opening by a server whose line to the exchange is down, that holds as many
// connections as it may, or that is writing a console's configuration: the box says that reason at once,
// and the status bar while the tries go on.
TEST_F(MainWindowSocketsTest, AClientStationSaysWhyTheServerRefusedIt) {
    TMainForm& form = StartClient();
    QByteArray reason;
    QObject::connect(&server_, &QTcpServer::newConnection, [this, &reason] {
        while (QTcpSocket* peer = server_.nextPendingConnection()) {
            peer->write(NetFrameBytes(1, kNetMsgBusy, "ntRecusa" + reason));
            peer->disconnectFromHost();
            QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    const struct {
        QByteArray reason;
        int trying;
        int box;
    } cases[] = {{"L", 45, 48}, {"C", 46, 49}, {"G", 47, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        reason = c.reason;
        prompts_.boxes.clear();
        form.LinkControl().AbreComunicacao1Click();
        const QString trying = Text(c.trying, LangSection::Net).arg(1).arg(21);
        ASSERT_TRUE(WaitUntil([&] { return form.StatusPanelText(2) == trying; }));
        ASSERT_TRUE(RunQueuedCalls());
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(prompts_.boxes[0].text, Text(c.box, LangSection::Net).arg("127.0.0.1"));
        GrabIfAsked(form, QStringLiteral("main-window-refused-") + QString::fromLatin1(c.reason));
        form.LinkControl().Fecha1Click();
    }
}

// The server station refuses a PC its station table does not name: its operator sees it in the status
// bar, with the address, once per PC.
TEST_F(MainWindowSocketsTest, TheServerStationShowsAPcRefusedForWantOfItsRowOnce) {
    SetUpStation("[CFG]\nPabx=130\nrede=1\nServer=1\nid=9\n");
    TMainForm& form = Start();
    form.NetworkPart().Sockets().OpenConsoleServer(FreePort());
    ASSERT_TRUE(form.NetworkPart().Sockets().ConsoleServerActive());
    const quint16 port = form.NetworkPart().Sockets().Server().Port();
    const QString notice = Text(43, LangSection::Net).arg("127.0.0.1");
    {
        QTcpSocket console;
        console.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(WaitUntil([&] { return form.StatusPanelText(2) == notice; }));
        EXPECT_TRUE(WaitUntil([&] { return console.state() == QAbstractSocket::UnconnectedState; }));
    }
    // The same PC again: not said again.
    form.NetworkPart().ShowNetworkState(QString());
    const QString role = form.StatusPanelText(2);
    QTcpSocket again;
    again.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(WaitUntil([&] { return again.state() == QAbstractSocket::UnconnectedState; }));
    RunQueuedCalls();
    EXPECT_EQ(form.StatusPanelText(2), role);
    EXPECT_EQ(form.NetworkPart().Sockets().Server().Gate().Refusals(), 2);
}

} // namespace
} // namespace rudavi::test
