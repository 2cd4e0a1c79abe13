#include "shell/TRecebeMensagens.h"

#include "link/ConsoleNetwork.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "settings/ProgramName.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcReceive, "rudavi.voice.receive")

// lang-texts: GMss 1, 2, 22, LeGrava 10..14, 30

constexpr uint8_t kLastPacketBit = 0x80;

} // namespace

TRecebeMensagens::TRecebeMensagens(VoiceMessageServices services, QWidget* parent)
    : VoiceProgressWindow(parent, QStringLiteral("RecebeMensagens"), 380), s_(std::move(services)) {
    label1_->setMinimumWidth(300);
    SetSilenceWatch(std::make_unique<QtIntervalTimer>(kSilenceMs));
}

TRecebeMensagens::~TRecebeMensagens() {
    silenceWatch_->OnTimer = nullptr;
}

void TRecebeMensagens::SetSilenceWatch(std::unique_ptr<IntervalTimer> timer) {
    if (silenceWatch_) silenceWatch_->OnTimer = nullptr;
    silenceWatch_ = std::move(timer);
    silenceWatch_->SetInterval(kSilenceMs);
    silenceWatch_->SetEnabled(false);
    silenceWatch_->OnTimer = [this] { OnSilent(); };
}

void TRecebeMensagens::WatchForSilence(bool on) {
    silenceWatch_->SetEnabled(false);
    if (on && s_.IsServer()) silenceWatch_->SetEnabled(true);
}

void TRecebeMensagens::OnSilent() {
    silenceWatch_->SetEnabled(false);
    if (receiveDone || !msgFile_) return;
    qCWarning(lcReceive) << "voice-message reception: no packet of the exchange for" << kSilenceMs / 1000
                         << "s; the reception ends";
    // The exchange is told that the transfer is over and a request it never acknowledged stops being
    // repeated; the user's old file stays.
    CancelReception();
    Ended();
    ShowEnd(s_.Text(30, LangSection::LeGrava));
    // A reception for a client station is the client's to report (its own watch); the operator of
    // this station is told of the silence, which is no fault of theirs, and what to do.
    if (!forNetworkClient) s_.prompts.Error(s_.SilenceText(kSilenceMs), s_.Text(11, LangSection::LeGrava));
}

void TRecebeMensagens::Ended() {
    WatchForSilence(false);
    DiscardFile();
    // A console's reception held the server's voice transfers: they are free again, however it ended.
    if (!receiveDone && forNetworkClient && s_.IsServer()) s_.flags.EndVoiceTransfer();
    receiveDone = true;
    animate1_->setVisible(false);
}

// lang-texts: GMss 162
void TRecebeMensagens::LinkClosed() {
    // Only a reception still on its way, and only the server station's, whose link it was.
    if (receiveDone || !s_.IsServer()) return;
    // Nothing more can be written to the line; the main window's box says why it closed.
    Ended();
    ShowEnd(s_.Text(162, LangSection::GMss));
}

void TRecebeMensagens::FormShow() {
    button1_->setText(s_.Text(1, LangSection::GMss));
    button2_->setText(s_.Text(2, LangSection::GMss));
    setWindowTitle(s_.Text(11, LangSection::LeGrava));
    label1_->setText(s_.Text(12, LangSection::LeGrava));
    button1_->setEnabled(false);
    DiscardFile();
    receiveDone = true;

    if (s_.IsServer() && forNetworkClient) {
        // The console network has asked the exchange already; the file goes to the client at the end.
        fileName_ = QDir(s_.programDir).filePath(kServerVoiceFile);
        msgFile_ = std::make_unique<AtomicFileWriter>(fileName_, AtomicFileWriter::kOrdinaryFileMode);
        if (!msgFile_->Open()) {
            qCWarning(lcReceive).noquote()
                << "the reception for a client station cannot be stored:" << msgFile_->ErrorText();
            msgFile_.reset();
            return;
        }
        receiveDone = false;
        animate1_->setVisible(true);
        WatchForSilence(true);
        return;
    }

    const QString chosen = s_.files.SaveFileName(s_.Text(14, LangSection::LeGrava), kVoiceMessageFilter,
                                                 s_.programDir, QString(), true);
    if (chosen.isEmpty()) return;
    animate1_->setVisible(true);
    // The old file stays until the last packet is in; the packets go to a temporary file beside it.
    auto file = std::make_unique<AtomicFileWriter>(chosen, AtomicFileWriter::kOrdinaryFileMode);
    if (!file->Open()) {
        qCWarning(lcReceive).noquote() << file->ErrorText();
        animate1_->setVisible(false);
        s_.prompts.Error(s_.Text(22, LangSection::GMss), kProgramCaption);
        return;
    }
    msgFile_ = std::move(file);
    fileName_ = chosen;
    receiveDone = false;
    if (s_.IsServer()) {
        SendToPabx(s_.shell.CurrentLink(), kCmdVoiceMessagesRequest, {});
        WatchForSilence(true);
    } else
        s_.host.Network().SendToNetwork(QByteArrayLiteral("L"), kNetMsgVoiceFile, kBroadcastAddress);
}

