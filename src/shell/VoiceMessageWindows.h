// VoiceMessageWindows: the three voice-message windows - reception (TRecebeMensagens), choice
// (TEnviaMens) and sending (TEnviaMensagens) - made together at their first use and kept for the run,
// and the link's answers as they reach them (VoiceMessageTransfers). Owned by the main window; before
// the windows may be made (Create) an answer is logged and dropped. User-interface thread; the answers
// come from inside the byte-receive path.
#pragma once

#include "link/VoiceMessageTransfers.h"
#include "shell/VoiceMessageServices.h"

#include <memory>
#include <optional>

class QWidget;

namespace rudavi {

class TEnviaMens;
class TEnviaMensagens;
class TRecebeMensagens;

class VoiceMessageWindows : public VoiceMessageTransfers {
public:
    VoiceMessageWindows();
    ~VoiceMessageWindows() override;

    // From now on the windows may be made, children of `parent` for their place on the screen: by the
    // first of the accessors or answers below.
    void Create(const VoiceMessageServices& services, QWidget* parent);
    // Each window, made now with the others when they were not yet (null before Create).
    TRecebeMensagens* Recebe();
    TEnviaMens* EnviaMens();
    TEnviaMensagens* EnviaMensagens();
    // The windows have been made (a window never made is not shown).
    bool Made() const { return recebe_ != nullptr; }
    // The link to the exchange closed: a transfer on its way ends in its window.
    void LinkClosed();

    // VoiceMessageTransfers
    void OnMessagePacket(const QByteArray& data) override;
    void OnMessageUploadDone() override;
    void FinishMessageSending() override;
    // The server refused the console's messages as too big (client station).
    void RefuseMessageSendingTooBig();
    void SendNextMessageBlock() override;
    void OnMessageSendingReady() override;

private:
    // Makes the windows once Create has run; false before.
    bool MakeWindows();
    // The same for the link's `answer`, which is logged and dropped before.
    bool Ready(const char* answer);

    std::optional<VoiceMessageServices> services_;
    QWidget* parent_ = nullptr;
    // Declared in the order they are made: the choice refers to the sending window.
    std::unique_ptr<TRecebeMensagens> recebe_;
    std::unique_ptr<TEnviaMensagens> enviaMensagens_;
    std::unique_ptr<TEnviaMens> enviaMens_;
};

} // namespace rudavi
