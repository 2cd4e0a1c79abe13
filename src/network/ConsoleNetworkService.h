#pragma once
// The console network's byte logic, one object for the whole run, owned by the main window: the
// connections' read loops (frames, raw downloads, image upload blocks), the dispatch through the tables
// indexed by message type, the table of registered consoles and the routing of outgoing messages by
// station. The sockets belong to another layer, which hands each read's bytes to ServerRead or
// ClientRead and tells us when a connection comes and goes. Runs on the UI thread.
//
// Server station: the PC wired to the exchange; consoles connect to it, register for the extensions
// they serve, send commands and upload images. Client station: a console; its one connection to the
// server carries frames both ways and the raw files the server pushes. The remote link carries the same
// frames and goes through the read loop of the role this PC plays.
#include "link/ConsoleNetwork.h"
#include "link/PeerEventLog.h"
#include "network/ConsoleNetworkHost.h"
#include "network/NetConnection.h"
#include "network/NetFrame.h"
#include "network/PeerSilenceWatch.h"
#include "network/ServerRefusal.h"
#include "network/StationRights.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace rudavi {

struct TransferFlags;

// What a raw download carries (the client's `ActiveTransferKind`).
enum TransferKindCode : int8_t {
    kTransferImage = 0,     // the configuration image
    kTransferBilling = 1,   // the billing database
    kTransferRefresh = 2,   // "REFRESH": the state tables
    kTransferRefreshPa = 3, // "REFRESHPA": the hunt group of every extension slot
    kTransferVoice = 4,     // voice messages
};
constexpr int kTransferKindCount = 5;

// Number-plan codes of the consoles' table: 0..200 the codes of extensions, 201 never used, 202 the
// console that registered for all messages.
constexpr int kClientSlotCount = 203;
constexpr int kUnusedClientSlot = 201;
constexpr int kAllMessagesSlot = 202;

// A station byte meaning no particular station: nothing is routed for it.
constexpr uint8_t kNoStation = 255;

using NetMessageHandler = std::function<void(const NetPacket& message, NetConnection& from)>;

// `chunk` lies in the connection's receive buffer and is valid for the call only.
using TransferKindHandler = std::function<void(QByteArrayView chunk, NetConnection& from)>;

class ConsoleNetworkService : public ConsoleNetwork {
public:
    // `flags` is the main window's transfer state: on the server station `e2pRelayActive` is the
    // network's busy flag and `e2pOwner` the uploading console's station. `rights` says what each
    // console's station row grants of the calls, asked on every route of call data.
    ConsoleNetworkService(ConsoleNetworkHost& host, TransferFlags& flags, StationRightsLookup& rights);

    // Handlers by message type (0..16) and by raw-download kind (0..4). An empty entry ignores what it
    // is given (logged).
    std::array<NetMessageHandler, kNetMsgTypeCount> ServerMessageTable;
    std::array<NetMessageHandler, kNetMsgTypeCount> ClientMessageTable;
    std::array<TransferKindHandler, kTransferKindCount> TransferKindTable;

    // --- connections, as the socket layer reports them
    // A console connected to this server station (connection order is kept for broadcasts).
    void AddConnection(NetConnection& connection);
    // What the server station does with a console that has just connected.
    enum class Welcome {
        Refused,   // told why and to be closed at once: no link, no own station assigned yet, or a
                   // console's upload running (RefusalNow)
        ToldLeave, // the exchange is off line: told so and to leave, the connection stays
        Welcomed,  // it was sent the exchange family, the board table, the image and the model
    };
    // The connect sequence for a new console, `model` the exchange model of the image. The console
    // gets nothing more until it registers.
    Welcome WelcomeConsole(NetConnection& connection, int model);
    // Why a console that connects now is refused: the line to the exchange is not up yet (no link, no
    // own station assigned yet), a console's image is being written to the exchange; None when it is let
    // in (or told to leave, the exchange being off line).
    ServerRefusal RefusalNow() const;
    // The console is told why it is refused or told to leave (ServerRefusal.h); the caller closes it.
    void TellRefusal(NetConnection& connection, ServerRefusal reason) const;
    // Client station: the reason its server gave for refusing it on the connection in force, None when
    // it gave none (ConsoleClientSocket says it to the user and starts the next connection with None).
    ServerRefusal RefusedBecause() const { return refusedBecause_; }
    void TakeRefusal(ServerRefusal reason) { refusedBecause_ = reason; }
    // The reason, told once: it is forgotten as it is taken.
    ServerRefusal TakeRefusalToTell() { return std::exchange(refusedBecause_, ServerRefusal::None); }
    // A console's connection went away: its slots are freed, an upload it was sending is undone, a
    // billing download it was receiving is forgotten. Also for the remote link and the client socket.
    void RemoveConnection(NetConnection& connection);
    // This client station's connection to its server station, or null.
    void SetClientConnection(NetConnection* connection);
    // The remote link's connection, or null.
    void SetRemoteLink(NetConnection* connection);
    NetConnection* RemoteLink() const { return remoteLink_; }
    NetConnection* ClientConnection() const { return client_; }
    // The message came from the remote-link peer, which is served apart from the local consoles.
    bool IsRemoteLink(const NetConnection& connection) const { return &connection == remoteLink_; }

