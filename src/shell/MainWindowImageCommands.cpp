#include "shell/MainWindowImageCommands.h"

#include "console/PasswordPrompt.h"
#include "link/ConsoleNetwork.h"
#include "link/E2promTransfer.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowLinkControl.h"

#include "config/Prompts.h"
#include "shell/MainWindowConsole.h"
#include "shell/MainWindowNetwork.h"

#include <QLoggingCategory>
#include <QWidget>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcImageCommands, "rudavi.main.image")
}

void MainWindowImageCommands::LConfigurao1Click() {
    if (parts_.settings.IsServerStation())
        parts_.transfer.StartE2promRead();
    else if (PabxLink* link = parts_.link.Link())
        // The server station holds the line: it relays the read and sends the image on.
        SendToPabx(link, kCmdImageReadStart, {});
}

void MainWindowImageCommands::Gravaconfigurao1Click() {
    if (!parts_.console.Password().AskPassword(0)) return;
    WriteImageToExchange();
}

// lang-texts: LeGrava 7, 33, 34
void MainWindowImageCommands::WriteImageToExchange() {
    if (parts_.settings.IsServerStation()) {
        TransferFlags& flags = parts_.flags;
        const auto refuse = [this](int text, const char* why) {
            qCWarning(lcImageCommands) << "configuration write not started:" << why;
            // The operator would otherwise take the image (new switch times, say) as written.
            parts_.prompts.Error(parts_.services.Text(text, LangSection::LeGrava),
                                 parts_.services.Text(7, LangSection::LeGrava));
        };
        // One image transfer at a time on the line, whoever asked for it.
        if (flags.e2pRelayActive) {
            refuse(33, "another transfer holds the line");
            return;
        }
        parts_.transfer.SetDumpStartedByUser();
        const PabxLink* link = parts_.link.Link();
        if (!link) {
            refuse(34, "no link to the exchange");
            return;
        }
        flags.e2pRelayActive = 1;
        flags.e2pOwner = link->OwnAddress();
        // A write that does not start (the transfer window busy) must not leave the line marked busy,
        // or no write could ever start again.
        if (!parts_.transfer.StartE2promWrite()) flags.e2pRelayActive = 0;
    } else {
        // The server station is asked to take the image (its size as text) and write it.
        parts_.network.Network().SendToNetwork(QByteArray::number(layout::kImageSize), kNetMsgConfigImage,
                                               kServerStationAddress);
    }
    parts_.window.update();
}

} // namespace rudavi
