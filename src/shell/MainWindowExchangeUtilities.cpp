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
#include <QDialog>
#include <QWidget>

namespace rudavi {

void MainWindowExchangeUtilities::OpenListeningLink() {
    parts_.state.linkInputBlocked = 0;
    MainWindowLinkControl& link = parts_.link;
    if (!link.CheckPortChosen()) return;
    try {
        link.SetLink(link.NewLink(&link.ComPort1, kListeningAddress));
    } catch (const std::exception& error) {
        parts_.prompts.Error(link.OpenFailureText(error), kProgramCaption);
    }
}

void MainWindowExchangeUtilities::Mensagenspartida1Click() {
    // Listens for the exchange's start-up report without a link-up.
    if (parts_.settings.IsServerStation() && !parts_.link.Link()) OpenListeningLink();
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
    parts_.link.Modem().LeaveModemMode();
    // A listening link without a link-up carries the reset and its progress.
    const bool listening = !parts_.link.Link();
    if (listening) OpenListeningLink();
    int result = QDialog::Rejected;
    if (const MadeDialog made = parts_.factory.MakeDialog(ModalDialog::Reset, &parts_.window)) {
        // The exchange's command 50 reaches the window while it shows.
        parts_.console.SetResetWindow(made.reset);
        result = parts_.services.RunModal(*made.window);
        parts_.console.SetResetWindow(nullptr);
    }
    // A reset that ended keeps listening for the exchange's start-up report in the post window, whose
    // close ends the listening link. One that did not end (its bound passed, the user gave it up) needs
    // the line no more: the port is closed now, so that the next opening finds the device that is there
    // then, and not a handle on one that may have been unplugged meanwhile.
    PabxLink* link = parts_.link.Link();
    if (listening && result != QDialog::Accepted && link && link->OwnAddress() == kListeningAddress)
        parts_.link.DropLink();
}

} // namespace rudavi
