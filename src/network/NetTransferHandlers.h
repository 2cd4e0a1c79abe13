#pragma once
// The console network's file transfers other than the billing database, on both sides.
//
// Every download follows one pattern: a start frame names the size as decimal text, the file follows
// raw in one send, and the client's read hands exactly that many bytes to the entry of the transfer's
// kind (ConsoleNetworkService::TransferKindTable). A console connecting is sent the exchange family
// ("B"), the board table ("P"), the image ("T" + 7312 and its bytes) and the model ("M"); once the image
// is loaded the console registers by its host name. The server also sends the state snapshot ("REFRESH"
// and "REFRESHPA", types 9 and 11) and, when its image changes, "REFRESH" and "NovaE2p" go-aheads.
//
// A console writes an edited image through the server: it asks with the size ("7312", type 4), and the
// server answers each block with the go-ahead for the next ("ntSendE2p" + k); the console writes block
// k into "send.e2p" and sends the file raw. Voice messages go through the server the same way ("L" to
// receive the exchange's messages, "I", "M" + block ..., "F" to send a file of them, "A" to abandon);
// one voice transfer runs at a time, for the console that started it. A console's file may not grow
// beyond the largest voice-message file, and only the console whose network transfer runs may abandon
// it: "A" puts the end control on the exchange link, which must not cut the server's own transfers.
//
// What a peer sends is checked before it is used: a start size that is not a plain decimal number
// within the kind's bounds is ignored (logged), and a working file that cannot be written ends its
// download (the rest of the bytes are still taken from the stream, then dropped), is deleted and is
// reported.
//
// Installs its entries into the network's tables; owned by the main window beside the network. Runs on
// the UI thread, inside the sockets' reads.
#include "config/VoiceMessageFile.h"
#include "link/IntervalTimer.h"
#include "network/NetFrame.h"
#include "network/PeerSilenceWatch.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace rudavi {

class ConsoleNetworkService;
class NetConnection;
class NetMessageHost;
class NetTransferHost;

// Bounds of the downloads' sizes: the image exactly, the snapshots at most their tables, the voice
// messages at most the largest voice-message file.
constexpr int32_t kImageDownloadSize = 7312;
constexpr int32_t kRefreshDownloadMax = 2256;
constexpr int32_t kRefreshPaDownloadMax = 201;
constexpr int32_t kVoiceDownloadMax = kVoiceFileMax;

// The working files of the downloads and uploads, in the program folder.
inline const QString kImageWorkFile = QStringLiteral("Server.e2p");
inline const QString kRefreshWorkFile = QStringLiteral("REFRESH");
inline const QString kRefreshPaWorkFile = QStringLiteral("REFRESHPA");
inline const QString kImageBlockFile = QStringLiteral("send.e2p");
inline const QString kClientVoiceFile = QStringLiteral("Client.msg");
inline const QString kServerVoiceWorkFile = QStringLiteral("servertmp.msg");

// The server station's busy reply (type 6) that ends a console's voice-message sending because the
// server has no link to the exchange. It begins as the plain refusal "MsgBin" does, so that a console
// that knows only that one still ends its sending.
inline const QByteArray kVoiceNoLinkReply = QByteArrayLiteral("MsgBinLink");

// A start size: plain decimal digits, within 0..max (exactly max when `exact`); nothing otherwise.
std::optional<int32_t> ParseTransferSize(QByteArrayView text, int32_t max, bool exact = false);

class NetTransferHandlers {
public:
    // Fills the network's client entries of types 4, 5, 8, 9 and 11, its server entries of types 4 and
    // 8, and the transfer kinds 0, 2, 3 and 4.
    NetTransferHandlers(ConsoleNetworkService& network, NetMessageHost& messages, NetTransferHost& host);

    // ---- client table: the starts of the downloads, and the server's go-aheads
    void OnConfigImageStart(const NetPacket& message, NetConnection& from);
    void OnRefreshStart(const NetPacket& message, NetConnection& from);
    void OnRefreshPaStart(const NetPacket& message, NetConnection& from);
    void OnVoiceFileStart(const NetPacket& message, NetConnection& from);
    void OnProceed(const NetPacket& message, NetConnection& from);

