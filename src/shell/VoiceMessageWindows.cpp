#include "shell/VoiceMessageWindows.h"

#include "shell/TEnviaMens.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TRecebeMensagens.h"

#include <QLoggingCategory>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcVoice, "rudavi.voice")

void NoWindow(const char* what) {
    qCDebug(lcVoice) << what << "before the voice-message windows were made; ignored";
}
} // namespace

VoiceMessageWindows::VoiceMessageWindows() = default;
VoiceMessageWindows::~VoiceMessageWindows() = default;

void VoiceMessageWindows::Create(const VoiceMessageServices& services, QWidget* parent) {
    if (services_) return;
    services_.emplace(services);
    parent_ = parent;
}

bool VoiceMessageWindows::MakeWindows() {
    if (recebe_) return true;
    if (!services_) return false;
    recebe_ = std::make_unique<TRecebeMensagens>(*services_, parent_);
    enviaMensagens_ = std::make_unique<TEnviaMensagens>(*services_, parent_);
    enviaMens_ = std::make_unique<TEnviaMens>(*services_, *enviaMensagens_, parent_);
    return true;
}

TRecebeMensagens* VoiceMessageWindows::Recebe() {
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

void VoiceMessageWindows::OnMessagePacket(const QByteArray& data) {
    if (MakeWindows())
        recebe_->OnMessagePacket(data);
    else
        NoWindow("OnMessagePacket");
}

void VoiceMessageWindows::OnMessageUploadDone() {
    if (MakeWindows())
        recebe_->OnMessageUploadDone();
    else
        NoWindow("OnMessageUploadDone");
}

void VoiceMessageWindows::FinishMessageSending() {
    if (MakeWindows())
        enviaMensagens_->FinishMessageSending();
    else
        NoWindow("FinishMessageSending");
}

void VoiceMessageWindows::RefuseMessageSendingTooBig() {
    if (MakeWindows())
        enviaMensagens_->RefuseMessageSendingTooBig();
    else
        NoWindow("RefuseMessageSendingTooBig");
}

void VoiceMessageWindows::SendNextMessageBlock() {
    if (MakeWindows())
        enviaMensagens_->SendNextMessageBlock();
    else
        NoWindow("SendNextMessageBlock");
}

void VoiceMessageWindows::OnMessageSendingReady() {
    if (MakeWindows())
        enviaMensagens_->OnTransferReady();
    else
        NoWindow("OnMessageSendingReady");
}

} // namespace rudavi
