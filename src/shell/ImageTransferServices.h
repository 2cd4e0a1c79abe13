// ImageTransferServices: the transfer calls of the dispatcher and of the link's follow-ups as the main
// window answers them: the configuration image read and write go to the image transfer
// (E2promTransfer), the voice messages and the image file writer to the services that hold them.
// Owned by the main window, beside the transfer. User-interface thread.
#pragma once

#include "link/E2promTransfer.h"
#include "link/TransferServices.h"

namespace rudavi {

class ImageTransferServices : public TransferServices {
public:
    ImageTransferServices(E2promTransfer& transfer, TransferServices& others)
        : transfer_(transfer), others_(others) {}

    void OnE2promDataReceived(const QByteArray& payload, bool last) override {
        transfer_.OnE2promDataReceived(payload, last);
    }
    void CloseDumpWindow() override { transfer_.CloseDumpWindow(); }
    void SetDumpStartedAutomatically() override { transfer_.SetDumpStartedAutomatically(); }
    void StartE2promRead() override { transfer_.StartE2promRead(); }
    void OnE2promBlockAcked(bool sendNext, bool finish) override {
        transfer_.OnE2promBlockAcked(sendNext, finish);
    }
    void OnE2promWriteDone() override { transfer_.OnE2promWriteDone(); }
    void OnMessagePacket(const QByteArray& data) override { others_.OnMessagePacket(data); }
    void OnMessageUploadDone() override { others_.OnMessageUploadDone(); }
    void FinishMessageSending() override { others_.FinishMessageSending(); }
    void SendNextMessageBlock() override { others_.SendNextMessageBlock(); }
    bool SaveCfgFile(const QString& path) override { return others_.SaveCfgFile(path); }

private:
    E2promTransfer& transfer_;
    TransferServices& others_;
};

} // namespace rudavi
