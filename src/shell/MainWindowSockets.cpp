#include "shell/MainWindowSockets.h"

#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkDatabase.h"
#include "settings/LangSection.h"
#include "settings/ProgramName.h"
#include "shell/QtLinkNotices.h"
#include "shell/TMainForm.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

namespace rudavi {

QTimerInterval::QTimerInterval(QTimer& timer) : timer_(timer) {
    tick_ = QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (OnTimer) OnTimer();
    });
}

QTimerInterval::~QTimerInterval() {
    QObject::disconnect(tick_);
}

MainWindowSockets::MainWindowSockets(TMainForm& form)
    : form_(form), retryTimer_(form.TimerClienteRede),
      server_(
          *form.consoleNetwork_, [this](const QHostAddress& peer) { return StationHostMatches(peer); },
          [this] { return form_.config_.Model(); }),
      client_(*form.consoleNetwork_, *this, retryTimer_),
      billing_(*this, [this](const QHostAddress& peer) { return BillingHostMatches(peer); }) {
    ApplyBillingClientSettings();
}

MainWindowSockets::~MainWindowSockets() = default;

void MainWindowSockets::ApplyBillingClientSettings() {
    billingHosts_ = AllowedBillingHosts(form_.settings_.HostsTarifador);
    billing_.Greeting = DecodeGreeting(form_.settings_.SaudacaoTarifador);
}

bool MainWindowSockets::StationHostMatches(const QHostAddress& peer) {
    // Only a PC that a row of the station table names could ever register.
    return matcher_.AnyHostMatches(form_.NetDatabase().StationHosts(), peer);
}

bool MainWindowSockets::BillingHostMatches(const QHostAddress& peer) {
    return matcher_.AnyHostMatches(billingHosts_, peer);
}

// ---- server station: the consoles' socket -----------------------------------------------------------

void MainWindowSockets::OpenConsoleServer(int port) {
    if (server_.Active()) return;
    form_.consoleNetwork_->ClearClientSlots();
    if (port <= 0 || port > 0xFFFF) return;
    if (!server_.Listen(static_cast<quint16>(port))) {
        // lang-texts: GMss 90, IniCfg 37
        ShowListenFailure(90, 37, port, server_.Error());
        return;
    }
    form_.ServerSocket1Listen();
}

void MainWindowSockets::CloseConsoleServer() {
    server_.Close();
    form_.consoleNetwork_->ClearClientSlots();
}

void MainWindowSockets::SendE2pToClients() {
    form_.consoleNetwork_->SendE2pToClients();
}

// ---- client station: its socket to the server station -------------------------------------------------

void MainWindowSockets::OpenConsoleClient(const QString& host, int port) {
    client_.Open(host, static_cast<quint16>(port));
}

void MainWindowSockets::CloseConsoleClient() {
    client_.Close(true);
}

void MainWindowSockets::StopReconnecting() {
    client_.ClosedByUser = true;
    if (retryTimer_.Enabled()) form_.ShowNetworkState(QString());
    retryTimer_.SetEnabled(false);
}

void MainWindowSockets::LeaveConsoleServer() {
    // The server frees this station's slots at once, without waiting for the connection to go.
    if (client_.Connected())
        form_.consoleNetwork_->SendToNetwork(QByteArray(), kNetMsgLeave, kServerStationAddress);
    client_.Close(false);
}

void MainWindowSockets::DropNetworkServices() {
    form_.DropNetworkOnLinkLoss();
}

void MainWindowSockets::ServerConnected() {
    form_.ShowNetworkState(QString());
    if (!form_.link_) form_.SetLink(form_.NewLink(&form_.ComPort1, kClientStationAddress));
    form_.link_->onLine = 1;
    form_.state_.clientRetryCount = 0;
    qCInfo(lcNet) << "connected to the server station as" << client_.LocalHostName << client_.LocalAddress;
}

void MainWindowSockets::ServerLost() {
    if (form_.link_) form_.link_->onLine = 0;
    form_.CloseCommunication(0);
    form_.state_.clientRetryCount = static_cast<uint32_t>(client_.RetryCount);
}

