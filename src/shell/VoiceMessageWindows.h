// VoiceMessageWindows: the three voice-message windows - reception (TRecebeMensagens), choice
// (TEnviaMens) and sending (TEnviaMensagens) - made once at start-up and kept for the run, and the
// link's answers as they reach them (VoiceMessageTransfers). Owned by the main window; until the
// windows are made an answer is logged and dropped. User-interface thread; the answers come from
// inside the byte-receive path.
#pragma once

#include "shell/VoiceMessageServices.h"
#include "shell/VoiceMessageTransfers.h"

#include <memory>

class QWidget;

namespace rudavi {

class TEnviaMens;
class TEnviaMensagens;
class TRecebeMensagens;

class VoiceMessageWindows : public VoiceMessageTransfers {
public:
    VoiceMessageWindows();
    ~VoiceMessageWindows() override;

    // Makes the windows (once), children of `parent` for their place on the screen.
    void Create(const VoiceMessageServices& services, QWidget* parent);
    TRecebeMensagens* Recebe() const { return recebe_.get(); }
    TEnviaMens* EnviaMens() const { return enviaMens_.get(); }
    TEnviaMensagens* EnviaMensagens() const { return enviaMensagens_.get(); }

    // VoiceMessageTransfers
    void OnMessagePacket(const QByteArray& data) override;
    void OnMessageUploadDone() override;
    void FinishMessageSending() override;
    void SendNextMessageBlock() override;
    void OnTransferReady() override;

private:
    // Declared in the order they are made: the choice refers to the sending window.
    std::unique_ptr<TRecebeMensagens> recebe_;
    std::unique_ptr<TEnviaMensagens> enviaMensagens_;
    std::unique_ptr<TEnviaMens> enviaMens_;
};

} // namespace rudavi
