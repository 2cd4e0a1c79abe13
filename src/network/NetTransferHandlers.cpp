/*
 * Runs the console network's file transfers on both sides: the client's downloads of the image,
 * the state snapshots and voice messages, its answers to the server's go-aheads, and the server's
 * handling of image uploads and voice-message requests. The constructor puts its entries into the
 * network's client, server and transfer-kind tables. A download starts when a size message calls
 * StartDownload, which opens a raw download on the network; each chunk then goes to the handler of
 * its kind, which appends it to that kind's work file and, once TransferRemaining reaches zero,
 * ends the download and uses the file. On the server, voiceUploading_, voiceSilence_ and the
 * shared TransferFlags track the one voice transfer a console may run, and VoiceTransferSilent and
 * OnVoiceRequesterLeft end it when the console falls silent or goes away.
 */
#include "network/NetTransferHandlers.h"

#include "config/VoiceMessageFile.h"
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetConnection.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageHost.h"
#include "network/NetTransferHost.h"
#include "network/PeerText.h"
#include "network/ReadFileToString.h"
#include "network/StateSnapshot.h"
#include "settings/LangSection.h"

#include <QFile>
#include <algorithm>
#include <tuple>
#include <type_traits>

namespace rudavi {

namespace {

// Sent as go-ahead prefixes and as busy replies; both are nine characters, the length the client's
// OnBusy compares.
const QByteArray kImageGoAhead = QByteArrayLiteral("ntSendE2p");
const QByteArray kVoiceGoAhead = QByteArrayLiteral("ntSendMsg");
// A console's voice-message sending refused or stopped: its window ends the sending.
const QByteArray kVoiceRefused = QByteArrayLiteral("MsgBin");
// Follows kVoiceGoAhead in the answer to 'L'; the client's OnProceed matches none of its cases on
// it and simply waits for the packets.
constexpr char kReceiveGoAhead = 1;

// Texts of section Net reporting a working file that could not be written.
// lang-texts: Net 20, 21, 22, 23
constexpr int kImageFaultText = 20;
constexpr int kRefreshFaultText = 21;
constexpr int kRefreshPaFaultText = 22;
// Not part of work_: the server shows it when a console's uploaded voice messages cannot be
// written.
constexpr int kClientVoiceFaultText = 23;

// The sub-messages of type 4 from the server station.
constexpr char kFamily = 'B';
constexpr char kBoardTable = 'P';
// Followed by the size in decimal digits, which must equal kImageDownloadSize exactly.
constexpr char kImageDownload = 'T';
constexpr char kModelCheck = 'M';
// Both end notices only show a language text; they change no state.
constexpr char kImageWritten = 'O';
constexpr char kImageWriteAborted = 'A';

// The families the server names after "B": 1..4 set their flag, 5 sets its own and clears the first.
constexpr int kFamilyFlags = 6;
// TakeBoardTypes is given exactly this many bytes after the 'P'; any other length is logged and
// ignored.
constexpr int kBoardTableSize = 16;

} // namespace

// Returns the size only when the text is 1 to 10 decimal digits and at most max (or exactly max
// when exact is set). For example "1234" with max 2000 gives 1234; "+5", " 5" or "" give nothing.
std::optional<int32_t> ParseTransferSize(QByteArrayView text, int32_t max, bool exact) {
    // Ten digits hold every int32_t; more is larger than any bound.
    if (text.isEmpty() || text.size() > 10) return std::nullopt;
    // toLongLong would accept a sign or surrounding spaces; this check lets only plain digits
    // through.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Ten digits reach at most 9999999999, which fits qint64, so nothing overflows before the
    // comparison with max.
    const qint64 value = text.toByteArray().toLongLong();
    // Because max is an int32_t and value is not negative, anything that passes fits the narrowing
    // cast.
    if (value > max || (exact && value != max)) return std::nullopt;
    return static_cast<int32_t>(value);
}

NetTransferHandlers::NetTransferHandlers(ConsoleNetworkService& network, NetMessageHost& messages,
                                         NetTransferHost& host)
    : network_(network), messages_(messages), host_(host) {
    // Only these three kinds get a work file; the voice kind is handed straight to the message
    // window and needs none.
    work_[kTransferImage] = {kImageWorkFile, kImageFaultText};
    work_[kTransferRefresh] = {kRefreshWorkFile, kRefreshFaultText};
    work_[kTransferRefreshPa] = {kRefreshPaWorkFile, kRefreshPaFaultText};

    // Binds a member handler to this object, so the tables can call it as a plain function.
    auto entry = [this](void (NetTransferHandlers::*handler)(const NetPacket&, NetConnection&)) {
        return [this, handler](const NetPacket& message, NetConnection& from) {
            (this->*handler)(message, from);
        };
    };
    auto kind = [this](void (NetTransferHandlers::*handler)(QByteArrayView, NetConnection&)) {
        return [this, handler](QByteArrayView chunk, NetConnection& from) { (this->*handler)(chunk, from); };
    };
    auto& client = network_.ClientMessageTable;
    client[kNetMsgConfigImage] = entry(&NetTransferHandlers::OnConfigImageStart);
    client[kNetMsgProceed] = entry(&NetTransferHandlers::OnProceed);
    client[kNetMsgVoiceFile] = entry(&NetTransferHandlers::OnVoiceFileStart);
    client[kNetMsgRefresh] = entry(&NetTransferHandlers::OnRefreshStart);
    client[kNetMsgRefreshPa] = entry(&NetTransferHandlers::OnRefreshPaStart);

    auto& server = network_.ServerMessageTable;
    server[kNetMsgConfigImage] = entry(&NetTransferHandlers::OnConfigUploadRequest);
    server[kNetMsgVoiceFile] = entry(&NetTransferHandlers::OnVoiceFileRequest);

    auto& kinds = network_.TransferKindTable;
    kinds[kTransferImage] = kind(&NetTransferHandlers::OnConfigImageChunk);
    kinds[kTransferRefresh] = kind(&NetTransferHandlers::OnRefreshChunk);
    kinds[kTransferRefreshPa] = kind(&NetTransferHandlers::OnRefreshPaChunk);
    kinds[kTransferVoice] = kind(&NetTransferHandlers::OnVoiceFileChunk);
    // A download cut off by the connection's end leaves no half file to be taken for a whole one; the
    // kinds of others are passed on.
    network_.WhenDownloadAbandoned([this](int8_t abandoned) {
        if (abandoned < 0 || abandoned >= int8_t(work_.size()) || work_[abandoned].name.isEmpty())
            return false;
        DeleteWorkFile(abandoned);
        // Closes the link-up window that opened when the image download started.
        if (abandoned == kTransferImage) host_.ShowLinkUpWindow(false);
        return true;
    });
    network_.WhenVoiceRequesterLeaves([this](NetConnection& requester) { OnVoiceRequesterLeft(requester); });
}

qint64 NetTransferHandlers::RelayedToRequester() const {
    return network_.RelayedToRequester();
}

// Called when the voice transfer has been silent too long. An upload in progress loses its partial
// file; otherwise a reception running for a console is ended on the link.
void NetTransferHandlers::VoiceTransferSilent() {
    NetConnection* requester = network_.VoiceRequester();
    if (voiceUploading_) {
        if (requester)
            network_.LogPeerEvent(
                *requester, QStringLiteral("voice sendings undone"),
                QStringLiteral("the console at %1 sending voice messages was silent for %2 s; "
                               "its partial file is dropped")
                    .arg(requester->RemoteAddress())
                    .arg(kVoiceUploadSilenceMs / 1000),
                true);
        // The network stops serving the requester before the flags are cleared in DropVoiceUpload.
        network_.ServeVoiceFor(nullptr);
        DropVoiceUpload();
        // Still connected, it ends its sending instead of waiting for a go-ahead.
        if (requester) Reply(*requester, kNetMsgBusy, kVoiceRefused);
        return;
    }
    // A console's upload handed to the exchange after 'F' is the server's own sending and is not
    // ended here.
    if (!requester || !ReceptionForConsoleRuns()) return;
    network_.LogPeerEvent(*requester, QStringLiteral("voice receptions ended"),
                          QStringLiteral("nothing of the exchange's voice messages reached the console at %1 "
                                         "for %2 s; the reception for it ends")
                              .arg(requester->RemoteAddress())
                              .arg(kVoiceReceptionSilenceMs / 1000),
                          true);
    EndReceptionForConsole();
    network_.ServeVoiceFor(nullptr);
    // The busy go-ahead tells the console, which is still connected, that its reception is over.
    Reply(*requester, kNetMsgBusy, kVoiceGoAhead);
}

// With no connection to blame, the line goes to the station's own log instead of the peer's
// counters.
void NetTransferHandlers::LogServer(const NetConnection* server, const QString& kind,
                                    const QString& line) const {
    if (server)
        network_.LogPeerEvent(*server, kind, line, true);
    else
        LogStationEvent(kind, line);
}

void NetTransferHandlers::Reply(NetConnection& to, uint8_t type, const QByteArray& payload) {
    // An empty frame from Frame is not sent.
    const QByteArray frame = network_.Frame(type, payload);
    if (!frame.isEmpty()) to.Send(frame);
}

// A file that does not exist counts as removed; false comes only from a failed delete, which goes
// to the station log.
bool NetTransferHandlers::RemoveFile(const QString& fileName) {
    if (!QFile::exists(fileName) || QFile::remove(fileName)) return true;
    LogStationEvent(QStringLiteral("files not deleted"), QStringLiteral("cannot delete %1").arg(fileName));
    return false;
}

// ---- downloads (client) --------------------------------------------------------------------------------

void NetTransferHandlers::DeleteWorkFile(int8_t kind) {
    RemoveFile(host_.ProgramFile(work_[kind].name));
}

// AppendChunk appends, so the kind's stale work file is deleted first, and failed is cleared so an
// earlier failure does not drop this download's chunks.
void NetTransferHandlers::StartDownload(int8_t kind, int32_t size) {
    // A voice transfer of this console does not outlive the start of a download.
    host_.Flags().EndVoiceTransfer();
    if (kind >= 0 && kind < int8_t(work_.size()) && !work_[kind].name.isEmpty()) {
        work_[kind].failed = false;
        DeleteWorkFile(kind);
    }
    // Called for every kind, including voice, which has no work file to prepare.
    network_.StartRawDownload(kind, size);
}

bool NetTransferHandlers::Finished() const {
    // The network counts TransferRemaining down; a kind handler reads it to tell the last chunk.
    return network_.TransferRemaining == 0;
}

// Opens, appends and flushes once per chunk. After a failure, every later chunk of the same
// download is dropped without another log line or box, while the network keeps counting, so the
// handler still reaches the end and closes the download.
bool NetTransferHandlers::AppendChunk(int8_t kind, QByteArrayView chunk) {
    WorkFile& work = work_[kind];
    if (work.failed) return false;
    const QString fileName = host_.ProgramFile(work.name);
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) &&
        file.write(chunk.data(), chunk.size()) == chunk.size() && file.flush())
        return true;
    LogStationEvent(QStringLiteral("downloads not written"),
                    QStringLiteral("download of kind %1: cannot write %2 - %3; the download is abandoned")
                        .arg(QString::number(kind), fileName, file.errorString()));
    file.close();
    // Set before the delete, so no later chunk of this download can recreate a partial file.
    work.failed = true;
    DeleteWorkFile(kind);
    messages_.ShowError(messages_.LangText(work.faultText, int(LangSection::Net)));
    return false;
}

