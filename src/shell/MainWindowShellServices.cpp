/*
 * Routes each call from the link, the image transfer and the text windows to the part of the main
 * window that holds the state it touches. The tray, console, notices, chrome, settings and
 * language texts come in the Parts given at construction. The link control, the dispatcher and the
 * network part arrive later through ConnectLink and are held as plain pointers. CurrentLink and
 * ModemMode check the link control and answer null or false until then. The other calls that use
 * these three pointers go through them without a check, so they must come after ConnectLink.
 */
#include "shell/MainWindowShellServices.h"

#include "console/FacilityQueue.h"
#include "link/ConsoleNetwork.h"
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "network/ConsoleNetworkService.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowConsole.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowNetwork.h"
#include "shell/MainWindowNotices.h"
#include "shell/MainWindowSockets.h"
#include "shell/MainWindowTray.h"
#include "shell/TRingForm.h"
#include "shell/TTextReport.h"

#include <QLabel>

namespace rudavi {

MainWindowShellServices::MainWindowShellServices(Parts parts) : parts_(std::move(parts)) {}

void MainWindowShellServices::ConnectLink(MainWindowLinkControl& linkControl, PabxDispatcher& dispatcher,
                                          MainWindowNetwork& network) {
    // The three objects are not owned here; calling ConnectLink again simply points at the new
    // ones.
    linkControl_ = &linkControl;
    dispatcher_ = &dispatcher;
    network_ = &network;
}

// ---- ShellServices --------------------------------------------------------------------------------

PabxLink* MainWindowShellServices::CurrentLink() {
    // Before ConnectLink the control is null, and no link is reported.
    MainWindowLinkControl* control = linkControl_;
    return control ? control->Link() : nullptr;
}

void MainWindowShellServices::ShowPostReport(const QByteArray& text) {
    // When the notices part has no post window, the report is dropped rather than kept for later.
    if (TPost* post = parts_.noticeWindows.Post()) post->AddText(text);
}

void MainWindowShellServices::ShowPostWindow() {
    if (TPost* post = parts_.noticeWindows.Post()) post->show();
}

void MainWindowShellServices::ShowPabxMessage(const QByteArray& text) {
    if (TMensagens* messages = parts_.noticeWindows.Mensagens()) messages->AddMessage(text);
}

void MainWindowShellServices::SetTrayIconState(int icon, bool replace) {
    parts_.tray.SetTrayIconState(icon, replace);
}

void MainWindowShellServices::ShowRingWindow(const QString& text) {
    TRingForm* ring = parts_.noticeWindows.RingForm();
    if (!ring) return;
    // The text is replaced on every call, but the program is brought forward only when the ring
    // window was hidden, so repeated rings do not raise it again.
    ring->Label1->setText(text);
    if (!ring->isVisible()) {
        // The program comes to the front, from the tray too.
        parts_.tray.RestoreMainWindow();
        ring->show();
        ring->raise();
    }
}

void MainWindowShellServices::CloseRingWindow() {
    // Closing goes through MadeRingForm, not RingForm, and does nothing when that returns null or
    // the window is already hidden.
    TRingForm* ring = parts_.noticeWindows.MadeRingForm();
    if (ring && ring->isVisible()) ring->close();
}

void MainWindowShellServices::ShowRingBalloon(const QString& text) {
    parts_.tray.ShowRingBalloon(text);
}

bool MainWindowShellServices::PopUpCheck() const {
    return parts_.settings.Popup;
}

void MainWindowShellServices::SetHookState(uint8_t state) {
    parts_.chrome.SetHookState(state);
}

void MainWindowShellServices::DrawLinkStateIcon(LinkStateImage image, int icon) {
    parts_.chrome.DrawLinkStateIcon(image, icon);
}

void MainWindowShellServices::HideLinkStateIcon(LinkStateImage image) {
    parts_.chrome.HideLinkStateIcon(image);
}

void MainWindowShellServices::UpdateMenusForLinkState() {
    parts_.chrome.UpdateMenusForLinkState();
}

void MainWindowShellServices::UpdateServiceMenus() {
    parts_.chrome.UpdateServiceMenus();
}

void MainWindowShellServices::CloseOpenLinkWindow() {
    linkControl_->CloseOpenLinkWindow();
}

void MainWindowShellServices::ShowOpenLinkWindow() {
    linkControl_->ShowOpenLinkWindow();
}

void MainWindowShellServices::CloseCommunication(int flag) {
    linkControl_->CloseCommunication(flag);
}

void MainWindowShellServices::CloseModemWindow() {
    linkControl_->CloseModemWindow();
}

void MainWindowShellServices::EnableTimer1() {
    linkControl_->EnableTimer1();
}

// ---- TextWindowHost -------------------------------------------------------------------------------

int MainWindowShellServices::TrayIconState() const {
    return parts_.tray.TrayIconState();
}

void MainWindowShellServices::QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) {
    parts_.console.Facilities().QueueFacilityCommand(command, data, tag);
}

void MainWindowShellServices::GreetBillingClients() {
    network_->Sockets().GreetBillingClients();
}

void MainWindowShellServices::StopListening() {
    // The three link-state images Image3, Image4 and Image5 are hidden before the link control
    // drops the link.
    for (LinkStateImage image : {LinkStateImage::Image3, LinkStateImage::Image4, LinkStateImage::Image5})
        HideLinkStateIcon(image);
    linkControl_->DropLink();
}

ConsoleNetwork& MainWindowShellServices::Network() {
    return network_->Network();
}

// ---- LinkTexts ------------------------------------------------------------------------------------

QString MainWindowShellServices::GetLangText(int number, int section) const {
    // The link passes its section as a plain int, cast here to LangSection with no check; for
    // example (2, int(LangSection::Net)) reads Net text 2.
    return parts_.services.Text(number, static_cast<LangSection>(section));
}

// ---- E2promTransferHost ---------------------------------------------------------------------------

bool MainWindowShellServices::IsSerialMaster() const {
    // The serial master is the server station: the station that holds the line to the exchange.
    return parts_.settings.IsServerStation();
}

bool MainWindowShellServices::ModemMode() const {
    const MainWindowLinkControl* control = linkControl_;
    // Answers false before ConnectLink.
    return control && control->ModemMode();
}

QString MainWindowShellServices::StationId() const {
    return parts_.settings.Id;
}

void MainWindowShellServices::RestauraTela1Click() {
    // On line only, and silently: the monitoring commands run it after opening their windows.
    PabxLink* link = CurrentLink();
    // Only OnLine() == 1 counts as on line; any other value, or no link, leaves the screen as it
    // is.
    if (!link || link->OnLine() != 1) return;
    // A server station asks the exchange directly with kCmdStatusRequest and an empty body.
    if (parts_.settings.IsServerStation())
        SendToPabx(link, kCmdStatusRequest, {});
    else
        // A client station asks its server station, which holds the line, for the state again.
        network_->Network().SendToNetwork(QByteArray(), kNetMsgRefresh, kServerStationAddress);
}

void MainWindowShellServices::EnableReportsMenu() {
    // This is the same menu item that MainWindowReportHost re-enables when the report window
    // closes.
    parts_.chrome.SetItemEnabled("Relatrios1", true);
}

void MainWindowShellServices::SendE2pToClients() {
    network_->Service().SendE2pToClients();
}

void MainWindowShellServices::ReplayBilhetes(PabxLink& link) {
    // The dispatcher replays the call records it kept during the link-up, over the link given.
    dispatcher_->ReplayBilhetes(link);
}

} // namespace rudavi
