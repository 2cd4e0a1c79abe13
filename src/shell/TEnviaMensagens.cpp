#include "shell/TEnviaMensagens.h"

#include "link/ConsoleNetwork.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcSend, "rudavi.voice.send")

// lang-texts: GMss 1, 2, LeGrava 10, 18..20, 22, 23, 26, 30, Men 0..47

QString MenText(const VoiceMessageServices& s, int key) {
    return s.texts.GetLangText(key, static_cast<int>(LangSection::Men));
}

} // namespace

TEnviaMensagens::TEnviaMensagens(VoiceMessageServices services, QWidget* parent)
    : VoiceProgressWindow(parent, QStringLiteral("EnviaMensagens"), 460), s_(std::move(services)),
      label3_(new QLabel(this)), cgauge1_(new QProgressBar(this)), cgauge2_(new QProgressBar(this)) {
    label3_->setObjectName(QStringLiteral("Label3"));
    cgauge1_->setObjectName(QStringLiteral("CGauge1"));
    cgauge2_->setObjectName(QStringLiteral("CGauge2"));
    PlaceBelowText({cgauge1_, label3_, cgauge2_});
    ShowGauges();
    SetSilenceWatch(std::make_unique<QtIntervalTimer>(kSilenceMs));
}

TEnviaMensagens::~TEnviaMensagens() = default;

void TEnviaMensagens::SetSilenceWatch(std::unique_ptr<IntervalTimer> timer) {
    silenceWatch_ = std::move(timer);
    silenceWatch_->SetInterval(kSilenceMs);
    silenceWatch_->OnTimer = [this] { OnSilent(); };
}

void TEnviaMensagens::QueueMessageForSending(const QString& name, const QByteArray& data) {
    queue_.Append(name, data);
}

bool TEnviaMensagens::QueueMessagesFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSend).noquote() << "cannot read" << fileName << ":" << file.errorString();
        return false;
    }
    // The same bound and the same refusal of a file without its tail as the menu's choice.
    if (VoiceFileTooBig(file.size())) {
        qCWarning(lcSend).noquote() << fileName << "is larger than any exchange holds; not sent";
        return false;
    }
    const QByteArray bytes = file.readAll();
    const VoiceMessageFile messages = VoiceMessageFile::Read(bytes);
    if (messages.tailCut) {
        qCWarning(lcSend).noquote() << fileName << "ends inside its last block; not sent";
        return false;
    }
    const int model = s_.config.Model();
    for (const VoiceMessage& message : messages.messages) {
        const auto line =
            VoiceMessageListingLine(message, model, [this](int key) { return MenText(s_, key); });
        if (line) QueueMessageForSending(*line, bytes.mid(message.offset, message.length));
    }
    return true;
}

void TEnviaMensagens::FormShow() {
    button1_->setText(s_.Text(1, LangSection::GMss));
    button2_->setText(s_.Text(2, LangSection::GMss));
    setWindowTitle(s_.Text(18, LangSection::LeGrava));
    label3_->setText(s_.Text(20, LangSection::LeGrava));
    gauge1_ = gauge2_ = gauge1Max_ = 0;
    button1_->setEnabled(false);
    animate1_->setVisible(true);
    label1_->setText(s_.Text(22, LangSection::LeGrava));
    queue_.MarkStart();
    gauge2Max_ = queue_.RemainingLength();
    ShowGauges();
    if (queue_.Empty()) return;
    if (s_.IsServer()) {
        announced_ = SendToPabx(s_.shell.CurrentLink(), kCmdVoiceMessageSendStart, {});
        running_ = announced_;
        if (announced_)
            silenceWatch_->SetEnabled(true);
        else
            // Without a link nothing would ever answer. The sending ends from the event loop, once the
            // window is up: a box is not opened from inside the window's showing.
            QMetaObject::invokeMethod(
                this, [this, serial = ++showSerial_] { EndWithoutLink(serial); }, Qt::QueuedConnection);
    } else
        s_.host.Network().SendToNetwork(QByteArrayLiteral("I"), kNetMsgVoiceFile, kBroadcastAddress);
}

bool TEnviaMensagens::OwnSendingOnServer() const {
    if (!s_.IsServer() || !s_.flags.transferFromMenu) return false;
    PabxLink* link = s_.shell.CurrentLink();
    return link && s_.flags.VoiceOwnTransfer(link->OwnAddress());
}

void TEnviaMensagens::OnTransferReady() {
    if (!announced_) return;
    announced_ = false;
    SendNextMessageBlock();
}

void TEnviaMensagens::SendNextMessageBlock() {
    const bool server = s_.IsServer();
    if (!server && !isVisible()) return;
    const bool own = OwnSendingOnServer();
    // The exchange answered: its silence is counted again from here.
    if (server && silenceWatch_->Enabled()) silenceWatch_->SetEnabled(true);
    if ((own && queue_.Empty()) || gauge2_ >= gauge2Max_) {
        running_ = false;
        silenceWatch_->SetEnabled(false);
        label1_->setText(s_.Text(23, LangSection::LeGrava));
        animate1_->setVisible(false);
        button1_->setEnabled(true);
        if (isVisible()) button1_->setFocus();
        gauge1_ = gauge1Max_;
        gauge2_ = gauge2Max_;
        ShowGauges();
        s_.flags.transferFromMenu = 0;
        s_.flags.EndVoiceTransfer();
        if (server) s_.host.Network().SendToRequestingClient(QByteArrayLiteral("ntSendMsgP"), kNetMsgProceed);
        return;
    }
    if (!(own || !server)) return;
    const auto block = queue_.TakeBlock();
    if (!block) return;
    if (block->first) {
        gauge1_ = 0;
        gauge1Max_ = block->messageLength;
        label1_->setText(s_.Text(19, LangSection::LeGrava) + u' ' + block->name);
        if (server)
            s_.host.Network().SendToRequestingClient(QByteArrayLiteral("ntSendMsgA") +
                                                         QByteArray::number(block->messageLength) + ',' +
                                                         block->name.toUtf8(),
                                                     kNetMsgProceed);
    }
    if (server) SendToPabx(s_.shell.CurrentLink(), kCmdVoiceMessageBlock, block->bytes);
    gauge1_ += kVoiceBlockSize;
    gauge2_ += kVoiceBlockSize;
    ShowGauges();
}