void NetTransferHandlers::OnConfigImageStart(const NetPacket& message, NetConnection& from) {
    const QByteArray& payload = message.Payload;
    // The first byte selects the sub-message; an empty payload carries none and is dropped.
    if (payload.isEmpty()) return;
    const QByteArray rest = payload.mid(1);
    PabxLink* link = messages_.Link();
    switch (payload.front()) {
    case kFamily: {
        if (!link) return;
        // TakeCarrierFamily relies on the link having exactly kFamilyFlags family flags.
        static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(link->FamilyFlags())>> == kFamilyFlags);
        const char digit = rest.isEmpty() ? '\0' : rest.front();
        // "0" the first family, "1".."4" a carrier variant with the lock, "5" the family without it.
        const int family = digit >= '1' && digit <= '5' ? digit - '0' : 0;
        link->TakeCarrierFamily(digit != '0' && digit != '5', family);
        return;
    }
    case kBoardTable:
        if (!link) return;
        if (rest.size() != kBoardTableSize) {
            LogServer(&from, QStringLiteral("board tables ignored"),
                      QStringLiteral("board table of %1 bytes from the server ignored").arg(rest.size()));
            return;
        }
        link->TakeBoardTypes(rest);
        return;
    case kImageDownload: {
        // The image download must announce exactly the image size; a shorter image would later be
        // loaded as a whole one.
        const auto size = ParseTransferSize(rest, kImageDownloadSize, true);
        if (!size) {
            LogServer(&from, QStringLiteral("image downloads of a wrong size"),
                      QStringLiteral("image download of size \"%1\" ignored: an image has %2 bytes")
                          .arg(PeerText(QString::fromLatin1(rest.left(16))))
                          .arg(kImageDownloadSize));
            return;
        }
        StartDownload(kTransferImage, *size);
        // The window stays up until the download ends (OnConfigImageChunk, FinishImageDownload) or
        // is abandoned.
        host_.ShowLinkUpWindow(true);
        return;
    }
    case kModelCheck: {
        bool ok = false;
        const int model = rest.toInt(&ok);
        if (!ok) {
            LogServer(&from, QStringLiteral("models that are not a number"),
                      QStringLiteral("model \"%1\" from the server is not a number; ignored")
                          .arg(PeerText(QString::fromLatin1(rest.left(16)))));
            return;
        }
        // The same model leaves the connection as it is.
        if (model == messages_.Model()) return;
        LogServer(&from, QStringLiteral("models unlike this console's"),
                  QStringLiteral("the server's exchange is model %1, this console's %2")
                      .arg(model)
                      .arg(messages_.Model()));
        // lang-texts: GMss 48
        messages_.ShowError(messages_.LangText(48, int(LangSection::GMss)));
        // The server connection is closed before communication, the order CloseCommunication
        // expects.
        messages_.CloseServerConnection();
        messages_.CloseCommunication();
        return;
    }
    case kImageWritten:
        // lang-texts: GMss 49
        host_.ShowNotice(messages_.LangText(49, int(LangSection::GMss)));
        return;
    case kImageWriteAborted:
        // lang-texts: GMss 50
        host_.ShowNotice(messages_.LangText(50, int(LangSection::GMss)));
        return;
    default:
        // Unknown sub-messages go only to the per-frame category, which is off unless switched on.
        qCDebug(lcNetFrames) << "image message" << payload.left(16) << "from" << from.RemoteAddress()
                             << "ignored";
        return;
    }
}

