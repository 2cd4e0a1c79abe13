// VoiceMessageTransfers: the recorded voice messages' windows as the link's answers reach them: the
// receive-messages window takes the packets the exchange sends, and the send-message windows go on
// with an upload as the exchange acknowledges it. The main window's voice-message windows implement it
// (VoiceMessageWindows); the dispatcher and the link's follow-ups of answered commands hold it as the
// voice-message half of their transfers (TransferServices); tests record the calls. Called from inside
// the byte-receive path: nothing here opens a modal box there.
#pragma once

#include <QByteArray>

namespace rudavi {

class VoiceMessageTransfers {
public:
    virtual ~VoiceMessageTransfers() = default;

    // Command 18: one voice-message packet for the receive-messages window.
    virtual void OnMessagePacket(const QByteArray& data) = 0;
    // The exchange ended its answer to the request for its voice messages (0xFD to command 17).
    virtual void OnMessageUploadDone() = 0;
    // The exchange ended a voice-message sending (0xFD to command 19 or 20): the send window finishes.
    virtual void FinishMessageSending() = 0;
    // The exchange acknowledged one voice-message block (the ACK of command 20): the next one goes.
    virtual void SendNextMessageBlock() = 0;
    // Command 15 that no image write was waiting for: the exchange is ready for the blocks of a
    // sending announced with command 19.
    virtual void OnMessageSendingReady() = 0;
};

} // namespace rudavi
