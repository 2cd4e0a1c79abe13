#include "shell/MainWindowNetTransfers.h"

#include "config/ConfigFiles.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "network/ConsoleNetworkService.h"
#include "settings/ProgramName.h"
#include "shell/MainWindowNetMessages.h"
#include "shell/MainWindowSockets.h"
#include "shell/QtLinkNotices.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TMainForm.h"
#include "shell/TMsgErro.h"
#include "shell/TRecebeMensagens.h"

#include <QLabel>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

namespace rudavi {

MainWindowNetTransfers::MainWindowNetTransfers(TMainForm& form)
    : form_(form), handlers_(*form.consoleNetwork_, *form.netMessages_, *this) {}

QString MainWindowNetTransfers::ProgramFile(const QString& name) const {
    return form_.folder_.FilePath(name);
}

TransferFlags& MainWindowNetTransfers::Flags() {
    return form_.flags_;
}

QString MainWindowNetTransfers::LocalHostName() const {
    return form_.sockets_->Client().LocalHostName;
}

void MainWindowNetTransfers::ShowLinkUpWindow(bool shown) {
    if (shown)
        form_.ShowOpenLinkWindow();
    else
        form_.CloseOpenLinkWindow();
}

void MainWindowNetTransfers::ShowNotice(const QString& text) {
    TMsgErro* notice = form_.MsgErro();
    if (!notice) return;
    notice->lblMsg->setText(text);
    if (!notice->isVisible()) notice->show();
}

// LoadCfgFile's steps with its boxes queued to the event loop (the notices of the link): this runs
// inside the server connection's read.
// lang-texts: GMss 22
void MainWindowNetTransfers::LoadDownloadedImage(const QString& fileName,
                                                 std::function<void(bool taken)> loaded) {
    const std::optional<layout::Image> image = form_.files_->ReadCfgFile(fileName);
    if (!image) {
        form_.notices_->ShowError(form_.GetLangText(22, int(LangSection::GMss)), kProgramCaption);
        loaded(false);
        return;
    }
    if (!ConfigFiles::NeedsConversion(*image)) {
        loaded(form_.files_->ImportAnsweredImage(*image, false) == ImportResult::Taken);
        return;
    }
    form_.notices_->AskYesNo(form_.config_.ConversionQuestion(), kProgramCaption,
                             [this, image = *image, loaded = std::move(loaded)](bool yes) {
                                 loaded(form_.files_->ImportAnsweredImage(image, yes) ==
                                        ImportResult::Converted);
                             });
}

void MainWindowNetTransfers::SaveOpenWindowPositions() {
    form_.SaveOpenWindowPositions(false);
}

void MainWindowNetTransfers::RefreshHuntGroupBoards() {
    form_.RefreshHuntGroupBoards();
}

void MainWindowNetTransfers::RedrawMonitoring() {
    form_.SaveAllWindowPositions(true);
}

StateTables& MainWindowNetTransfers::Tables() {
    return form_.tables_;
}

bool MainWindowNetTransfers::IsActiveTrunkGroupAttendant(uint8_t station) const {
    return form_.config_.IsActiveTrunkGroupAttendant(station);
}

void MainWindowNetTransfers::OnQueueEvent(QByteArrayView event) {
    if (form_.link_ && form_.dispatcher_) form_.dispatcher_->Status().OnQueueEvent(*form_.link_, event);
}

bool MainWindowNetTransfers::WriteImageBlockFile(uint8_t station, const QString& fileName, int k) {
    QString error;
    if (form_.files_->WriteImageBlockFile(station, fileName, k, &error)) return true;
    qCWarning(lcNet).noquote() << "image block" << k << "not written:" << error;
    return false;
}

void MainWindowNetTransfers::MessageDataNet(const QByteArray& data, bool last) {
    if (TRecebeMensagens* window = form_.voiceMessages_.Recebe()) window->OnMessageDataNet(data, last);
}

void MainWindowNetTransfers::ShowMessagePacket(const QByteArray& data) {
    form_.voiceMessages_.OnMessagePacket(data);
}

void MainWindowNetTransfers::SendMessageBlockNet() {
    if (TEnviaMensagens* window = form_.voiceMessages_.EnviaMensagens()) window->SendMessageBlockNet();
}

void MainWindowNetTransfers::SendNextMessageBlock() {
    form_.voiceMessages_.SendNextMessageBlock();
}

void MainWindowNetTransfers::UpdateMessageProgress(const QString& text) {
    if (TEnviaMensagens* window = form_.voiceMessages_.EnviaMensagens()) window->UpdateMessageProgress(text);
}

void MainWindowNetTransfers::ReceiveMessagesForClient() {
    TRecebeMensagens* window = form_.voiceMessages_.Recebe();
    if (!window) return;
    window->forNetworkClient = true;
    // Shown again, so that the reception starts anew into the client's file.
    if (window->isVisible()) window->hide();
    window->show();
}

bool MainWindowNetTransfers::SendMessagesForClient(const QString& fileName) {
    TEnviaMensagens* window = form_.voiceMessages_.EnviaMensagens();
    if (!window) return false;
    if (window->isVisible()) window->hide();
    if (!window->QueueMessagesFromFile(fileName)) {
        window->reject();
        return false;
    }
    window->show();
    return true;
}

void MainWindowNetTransfers::CloseMessageWindows() {
    TEnviaMensagens* sending = form_.voiceMessages_.EnviaMensagens();
    TRecebeMensagens* receiving = form_.voiceMessages_.Recebe();
    if (sending && sending->isVisible())
        sending->reject();
    else if (receiving && receiving->isVisible())
        receiving->reject();
}

} // namespace rudavi
