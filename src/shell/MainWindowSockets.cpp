/*
 * Runs the station's sockets for the main window. On a server station that means the listening
 * socket for client consoles and the billing-client service. On a client station it means the
 * socket to the server station, with its retry, refusal and give-up notices. Each socket is
 * reached anew through Station() at every call. A failure to listen shows an error box and a
 * network-state line, both built from language texts. The client's progress is noted in the
 * network log and shown as the network state, and ApplyBillingServerSettings decides from the
 * settings whether the billing service listens and on which port. QTimerInterval turns a QTimer's
 * timeout into a call of its OnTimer.
 */
#include "shell/MainWindowSockets.h"

#include "console/FacilityQueue.h"
#include "link/LinkNotices.h"
#include "link/LinkTexts.h"
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "link/PeerEventLog.h"
#include "link/ShellServices.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkStation.h"
#include "settings/LangSection.h"
#include "settings/ProgramName.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowConsole.h"
#include "shell/MainWindowState.h"

namespace rudavi {

QTimerInterval::QTimerInterval(QTimer& timer) : timer_(timer) {
    // OnTimer is checked at each tick, so a timeout before it is set does nothing.
    tick_ = QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (OnTimer) OnTimer();
    });
}

QTimerInterval::~QTimerInterval() {
    // The lambda captures this; without this disconnect, a later timeout of the still-existing
    // timer would call into a destroyed object.
    QObject::disconnect(tick_);
}

MainWindowSockets::MainWindowSockets(Parts parts)
    : parts_(std::move(parts)), retryTimer_(parts_.retryTimer) {}

MainWindowSockets::~MainWindowSockets() = default;

ConsoleServerSocket& MainWindowSockets::Server() {
    return Station().Server();
}

ConsoleClientSocket& MainWindowSockets::Client() {
    return Station().Client();
}

BillingClientServer& MainWindowSockets::Billing() {
    return Station().Billing();
}

void MainWindowSockets::ApplyBillingClientSettings() {
    // The allowed hosts and the greeting are read from the settings at each call, so calling this
    // again after a settings change applies them to the billing service.
    Station().SetBillingHosts(AllowedBillingHosts(parts_.settings.HostsTarifador));
    Billing().Greeting = DecodeGreeting(parts_.settings.SaudacaoTarifador);
}

bool MainWindowSockets::RecordOutputWanted() const {
    return Station().Billing().RecordOutputWanted();
}

// ---- server station: the consoles' socket -----------------------------------------------------------

bool MainWindowSockets::ConsoleServerActive() const {
    return Station().Server().Active();
}

void MainWindowSockets::OpenConsoleServer(int port) {
    ConsoleServerSocket& server = Server();
    if (server.Active()) return;
    // The client slots are cleared before the port is checked, so even a rejected port leaves the
    // slot table empty.
    Station().Service().ClearClientSlots();
    // A port outside 1..65535 is dropped silently; for example 70000 opens nothing and shows no
    // box.
    if (port <= 0 || port > 0xFFFF) return;
    if (!server.Listen(static_cast<quint16>(port))) {
        // lang-texts: GMss 90, IniCfg 37
        ShowListenFailure(90, 37, port, server.Error());
        return;
    }
    // The network part is told only after a successful listen.
    parts_.network.ServerSocket1Listen();
}

void MainWindowSockets::CloseConsoleServer() {
    Server().Close();
    // Slots are cleared after the close, so no client entry survives a closed server.
    Station().Service().ClearClientSlots();
}

// ---- client station: its socket to the server station -------------------------------------------------

void MainWindowSockets::OpenConsoleClient(const QString& host, int port) {
    Client().Open(host, static_cast<quint16>(port));
}

void MainWindowSockets::CloseConsoleClient() {
    Client().Close(true);
}

void MainWindowSockets::StopReconnecting() {
    // The status line is cleared only when the retry timer was running, so a station that was not
    // retrying keeps its status text.
    Client().KeepClosed();
    if (retryTimer_.Enabled()) parts_.network.ShowNetworkState(QString());
    retryTimer_.SetEnabled(false);
}

void MainWindowSockets::LeaveConsoleServer() {
    // The server frees this station's slots at once, without waiting for the connection to go.
    ConsoleClientSocket& client = Client();
    if (client.Connected())
        Station().Service().SendToNetwork(QByteArray(), kNetMsgLeave, kServerStationAddress);
    client.Close(false);
}