void NetTransferHandlers::OnRefreshStart(const NetPacket& message, NetConnection&) {
    // A snapshot is bounded, not exact: any size from 0 up to kRefreshDownloadMax is accepted.
    const auto size = ParseTransferSize(message.Payload, kRefreshDownloadMax);
    if (!size) {
        // Logged against the client's server connection; when there is none, LogServer uses the
        // station log.
        LogServer(network_.ClientConnection(), QStringLiteral("snapshots of a wrong size"),
                  QStringLiteral("state snapshot of size \"%1\" ignored: at most %2")
                      .arg(PeerText(QString::fromLatin1(message.Payload.left(16))))
                      .arg(kRefreshDownloadMax));
        return;
    }
    StartDownload(kTransferRefresh, *size);
}

void NetTransferHandlers::OnRefreshPaStart(const NetPacket& message, NetConnection&) {
    const auto size = ParseTransferSize(message.Payload, kRefreshPaDownloadMax);
    if (!size) {
        LogServer(network_.ClientConnection(), QStringLiteral("snapshots of a wrong size"),
                  QStringLiteral("hunt-group snapshot of size \"%1\" ignored: at most %2")
                      .arg(PeerText(QString::fromLatin1(message.Payload.left(16))))
                      .arg(kRefreshPaDownloadMax));
        return;
    }
    StartDownload(kTransferRefreshPa, *size);
}

