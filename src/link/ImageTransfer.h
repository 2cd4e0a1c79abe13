// ImageTransfer: the configuration image's read and write as the link's answers reach them - the
// configuration-dump window's transfer, and the image written whole as a configuration file. The image
// transfer implements it (E2promTransfer); the dispatcher, the status events and the link's follow-ups
// of answered commands hold it as the image half of their transfers (TransferServices); tests record
// the calls. Called from inside the byte-receive path: nothing here opens a modal box there.
#pragma once

#include <QByteArray>
#include <QString>

namespace rudavi {

class ImageTransfer {
public:
    virtual ~ImageTransfer() = default;

    // One block of the image read from the exchange (signature block already checked and dropped);
    // `last` = bit 7 of its number.
    virtual void OnE2promDataReceived(const QByteArray& payload, bool last) = 0;
    // The image read was refused: the transfer ends and the configuration-dump window closes.
    virtual void CloseDumpWindow() = 0;
    // Marks the next transfer as started by the program (`StartedAutomatically()`).
    virtual void SetDumpStartedAutomatically() = 0;
    // Starts a read of the exchange's image; false when refused.
    virtual bool StartE2promRead() = 0;
    // The image write goes on: the next block (`advance`, the ACK of a block below the last), the end
    // (`finish`, the ACK of the last block), or, with neither, the first block.
    virtual void OnE2promBlockAcked(bool advance, bool finish) = 0;
    // Command 15: the exchange is ready for the blocks of the sending announced. True when it was this
    // transfer's (an image write whose first block has not gone yet, which goes now); otherwise the
    // voice-message sending is the one. What the link acknowledged in between does not matter.
    virtual bool OnTransferReady() = 0;
    // The exchange refused or stopped the image transfer (0xFD to command 14, 16 or 77).
    virtual void OnE2promWriteDone() = 0;

    // Writes the current image as a configuration file; false (and the reason logged) when it could
    // not be written.
    virtual bool SaveCfgFile(const QString& path) = 0;
};

} // namespace rudavi
