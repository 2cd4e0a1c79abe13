/*
 * Answers the console network's message handlers and the remote link by passing each request to
 * one named part of the main window: the network station for the station table, host matcher and
 * sockets, the number plan for codes and slots, the shell for the link and ring window, and the
 * chrome for the status panels. It also holds the remote-link window through a QPointer, which
 * becomes null once the window deletes itself. The Internet identity read from the settings file
 * is cached and read again only when the file's stamp changes.
 */
#include "shell/MainWindowNetMessages.h"

#include "config/PabxConfig.h"
#include "link/LinkNotices.h"
#include "link/LinkTexts.h"
#include "link/PabxLink.h"
#include "link/PeerEventLog.h"
#include "link/ShellServices.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkDatabase.h"
#include "network/NetworkStation.h"
#include "network/ServerWaitWindow.h"
#include "settings/NetworkSettings.h"
#include "settings/ProgramFolder.h"
#include "settings/ProgramName.h"
#include "settings/StationSettings.h"
#include "settings/TIniFile.h"
#include "shell/TRingForm.h"
#include "shell/VoiceMessageWindows.h"

#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>

namespace rudavi {

MainWindowNetMessages::MainWindowNetMessages(Parts parts) : parts_(std::move(parts)) {}

MainWindowNetMessages::~MainWindowNetMessages() {
    // If the window has already deleted itself, the QPointer yields null and deleting null does
    // nothing.
    delete formInternet_.data();
}

RemoteLinkSocket& MainWindowNetMessages::ClientInternet() {
    return Station().RemoteLink();
}

TFormInternet& MainWindowNetMessages::OpenFormInternet() {
    // A new window is built only when none is open, with the current server role and settings file
    // name; an open one is just brought to the front.
    if (!formInternet_)
        formInternet_ = new TFormInternet(
            ClientInternet(), StationSettings::FileName(parts_.folder), IsServerStation(),
            [this](int number, LangSection section) {
                return parts_.texts.GetLangText(number, int(section));
            },
            parts_.notices, parts_.window);
    formInternet_->show();
    formInternet_->raise();
    formInternet_->activateWindow();
    return *formInternet_;
}

QString MainWindowNetMessages::LookupExtensionByHost(const QString& host) {
    return Station().Database().LookupExtensionByHost(host);
}

QString MainWindowNetMessages::LookupHostOfExtension(const QString& ext) {
    return Station().Database().LookupHostOfExtension(ext);
}

bool MainWindowNetMessages::HostMatchesAddress(const QString& host, const QString& address) {
    return Station().Matcher().HostMatchesAddress(host, QHostAddress(address));
}

QString MainWindowNetMessages::OwnExtension() const {
    return parts_.settings.Id;
}

int MainWindowNetMessages::Model() const {
    return parts_.config.Model();
}

uint8_t MainWindowNetMessages::NumberTextToCode(const QString& ext) const {
    return parts_.config.NumberTextToCode(ext, true);
}

uint8_t MainWindowNetMessages::FindExtensionSlot(const QString& ext) const {
    return parts_.config.FindExtensionSlot(ext);
}

PabxLink* MainWindowNetMessages::Link() {
    return parts_.shell.CurrentLink();
}

PabxLink& MainWindowNetMessages::ClientLink() {
    return parts_.network.ClientLink();
}

void MainWindowNetMessages::FinishLinkUp() {
    parts_.network.FinishLinkUp();
}

void MainWindowNetMessages::TakeOwnExtension(const QString& ext) {
    // The number in memory changes before the file is written, so OwnExtension returns the new
    // number even when the write fails; a failure is only logged.
    parts_.settings.Id = ext;
    try {
        TIniFile(StationSettings::FileName(parts_.folder))
            .WriteString(QStringLiteral("CFG"), QStringLiteral("id"), ext);
    } catch (const EIniFileException& error) {
        LogStationEvent(QStringLiteral("settings not written"),
                        QStringLiteral("the console's extension number not written: %1")
                            .arg(QString::fromUtf8(error.what())));
    }
    // Both panels are refreshed from the new settings, e.g. extension "201" shows as "R. 201" on
    // the station panel.
    parts_.chrome.SetStatusPanelText(kModelPanel, parts_.settings.ModelName());
    parts_.chrome.SetStatusPanelText(kStationPanel, QStringLiteral("R. ") + ext);
}

void MainWindowNetMessages::CloseCommunication() {
    parts_.shell.CloseCommunication(0);
}

void MainWindowNetMessages::CloseServerConnection() {
    // The connection's disconnect then ends communication, as when the server goes.
    ConsoleNetworkService& network = Station().Service();
    // The remote link's connection is closed if there is one, else the client connection; when
    // neither exists nothing is closed.
    if (NetConnection* connection = network.RemoteLink() ? network.RemoteLink() : network.ClientConnection())
        connection->Close();
}

QString MainWindowNetMessages::LocalAddress() const {
    return Station().Client().LocalAddress;
}

QString MainWindowNetMessages::IdInternet() const {
    const QString fileName = StationSettings::FileName(parts_.folder);
    const FileStamp stamp = FileStamp::Of(fileName);
    // The first call always reads the file because the optional is empty; later calls read it
    // again only when the stamp differs from the one stored with the cached value.
    if (!idInternet_ || stamp != idStamp_) {
        idInternet_ = RemoteLinkSettings::Load(TIniFile(fileName)).IDInternet;
        idStamp_ = stamp;
    }
    return *idInternet_;
}

QString MainWindowNetMessages::LangText(int number, int section) const {
    return parts_.texts.GetLangText(number, section);
}

void MainWindowNetMessages::ShowError(const QString& text) {
    parts_.notices.ShowError(text, kProgramCaption);
}

void MainWindowNetMessages::ShowRingWindow(const QString& text) {
    parts_.shell.ShowRingWindow(text);
}

void MainWindowNetMessages::SetOpenLinkMenuEnabled(bool enabled) {
    parts_.network.SetOpenLinkMenuEnabled(enabled);
}

void MainWindowNetMessages::ShowRemoteCommandText(const QString& text) {
    // The window may have closed (and gone) since the peer wrote.
    if (formInternet_) formInternet_->Host->setText(text);
}

void MainWindowNetMessages::FinishMessageSending() {
    parts_.voiceMessages.FinishMessageSending();
}

void MainWindowNetMessages::RefuseMessageSendingTooBig() {
    parts_.voiceMessages.RefuseMessageSendingTooBig();
}

void MainWindowNetMessages::CloseServerWait() {
    parts_.serverWait.CloseWaiting();
}

// ---- the remote link -----------------------------------------------------------------------------------

bool MainWindowNetMessages::IsServerStation() const {
    return parts_.settings.IsServerStation();
}

// lang-texts: GMss 55, 56, 57, Net 2
void MainWindowNetMessages::RemoteLinkConnected() {
    parts_.chrome.ShowInternetImage(true);
    parts_.shell.ShowRingWindow(parts_.texts.GetLangText(55, int(LangSection::GMss)));
    // No local link while the remote one is up.
    if (!IsServerStation()) parts_.network.SetOpenLinkMenuEnabled(false);
}

void MainWindowNetMessages::RemoteLinkDisconnected() {
    parts_.chrome.ShowInternetImage(false);
    // The operator's call from the peer stays on the notice.
    const QString called = parts_.texts.GetLangText(57, int(LangSection::GMss));
    const TRingForm* ring = parts_.noticeWindows.MadeRingForm();
    // Text 57 is kept only if the ring form exists and already shows it; with no ring form yet, or
    // any other text on it, text 56 is shown.
    const bool keep = ring && ring->Label1->text() == called;
    parts_.shell.ShowRingWindow(keep ? called : parts_.texts.GetLangText(56, int(LangSection::GMss)));
    PabxLink* link = parts_.shell.CurrentLink();
    // Only a client station that has a link takes it off line and ends communication; a server
    // station keeps its link.
    if (!IsServerStation() && link) {
        link->GoOffLine();
        parts_.shell.CloseCommunication(0);
    }
}

void MainWindowNetMessages::RemoteLinkFailed() {
    parts_.shell.ShowRingWindow(parts_.texts.GetLangText(2, int(LangSection::Net)));
}

} // namespace rudavi
