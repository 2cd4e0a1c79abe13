// The main window as its settings dialog sees it: each question passed to the part of the window that
// answers it.
#include "shell/MainWindowSettingsHost.h"

#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowNetwork.h"
#include "shell/MainWindowSockets.h"

namespace rudavi {

// The link control is asked again at each call and nothing is kept here, so the answer follows the
// link as it opens and closes.
PabxLink* MainWindowSettingsHost::CurrentLink() {
    return parts_.link.Link();
}

bool MainWindowSettingsHost::ModemMode() const {
    return parts_.link.ModemMode();
}

// The serial port and the modem are the link control's own, returned by reference so the dialog
// works on them directly.
TCustomSerialPort& MainWindowSettingsHost::ComPort() {
    return parts_.link.ComPort();
}

ModemConnection& MainWindowSettingsHost::Modem() {
    return parts_.link.Modem();
}

void MainWindowSettingsHost::ShowDialWindow(const QString& text) {
    parts_.link.ShowDialWindow(text);
}

// ---- the console network's sockets and station table -----------------------------------------------

void MainWindowSettingsHost::CloseConsoleClient() {
    // Each socket question goes through the network part's Sockets() at each call, and the answer
    // passes back unchanged.
    parts_.network.Sockets().CloseConsoleClient();
}

bool MainWindowSettingsHost::ConsoleServerActive() const {
    return parts_.network.Sockets().ConsoleServerActive();
}

void MainWindowSettingsHost::OpenConsoleServer(int port) {
    parts_.network.Sockets().OpenConsoleServer(port);
}

void MainWindowSettingsHost::CloseConsoleServer() {
    parts_.network.Sockets().CloseConsoleServer();
}

bool MainWindowSettingsHost::BillingServerActive() const {
    return parts_.network.Sockets().BillingServerActive();
}

// The port and the connection count come from the same billing service whose activity
// BillingServerActive reports.
int MainWindowSettingsHost::BillingServerPort() const {
    return parts_.network.Sockets().BillingServerPort();
}

bool MainWindowSettingsHost::BillingServerHasConnections() const {
    return parts_.network.Sockets().BillingServerHasConnections();
}

void MainWindowSettingsHost::OpenBillingServer(int port) {
    parts_.network.Sockets().OpenBillingServer(port);
}

void MainWindowSettingsHost::CloseBillingServer() {
    parts_.network.Sockets().CloseBillingServer();
}

// The station table is opened by the network part itself, not by its sockets, and its result is
// returned unchanged.
StationTableResult MainWindowSettingsHost::OpenStationTable() {
    return parts_.network.OpenStationTable();
}

} // namespace rudavi
