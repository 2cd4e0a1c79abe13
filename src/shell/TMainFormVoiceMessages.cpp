// The main window's voice-message commands: "recebe" saves the exchange's recorded messages into a
// file, "envia" sends chosen ones of a file back. On the server station one message transfer runs at a
// time (msgRelayActive), whether the operator or a client station started it.
#include "link/PabxLink.h"
#include "shell/TEnviaMens.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TMainForm.h"
#include "shell/TRecebeMensagens.h"
#include <QAction>

namespace rudavi {

uint8_t TMainForm::OwnStationAddress() const {
    const PabxLink* link = OpenLink();
    return link ? link->ownAddress : kServerStationAddress;
}

void TMainForm::recebe1Click() {
    TRecebeMensagens* window = voiceMessages_.Recebe();
    if (!window) return;
    flags_.transferFromMenu = 1;
    window->forNetworkClient = false;
    if (!IsSerialMaster()) {
        RunModal(*window);
        return;
    }
    if (flags_.msgRelayActive) return;
    flags_.msgRelayActive = 1;
    flags_.msgOwner = OwnStationAddress();
    RunModal(*window);
    flags_.msgRelayActive = 0;
}

void TMainForm::envia1Click() {
    TEnviaMens* choice = voiceMessages_.EnviaMens();
    TEnviaMensagens* sending = voiceMessages_.EnviaMensagens();
    if (!choice || !sending) return;
    flags_.transferFromMenu = 1;
    if (!consolePart_->Password().AskPassword(0)) {
        flags_.transferFromMenu = 0;
        return;
    }
    if (IsSerialMaster() && flags_.msgRelayActive) return;
    // The result of an earlier showing does not count for this one.
    choice->setResult(QDialog::Rejected);
    RunModal(*choice);
    if (choice->result() != QDialog::Accepted) {
        flags_.transferFromMenu = 0;
        return;
    }
    if (!IsSerialMaster()) {
        RunModal(*sending);
        return;
    }
    if (flags_.msgRelayActive) return;
    flags_.msgRelayActive = 1;
    flags_.msgOwner = OwnStationAddress();
    RunModal(*sending);
    flags_.msgRelayActive = 0;
}

} // namespace rudavi
