#include "shell/MainWindowPhoneBookHost.h"

#include "console/TAgenda.h"
#include "console/TClickDireita.h"
#include "link/MonitoringWindow.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "shell/MainWindowExtensionsHost.h"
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
    return form_.Config();
}

const StateTables& MainWindowPhoneBookHost::Tables() {
    return form_.Tables();
}

int MainWindowPhoneBookHost::OwnStation() {
    PabxLink* link = form_.Link();
    return link ? int(link->ownAddress) : -1;
}

QString MainWindowPhoneBookHost::Text(int n) {
    return form_.Lang().GetLangText(n, LangSection::RClick);
}

TDaoDatabase& MainWindowPhoneBookHost::Database() {
    return form_.Database();
}

void MainWindowPhoneBookHost::SendToPabx(uint8_t command, const QByteArray& data) {
    rudavi::SendToPabx(form_.Link(), command, data);
}

bool& MainWindowPhoneBookHost::DetailPopupPending() {
    return form_.extensionsHost_->DetailPopupPending();
}

bool MainWindowPhoneBookHost::NotAttendantStation() {
    return form_.State().notAttendant != 0;
}

QRect MainWindowPhoneBookHost::MainWindowFrame() {
    return form_.frameGeometry();
}

bool MainWindowPhoneBookHost::LinkOnLine() {
    PabxLink* link = form_.Link();
    return link && link->onLine;
}

QString MainWindowPhoneBookHost::Text(int n, LangSection section) {
    return form_.Lang().GetLangText(n, section);
}

Prompts& MainWindowPhoneBookHost::Prompter() {
    return form_.Boxes();
}

int MainWindowPhoneBookHost::RunModal(QDialog& dialog) {
    return form_.RunModal ? form_.RunModal(dialog) : dialog.exec();
}

void MainWindowPhoneBookHost::RepaintExtensions() {
    if (auto* window = dynamic_cast<MonitoringWindow*>(form_.View(MonitoringView::Ramais))) window->Redraw();
}

void MainWindowPhoneBookHost::RegisterWindow(WindowFactory& factory) {
    factory.RegisterWindow(ConsoleWindow::Agenda, [this](QWidget* parent) -> QWidget* {
        agenda_ = new TAgenda(*this, parent);
        return agenda_;
    });
}

void TMainForm::CreatePhoneBook() {
    phoneBookHost_ = std::make_unique<MainWindowPhoneBookHost>(*this);
    clickDireita_ = std::make_unique<TClickDireita>(*phoneBookHost_, this);
    SetDetailPopup(clickDireita_.get());
    console_->SetCellDetailPopup(clickDireita_.get());
    phoneBookHost_->RegisterWindow(windowFactory_);
}

void TMainForm::ShowCellDetails(int slot, QPoint screenPoint) {
    if (clickDireita_) clickDireita_->ShowCellDetails(slot, screenPoint.x(), screenPoint.y());
}

} // namespace rudavi
