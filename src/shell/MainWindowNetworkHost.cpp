/*
 * Answers the network byte logic's questions by handing each one to a named part of the main
 * window. The settings say whether the network is on and whether this is the server station, the
 * shell gives the current link, and the configuration gives slots and the image. The folder gives
 * file paths. The steps of an uploaded image go through the dispatcher and the image transfer,
 * which are reached through the network adapter host at each call because they are connected only
 * after this object is made.
 */
#include "shell/MainWindowNetworkHost.h"

#include "config/PabxConfig.h"
#include "console/OperatorConsole.h"
#include "link/E2promTransfer.h"
#include "link/PabxDispatcher.h"
#include "link/ReceivedImageLoad.h"
#include "link/ShellServices.h"
#include "network/NetworkDatabase.h"
#include "network/NetworkStation.h"
#include "settings/ProgramFolder.h"
#include "settings/StationSettings.h"
#include "shell/NetworkAdapterHost.h"

#include <QWidget>

namespace rudavi {

bool MainWindowNetworkHost::NetworkOn() const {
    return parts_.settings.Rede;
}
bool MainWindowNetworkHost::IsServerStation() const {
    return parts_.settings.IsServerStation();
}
const PabxLink* MainWindowNetworkHost::Link() const {
    return parts_.shell.CurrentLink();
}
uint8_t MainWindowNetworkHost::SlotOfCode(int code) const {
    return parts_.config.SlotOfCode(code);
}

QString MainWindowNetworkHost::ProgramFile(const QString& name) const {
    return parts_.folder.FilePath(name);
}
QByteArray MainWindowNetworkHost::CurrentImage() const {
    const auto& image = parts_.config.Image();
    // The configuration's image bytes are copied into a QByteArray of the same length.
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}
const StateTables& MainWindowNetworkHost::Tables() const {
    return parts_.tables;
}

bool MainWindowNetworkHost::PatchUploadFile(const QString& fileName, const QByteArray& data, int count,
                                            uint8_t index) {
    PabxDispatcher* dispatcher = parts_.network.Dispatcher();
    // The dispatcher is null until the link is connected; until then the call returns false and
    // nothing is patched.
    return dispatcher && dispatcher->PatchE2pFile(fileName, data, count, index);
}
void MainWindowNetworkHost::LoadUploadedImage(const QString& fileName,
                                              std::function<void(bool taken)> loaded) {
    LoadReceivedImage(
        {.files = parts_.files, .config = parts_.config, .notices = parts_.notices, .texts = parts_.texts},
        fileName, std::move(loaded));
}
void MainWindowNetworkHost::RefreshHuntGroupBoards() {
    parts_.console.RefreshHuntGroupBoards();
    // The window is redrawn after the boards are taken again, so the new boards appear on screen;
    // a null window is skipped.
    if (parts_.window) parts_.window->update();
}
bool MainWindowNetworkHost::StartUploadedImageWrite() {
    E2promTransfer& transfer = parts_.network.Transfer();
    // The transfer is marked as started automatically before the write begins, and the write's own
    // result is returned.
    transfer.SetDumpStartedAutomatically();
    return transfer.StartE2promWrite();
}

} // namespace rudavi