    // --- the read loops: every read's bytes, on the connection they came on
    void ServerRead(NetConnection& connection, QByteArrayView received);
    void ClientRead(NetConnection& connection, QByteArrayView received);

    // --- consoles' table (server)
    std::array<NetConnection*, kClientSlotCount> ClientSlots{};
    void ClearClientSlots();
    // A console registers for number-plan `code` (0..200, or 202 for all messages) as `station`, by the
    // station table's row `row` (whose rights it has to the calls; none without a row).
    void RegisterClient(NetConnection& connection, int code, uint8_t station, StationRowName row = {});
    // Frees every slot the connection stands in; it is no longer registered.
    void FreeClientSlots(NetConnection& connection);

    // ---- the one gate of call data (server)
    // A call record - the exchange's frame of command 27 relayed to the consoles - names the extension,
    // the trunk, the date, the length and the number dialled; the billing copy holds thousands of them.
    // Every route either takes to a peer asks here, of the peer's own row: the record the exchange
    // addresses to one station (SendToNetwork: the consoles registered for that station, the observer
    // registered for all messages, the remote link), the record sent to every station
    // (BroadcastToNetworkClients: every registered console and the remote link), and the copy of the
    // billing file (NetBillingTransfers: the right to it, and whether it holds every extension).
    // What the row the connection registered by grants; nothing while it is not registered.
    ConsoleNetworkHost::CallRights CallRightsOf(const NetConnection& connection) const;
    // The extension slot whose calls are the connection's own: its registered station, or the server's
    // own for the observer registered for all messages. kNoStation while it is not registered.
    uint8_t OwnCallsStation(const NetConnection& connection) const;
    // The console receiving a raw billing database: it gets nothing else until the download ends.
    NetConnection* BillingDownloadPeer() const { return billingDownloadPeer_; }
    void StartBillingDownload(NetConnection& peer) { billingDownloadPeer_ = &peer; }

    // --- raw downloads (client)
    // The client's own download flag, the kind and the bytes still expected. A handler of a start
    // frame calls StartRawDownload; the kind's entry ends it (EndRawDownload) when TransferRemaining is 0.
    uint8_t TransferActive() const { return transferActive_; }
    void EndRawDownload() { transferActive_ = 0; }
    int8_t ActiveTransferKind = 0;
    int32_t TransferRemaining = 0;
    void StartRawDownload(int8_t kind, int32_t size);
    // Set once the downloaded image is loaded and the registration by host name sent: a refused welcome
    // may then be answered with one more registration, by IP address.
    bool RegisterRetryPending() const { return registerRetryPending_; }
    void ExpectRegisterRetry() { registerRetryPending_ = true; }
    void DropRegisterRetry() { registerRetryPending_ = false; }
    // `takes` is told when a raw download ends unfinished, so that the kind deletes the working file it
    // was filling (a half-received file would be taken for a whole one); it says whether the kind was
    // its own. The one given last is asked first, and the kinds it does not take go on to the others.
    void WhenDownloadAbandoned(std::function<bool(int8_t kind)> takes);

    // Communication is closed: no transfer survives it. An upload in progress is undone (its file
    // deleted), the console of a billing download forgotten, and a raw download this station was
    // receiving is ended. Left set, these would refuse every console, or read the first bytes of the
    // next connection as the rest of the old download.
    void ForgetTransfers();

