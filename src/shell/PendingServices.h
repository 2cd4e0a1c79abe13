// PendingServices: the stand-in for the subsystems that the link reaches but that are not in the
// program yet: the operator console's views and dialogs, the configuration and voice-message transfer
// windows, call accounting and the console network. Each call is logged (category "rudavi.pending")
// and otherwise ignored, so that the exchange's frames are taken and acknowledged as usual; the image
// file writer is real. Each subsystem replaces its part when it is built. Owned by the main window;
// user-interface thread.
#pragma once

#include "link/CallAccounting.h"
#include "link/ConsoleDialogs.h"
#include "link/ConsoleNetwork.h"
#include "link/ConsoleViews.h"
#include "link/TransferServices.h"

#include <functional>

namespace rudavi {

class PendingServices : public ConsoleViews,
                        public ConsoleDialogs,
                        public TransferServices,
                        public CallAccounting,
                        public ConsoleNetwork {
public:
    using FileSaver = std::function<bool(const QString& path)>;
    explicit PendingServices(FileSaver saveCfgFile) : saveCfgFile_(std::move(saveCfgFile)) {}

    // ConsoleViews
    void RedrawExtension(int code) override;
    void RedrawTrunk(int trunk) override;
    void RefreshQueue() override;
    void RefreshHuntGroupBoards() override;
    void SaveAllWindowPositions(bool rebuildBoards) override;
    void DrawBoardsPicture() override;

    // ConsoleDialogs
    void OnFacilityData(const QByteArray& data) override;
    void OnCellDetails(const QByteArray& data) override;
    void CheckFacilityButton(FacilityButton button) override;
    void SetWakeUpKind(int index) override;
    void SetWakeUpTime(const QString& text) override;
    void SetTransferText(const QString& text) override;
    void ShowPasswordResult(uint8_t result) override;
    void ShowFacilityResult(uint8_t result, uint32_t tag) override;
    void SendHookOff(uint8_t result) override;
    void OnMensagemReply(uint8_t result) override;
    void OnMsgSaudReply(uint8_t result) override;
    void StopResetTimer1() override;
    void StopResetTimer2() override;
    void CloseResetWindow() override;

    // TransferServices
    void OnE2promDataReceived(const QByteArray& payload, bool last) override;
    void CloseDumpWindow() override;
    void SetDumpStartedAutomatically() override;
    void StartE2promRead() override;
    void OnE2promBlockAcked(bool sendNext, bool finish) override;
    void OnE2promWriteDone() override;
    void OnMessagePacket(const QByteArray& data) override;
    void OnMessageUploadDone() override;
    void FinishMessageSending() override;
    void SendNextMessageBlock() override;
    bool SaveCfgFile(const QString& path) override;

    // CallAccounting
    void OnCallRecord(PabxLink& link, const QByteArray& record) override;

    // ConsoleNetwork
    void SendToNetwork(const QByteArray& text, uint8_t type, uint8_t station) override;
    void BroadcastToNetworkClients(const QByteArray& text, uint8_t type) override;
    bool IsRemoteLinkConnected() const override { return false; }
    void SendToRequestingClient(const QByteArray& text, uint8_t type) override;

private:
    FileSaver saveCfgFile_;
};

} // namespace rudavi
