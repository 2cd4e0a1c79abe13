#include "shell/MainWindowVoiceMessages.h"

#include "console/PasswordPrompt.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "shell/TEnviaMens.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TRecebeMensagens.h"

namespace rudavi {

MainWindowVoiceMessages::MainWindowVoiceMessages(Parts parts) : parts_(std::move(parts)) {}

uint8_t MainWindowVoiceMessages::OwnStationAddress() const {
    const PabxLink* link = parts_.link();
    return link ? link->ownAddress : kServerStationAddress;
}

void MainWindowVoiceMessages::recebe1Click() {
    TRecebeMensagens* window = windows_.Recebe();
    if (!window) return;
    TransferFlags& flags = parts_.flags;
    flags.transferFromMenu = 1;
    window->forNetworkClient = false;
    if (!parts_.isServer()) {
        parts_.runModal(*window);
        return;
    }
    if (flags.msgRelayActive) return;
    flags.msgRelayActive = 1;
    flags.msgOwner = OwnStationAddress();
    parts_.runModal(*window);
    flags.msgRelayActive = 0;
}

void MainWindowVoiceMessages::envia1Click() {
    TEnviaMens* choice = windows_.EnviaMens();
    TEnviaMensagens* sending = windows_.EnviaMensagens();
    if (!choice || !sending) return;
    TransferFlags& flags = parts_.flags;
    flags.transferFromMenu = 1;
    if (!parts_.password().AskPassword(0)) {
        flags.transferFromMenu = 0;
        return;
    }
    if (parts_.isServer() && flags.msgRelayActive) return;
    // The result of an earlier showing does not count for this one.
    choice->setResult(QDialog::Rejected);
    parts_.runModal(*choice);
    if (choice->result() != QDialog::Accepted) {
        flags.transferFromMenu = 0;
        return;
    }
    if (!parts_.isServer()) {
        parts_.runModal(*sending);
        return;
    }
    if (flags.msgRelayActive) return;
    flags.msgRelayActive = 1;
    flags.msgOwner = OwnStationAddress();
    parts_.runModal(*sending);
    flags.msgRelayActive = 0;
}

} // namespace rudavi
