/*
 * Serves the phone book and the right-click popup. It gives them the link through the services,
 * the numbered texts of a language section, commands to the exchange, the attendant state and the
 * redraw of the extensions view. It also registers the phone book's maker with the window factory
 * and keeps the window it made, so the destructor can delete it.
 */
#include "shell/MainWindowPhoneBookHost.h"

#include "console/MonitoringWindows.h"
#include "console/TAgenda.h"
#include "console/TClickDireita.h"
#include "link/MonitoringWindow.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "shell/MainWindowMonitorHost.h"
#include "shell/MainWindowState.h"
#include "shell/WindowFactory.h"

#include <QDialog>

namespace rudavi {

// The texts the popup and the phone book ask for by number.
// lang-texts: RClick 0..12, RClick 14..31, Agenda 0..9, Agenda 12..14, PrgCfgTf 42, GMss 1, GMss 2

MainWindowPhoneBookHost::~MainWindowPhoneBookHost() {
    // agenda_ stays null if the factory never made the phone book, and deleting null does nothing.
    delete agenda_;
}

PabxLink* MainWindowPhoneBookHost::Link() const {
    return parts_.services.Link();
}

int MainWindowPhoneBookHost::OwnStation() {
    PabxLink* link = Link();
    // With no link the own station is -1.
    return link ? int(link->OwnAddress()) : -1;
}

QString MainWindowPhoneBookHost::Text(int n) {
    // The one-argument form reads from the RClick section.
    return Text(n, LangSection::RClick);
}

void MainWindowPhoneBookHost::SendToPabx(uint8_t command, const QByteArray& data) {
    rudavi::SendToPabx(Link(), command, data);
}

bool MainWindowPhoneBookHost::NotAttendantStation() {
    // Any nonzero value counts as not an attendant station.
    return parts_.state.notAttendant != 0;
}

bool MainWindowPhoneBookHost::LinkOnLine() {
    PabxLink* link = Link();
    return link && link->OnLine();
}

QString MainWindowPhoneBookHost::Text(int n, LangSection section) {
    return parts_.services.Text(n, section);
}

void MainWindowPhoneBookHost::RepaintExtensions() {
    // Only an open extensions view is redrawn; Operations gives null when it is not open.
    if (MonitoringWindow* window = parts_.windows.Operations(MonitoringView::Ramais)) window->Redraw();
}

void MainWindowPhoneBookHost::RegisterWindow(WindowFactory& factory) {
    factory.RegisterWindow(ConsoleWindow::Agenda, [this](QWidget* parent) -> QWidget* {
        // Each call of the factory makes a new phone book with this host and replaces agenda_ with
        // it.
        agenda_ = new TAgenda(*this, parent);
        return agenda_;
    });
}

} // namespace rudavi