void NetTransferHandlers::OnVoiceFileStart(const NetPacket& message, NetConnection&) {
    const QByteArray& payload = message.Payload;
    // The exchange's packets the server receives for this console (whole blocks): the progress only.
    if (payload.size() == kVoiceBlockSize) {
        host_.ShowMessagePacket(payload);
        return;
    }
    if (!payload.startsWith('T')) return;
    // startsWith('T') ensures there is a byte to skip, so sliced(1) is always in range.
    const auto size = ParseTransferSize(QByteArrayView(payload).sliced(1), kVoiceDownloadMax);
    if (!size) {
        LogServer(network_.ClientConnection(), QStringLiteral("voice downloads of a wrong size"),
                  QStringLiteral("voice-message download of size \"%1\" ignored")
                      .arg(PeerText(QString::fromLatin1(payload.mid(1, 16)))));
        return;
    }
    StartDownload(kTransferVoice, *size);
}

void NetTransferHandlers::OnConfigImageChunk(QByteArrayView chunk, NetConnection&) {
    const bool written = AppendChunk(kTransferImage, chunk);
    // Every chunk before the last one stops here.
    if (!Finished()) return;
    network_.EndRawDownload();
    // A failed write has already deleted the file and shown the error; only the window remains to
    // be closed.
    if (!written) {
        host_.ShowLinkUpWindow(false);
        return;
    }
    FinishImageDownload();
}

