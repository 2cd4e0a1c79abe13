#pragma once
// What the dispatcher and the link's follow-ups of answered commands need of the configuration and
// voice-message transfers: the configuration-dump window that reads and writes the image, the
// receive-messages and send-messages windows, and the configuration file writer. The main window
// implements it (ImageTransferServices); tests record the calls. Called from inside the byte-receive path:
// nothing here opens a modal box there.
#include <QByteArray>
#include <QString>

namespace rudavi {

class TransferServices {
public:
    virtual ~TransferServices() = default;

    // --- the configuration image ---
    // One block of the image read from the exchange (signature block already checked and dropped).
    virtual void OnE2promDataReceived(const QByteArray& payload, bool last) = 0;
    // The image read was refused: the configuration-dump window closes.
    virtual void CloseDumpWindow() = 0;
    // Marks the configuration-dump window as started by the link-up (`startedAutomatically`).
    virtual void SetDumpStartedAutomatically() = 0;
    virtual void StartE2promRead() = 0;
    // The image write goes on: the next block (`advance`, the ACK of a block below the last), the end
    // (`finish`, the ACK of the last block), or, with neither, the first block.
    virtual void OnE2promBlockAcked(bool advance, bool finish) = 0;
    // Command 15: the exchange is ready for the blocks of the sending announced (an image write or a
    // voice-message sending). The transfer that announced one and has not sent its first block yet
    // sends it; what the link acknowledged in between does not matter.
    virtual void OnTransferReady() = 0;
    // The exchange refused or stopped the image transfer (0xFD to command 14, 16 or 77).
    virtual void OnE2promWriteDone() = 0;

    // --- the voice messages ---
    // Command 18: one voice-message packet for the receive-messages window.
    virtual void OnMessagePacket(const QByteArray& data) = 0;
    // The exchange ended the request of the voice messages (0xFD to command 17).
    virtual void OnMessageUploadDone() = 0;
    // The sending of the voice messages ends (0xFD to command 19 or 20).
    virtual void FinishMessageSending() = 0;
    // The exchange is ready for the next voice-message block (the ACK of 20).
    virtual void SendNextMessageBlock() = 0;

    // Writes the current image as a configuration file; false when it could not be written.
    virtual bool SaveCfgFile(const QString& path) = 0;
};

} // namespace rudavi
