#include "shell/MainWindowNetMessages.h"

#include "link/PabxLink.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkDatabase.h"
#include "network/ServerWaitWindow.h"
#include "settings/NetworkSettings.h"
#include "settings/ProgramName.h"
#include "settings/TIniFile.h"
#include "shell/MainWindowSockets.h"
#include "shell/QtLinkNotices.h"
#include "shell/TMainForm.h"
#include "shell/TRingForm.h"

#include <QAction>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

namespace rudavi {

MainWindowNetMessages::MainWindowNetMessages(TMainForm& form)
    : form_(form), handlers_(*form.consoleNetwork_, *this), clientInternet_(*form.consoleNetwork_, *this) {}

MainWindowNetMessages::~MainWindowNetMessages() {
    delete formInternet_.data();
}

TFormInternet& MainWindowNetMessages::OpenFormInternet() {
    if (!formInternet_)
        formInternet_ = new TFormInternet(
            clientInternet_, StationSettings::FileName(form_.folder_), form_.IsSerialMaster(),
            [this](int number, LangSection section) { return form_.GetLangText(number, int(section)); },
            &form_);
    formInternet_->show();
    formInternet_->raise();
    formInternet_->activateWindow();
    return *formInternet_;
}

QString MainWindowNetMessages::LookupExtensionByHost(const QString& host) {
    return form_.NetDatabase().LookupExtensionByHost(host);
}

QString MainWindowNetMessages::LookupHostOfExtension(const QString& ext) {
    return form_.NetDatabase().LookupHostOfExtension(ext);
}

bool MainWindowNetMessages::HostMatchesAddress(const QString& host, const QString& address) {
    return form_.sockets_->Matcher().HostMatchesAddress(host, QHostAddress(address));
}

QString MainWindowNetMessages::OwnExtension() const {
    return form_.settings_.Id;
}

int MainWindowNetMessages::Model() const {
    return form_.config_.Model();
}

uint8_t MainWindowNetMessages::NumberTextToCode(const QString& ext) const {
    return form_.config_.NumberTextToCode(ext, true);
}

uint8_t MainWindowNetMessages::FindExtensionSlot(const QString& ext) const {
    return form_.config_.FindExtensionSlot(ext);
}

PabxLink* MainWindowNetMessages::Link() {
    return form_.link_.get();
}

PabxLink& MainWindowNetMessages::ClientLink() {
    if (!form_.link_) form_.SetLink(form_.NewLink(&form_.ComPort1, kClientStationAddress));
    return *form_.link_;
}

void MainWindowNetMessages::FinishLinkUp() {
    form_.FinishLinkUp(true);
}

void MainWindowNetMessages::TakeOwnExtension(const QString& ext) {
    form_.settings_.Id = ext;
    try {
        TIniFile(StationSettings::FileName(form_.folder_))
            .WriteString(QStringLiteral("CFG"), QStringLiteral("id"), ext);
    } catch (const EIniFileException& error) {
        qCWarning(lcNet) << "the console's extension number not written:" << error.what();
    }
    form_.SetStatusPanelText(0, form_.settings_.ModelName());
    form_.SetStatusPanelText(1, QStringLiteral("R. ") + ext);
}

void MainWindowNetMessages::CloseCommunication() {
    form_.CloseCommunication(0);
}

void MainWindowNetMessages::CloseServerConnection() {
    // The connection's disconnect then ends communication, as when the server goes.
    ConsoleNetworkService& network = *form_.consoleNetwork_;
    if (NetConnection* connection = network.RemoteLink() ? network.RemoteLink() : network.ClientConnection())
        connection->Close();
}

QString MainWindowNetMessages::LocalAddress() const {
    return form_.sockets_->Client().LocalAddress;
}

QString MainWindowNetMessages::IdInternet() const {
    return RemoteLinkSettings::Load(TIniFile(StationSettings::FileName(form_.folder_))).IDInternet;
}

QString MainWindowNetMessages::LangText(int number, int section) const {
    return form_.GetLangText(number, section);
}

void MainWindowNetMessages::ShowError(const QString& text) {
    form_.notices_->ShowError(text, kProgramCaption);
}

void MainWindowNetMessages::ShowRingWindow(const QString& text) {
    form_.ShowRingWindow(text);
}

void MainWindowNetMessages::SetOpenLinkMenuEnabled(bool enabled) {
    form_.SetOpenLinkMenuEnabled(enabled);
}

void MainWindowNetMessages::ShowRemoteCommandText(const QString& text) {
    // The window may have closed (and gone) since the peer wrote.
    if (formInternet_) formInternet_->Host->setText(text);
}

void MainWindowNetMessages::FinishMessageSending() {
    form_.voiceMessages_.FinishMessageSending();
}

void MainWindowNetMessages::CloseServerWait() {
    form_.ServerWait().CloseWaiting();
}

void MainWindowNetMessages::ConnectMenuItem() {
    if (QAction* item = form_.MenuItem(QStringLiteral("internet1")))
        QObject::connect(item, &QAction::triggered, &form_, [this] { form_.internet1Click(); });
}

void TMainForm::internet1Click() {
    netMessages_->OpenFormInternet();
}

// ---- the remote link -----------------------------------------------------------------------------------

bool MainWindowNetMessages::IsServerStation() const {
    return form_.IsSerialMaster();
}

// lang-texts: GMss 55, 56, 57, Net 2
void MainWindowNetMessages::RemoteLinkConnected() {
    form_.ShowInternetImage(true);
    form_.ShowRingWindow(form_.GetLangText(55, int(LangSection::GMss)));
    // No local link while the remote one is up.
    if (!form_.IsSerialMaster()) form_.SetOpenLinkMenuEnabled(false);
}

void MainWindowNetMessages::RemoteLinkDisconnected() {
    form_.ShowInternetImage(false);
    // The operator's call from the peer stays on the notice.
    const QString called = form_.GetLangText(57, int(LangSection::GMss));
    const TRingForm* ring = form_.RingForm();
    const bool keep = ring && ring->Label1->text() == called;
    form_.ShowRingWindow(keep ? called : form_.GetLangText(56, int(LangSection::GMss)));
    if (!form_.IsSerialMaster() && form_.link_) {
        form_.link_->onLine = 0;
        form_.CloseCommunication(0);
    }
}

void MainWindowNetMessages::RemoteLinkFailed() {
    form_.ShowRingWindow(form_.GetLangText(2, int(LangSection::Net)));
}

} // namespace rudavi
