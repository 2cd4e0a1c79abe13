// MainWindowNetTransfers: the main window as the console network's file transfers see it
// (NetTransferHost) - the link-up window and the error notice, the downloaded image's load, the state
// tables and their redraw, the image blocks a console uploads, and the voice-message windows - and the
// transfer handlers themselves, installed into the main window's network. Owned by the main window,
// made after its network messages and gone before them. User-interface thread; called from inside the
// sockets' reads, so its boxes are queued.
#pragma once

#include "network/NetTransferHandlers.h"
#include "network/NetTransferHost.h"

namespace rudavi {

class TMainForm;

class MainWindowNetTransfers : public NetTransferHost {
public:
    explicit MainWindowNetTransfers(TMainForm& form);

    // ---- NetTransferHost
    QString ProgramFile(const QString& name) const override;
    TransferFlags& Flags() override;
    QString LocalHostName() const override;
    void ShowLinkUpWindow(bool shown) override;
    void ShowNotice(const QString& text) override;
    void LoadDownloadedImage(const QString& fileName, std::function<void(bool taken)> loaded) override;
    void SaveOpenWindowPositions() override;
    void RefreshHuntGroupBoards() override;
    void RedrawMonitoring() override;
    StateTables& Tables() override;
    bool IsActiveTrunkGroupAttendant(uint8_t station) const override;
    void OnQueueEvent(QByteArrayView event) override;
    bool WriteImageBlockFile(uint8_t station, const QString& fileName, int k) override;
    void MessageDataNet(const QByteArray& data, bool last) override;
    void ShowMessagePacket(const QByteArray& data) override;
    void SendMessageBlockNet() override;
    void SendNextMessageBlock() override;
    void UpdateMessageProgress(const QString& text) override;
    void ReceiveMessagesForClient() override;
    bool SendMessagesForClient(const QString& fileName) override;
    void CloseMessageWindows() override;

private:
    TMainForm& form_;
    NetTransferHandlers handlers_;
};

} // namespace rudavi