    // ---- transfer kinds (client)
    void OnConfigImageChunk(QByteArrayView chunk, NetConnection& from);
    void OnRefreshChunk(QByteArrayView chunk, NetConnection& from);
    void OnRefreshPaChunk(QByteArrayView chunk, NetConnection& from);
    void OnVoiceFileChunk(QByteArrayView chunk, NetConnection& from);

    // ---- server table
    void OnConfigUploadRequest(const NetPacket& message, NetConnection& from);
    void OnVoiceFileRequest(const NetPacket& message, NetConnection& from);
    // The console a voice transfer runs for went away: its file upload is dropped, or the reception
    // for it ended as its "A" would end it. A sending the server already runs for it goes on.
    void OnVoiceRequesterLeft(NetConnection& requester);

    // The largest "Client.msg" a console may send: a block that would make it larger refuses the
    // console's sending ("MsgBin") and deletes the file. Tests lower it.
    int64_t VoiceUploadMax = kVoiceFileMax;

    // A console that sends its voice messages answers each go-ahead at once; one silent this long has
    // gone without a word (its PC stopped, its network cut) and its upload is dropped, as when it
    // leaves (it is told its sending is refused).
    static constexpr int kVoiceUploadSilenceMs = kPeerSilenceMs;
    // The exchange sends the messages a console asked for packet after packet, each relayed to the
    // console at once; a reception for a console with nothing relayed this long has stopped (the
    // exchange went silent or ended it, the file could not be written), and only the console's abort
    // or its going would end it. It is ended as when the console goes, and the console is told busy.
    // One voice transfer runs at a time: one watch serves both, with one bound.
    static constexpr int kVoiceReceptionSilenceMs = kVoiceUploadSilenceMs;
    // The timer that watches a console's voice transfer for silence (default: a QTimer of
    // kVoiceUploadSilenceMs). Tests give one they fire by hand.
    void SetVoiceSilenceWatch(std::unique_ptr<IntervalTimer> timer) {
        voiceSilence_.UseTimer(std::move(timer));
    }

private:
    // The kinds that fill a working file: its name, the text that reports a failed write, and whether
    // the download running now failed (its remaining bytes are dropped).
    struct WorkFile {
        QString name;
        int faultText = -1;
        bool failed = false;
    };
    // Starts a download of `kind` into its working file (deleted first).
    void StartDownload(int8_t kind, int32_t size);
    // Appends a chunk to the kind's working file; false (the download failed, the file deleted, the
    // fault reported) when it cannot be written or failed before.
    bool AppendChunk(int8_t kind, QByteArrayView chunk);
    // The download's last byte is in.
    bool Finished() const;
    void DeleteWorkFile(int8_t kind);
    void FinishImageDownload();
    void Reply(NetConnection& to, uint8_t type, const QByteArray& payload);
    // A line about what the server station (or the remote peer in its part) sent this console, through
    // the network's counter of that PC; the station's own when the connection is gone.
    void LogServer(const NetConnection* server, const QString& kind, const QString& line) const;
    static bool RemoveFile(const QString& fileName);

    ConsoleNetworkService& network_;
    NetMessageHost& messages_;
    NetTransferHost& host_;
    std::array<WorkFile, 5> work_;
    // A console sends its voice messages ("I" until "F"): "Client.msg" is still partial.
    bool voiceUploading_ = false;
    // The console's upload ends unfinished: its partial file goes with its hold of the transfers.
    void DropVoiceUpload();
    // The exchange's reception for a console runs (its station holds the transfers, and the sending
    // is not yet the server's own).
    bool ReceptionForConsoleRuns() const;
    // The server's own address on its link to the exchange (the server station's when none is open).
    uint8_t OwnLinkAddress() const;
    // The reception for a console ends as its abort would end it: on the link and in the windows.
    void EndReceptionForConsole();
    // Nothing came from the console sending its voice messages, or nothing was relayed to the console
    // receiving them, for the watch's bound.
    void VoiceTransferSilent();
    // What was relayed to the console a voice transfer runs for.
    qint64 RelayedToRequester() const;
    PeerSilenceWatch voiceSilence_{kVoiceUploadSilenceMs, [this] { VoiceTransferSilent(); },
                                   [this] { return RelayedToRequester(); }};
    // Lent to an image load that finishes from the event loop, which must not reach handlers that are gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace rudavi
