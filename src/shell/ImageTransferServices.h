// ImageTransferServices: the dispatcher's transfer calls as the main window answers them: the
// configuration image read and write go to the image transfer (E2promTransfer), the image file is
// written by the configuration files, and the voice-message packets go to the voice-message
// transfers. Owned by the main window, beside the transfer. User-interface thread.
#pragma once

#include "link/E2promTransfer.h"
#include "link/TransferServices.h"
#include "shell/VoiceMessageTransfers.h"

namespace rudavi {

class ConfigFiles;

class ImageTransferServices : public TransferServices {
public:
    ImageTransferServices(E2promTransfer& transfer, ConfigFiles& files, VoiceMessageTransfers& voiceMessages)
        : transfer_(transfer), files_(files), voiceMessages_(voiceMessages) {}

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
    void OnTransferReady() override {
        if (!transfer_.OnTransferReady()) voiceMessages_.OnTransferReady();
    }
    void OnMessagePacket(const QByteArray& data) override { voiceMessages_.OnMessagePacket(data); }
    void OnMessageUploadDone() override { voiceMessages_.OnMessageUploadDone(); }
    void FinishMessageSending() override { voiceMessages_.FinishMessageSending(); }
    void SendNextMessageBlock() override { voiceMessages_.SendNextMessageBlock(); }
    // Writes the image whole through the configuration files; a failure is logged with its reason.
    bool SaveCfgFile(const QString& path) override;

private:
    E2promTransfer& transfer_;
    ConfigFiles& files_;
    VoiceMessageTransfers& voiceMessages_;
};

} // namespace rudavi
