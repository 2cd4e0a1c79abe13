// VoiceMessageTransfers: the recorded voice messages' windows as the link's answers reach them: the
// receive-messages window takes the packets the exchange sends, and the send-message windows go on
// with an upload as the exchange acknowledges it. The voice-message transfer implements it; the main
// window hands it to the transfer services it gives the dispatcher. Called from inside the
// byte-receive path: nothing here opens a modal box there.
#pragma once

#include <QByteArray>

namespace rudavi {

class VoiceMessageTransfers {
public:
    virtual ~VoiceMessageTransfers() = default;

    // Command 18: one voice-message packet for the receive-messages window.
    virtual void OnMessagePacket(const QByteArray& data) = 0;
    // The exchange ended its answer to the request for its voice messages (command 17).
    virtual void OnMessageUploadDone() = 0;
    // The exchange ended a voice-message sending (commands 19 and 20): the send window finishes.
    virtual void FinishMessageSending() = 0;
    // The exchange acknowledged one voice-message block (command 20): the next one goes.
    virtual void SendNextMessageBlock() = 0;
    // Command 15: the exchange is ready for the blocks of a sending announced with command 19.
    virtual void OnTransferReady() = 0;
};

} // namespace rudavi
