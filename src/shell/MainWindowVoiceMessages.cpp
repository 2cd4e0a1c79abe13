#include "shell/MainWindowVoiceMessages.h"

#include "settings/StationSettings.h"

#include "config/Prompts.h"
#include "console/PasswordPrompt.h"
#include "link/LinkTexts.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "settings/LangSection.h"
#include "settings/ProgramName.h"
#include "shell/TEnviaMens.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TRecebeMensagens.h"

namespace rudavi {

MainWindowVoiceMessages::MainWindowVoiceMessages(Parts parts) : parts_(std::move(parts)) {}

uint8_t MainWindowVoiceMessages::OwnStationAddress() const {
    const PabxLink* link = parts_.shell.CurrentLink();
    return link ? link->OwnAddress() : kServerStationAddress;
}

bool MainWindowVoiceMessages::TellHeldByAConsole() {
    if (!parts_.settings.IsServerStation() || !parts_.flags.msgRelayActive) return false;
    // lang-texts: GMss 105
    parts_.prompts.Error(parts_.texts.GetLangText(105, int(LangSection::GMss)), kProgramCaption);
    return true;
}

// A client station's window runs as it is. The server station, wired to the exchange, holds the
// message transfer for itself while the window runs, so that no client's transfer is relayed meanwhile;
// a transfer already held (relayed for a client) leaves the window unshown.
void MainWindowVoiceMessages::RunHoldingTheMessageTransfer(QDialog& window) {
    if (!parts_.settings.IsServerStation()) {
        parts_.runModal(window);
        return;
    }
    TransferFlags& flags = parts_.flags;
    if (TellHeldByAConsole()) return;
    flags.HoldVoiceTransfer(OwnStationAddress());
    parts_.runModal(window);
    flags.EndVoiceTransfer();
}

void MainWindowVoiceMessages::recebe1Click() {
    TRecebeMensagens* window = windows_.Recebe();
    if (!window) return;
    TransferFlags& flags = parts_.flags;
    flags.transferFromMenu = 1;
    window->forNetworkClient = false;
    RunHoldingTheMessageTransfer(*window);
}

void MainWindowVoiceMessages::envia1Click() {
    TEnviaMens* choice = windows_.EnviaMens();
    TEnviaMensagens* sending = windows_.EnviaMensagens();
    if (!choice || !sending) return;
    TransferFlags& flags = parts_.flags;
    flags.transferFromMenu = 1;
    if (!parts_.console.Password().AskPassword(0)) {
        flags.transferFromMenu = 0;
        return;
    }
    if (TellHeldByAConsole()) {
        flags.transferFromMenu = 0;
        return;
    }
    // The result of an earlier showing does not count for this one.
    choice->setResult(QDialog::Rejected);
    parts_.runModal(*choice);
    if (choice->result() != QDialog::Accepted) {
        flags.transferFromMenu = 0;
        return;
    }
    RunHoldingTheMessageTransfer(*sending);
}

} // namespace rudavi
