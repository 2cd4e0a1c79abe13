#pragma once
// What the dispatcher needs of the configuration and voice-message transfers: the configuration-dump
// window that reads the image from the exchange, the image write, the receive-messages window, and the
// configuration file writer. The transfers implement it; tests record the calls. Called from inside
// the byte-receive path: nothing here opens a modal box there.
#include <QByteArray>
#include <QString>

namespace rudavi {

class TransferServices {
public:
    virtual ~TransferServices() = default;

    // One block of the image read from the exchange (signature block already checked and dropped).
    virtual void OnE2promDataReceived(const QByteArray& payload, bool last) = 0;
    // The image read was refused: the configuration-dump window closes.
    virtual void CloseDumpWindow() = 0;
    // Marks the configuration-dump window as started by the link-up (`startedAutomatically`).
    virtual void SetDumpStartedAutomatically() = 0;
    virtual void StartE2promRead() = 0;
    // The image write goes on: next block, finish, or (neither) the first block.
    virtual void OnE2promBlockAcked(bool sendNext, bool finish) = 0;

    // Command 18: one voice-message packet for the receive-messages window.
    virtual void OnMessagePacket(const QByteArray& data) = 0;

    // Writes the current image as a configuration file; false when it could not be written.
    virtual bool SaveCfgFile(const QString& path) = 0;
};

} // namespace rudavi
