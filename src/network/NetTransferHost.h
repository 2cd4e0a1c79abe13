#pragma once
// What the console network's file transfers need of the main window besides NetMessageHost: the
// windows a download opens and redraws, the state tables a snapshot fills, the image blocks a console
// uploads, and the voice-message windows on both sides. Called from inside the sockets' receive path:
// nothing here opens a modal box (a box or question is queued to the event loop).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>

namespace rudavi {

struct StateTables;
struct TransferFlags;

class NetTransferHost {
public:
    virtual ~NetTransferHost() = default;

    // ---- both stations
    // A file of the program folder.
    virtual QString ProgramFile(const QString& name) const = 0;
    // The main window's transfer state: the voice-message transfer's busy flag (`msgRelayActive`), the
    // console it serves (`msgOwner`) and whether the voice windows work for the network
    // (`transferFromMenu`).
    virtual TransferFlags& Flags() = 0;

    // ---- client station
    // This PC's name as its connection to the server shows it (the registration by host name).
    virtual QString LocalHostName() const = 0;
    // The link-up window `AbreCom`, shown (not modal) while the image comes, closed once it is loaded.
    virtual void ShowLinkUpWindow(bool shown) = 0;
    // The error notice window `MsgErro` shows `text` in its label (shown when not yet visible).
    virtual void ShowNotice(const QString& text) = 0;
    // The downloaded image file is loaded as the configuration; `loaded` is told whether it was taken.
    // The wrong-size text and the conversion question open from the event loop: `loaded` is called
    // before this returns when no box is needed, else once the question is answered.
    virtual void LoadDownloadedImage(const QString& fileName, std::function<void(bool taken)> loaded) = 0;
    // The open monitoring windows' places are written to the layout.
    virtual void SaveOpenWindowPositions() = 0;
    virtual void RefreshHuntGroupBoards() = 0;
    // Every monitoring window is drawn again from the state tables.
    virtual void RedrawMonitoring() = 0;
    virtual StateTables& Tables() = 0;
    // The station is the day or night attendant of a trunk group.
    virtual bool IsActiveTrunkGroupAttendant(uint8_t station) const = 0;
    // The attendant queue's event (the exchange's event 24): fills and redraws the queue.
    virtual void OnQueueEvent(QByteArrayView event) = 0;
    // Image block k (1..37) as one upload frame into `fileName`, the old file replaced whole.
    virtual bool WriteImageBlockFile(uint8_t station, const QString& fileName, int k) = 0;
    // The voice-message windows of the console: bytes of the file the server received for it (the
    // reception window), the progress of that reception, the next block of its file asked for, one more block
    // sent to the exchange by the server, and the message the server started ("length,listing line").
    virtual void MessageDataNet(const QByteArray& data, bool last) = 0;
    // An exchange packet the server relays while it receives for this console: progress only.
    virtual void ShowMessagePacket(const QByteArray& data) = 0;
    virtual void SendMessageBlockNet() = 0;
    virtual void SendNextMessageBlock() = 0;
    virtual void UpdateMessageProgress(const QString& text) = 0;

    // ---- server station
    // The reception window receives the exchange's messages for a console (shown, not modal).
    virtual void ReceiveMessagesForClient() = 0;
    // The sending window sends the messages of a console's file to the exchange (shown, not modal).
    // False, with the window closed, when the file's messages cannot be queued.
    virtual bool SendMessagesForClient(const QString& fileName) = 0;
    // A console abandoned its voice-message transfer: the sending window is closed when visible, else the
    // reception window.
    virtual void CloseMessageWindows() = 0;
};

} // namespace rudavi