void NetTransferHandlers::FinishImageDownload() {
    // The layout of the windows open now is kept before the new image changes them.
    host_.SaveOpenWindowPositions();
    // The loader's callback may run after this object is gone; the weak_ptr to alive_ tells it,
    // and the callback then does nothing.
    host_.LoadDownloadedImage(host_.ProgramFile(kImageWorkFile), [this, alive = std::weak_ptr<char>(alive_)](
                                                                     bool taken) {
        if (alive.expired()) return;
        if (!taken)
            LogServer(network_.ClientConnection(), QStringLiteral("images not taken"),
                      QStringLiteral("the server's image was not taken"));
        host_.RefreshHuntGroupBoards();
        // Registered by host name; a refusal is answered once more by address.
        network_.ExpectRegisterRetry();
        NetConnection* server = network_.RemoteLink() ? network_.RemoteLink() : network_.ClientConnection();
        // The registration is 'M' followed by the host name; the retry later uses the local
        // address.
        if (server) Reply(*server, kNetMsgRegister, kRegisterByHost + host_.LocalHostName().toLatin1());
        host_.ShowLinkUpWindow(false);
    });
}

void NetTransferHandlers::OnRefreshChunk(QByteArrayView chunk, NetConnection&) {
    const bool written = AppendChunk(kTransferRefresh, chunk);
    if (!Finished()) return;
    network_.EndRawDownload();
    if (!written) return;
    const QString fileName = host_.ProgramFile(kRefreshWorkFile);
    // Cut to the snapshot's fixed size, whatever else the file holds.
    const QByteArray bytes = ReadFileToString(fileName, 0).left(kRefreshSnapshotSize);
    StateTables& tables = host_.Tables();
    ApplyRefreshSnapshot(bytes, tables);
    // The attendant's queue comes from the server's panel of this station.
    if (PabxLink* link = messages_.Link(); link && host_.IsActiveTrunkGroupAttendant(link->OwnAddress()))
        if (const QByteArray event = QueueEventOfSnapshot(bytes, link->OwnAddress()); !event.isEmpty())
            host_.OnQueueEvent(event);
    host_.SaveOpenWindowPositions();
    host_.RedrawMonitoring();
    // The work file is deleted once it has been applied, so the next snapshot starts from an empty
    // file.
    DeleteWorkFile(kTransferRefresh);
}

void NetTransferHandlers::OnRefreshPaChunk(QByteArrayView chunk, NetConnection&) {
    const bool written = AppendChunk(kTransferRefreshPa, chunk);
    if (!Finished()) return;
    network_.EndRawDownload();
    if (!written) return;
    const QString fileName = host_.ProgramFile(kRefreshPaWorkFile);
    ApplyRefreshPaSnapshot(ReadFileToString(fileName, 0).left(kRefreshPaSnapshotSize), host_.Tables());
    DeleteWorkFile(kTransferRefreshPa);
}

void NetTransferHandlers::OnVoiceFileChunk(QByteArrayView chunk, NetConnection&) {
    // Read before the data is handed on, as the other kinds read it after writing; neither step
    // changes TransferRemaining, so `last` marks the same final chunk.
    const bool last = Finished();
    if (last) network_.EndRawDownload();
    host_.MessageDataNet(chunk.toByteArray(), last);
}

// ---- go-aheads (client) --------------------------------------------------------------------------------