void TEnviaMensagens::SendMessageBlockNet() {
    if (s_.IsServer()) return;
    ConsoleNetwork& net = s_.host.Network();
    if (const auto block = queue_.TakeBlock()) {
        net.SendToNetwork(QByteArrayLiteral("M") + block->bytes, kNetMsgVoiceFile, kBroadcastAddress);
        return;
    }
    net.SendToNetwork(QByteArrayLiteral("F"), kNetMsgVoiceFile, kBroadcastAddress);
    // The server sends the messages to the exchange now; the gauges follow its reports through the
    // same messages again.
    queue_.Rewind();
    if (const VoiceMessageQueue::Entry* head = queue_.Head()) gauge1Max_ = head->Length();
    ShowGauges();
    s_.flags.msgRelayActive = 1;
}

void TEnviaMensagens::UpdateMessageProgress(const QString& text) {
    const auto progress = ParseVoiceMessageProgress(text);
    if (!progress) {
        qCWarning(lcSend).noquote() << "progress text not understood:" << text;
        return;
    }
    gauge1_ = 0;
    gauge1Max_ = progress->length;
    ShowGauges();
    label1_->setText(s_.Text(19, LangSection::LeGrava) + u' ' + progress->name);
}

void TEnviaMensagens::FinishMessageSending() {
    // The exchange ended it (0xFD): nothing of it is left on the line to withdraw.
    announced_ = false;
    running_ = false;
    silenceWatch_->SetEnabled(false);
    label1_->setText(s_.Text(10, LangSection::LeGrava));
    animate1_->setVisible(false);
    s_.flags.EndVoiceTransfer();
    if (s_.IsServer()) s_.host.Network().SendToRequestingClient(QByteArrayLiteral("MsgBin"), kNetMsgBusy);
}

void TEnviaMensagens::RefuseMessageSendingTooBig() {
    FinishMessageSending();
    label1_->setText(s_.Text(26, LangSection::LeGrava));
}

void TEnviaMensagens::Button1Click() {
    accept();
}

void TEnviaMensagens::Button2Click() {
    // The window's closing ends the sending on the line (WithdrawFromLine) and frees the transfer.
    reject();
}

// lang-texts: GMss 162
void TEnviaMensagens::LinkClosed() {
    // Only a sending still on its way: a finished or refused one keeps what its window says.
    if (!running_) return;
    // Nothing more can be written to the line; the main window's box says why it closed.
    running_ = false;
    FinishMessageSending();
    ShowEnd(s_.Text(162, LangSection::GMss));
    button1_->setEnabled(true);
}

void TEnviaMensagens::WithdrawFromLine() {
    if (!running_) return;
    running_ = false;
    // The sending's frames stop being repeated (a block the exchange never answered would otherwise
    // hold the head of the queue, and every command after it, for as long as the link is open), and
    // the exchange is told that the transfer is over, as when its silence ends it.
    if (PabxLink* link = s_.shell.CurrentLink()) {
        link->SendLinkControl(kLinkEnd);
        link->WithdrawCommands({kCmdVoiceMessageSendStart, kCmdVoiceMessageBlock});
    }
}

void TEnviaMensagens::OnSilent() {
    silenceWatch_->SetEnabled(false);
    if (!s_.IsServer()) return;
    qCWarning(lcSend) << "voice-message sending: no answer of the exchange for" << kSilenceMs / 1000
                      << "s; the sending ends";
    // The link stays open as it was.
    WithdrawFromLine();
    FinishMessageSending();
    if (isVisible())
        reject();
    else
        FormClose();
    // The box names the exchange's silence (the exchange did not refuse anything) and what to do.
    s_.prompts.Error(s_.SilenceText(kSilenceMs), s_.Text(18, LangSection::LeGrava));
}

// lang-texts: LeGrava 31
void TEnviaMensagens::EndWithoutLink(unsigned serial) {
    // Only the showing that found no link: the window may have been closed and shown again since.
    if (serial != showSerial_ || announced_ || !isVisible()) return;
    qCWarning(lcSend) << "voice-message sending: no link to the exchange; the sending does not start";
    // The line is free again, and a client station that asked is told.
    FinishMessageSending();
    reject();
    s_.prompts.Error(s_.Text(31, LangSection::LeGrava), s_.Text(18, LangSection::LeGrava));
}

void TEnviaMensagens::FormClose() {
    // However the window closes: cancelled, closed, or after its silence.
    if (s_.IsServer()) WithdrawFromLine();
    running_ = false;
    announced_ = false;
    silenceWatch_->SetEnabled(false);
    queue_.Clear();
    s_.flags.EndVoiceTransfer();
    s_.flags.transferFromMenu = 0;
    animate1_->setVisible(false);
}

void TEnviaMensagens::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TEnviaMensagens::ShowGauges() {
    cgauge1_->setRange(0, std::max(gauge1Max_, 1));
    cgauge1_->setValue(std::clamp(gauge1_, 0, std::max(gauge1Max_, 1)));
    cgauge2_->setRange(0, std::max(gauge2Max_, 1));
    cgauge2_->setValue(std::clamp(gauge2_, 0, std::max(gauge2Max_, 1)));
}

} // namespace rudavi
