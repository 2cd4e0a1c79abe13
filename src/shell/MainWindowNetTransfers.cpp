/*
 * Serves the network transfers by passing each request to a part of the main window: the program
 * folder, the transfer flags, the configuration files, the notices, the voice message windows and
 * the views. Calls that reach a window or the dispatcher first check that it exists and do nothing
 * otherwise, so a transfer arriving before those are made is dropped rather than failing. Message
 * sending and receiving for a network client reuse the voice message windows by hiding and showing
 * them again.
 */
#include "shell/MainWindowNetTransfers.h"

#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"
#include "console/OperatorConsole.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "link/PeerEventLog.h"
#include "link/ReceivedImageLoad.h"
#include "link/ShellServices.h"
#include "network/NetworkStation.h"
#include "settings/ProgramFolder.h"
#include "shell/MainWindowViews.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TMsgErro.h"
#include "shell/TRecebeMensagens.h"
#include "shell/VoiceMessageWindows.h"

#include <QLabel>

namespace rudavi {

QString MainWindowNetTransfers::ProgramFile(const QString& name) const {
    return parts_.folder.FilePath(name);
}

TransferFlags& MainWindowNetTransfers::Flags() {
    return parts_.flags;
}

QString MainWindowNetTransfers::LocalHostName() const {
    return parts_.network.Station().Client().LocalHostName;
}

void MainWindowNetTransfers::ShowLinkUpWindow(bool shown) {
    if (shown)
        parts_.shell.ShowOpenLinkWindow();
    else
        parts_.shell.CloseOpenLinkWindow();
}

void MainWindowNetTransfers::ShowNotice(const QString& text) {
    TMsgErro* notice = parts_.noticeWindows.MsgErro();
    // No notice window yet: the text is dropped.
    if (!notice) return;
    notice->lblMsg->setText(text);
    if (!notice->isVisible()) notice->show();
}

void MainWindowNetTransfers::LoadDownloadedImage(const QString& fileName,
                                                 std::function<void(bool taken)> loaded) {
    LoadReceivedImage(
        {.files = parts_.files, .config = parts_.config, .notices = parts_.notices, .texts = parts_.texts},
        fileName, std::move(loaded));
}

void MainWindowNetTransfers::SaveOpenWindowPositions() {
    // While views_ is null the window positions are not saved.
    if (views_) views_->SaveOpenWindowPositions(false);
}

void MainWindowNetTransfers::RefreshHuntGroupBoards() {
    parts_.console.RefreshHuntGroupBoards();
}

void MainWindowNetTransfers::RedrawMonitoring() {
    if (views_) views_->SaveAllWindowPositions(true);
}

StateTables& MainWindowNetTransfers::Tables() {
    return parts_.tables;
}

bool MainWindowNetTransfers::IsActiveTrunkGroupAttendant(uint8_t station) const {
    return parts_.config.IsActiveTrunkGroupAttendant(station);
}

void MainWindowNetTransfers::OnQueueEvent(QByteArrayView event) {
    PabxLink* link = parts_.shell.CurrentLink();
    PabxDispatcher* dispatcher = parts_.network.Dispatcher();
    // The queue event is dropped unless both a current link and a dispatcher exist.
    if (link && dispatcher) dispatcher->Status().OnQueueEvent(*link, event);
}

bool MainWindowNetTransfers::WriteImageBlockFile(uint8_t station, const QString& fileName, int k) {
    QString error;
    // On failure the block index `k` and the error text are logged, and false tells the caller the
    // block was not written.
    if (parts_.files.WriteImageBlockFile(station, fileName, k, &error)) return true;
    LogStationEvent(QStringLiteral("image blocks not written"),
                    QStringLiteral("image block %1 not written: %2").arg(QString::number(k), error));
    return false;
}

void MainWindowNetTransfers::MessageDataNet(const QByteArray& data, bool last) {
    if (TRecebeMensagens* window = parts_.voiceMessages.Recebe()) window->OnMessageDataNet(data, last);
}

void MainWindowNetTransfers::ShowMessagePacket(const QByteArray& data) {
    parts_.voiceMessages.OnMessagePacket(data);
}

void MainWindowNetTransfers::SendMessageBlockNet() {
    if (TEnviaMensagens* window = parts_.voiceMessages.EnviaMensagens()) window->SendMessageBlockNet();
}

void MainWindowNetTransfers::SendNextMessageBlock() {
    parts_.voiceMessages.SendNextMessageBlock();
}

void MainWindowNetTransfers::UpdateMessageProgress(const QString& text) {
    if (TEnviaMensagens* window = parts_.voiceMessages.EnviaMensagens()) window->UpdateMessageProgress(text);
}

void MainWindowNetTransfers::ReceiveMessagesForClient() {
    TRecebeMensagens* window = parts_.voiceMessages.Recebe();
    if (!window) return;
    // The flag is set before show(), so the reception that begins on showing writes into the
    // client's file.
    window->forNetworkClient = true;
    // Shown again, so that the reception starts anew into the client's file.
    if (window->isVisible()) window->hide();
    window->show();
}

bool MainWindowNetTransfers::SendMessagesForClient(const QString& fileName) {
    TEnviaMensagens* window = parts_.voiceMessages.EnviaMensagens();
    if (!window) return false;
    // The window is hidden first; if nothing can be queued from the file it is rejected and false
    // is returned, so the window is not left open with nothing to send.
    if (window->isVisible()) window->hide();
    if (!window->QueueMessagesFromFile(fileName)) {
        window->reject();
        return false;
    }
    window->show();
    return true;
}

void MainWindowNetTransfers::CloseMessageWindows() {
    if (!parts_.voiceMessages.Made()) return; // never made: none is shown
    TEnviaMensagens* sending = parts_.voiceMessages.EnviaMensagens();
    TRecebeMensagens* receiving = parts_.voiceMessages.Recebe();
    // At most one window is closed: the sending one if it is shown, otherwise the receiving one if
    // it is shown.
    if (sending && sending->isVisible())
        sending->reject();
    else if (receiving && receiving->isVisible())
        receiving->reject();
}

} // namespace rudavi