void MainWindowSockets::ServerConnected() {
    parts_.network.ShowNetworkState(QString());
    parts_.network.ClientLink().GoOnLine();
    // The retry count starts again from zero at each connection.
    parts_.state.clientRetryCount = 0;
    const ConsoleClientSocket& client = Client();
    NetworkLog().Note(client.ServerHost(), QStringLiteral("connections"),
                      QStringLiteral("connected to the server station as %1 %2")
                          .arg(client.LocalHostName, client.LocalAddress),
                      false);
}

void MainWindowSockets::ServerLost() {
    if (PabxLink* link = parts_.shell.CurrentLink()) link->GoOffLine();
    parts_.shell.CloseCommunication(0);
    // The client's own retry count is copied into the window's state at the loss, cast to
    // unsigned.
    parts_.state.clientRetryCount = static_cast<uint32_t>(Client().RetryCount);
}

void MainWindowSockets::ShowConnectFailure(const QString& host) {
    // lang-texts: Net 2
    parts_.notices.ShowError(parts_.texts.GetLangText(2, static_cast<int>(LangSection::Net)) + u' ' + host,
                             kProgramCaption);
}

namespace {

// Texts of section Net for a server that refused this PC: the status while the tries go on (%1 the next
// try, %2 the tries), the status once they ended, and the box (%1 the server).
struct RefusalTexts {
    int trying;
    int givenUp;
    int box;
};

// lang-texts: Net 40..42, 45..53
RefusalTexts TextsOf(ServerRefusal reason) {
    // Each refusal maps to three Net texts: Full gives trying 46, given up 52 and box 49, and
    // NotListed and None fall back to 40, 42 and 41.
    switch (reason) {
    case ServerRefusal::LinkDown:
        return {45, 51, 48};
    case ServerRefusal::Full:
        return {46, 52, 49};
    case ServerRefusal::WritingImage:
        return {47, 53, 50};
    case ServerRefusal::NotListed:
    case ServerRefusal::None:
        break;
    }
    return {40, 42, 41};
}

} // namespace

// lang-texts: GMss 96
void MainWindowSockets::RetryingServer(const QString& host, int nextTry, int tries, ServerRefusal reason) {
    // The interval in the log is whole seconds, kRetryIntervalMs divided as integers.
    NetworkLog().Note(host, QStringLiteral("tries"),
                      QStringLiteral("the server station at %1 is out of reach: try %2 of %3 in %4 s")
                          .arg(host, QString::number(nextTry), QString::number(tries),
                               QString::number(ConsoleClientSocket::kRetryIntervalMs / 1000)),
                      false);
    // Without a refusal reason the general GMss 96 is used; either text takes %1 the next try and
    // %2 the tries, as in try 2 of 5.
    const QString text =
        reason == ServerRefusal::None
            ? parts_.texts.GetLangText(96, static_cast<int>(LangSection::GMss))
            : parts_.texts.GetLangText(TextsOf(reason).trying, static_cast<int>(LangSection::Net));
    parts_.network.ShowNetworkState(text.arg(QString::number(nextTry), QString::number(tries)));
}

// lang-texts: GMss 97, Net 2
void MainWindowSockets::ServerGivenUp(const QString& host, int tries, bool showBox, ServerRefusal reason) {
    const auto net = [this](int number) {
        return parts_.texts.GetLangText(number, static_cast<int>(LangSection::Net));
    };
    const bool refused = reason != ServerRefusal::None;
    // Net 2 serves here as the given-up status; ShowConnectFailure uses the same text as the start
    // of its box.
    parts_.network.ShowNetworkState(refused ? net(TextsOf(reason).givenUp) : net(2));
    if (!showBox) return;
    // A refusal box takes only the host, while GMss 97 takes the host and the number of tries.
    parts_.notices.ShowError(refused ? net(TextsOf(reason).box).arg(host)
                                     : parts_.texts.GetLangText(97, static_cast<int>(LangSection::GMss))
                                           .arg(host, QString::number(tries)),
                             kProgramCaption);
}

void MainWindowSockets::ServerRefusedStation(const QString& host, int nextTry, int tries, bool showBox,
                                             ServerRefusal reason) {
    const auto net = [this](int number) {
        return parts_.texts.GetLangText(number, static_cast<int>(LangSection::Net));
    };
    NetworkLog().Note(host, QStringLiteral("tries"),
                      QStringLiteral("the server station at %1 refused this PC: try %2 of %3 in %4 s")
                          .arg(host, QString::number(nextTry), QString::number(tries),
                               QString::number(ConsoleClientSocket::kRetryIntervalMs / 1000)),
                      false);
    // The trying and box texts are used even when the reason is None, which gives the fallback Net
    // 40 and 41.
    const RefusalTexts texts = TextsOf(reason);
    parts_.network.ShowNetworkState(net(texts.trying).arg(QString::number(nextTry), QString::number(tries)));
    // The log and the status are written on every refusal; the box appears only when showBox is
    // set.
    if (showBox) parts_.notices.ShowError(net(texts.box).arg(host), kProgramCaption);
}

