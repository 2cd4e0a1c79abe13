/*
 * Holds the three voice-message windows and forwards the link's answers to them. Create only
 * stores the services and the parent, and the windows are made from them on first need. Each
 * answer goes through Ready, which makes the windows when it can and otherwise drops the answer
 * with a debug log. An answer that arrives before Create is therefore ignored and never reaches a
 * window.
 */
#include "shell/VoiceMessageWindows.h"

#include "shell/TEnviaMens.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TRecebeMensagens.h"

#include <QLoggingCategory>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcVoice, "rudavi.voice")
} // namespace

VoiceMessageWindows::VoiceMessageWindows() = default;
VoiceMessageWindows::~VoiceMessageWindows() = default;

void VoiceMessageWindows::Create(const VoiceMessageServices& services, QWidget* parent) {
    // A second Create keeps the first services and parent.
    if (services_) return;
    services_.emplace(services);
    parent_ = parent;
}

bool VoiceMessageWindows::MakeWindows() {
    // The receive window stands for all three, since they are made together or not at all.
    if (recebe_) return true;
    if (!services_) return false;
    recebe_ = std::make_unique<TRecebeMensagens>(*services_, parent_);
    enviaMensagens_ = std::make_unique<TEnviaMensagens>(*services_, parent_);
    // Made last because it is given the send-messages window it works with.
    enviaMens_ = std::make_unique<TEnviaMens>(*services_, *enviaMensagens_, parent_);
    return true;
}

bool VoiceMessageWindows::Ready(const char* answer) {
    if (MakeWindows()) return true;
    qCDebug(lcVoice) << answer << "before the voice-message windows were made; ignored";
    return false;
}

TRecebeMensagens* VoiceMessageWindows::Recebe() {
    // Returns null while Create has not run.
    MakeWindows();
    return recebe_.get();
}

TEnviaMens* VoiceMessageWindows::EnviaMens() {
    MakeWindows();
    return enviaMens_.get();
}

TEnviaMensagens* VoiceMessageWindows::EnviaMensagens() {
    MakeWindows();
    return enviaMensagens_.get();
}

void VoiceMessageWindows::LinkClosed() {
    if (!Made()) return; // never made: no transfer ran
    recebe_->LinkClosed();
    enviaMensagens_->LinkClosed();
}

void VoiceMessageWindows::OnMessagePacket(const QByteArray& data) {
    if (Ready("OnMessagePacket")) recebe_->OnMessagePacket(data);
}

void VoiceMessageWindows::OnMessageUploadDone() {
    if (Ready("OnMessageUploadDone")) recebe_->OnMessageUploadDone();
}

void VoiceMessageWindows::FinishMessageSending() {
    if (Ready("FinishMessageSending")) enviaMensagens_->FinishMessageSending();
}

void VoiceMessageWindows::RefuseMessageSendingTooBig() {
    if (Ready("RefuseMessageSendingTooBig")) enviaMensagens_->RefuseMessageSendingTooBig();
}

void VoiceMessageWindows::SendNextMessageBlock() {
    if (Ready("SendNextMessageBlock")) enviaMensagens_->SendNextMessageBlock();
}

void VoiceMessageWindows::OnMessageSendingReady() {
    if (Ready("OnMessageSendingReady")) enviaMensagens_->OnTransferReady();
}

} // namespace rudavi