void NetTransferHandlers::OnProceed(const NetPacket& message, NetConnection& from) {
    const QByteArray& payload = message.Payload;
    // The payload is split by its text prefix: image block requests, voice go-aheads, the
    // new-image notice, a redraw, or a command text.
    if (payload.startsWith(kImageGoAhead)) {
        if (payload.size() <= kImageGoAhead.size()) return;
        // The byte after the prefix is the block asked for: "ntSendE2p" followed by byte 1, as the
        // server sends when it accepts an upload, asks for block 1.
        const int k = static_cast<uint8_t>(payload[kImageGoAhead.size()]);
        const PabxLink* link = messages_.Link();
        if (!link) return;
        const QString fileName = host_.ProgramFile(kImageBlockFile);
        // Deleted first, so the read-back can never return an earlier block.
        RemoveFile(fileName);
        if (!host_.WriteImageBlockFile(link->OwnAddress(), fileName, k)) {
            LogServer(&from, QStringLiteral("image blocks not sent"),
                      QStringLiteral("image block %1 not written; the server waits for it").arg(k));
            return;
        }
        const QByteArray block = ReadFileToString(fileName, 0);
        if (block.isEmpty()) {
            LogServer(
                &from, QStringLiteral("image blocks not sent"),
                QStringLiteral("image block %1 not read back from %2").arg(QString::number(k), fileName));
            return;
        }
        // Sent as the raw bytes of the block file, not wrapped by Reply.
        from.Send(block);
        return;
    }
    if (payload.startsWith(kVoiceGoAhead)) {
        const qsizetype at = kVoiceGoAhead.size();
        if (payload.size() <= at) return;
        // 'M' is the server's go-ahead after 'I' and each 'M' block; 'A' carries a progress text
        // shown only when the transfer was started from the menu.
        switch (payload[at]) {
        case 'M':
            host_.SendMessageBlockNet();
            break;
        case 'P':
            host_.SendNextMessageBlock();
            break;
        case 'A':
            if (host_.Flags().transferFromMenu)
                host_.UpdateMessageProgress(QString::fromUtf8(payload.mid(at + 1)));
            break;
        default:
            break; // the go-ahead of a reception: the packets follow
        }
        return;
    }
    if (payload.startsWith("NovaE2p")) {
        // The server's image changed: this console's station is looked up again under it.
        const uint8_t station = messages_.FindExtensionSlot(messages_.OwnExtension());
        if (PabxLink* link = messages_.Link()) {
            if (station != kNoStation)
                link->TakeOwnAddress(station);
            else
                LogServer(&from, QStringLiteral("images without this console's extension"),
                          QStringLiteral("the server's new image has no extension %1")
                              .arg(messages_.OwnExtension()));
        }
        // lang-texts: GMss 14
        host_.ShowNotice(messages_.LangText(14, int(LangSection::GMss)));
        return;
    }
    if (payload.startsWith("REFRESH")) {
        host_.RedrawMonitoring();
        return;
    }
    if (payload.startsWith("CMD")) messages_.ShowRemoteCommandText(QString::fromLatin1(payload));
}

// ---- server table --------------------------------------------------------------------------------------

void NetTransferHandlers::OnConfigUploadRequest(const NetPacket& message, NetConnection& from) {
    // An upload must announce exactly the image size, as a download must.
    if (!ParseTransferSize(message.Payload, kImageDownloadSize, true)) {
        network_.LogDroppedMessage(
            from, QStringLiteral("an image upload of size \"%1\" ignored: an image has %2 bytes")
                      .arg(QString::fromLatin1(message.Payload.left(16)))
                      .arg(kImageDownloadSize));
        return;
    }
    const uint8_t station = message.Station;
    const TransferFlags& flags = host_.Flags();
    // Another station's image transfer runs; the owner's own request starts its upload again.
    if ((flags.e2pRelayActive && flags.e2pOwner != station) || !network_.StartUpload(from, station)) {
        Reply(from, kNetMsgBusy, kImageGoAhead);
        return;
    }
    // Stale bytes of an earlier upload are removed before the go-ahead.
    RemoveFile(host_.ProgramFile(kImageWorkFile));
    // The trailing 1 makes the console's OnProceed write and send block 1.
    Reply(from, kNetMsgProceed, kImageGoAhead + char(1));
}