bool MainWindowSockets::RemoteLinkConnected() const {
    return Station().Service().IsRemoteLinkConnected();
}

// ---- the billing-client service -----------------------------------------------------------------------

void MainWindowSockets::OpenBillingServer(int port) {
    if (port <= 0 || port > 0xFFFF) return;
    // The hosts and greeting are applied before listening, so they are current even when the
    // listen fails.
    ApplyBillingClientSettings();
    // lang-texts: GMss 91, IniCfg 38
    BillingClientServer& billing = Billing();
    if (!billing.Listen(static_cast<quint16>(port))) ShowListenFailure(91, 38, port, billing.Error());
}

// lang-texts: GMss 92..95
void MainWindowSockets::ShowListenFailure(int messageNumber, int serviceNumber, int port,
                                          QAbstractSocket::SocketError error) {
    // The system's own reason is English: the usual two get the program's words.
    int reason = 94;
    // For example, AddressInUseError picks GMss 92, SocketAccessError picks 93, and any other
    // error keeps 94.
    if (error == QAbstractSocket::AddressInUseError) reason = 92;
    if (error == QAbstractSocket::SocketAccessError) reason = 93;
    const QString portText = QString::number(port);
    const auto text = [this](int number, LangSection section) {
        return parts_.texts.GetLangText(number, static_cast<int>(section));
    };
    // The box gets %1 the port and %2 the reason; the status line gets GMss 95, with %1 the
    // service name from IniCfg (37 from the console server, 38 from billing) and %2 the port.
    parts_.notices.ShowError(
        text(messageNumber, LangSection::GMss).arg(portText, text(reason, LangSection::GMss)),
        kProgramCaption);
    parts_.network.ShowNetworkState(
        text(95, LangSection::GMss).arg(text(serviceNumber, LangSection::IniCfg), portText));
}

void MainWindowSockets::CloseBillingServer() {
    Billing().Close();
}

bool MainWindowSockets::BillingServerActive() const {
    return Station().Billing().Active();
}

int MainWindowSockets::BillingServerPort() const {
    return Station().Billing().Port();
}

bool MainWindowSockets::BillingServerHasConnections() const {
    return Station().Billing().ConnectionCount() > 0;
}

void MainWindowSockets::GreetBillingClients() {
    Billing().GreetBillingClients();
}

void MainWindowSockets::ApplyBillingServerSettings(const StationSettings& settings) {
    BillingClientServer& billing = Billing();
    // The service runs only on a server station with both Rede and Tarifador set. For example, if
    // it is active on 5000 and the settings say 5001, it is closed and reopened on 5001. A port
    // text that is not a number gives toInt 0, which OpenBillingServer rejects, so the service
    // stays closed.
    if (settings.IsServerStation() && settings.Rede && settings.Tarifador) {
        const int port = settings.PortaTarifador.toInt();
        if (billing.Active() && billing.Port() != port) billing.Close();
        if (!billing.Active()) OpenBillingServer(port);
    } else if (billing.Active()) {
        billing.Close();
    }
}

bool MainWindowSockets::ExchangeOnLine() const {
    const PabxLink* link = parts_.shell.CurrentLink();
    // The exchange counts as on line when the link's service flag at index 2 is non-zero; with no
    // link it counts as off line.
    return link && link->ServiceFlags()[2] != 0;
}

bool MainWindowSockets::IsServerStation() const {
    return parts_.settings.IsServerStation();
}

bool MainWindowSockets::ServiceOn() const {
    return parts_.settings.Tarifador;
}

bool MainWindowSockets::StoresCallRecords() const {
    return parts_.settings.Bilhet;
}

void MainWindowSockets::SendRecordOutput(bool on) {
    // Sent straight to the exchange as one byte, 1 or 0, and only when a link object exists;
    // otherwise nothing is sent.
    if (PabxLink* link = parts_.shell.CurrentLink())
        SendToPabx(link, kCmdCallRecordOutput, QByteArray(1, on ? '\x01' : '\x00'));
}

void MainWindowSockets::QueueRecordOutput(bool on) {
    // The same one-byte command, queued in the console's facility queue with tag 0 instead of
    // being sent at once.
    parts_.console.Facilities().QueueFacilityCommand(kCmdCallRecordOutput,
                                                     QByteArray(1, on ? '\x01' : '\x00'), 0);
}

} // namespace rudavi
