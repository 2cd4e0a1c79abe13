#include "shell/MainWindowExchangeUtilities.h"

#include "config/Prompts.h"
#include "console/OperatorConsole.h"
#include "link/ModemConnection.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "link/ShellServices.h"
#include "settings/ProgramName.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowNotices.h"
#include "shell/MainWindowState.h"
#include "shell/MainWindowViews.h"
#include "shell/TTextReport.h"
#include "shell/WindowFactory.h"

#include <QAction>
#include <QWidget>

namespace rudavi {

void MainWindowExchangeUtilities::OpenListeningLink(
    const std::function<QString(const std::exception&)>& errorText) {
    parts_.state.linkInputBlocked = 0;
    MainWindowLinkControl& link = parts_.link;
    if (!link.CheckPortChosen()) return;
    try {
        link.SetLink(link.NewLink(&link.ComPort1, kListeningAddress));
    } catch (const std::exception& error) {
        parts_.prompts.Error(errorText(error), kProgramCaption);
    }
}

void MainWindowExchangeUtilities::Mensagenspartida1Click() {
    // Listens for the exchange's start-up report without a link-up.
    if (parts_.settings.IsServerStation() && !parts_.link.Link())
        OpenListeningLink(&MainWindowLinkControl::FailureText);
    parts_.shell.ShowPostWindow();
}

void MainWindowExchangeUtilities::FonedeCabeca1Click() {
    QAction& item = parts_.headsetItem;
    if (!parts_.views.ConsoleUsable()) {
        // The click itself toggled the mark: nothing happened, so it goes back.
        item.setChecked(!item.isChecked());
        return;
    }
    SendToPabx(parts_.link.Link(), kCmdHeadset, QByteArray(1, item.isChecked() ? '\x01' : '\x00'));
}

void MainWindowExchangeUtilities::Mensagens1Click() {
    if (TMensagens* messages = parts_.noticeWindows.Mensagens()) messages->show();
}

void MainWindowExchangeUtilities::ResetGeral1Click() {
    if (!parts_.factory.CanMakeDialog(ModalDialog::Reset)) return;
    // The exchange's answers come on the line, not through the modem dialogue.
    parts_.link.Modem().ModemMode = 0;
    // A listening link without a link-up carries the reset and its progress.
    if (!parts_.link.Link())
        OpenListeningLink([](const std::exception& error) { return QString::fromLocal8Bit(error.what()); });
    if (const MadeDialog made = parts_.factory.MakeDialog(ModalDialog::Reset, &parts_.window)) {
        // The exchange's command 50 reaches the window while it shows.
        parts_.console.SetResetWindow(made.reset);
        parts_.services.RunModal(*made.window);
        parts_.console.SetResetWindow(nullptr);
    }
}

} // namespace rudavi