    // --- voice messages (server): the console a voice-message transfer is served for; the exchange's
    // packets, the file received for it and the sending's reports go to it.
    NetConnection* VoiceRequester() const { return voiceRequester_; }
    // Null: the voice transfer serves no console.
    void ServeVoiceFor(NetConnection* requester) { voiceRequester_ = requester; }
    // What was relayed to VoiceRequester so far, messages and raw sends: every packet of the exchange's
    // voice messages received for a console moves it.
    qint64 RelayedToRequester() const { return relayedToRequester_; }
    // `told` is told when VoiceRequester goes away, before it is forgotten: the transfer it started must
    // not hold the server's voice transfers, nor its half-sent file, for ever.
    void WhenVoiceRequesterLeaves(std::function<void(NetConnection& requester)> told) {
        voiceRequesterLeft_ = std::move(told);
    }

    // --- image upload (server)
    // A console starts uploading an image: the network is busy, its blocks are taken from it alone,
    // block 1 first. Refused (false) while the last upload's image is still being loaded (its
    // conversion question is open): the network stays busy until the answer.
    bool StartUpload(NetConnection& owner, uint8_t station);
    // The owner sends each block as soon as it has the go-ahead for it; one that sends none for this
    // long has stopped, and its upload is undone as when it leaves (it is told busy): every console
    // connecting meanwhile is refused, and the next one may upload.
    static constexpr int kImageUploadSilenceMs = kPeerSilenceMs;
    // The timer that watches an upload for its owner's silence (default: a QTimer of
    // kImageUploadSilenceMs). Tests give one they fire by hand.
    void SetUploadSilenceWatch(std::unique_ptr<IntervalTimer> timer) {
        uploadSilence_.UseTimer(std::move(timer));
    }
    // The upload is undone: the owner is told busy (when it is still here), the busy flag cleared and
    // "Server.e2p" deleted, so that no partial image reaches the exchange.
    void AbortUpload(bool tellOwner);
    NetConnection* UploadOwner() const { return uploadOwner_; }
    // A console's image upload runs: from its request until its image is loaded (the server's upload
    // flag).
    bool ConsoleUploadRunning() const { return uploadOwner_ != nullptr || loading_; }
    int NextUploadBlock() const { return nextBlock_; }
    bool UploadedImageLoading() const { return loading_; }

    // --- pushes of the server station
    // The configuration image was read from or written to the exchange: "pabx.e2p" is brought up to
    // date and every registered console (and the remote link) gets the state snapshot and the image;
    // when the image changed they are also told to reload it. The billing download peer gets its push
    // when its download ends (EndBillingDownload).
    void SendE2pToClients();
    // "REFRESHPA" then "REFRESH", each as a frame naming its size followed by the raw bytes.
    void SendStateSnapshot(NetConnection& connection);
    // The configuration image as a console's command 77 asks for it: the size frame, then the raw bytes
    // of "pabx.e2p" brought up to date (nothing when the file cannot be made to hold them).
    void SendImage(NetConnection& connection);
    // The billing download to BillingDownloadPeer ended: it gets the image push it missed, if any.
    void EndBillingDownload();
    // The console receiving a billing copy went away, or communication closed: the peer is free and
    // the copy made for it deleted.
    void DropBillingDownload();

    // --- ConsoleNetwork
    void SendToNetwork(const QByteArray& text, uint8_t type, uint8_t station) override;
    void BroadcastToNetworkClients(const QByteArray& text, uint8_t type) override;
    bool IsRemoteLinkConnected() const override { return remoteLink_ != nullptr; }
    void SendToRequestingClient(const QByteArray& text, uint8_t type) override;
    void SendRawToRequestingClient(const QByteArray& bytes) override;

    // Frames a message from this station (nothing when it cannot be framed).
    QByteArray Frame(uint8_t type, const QByteArray& payload) const;

