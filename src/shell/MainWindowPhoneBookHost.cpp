#include "shell/MainWindowPhoneBookHost.h"

#include "console/MonitoringWindows.h"
#include "console/TAgenda.h"
#include "console/TClickDireita.h"
#include "link/MonitoringWindow.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "shell/MainWindowExtensionsHost.h"
#include "shell/MainWindowState.h"
#include "shell/TMainForm.h"
#include "shell/WindowFactory.h"

#include <QDialog>

namespace rudavi {

// The texts the popup and the phone book ask for by number.
// lang-texts: RClick 0..12, RClick 14..31, Agenda 0..9, Agenda 12..14, PrgCfgTf 42, GMss 1, GMss 2

MainWindowPhoneBookHost::~MainWindowPhoneBookHost() {
    delete agenda_;
}

const PabxConfig& MainWindowPhoneBookHost::Config() {
    return parts_.config;
}

const StateTables& MainWindowPhoneBookHost::Tables() {
    return parts_.tables;
}

PabxLink* MainWindowPhoneBookHost::Link() const {
    return parts_.link ? parts_.link() : nullptr;
}

int MainWindowPhoneBookHost::OwnStation() {
    PabxLink* link = Link();
    return link ? int(link->ownAddress) : -1;
}

QString MainWindowPhoneBookHost::Text(int n) {
    return Text(n, LangSection::RClick);
}

TDaoDatabase& MainWindowPhoneBookHost::Database() {
    return parts_.database;
}

void MainWindowPhoneBookHost::SendToPabx(uint8_t command, const QByteArray& data) {
    rudavi::SendToPabx(Link(), command, data);
}

bool& MainWindowPhoneBookHost::DetailPopupPending() {
    return parts_.shared.DetailPopupPending();
}

bool MainWindowPhoneBookHost::NotAttendantStation() {
    return parts_.state.notAttendant != 0;
}

QRect MainWindowPhoneBookHost::MainWindowFrame() {
    return parts_.mainWindow.frameGeometry();
}

bool MainWindowPhoneBookHost::LinkOnLine() {
    PabxLink* link = Link();
    return link && link->onLine;
}

QString MainWindowPhoneBookHost::Text(int n, LangSection section) {
    return parts_.texts ? parts_.texts(n, section) : QString();
}

Prompts& MainWindowPhoneBookHost::Prompter() {
    return parts_.prompts;
}

int MainWindowPhoneBookHost::RunModal(QDialog& dialog) {
    return parts_.runModal ? parts_.runModal(dialog) : dialog.exec();
}

void MainWindowPhoneBookHost::RepaintExtensions() {
    if (MonitoringWindow* window = parts_.windows.Operations(MonitoringView::Ramais)) window->Redraw();
}

void MainWindowPhoneBookHost::RegisterWindow(WindowFactory& factory) {
    factory.RegisterWindow(ConsoleWindow::Agenda, [this](QWidget* parent) -> QWidget* {
        agenda_ = new TAgenda(*this, parent);
        return agenda_;
    });
}

void TMainForm::CreatePhoneBook() {
    phoneBookHost_ = std::make_unique<MainWindowPhoneBookHost>(MainWindowPhoneBookHost::Parts{
        .config = config_,
        .tables = tables_,
        .database = database_,
        .prompts = prompts_,
        .state = state_,
        .windows = console_->Windows(),
        .shared = *extensionsHost_,
        .mainWindow = *this,
        .texts =
            [this](int number, LangSection section) {
                return langText_ ? langText_->GetLangText(number, section) : QString();
            },
        .link = [this] { return link_.get(); },
        .runModal = [this](QDialog& dialog) { return RunModal ? RunModal(dialog) : dialog.exec(); },
    });
    clickDireita_ = std::make_unique<TClickDireita>(*phoneBookHost_, this);
    SetDetailPopup(clickDireita_.get());
    console_->SetCellDetailPopup(clickDireita_.get());
    phoneBookHost_->RegisterWindow(windowFactory_);
}

void TMainForm::ShowCellDetails(int slot, QPoint screenPoint) {
    if (clickDireita_) clickDireita_->ShowCellDetails(slot, screenPoint.x(), screenPoint.y());
}

} // namespace rudavi