void MainWindowSockets::ShowConnectFailure(const QString& host) {
    // lang-texts: Net 2
    form_.notices_->ShowError(form_.GetLangText(2, static_cast<int>(LangSection::Net)) + u' ' + host,
                              kProgramCaption);
}

// lang-texts: GMss 96
void MainWindowSockets::RetryingServer(const QString& host, int nextTry, int tries) {
    qCInfo(lcNet).noquote() << "the server station at" << host << "is out of reach: try" << nextTry << "of"
                            << tries << "in" << ConsoleClientSocket::kRetryIntervalMs / 1000 << "s";
    form_.ShowNetworkState(form_.langText_->GetLangText(96, LangSection::GMss)
                               .arg(QString::number(nextTry), QString::number(tries)));
}

// lang-texts: GMss 97, Net 2
void MainWindowSockets::ServerGivenUp(const QString& host, int tries) {
    form_.ShowNetworkState(form_.GetLangText(2, static_cast<int>(LangSection::Net)));
    form_.notices_->ShowError(
        form_.langText_->GetLangText(97, LangSection::GMss).arg(host, QString::number(tries)),
        kProgramCaption);
}

bool MainWindowSockets::RemoteLinkConnected() const {
    return form_.consoleNetwork_->IsRemoteLinkConnected();
}

// ---- the billing-client service -----------------------------------------------------------------------

void MainWindowSockets::OpenBillingServer(int port) {
    if (port <= 0 || port > 0xFFFF) return;
    ApplyBillingClientSettings();
    // lang-texts: GMss 91, IniCfg 38
    if (!billing_.Listen(static_cast<quint16>(port))) ShowListenFailure(91, 38, port, billing_.Error());
}

// lang-texts: GMss 92..95
void MainWindowSockets::ShowListenFailure(int messageNumber, int serviceNumber, int port,
                                          QAbstractSocket::SocketError error) {
    // The system's own reason is English: the usual two get the program's words.
    int reason = 94;
    if (error == QAbstractSocket::AddressInUseError) reason = 92;
    if (error == QAbstractSocket::SocketAccessError) reason = 93;
    const QString portText = QString::number(port);
    form_.notices_->ShowError(form_.langText_->GetLangText(messageNumber, LangSection::GMss)
                                  .arg(portText, form_.langText_->GetLangText(reason, LangSection::GMss)),
                              kProgramCaption);
    form_.ShowNetworkState(
        form_.langText_->GetLangText(95, LangSection::GMss)
            .arg(form_.langText_->GetLangText(serviceNumber, LangSection::IniCfg), portText));
}

void MainWindowSockets::CloseBillingServer() {
    billing_.Close();
}

void MainWindowSockets::ApplyBillingServerSettings(const StationSettings& settings) {
    if (settings.SerialMaster != 0 && settings.Rede && settings.Tarifador) {
        const int port = settings.PortaTarifador.toInt();
        if (billing_.Active() && billing_.Port() != port) billing_.Close();
        if (!billing_.Active()) OpenBillingServer(port);
    } else if (billing_.Active()) {
        billing_.Close();
    }
}

bool MainWindowSockets::ExchangeOnLine() const {
    return form_.link_ && form_.link_->serviceFlags[2] != 0;
}

bool MainWindowSockets::IsServerStation() const {
    return form_.IsSerialMaster();
}

bool MainWindowSockets::ServiceOn() const {
    return form_.settings_.Tarifador;
}

bool MainWindowSockets::StoresCallRecords() const {
    return form_.settings_.Bilhet;
}

void MainWindowSockets::SendRecordOutput(bool on) {
    if (form_.link_) SendToPabx(form_.link_.get(), kCmdCallRecordOutput, QByteArray(1, on ? '\x01' : '\x00'));
}

void MainWindowSockets::QueueRecordOutput(bool on) {
    form_.QueueFacilityCommand(kCmdCallRecordOutput, QByteArray(1, on ? '\x01' : '\x00'), 0);
}

} // namespace rudavi