void TRecebeMensagens::OnMessagePacket(const QByteArray& data) {
    // A packet after the reception ended (the exchange repeating its last one, a relay that comes late)
    // changes nothing: the window keeps saying how it ended.
    if (data.isEmpty() || receiveDone) return;
    const uint8_t h0 = static_cast<uint8_t>(data[0]);
    const bool server = s_.IsServer();
    if (server && msgFile_ && !msgFile_->Write(data)) {
        WriteFailed();
        return;
    }
    if (server && msgFile_) WatchForSilence(true);
    label1_->setText(s_.Text(12, LangSection::LeGrava) + u' ' + QString::number(h0 & 0x7F));
    if (!(h0 & kLastPacketBit)) return;
    // On a client station the relayed packets only show the progress: the reception is complete when
    // the server's file has come (OnMessageDataNet).
    if (!server) return;
    if (!msgFile_) return; // no reception of ours was running
    if (!CommitFile()) return;
    if (forNetworkClient) {
        // The client station gets the whole file: its size, then its bytes on the same connection.
        QFile file(fileName_);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (bytes.size() != file.size() || bytes.isEmpty()) {
            qCWarning(lcReceive)
                << "the received messages could not be read back; nothing sent to the client";
        } else {
            ConsoleNetwork& net = s_.host.Network();
            net.SendToRequestingClient(QByteArrayLiteral("T") + QByteArray::number(bytes.size()),
                                       kNetMsgVoiceFile);
            net.SendRawToRequestingClient(bytes);
        }
    }
    ShowReceived();
}

void TRecebeMensagens::OnMessageDataNet(const QByteArray& data, bool last) {
    if (s_.IsServer() || !msgFile_) return;
    if (!msgFile_->Write(data)) {
        WriteFailed();
        return;
    }
    if (!last) return;
    if (CommitFile()) ShowReceived();
}

void TRecebeMensagens::OnMessageUploadDone() {
    // The exchange ended the request: nothing of it replaces the user's file.
    Ended();
    label1_->setText(s_.Text(10, LangSection::LeGrava));
}

bool TRecebeMensagens::CommitFile() {
    const bool ok = msgFile_->Commit();
    if (!ok) qCWarning(lcReceive).noquote() << msgFile_->ErrorText();
    Ended();
    if (!ok) {
        QTimer::singleShot(0, this, [prompts = &s_.prompts, text = s_.Text(22, LangSection::GMss)] {
            prompts->Error(text, kProgramCaption);
        });
    }
    return ok;
}

void TRecebeMensagens::WriteFailed() {
    qCWarning(lcReceive).noquote() << msgFile_->ErrorText();
    CancelReception();
    Ended();
    // Inside the byte-receive path: the box waits for the event loop.
    QTimer::singleShot(0, this, [prompts = &s_.prompts, text = s_.Text(22, LangSection::GMss)] {
        prompts->Error(text, kProgramCaption);
    });
}

void TRecebeMensagens::ShowReceived() {
    button1_->setEnabled(true);
    if (s_.flags.transferFromMenu) {
        button1_->setFocus();
        s_.flags.transferFromMenu = 0;
    }
    label1_->setText(s_.Text(13, LangSection::LeGrava));
    animate1_->setVisible(false);
}

void TRecebeMensagens::DiscardFile() {
    msgFile_.reset(); // an uncommitted writer removes its temporary file
}

void TRecebeMensagens::CancelReception() {
    if (!s_.IsServer()) {
        s_.host.Network().SendToNetwork(QByteArrayLiteral("A"), kNetMsgVoiceFile, kBroadcastAddress);
        return;
    }
    PabxLink* link = s_.shell.CurrentLink();
    if (!link) return;
    if (!forNetworkClient) link->SendLinkControl(kLinkEnd);
    // A request the exchange never answered stops being repeated, and what was queued after it goes.
    link->WithdrawCommands({kCmdVoiceMessagesRequest});
}

void TRecebeMensagens::Button1Click() {
    receiveDone = true;
    accept();
}

void TRecebeMensagens::Button2Click() {
    // The window's closing cancels a reception still on its way.
    reject();
}

void TRecebeMensagens::FormClose() {
    if (!receiveDone) CancelReception();
    Ended();
    s_.flags.transferFromMenu = 0;
}

void TRecebeMensagens::done(int result) {
    FormClose();
    QDialog::done(result);
}

} // namespace rudavi