void NetTransferHandlers::OnVoiceFileRequest(const NetPacket& message, NetConnection& from) {
    const QByteArray& payload = message.Payload;
    const uint8_t station = message.Station;
    TransferFlags& flags = host_.Flags();
    // The server's own transfer, or another console's, runs: a console on the server's own extension
    // is refused like any other.
    const bool consoles = flags.VoiceForConsole(OwnLinkAddress());
    // While a transfer runs, only its owning station gets through, and only when the transfer is a
    // console's; the check comes before the empty-payload check, so an empty request is answered
    // busy too.
    if (flags.msgRelayActive && (station != flags.msgOwner || !consoles)) {
        Reply(from, kNetMsgBusy, kVoiceGoAhead);
        return;
    }
    if (payload.isEmpty()) return;
    // The console whose network transfer runs: its station owns it, on the connection that asked.
    const bool owner = consoles && station == flags.msgOwner && network_.VoiceRequester() == &from;
    // Every message of the uploading console starts its silence count again.
    if (owner && voiceUploading_) voiceSilence_.Heard();
    switch (payload.front()) {
    case 'L': {
        voiceUploading_ = false;
        // 'L' and 'I' take the transfer without the owner check, once the busy check above lets
        // them through.
        flags.HoldVoiceTransferForConsole(station);
        RemoveFile(host_.ProgramFile(kServerVoiceWorkFile));
        Reply(from, kNetMsgProceed, kVoiceGoAhead + kReceiveGoAhead);
        network_.ServeVoiceFor(&from);
        // The silence count starts now, so an exchange that sends nothing ends the reception in
        // VoiceTransferSilent.
        voiceSilence_.Heard();
        // The window takes the packets into its file; the exchange is asked once it is ready for them.
        host_.ReceiveMessagesForClient();
        SendToPabx(messages_.Link(), kCmdVoiceMessagesRequest, {});
        return;
    }
    case 'I':
        flags.HoldVoiceTransferForConsole(station);
        network_.ServeVoiceFor(&from);
        voiceUploading_ = true;
        voiceSilence_.Heard();
        RemoveFile(host_.ProgramFile(kClientVoiceFile));
        Reply(from, kNetMsgProceed, kVoiceGoAhead + 'M');
        return;
    case 'M': {
        if (!owner) {
            Reply(from, kNetMsgBusy, kVoiceGoAhead);
            return;
        }
        const QString fileName = host_.ProgramFile(kClientVoiceFile);
        QFile file(fileName);
        const QByteArray data = payload.mid(1);
        // The file's current size on disk plus this block is checked before writing: for example
        // 900 bytes already written and a 200-byte block are tested as 1100 against
        // VoiceUploadMax.
        if (VoiceFileTooBig(file.size() + data.size(), VoiceUploadMax)) {
            // No exchange holds more: the rest would only fill the disk.
            network_.LogPeerEvent(
                from, QStringLiteral("voice sendings refused"),
                QStringLiteral("the voice messages of the console at %1 grow beyond %2 bytes; "
                               "the sending is refused")
                    .arg(from.RemoteAddress())
                    .arg(VoiceUploadMax),
                true);
            DropVoiceUpload();
            // The reply starts with "MsgBin", so the console ends its sending and also learns why.
            Reply(from, kNetMsgBusy, kVoiceTooBigReply);
            return;
        }
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(data) != data.size() ||
            !file.flush()) {
            network_.LogPeerEvent(
                from, QStringLiteral("voice sendings refused"),
                QStringLiteral("cannot write %1 - %2; the voice messages of the console at %3 "
                               "are refused")
                    .arg(fileName, file.errorString(), from.RemoteAddress()),
                true);
            file.close();
            DropVoiceUpload();
            // The plain busy go-ahead ends the console's sending, while the server's own user sees
            // the error text.
            Reply(from, kNetMsgBusy, kVoiceGoAhead);
            messages_.ShowError(messages_.LangText(kClientVoiceFaultText, int(LangSection::Net)));
            return;
        }
        Reply(from, kNetMsgProceed, kVoiceGoAhead + 'M');
        return;
    }
    case 'F': {
        if (!owner) {
            Reply(from, kNetMsgBusy, kVoiceGoAhead);
            return;
        }
        // The server sends them to the exchange as its own sending, and reports to the console.
        voiceUploading_ = false;
        // Stopped here because the upload is over; a missing link or a refused sending below does
        // not restart it.
        voiceSilence_.Stop();
        const PabxLink* link = messages_.Link();
        if (!link) {
            // Without a link command 19 could not go out: the console is told why, and the line is free.
            network_.LogPeerEvent(
                from, QStringLiteral("voice sendings refused"),
                QStringLiteral("the voice messages of the console at %1 not sent: no link to "
                               "the exchange")
                    .arg(from.RemoteAddress()),
                true);
            RemoveFile(host_.ProgramFile(kClientVoiceFile));
            // Without a link the transfer is released at once, so the next request is not answered
            // busy.
            flags.EndVoiceTransfer();
            Reply(from, kNetMsgBusy, kVoiceNoLinkReply);
            return;
        }
        // From here the transfer is held for this station's own address rather than for the
        // console.
        flags.HoldVoiceTransfer(link->OwnAddress());
        flags.transferFromMenu = 1;
        if (!host_.SendMessagesForClient(host_.ProgramFile(kClientVoiceFile))) {
            network_.LogPeerEvent(
                from, QStringLiteral("voice sendings refused"),
                QStringLiteral("the voice messages of the console at %1 cannot be sent to the "
                               "exchange")
                    .arg(from.RemoteAddress()),
                true);
            // Both flags are reset, so the failed hand-over leaves no transfer running.
            flags.transferFromMenu = 0;
            flags.EndVoiceTransfer();
            // The console ends its sending too, instead of waiting for reports that cannot come.
            Reply(from, kNetMsgBusy, kVoiceRefused);
        }
        return;
    }
    case 'A':
        // The end control stops whatever runs on the exchange link: only the console whose transfer
        // runs there may send it, never one that would cut the server's own transfers.
        if (!owner) {
            network_.LogDroppedMessage(
                from, QStringLiteral("abort of a voice-message transfer ignored: it runs none"));
            return;
        }
        // Sent only when a link exists; the windows, partial file and flags are cleared either
        // way.
        if (PabxLink* link = messages_.Link()) link->SendLinkControl(kLinkEnd);
        host_.CloseMessageWindows();
        if (voiceUploading_) DropVoiceUpload();
        voiceSilence_.Stop();
        flags.EndVoiceTransfer();
        return;
    case 'T':
        // A download to the server station would hold its read for bytes it has no use for.
        network_.LogDroppedMessage(
            from, QStringLiteral("voice-message file ignored: the server station receives none"));
        return;
    default:
        return;
    }
}

