// The main window's image transfers from and to the exchange (its files are MainWindowConfigFiles's).
#include "link/ConsoleNetwork.h"
#include "link/E2promTransfer.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "shell/TMainForm.h"

namespace rudavi {

void TMainForm::LConfigurao1Click() {
    if (IsSerialMaster())
        transfer_->StartE2promRead();
    else if (CurrentLink())
        // The server station holds the line: it relays the read and sends the image on.
        SendToPabx(CurrentLink(), kCmdImageReadStart, {});
}

void TMainForm::Gravaconfigurao1Click() {
    if (!consolePart_->Password().AskPassword(0)) return;
    WriteImageToExchange();
}

void TMainForm::WriteImageToExchange() {
    if (IsSerialMaster()) {
        // One image transfer at a time on the line, whoever asked for it.
        if (flags_.e2pRelayActive) return;
        flags_.e2pRelayActive = 1;
        transfer_->startedAutomatically = 0;
        flags_.e2pOwner = CurrentLink() ? CurrentLink()->ownAddress : 0;
        // A write that does not start (another transfer, no link) must not leave the line marked busy,
        // or no write could ever start again.
        if (!transfer_->StartE2promWrite()) flags_.e2pRelayActive = 0;
    } else {
        // The server station is asked to take the image (its size as text) and write it.
        networkPart_->Network().SendToNetwork(QByteArray::number(layout::kImageSize), kNetMsgConfigImage,
                                              kServerStationAddress);
    }
    update();
}

} // namespace rudavi
