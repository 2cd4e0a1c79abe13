#include "shell/MainWindowImageCommands.h"

#include "console/PasswordPrompt.h"
#include "link/ConsoleNetwork.h"
#include "link/E2promTransfer.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowLinkControl.h"

#include <QWidget>

namespace rudavi {

void MainWindowImageCommands::LConfigurao1Click() {
    if (parts_.settings.SerialMaster != 0)
        parts_.transfer.StartE2promRead();
    else if (PabxLink* link = parts_.link.Link())
        // The server station holds the line: it relays the read and sends the image on.
        SendToPabx(link, kCmdImageReadStart, {});
}

void MainWindowImageCommands::Gravaconfigurao1Click() {
    if (!parts_.password().AskPassword(0)) return;
    WriteImageToExchange();
}

void MainWindowImageCommands::WriteImageToExchange() {
    if (parts_.settings.SerialMaster != 0) {
        TransferFlags& flags = parts_.flags;
        // One image transfer at a time on the line, whoever asked for it.
        if (flags.e2pRelayActive) return;
        flags.e2pRelayActive = 1;
        parts_.transfer.startedAutomatically = 0;
        const PabxLink* link = parts_.link.Link();
        flags.e2pOwner = link ? link->ownAddress : 0;
        // A write that does not start (another transfer, no link) must not leave the line marked busy,
        // or no write could ever start again.
        if (!parts_.transfer.StartE2promWrite()) flags.e2pRelayActive = 0;
    } else {
        // The server station is asked to take the image (its size as text) and write it.
        parts_.network().SendToNetwork(QByteArray::number(layout::kImageSize), kNetMsgConfigImage,
                                       kServerStationAddress);
    }
    parts_.window.update();
}

} // namespace rudavi