    // Everything a peer's bytes make the log say, on either station - a console's registrations, its
    // refused requests, a server's refusals as its client hears them - passes here: a few lines a minute
    // for each PC, with the count of the others (PeerEventLog). `clock`, milliseconds of a steady clock,
    // drives its minutes (a test's own; a steady clock of the process when empty). `kind` names the
    // events counted together, in the plural ("registrations"), and is never the peer's text.
    void LogPeerEvent(const NetConnection& peer, const QString& kind, const QString& line,
                      bool warning) const;
    // A message of `from` dropped or refused for `what`: counted on the connection, and logged as above.
    void LogDroppedMessage(NetConnection& from, const QString& what) const;
    std::function<qint64()> clock;
    PeerEventLog& PeerLog() { return peerLog_; }

private:
    // Outcome of looking for an image upload block at the head of the owner's buffer.
    enum class BlockLook { NotBlock, MaybeBlock, Wait, Block };
    BlockLook LookForUploadBlock(const NetConnection& connection, QByteArrayView rest) const;
    // One step of a read loop on the bytes not yet taken: how many it took (up to the next start byte
    // after a framing error; none for a download of no bytes), or kWait when the head is unfinished.
    using ReadStep = qsizetype (ConsoleNetworkService::*)(NetConnection& connection, QByteArrayView rest);
    static constexpr qsizetype kWait = -1;
    void Read(NetConnection& connection, QByteArrayView received, ReadStep step);
    // Runs steps until one waits; the bytes taken from the head of what `bytes()` gives.
    template <typename Bytes> qsizetype TakeSteps(NetConnection& connection, Bytes bytes, ReadStep step);
    qsizetype ServerStep(NetConnection& connection, QByteArrayView rest);
    qsizetype ClientStep(NetConnection& connection, QByteArrayView rest);
    void TakeUploadBlock(NetConnection& connection, QByteArrayView block);
    // The owner sent no block for kImageUploadSilenceMs.
    void UploadOwnerSilent();
    // The uploaded image was loaded (or not): the boards, then the write to the exchange.
    void FinishUpload(bool taken, uint8_t owner);
    // A frame at the head of `rest` handed to `dispatch`: its length; kWait while it is unfinished, or
    // on garbage when `waitOnGarbage`; after a framing error, the bytes up to the next start byte (all
    // of `rest` when it holds none).
    template <typename Handle>
    qsizetype TakeFrame(NetConnection& connection, QByteArrayView rest, bool waitOnGarbage, Handle dispatch);
    void DispatchServerFrame(NetConnection& connection, const NetPacket& message);
    // A local console is served only for the station it registered as (the remote-link peer is not
    // checked): false, and logged, for a frame it may not send.
    bool MaySend(NetConnection& connection, const NetPacket& message) const;
    // The table's entry for the message's type, or the log when it is empty.
    static void Dispatch(const std::array<NetMessageHandler, kNetMsgTypeCount>& table, const char* role,
                         NetConnection& connection, const NetPacket& message);
    bool Reaches(const NetConnection* connection) const;
    // The rights of each row, asked once for one message.
    using AskedRights = std::map<StationRowName, ConsoleNetworkHost::CallRights>;
    // The row `connection` registered by lets it have this call record (`text` the relayed message).
    bool MayHaveCallRecord(const NetConnection& connection, QByteArrayView text, AskedRights& asked) const;
    // The connection may be sent `text` of message type `type`: anything but a call record, or a call
    // record its row lets it have.
    bool MayHave(const NetConnection& connection, uint8_t type, QByteArrayView text,
                 AskedRights& asked) const;
    // Brings "pabx.e2p" up to date with the image; the image's bytes, or nothing when the file cannot
    // be made to hold them. `changed`: the file existed and differed.
    std::optional<QByteArray> UpdateImageFile(bool& changed);
    void PushImage(NetConnection& connection, const std::optional<QByteArray>& image, bool tellChanged,
                   bool remoteOrder);

    ConsoleNetworkHost& host_;
    TransferFlags& flags_;
    StationRightsLookup& rights_;
    ServerRefusal refusedBecause_ = ServerRefusal::None;
    NetConnection* billingDownloadPeer_ = nullptr;
    uint8_t transferActive_ = 0;
    bool registerRetryPending_ = false;
    std::vector<std::function<bool(int8_t kind)>> downloadAbandoned_; // asked from the last
    NetConnection* voiceRequester_ = nullptr;
    std::function<void(NetConnection& requester)> voiceRequesterLeft_;
    std::vector<NetConnection*> connections_;
    NetConnection* client_ = nullptr;
    NetConnection* remoteLink_ = nullptr;
    NetConnection* uploadOwner_ = nullptr;
    int nextBlock_ = 1;
    // After the last block, until the image is loaded: the connection to tell the outcome (null when it
    // went away meanwhile).
    bool loading_ = false;
    NetConnection* loadingOwner_ = nullptr;
    // Lent to a load that finishes from the event loop, which must not reach a network that is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    // The image push BillingDownloadPeer missed: whether it was told "changed".
    std::optional<bool> pendingPush_;
    qint64 relayedToRequester_ = 0;
    mutable PeerEventLog peerLog_{[this] { return Now(); }, NetworkCategory()};
    qint64 Now() const;
    PeerSilenceWatch uploadSilence_{kImageUploadSilenceMs, [this] { UploadOwnerSilent(); }};
};

} // namespace rudavi
