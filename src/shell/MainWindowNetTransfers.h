// MainWindowNetTransfers: the main window as the console network's file transfers see it
// (NetTransferHost) - the link-up window and the error notice, the downloaded image's load, the state
// tables and their redraw, the image blocks a console uploads, and the voice-message windows. The
// transfer handlers are the network station's. Built from the named parts of the main window it uses;
// owned by the main window, made before its network station (whose host it is), gone after it.
// User-interface thread; called from inside the sockets' reads, so its boxes are queued.
#pragma once

#include "network/NetTransferHost.h"
#include "shell/MainWindowNotices.h"
#include "shell/NetworkAdapterHost.h"

#include <functional>

namespace rudavi {

class MainWindowViews;
class OperatorConsole;

class ConfigFiles;
class LinkNotices;
class LinkTexts;
class PabxConfig;
class ProgramFolder;
class ShellServices;
class VoiceMessageWindows;

class MainWindowNetTransfers : public NetTransferHost {
public:
    struct Parts {
        // The network part: its station, made after this object (its host), for this PC's name on its
        // connection, and the dispatcher, made after the network.
        NetworkAdapterHost& network;
        const ProgramFolder& folder;
        TransferFlags& flags;
        const PabxConfig& config;
        StateTables& tables;
        // The downloaded image is read and taken as the configuration files take one.
        ConfigFiles& files;
        LinkNotices& notices;
        const LinkTexts& texts;
        // The link object (CurrentLink) and the open-link window.
        ShellServices& shell;
        VoiceMessageWindows& voiceMessages;
        // The error notice, made with the companion windows (null before).
        MainWindowNotices& noticeWindows;
        // The console: its hunt-group boards taken again.
        OperatorConsole& console;
    };
    explicit MainWindowNetTransfers(Parts parts) : parts_(std::move(parts)) {}
    // The monitoring windows, made after the network: their layout written and redrawn from then on.
    void ConnectViews(MainWindowViews& views) { views_ = &views; }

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
    Parts parts_;
    MainWindowViews* views_ = nullptr;
};

} // namespace rudavi
