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
    if (recebe_) return;
    recebe_ = std::make_unique<TRecebeMensagens>(services, parent);
    enviaMensagens_ = std::make_unique<TEnviaMensagens>(services, parent);
    enviaMens_ = std::make_unique<TEnviaMens>(services, *enviaMensagens_, parent);
}

void VoiceMessageWindows::OnMessagePacket(const QByteArray& data) {
    if (recebe_)
        recebe_->OnMessagePacket(data);
    else
        NoWindow("OnMessagePacket");
}

void VoiceMessageWindows::OnMessageUploadDone() {
    if (recebe_)
        recebe_->OnMessageUploadDone();
    else
        NoWindow("OnMessageUploadDone");
}

void VoiceMessageWindows::FinishMessageSending() {
    if (enviaMensagens_)
        enviaMensagens_->FinishMessageSending();
    else
        NoWindow("FinishMessageSending");
}

void VoiceMessageWindows::SendNextMessageBlock() {
    if (enviaMensagens_)
        enviaMensagens_->SendNextMessageBlock();
    else
        NoWindow("SendNextMessageBlock");
}

void VoiceMessageWindows::OnTransferReady() {
    if (enviaMensagens_)
        enviaMensagens_->OnTransferReady();
    else
        NoWindow("OnTransferReady");
}

} // namespace rudavi