void NetTransferHandlers::DropVoiceUpload() {
    // Shared by the silence timeout, the too-big and unwritable uploads, the 'A' abort and the
    // requester leaving: the partial file goes and the transfer is released.
    voiceUploading_ = false;
    voiceSilence_.Stop();
    RemoveFile(host_.ProgramFile(kClientVoiceFile));
    host_.Flags().EndVoiceTransfer();
}

bool NetTransferHandlers::ReceptionForConsoleRuns() const {
    // Once a console's file is whole ("F") the server sends it as its own sending, which ends by itself.
    return host_.Flags().VoiceForConsole(OwnLinkAddress()) && !voiceUploading_;
}

uint8_t NetTransferHandlers::OwnLinkAddress() const {
    const PabxLink* link = messages_.Link();
    // Without a link the flags are compared with the server station's fixed address.
    return link ? link->OwnAddress() : kServerStationAddress;
}

// The end control stops the exchange's sending before the windows close and the transfer is
// released.
void NetTransferHandlers::EndReceptionForConsole() {
    voiceSilence_.Stop();
    if (PabxLink* own = messages_.Link()) own->SendLinkControl(kLinkEnd);
    host_.CloseMessageWindows();
    host_.Flags().EndVoiceTransfer();
}

void NetTransferHandlers::OnVoiceRequesterLeft(NetConnection& requester) {
    // Only while the transfer is still the console's: once its file is whole ("F") the server sends it
    // as its own sending, which ends by itself.
    if (!host_.Flags().VoiceForConsole(OwnLinkAddress())) return;
    // A partial upload is only dropped; nothing on the link runs for it yet.
    if (voiceUploading_) {
        network_.LogPeerEvent(requester, QStringLiteral("voice sendings undone"),
                              QStringLiteral("the console at %1 went away while it sent voice messages; its "
                                             "partial file is dropped")
                                  .arg(requester.RemoteAddress()),
                              true);
        DropVoiceUpload();
        return;
    }
    // A reception the exchange runs for it: ended on the link as the console's own abort would end it.
    network_.LogPeerEvent(
        requester, QStringLiteral("voice receptions ended"),
        QStringLiteral("the console at %1 went away while the exchange's voice messages were "
                       "received for it; reception ended")
            .arg(requester.RemoteAddress()),
        true);
    EndReceptionForConsole();
}

} // namespace rudavi
