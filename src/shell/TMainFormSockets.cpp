// The main window's side of its console-network sockets: the server socket's start (this console's own
// extension number must be known), and the network's services dropped when the exchange did not come on
// line at the link-up.
#include "config/Prompts.h"
#include "link/PabxLink.h"
#include "network/TComunicServer.h"
#include "settings/LangSection.h"
#include "settings/ProgramName.h"
#include "settings/TIniFile.h"
#include "shell/MainWindowSockets.h"
#include "shell/SettingsAcceptance.h"
#include "shell/TMainForm.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QWidget>
#include <iterator>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcSockets, "rudavi.main.sockets")

// The status bar's panel of the station's network role.
constexpr int kRolePanel = 2;

// What a console works through the exchange's facilities: nothing of it is usable while the exchange
// is not on line. Gancho1 and RestauraTela1 carry the hook and refresh tool buttons, Agenda1 and
// faciliades1 the phone-book and facilities buttons.
constexpr const char* kNetworkLossItems[] = {
    "TodosodTroncos1", "TodosRamais1",
    "TodosGrupos1",    "TodosFeixes1",
    "RamaisporGrupo1", "TroncosporFeixe1",
    "Placas1",         "FiladoAtendedor1",
    "JanelasPadroes1", "Funes1",
    "Agenda1",         "faciliades1",
    "bilhetagem1",     "Jan1",
};
static_assert(std::size(kNetworkLossItems) == 14);
constexpr const char* kNetworkLossToolItems[] = {"Gancho1", "RestauraTela1", "Agenda1", "faciliades1"};

} // namespace

ServerWaitWindow& TMainForm::ServerWait() {
    return *serverWait_;
}

void TMainForm::ServerSocket1Listen() {
    // The consoles are told which station the server is by this console's own extension number.
    const QString id = settings_.Id;
    try {
        TIniFile(StationSettings::FileName(folder_))
            .WriteString(QStringLiteral("CFG"), QStringLiteral("id"), id);
    } catch (const EIniFileException& error) {
        qCWarning(lcSockets) << "the console's extension number not written:" << error.what();
    }
    if (!id.trimmed().isEmpty()) return;
    // The link being opened goes again, from the event loop, with the box that says why.
    QMetaObject::invokeMethod(
        this,
        [this] {
            CloseCommunication(0);
            // lang-texts: GMss 21
            prompts_.Error(langText_->GetLangText(21, LangSection::GMss), kProgramCaption);
        },
        Qt::QueuedConnection);
}

void TMainForm::ShowNetworkState(const QString& text) {
    statusPanels_[kRolePanel]->setText(text.isEmpty() ? SettingsAcceptance::RoleText(settings_, *langText_)
                                                      : text);
    FitStatusPanels();
    trayIcon_->SetHint(text.isEmpty() ? kProgramCaption : kProgramCaption + QStringLiteral(" - ") + text);
}

void TMainForm::DropNetworkOnLinkLoss() {
    if (link_ && link_->serviceFlags[2] != 0) return;
    if (sockets_->ConsoleServerActive()) sockets_->CloseConsoleServer();
    if (sockets_->BillingServerActive()) sockets_->CloseBillingServer();
    for (const char* item : kNetworkLossItems) SetItemEnabled(item, false);
    for (const char* item : kNetworkLossToolItems) SetItemEnabled(item, false);
    panel2_->setVisible(false);
}

} // namespace rudavi
