#include "network/ConsoleNetworkService.h"

#include "config/ImageLayout.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkHost.h"
#include "network/ReadFileToString.h"
#include "network/StateSnapshot.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <utility>

namespace rudavi {

namespace {

// An image upload block: 0x5A, station, 4, block number k, length n, n image bytes, 0xA5. The image
// travels as 36 blocks of 200 bytes, then the last one (k = 255) with the 112 that are left.
constexpr uint8_t kUploadBlockType = kNetMsgConfigImage;
constexpr int kUploadBlockBytes = 200;
constexpr int kUploadFullBlocks = layout::kImageSize / kUploadBlockBytes;
constexpr int kUploadLastBytes = layout::kImageSize - kUploadFullBlocks * kUploadBlockBytes;
constexpr uint8_t kUploadLastBlock = 255;
constexpr int kUploadBlockOverhead = 6;

const char kUploadFile[] = "Server.e2p";
const char kImageFile[] = "pabx.e2p";
const char kBillingCopy[] = "CLIBIL.MDB";
const QByteArray kUploadReply = QByteArrayLiteral("ntSendE2p");

// A call record relayed as a network message: the command byte, then the record - its flags (bit 6: a
// trunk's own call, the next byte then a trunk) and the extension slot of the call.
constexpr qsizetype kCallRecordFlagsAt = 1;
constexpr qsizetype kCallRecordExtensionAt = 2;
constexpr uint8_t kCallRecordOnTrunk = 0x40;

uint8_t Byte(QByteArrayView bytes, qsizetype i) {
    return static_cast<uint8_t>(bytes[i]);
}

// The block number and length the upload expects next.
std::pair<uint8_t, int> ExpectedBlock(int next) {
    if (next <= kUploadFullBlocks) return {static_cast<uint8_t>(next), kUploadBlockBytes};
    return {kUploadLastBlock, kUploadLastBytes};
}

} // namespace

ConsoleNetworkService::ConsoleNetworkService(ConsoleNetworkHost& host, TransferFlags& flags,
                                             StationRightsLookup& rights)
    : host_(host), flags_(flags), rights_(rights) {}

qint64 ConsoleNetworkService::Now() const {
    return clock ? clock() : SteadyClockMs();
}

void ConsoleNetworkService::LogPeerEvent(const NetConnection& peer, const QString& kind, const QString& line,
                                         bool warning) const {
    peerLog_.Note(peer.RemoteAddress(), kind, line, warning);
}

void ConsoleNetworkService::LogDroppedMessage(NetConnection& from, const QString& what) const {
    from.CountDroppedMessage();
    qCDebug(lcNetFrames).noquote() << "the peer at" << from.RemoteAddress() << "-" << what;
    LogPeerEvent(from, QStringLiteral("messages dropped or refused"),
                 QStringLiteral("the peer at %1 - %2").arg(from.RemoteAddress(), what), true);
}

QByteArray ConsoleNetworkService::Frame(uint8_t type, const QByteArray& payload) const {
    return BuildNetFrame(host_.Link(), type, payload).value_or(QByteArray());
}

// --- connections

void ConsoleNetworkService::AddConnection(NetConnection& connection) {
    if (std::find(connections_.begin(), connections_.end(), &connection) == connections_.end())
        connections_.push_back(&connection);
}

ServerRefusal ConsoleNetworkService::RefusalNow() const {
    const PabxLink* link = host_.Link();
    // Own station 255 or 253: link-up has not assigned this station its number yet.
    if (link == nullptr || link->OwnAddress() == 255 || link->OwnAddress() == 253)
        return ServerRefusal::LinkDown;
    // While a console uploads an image the server's copy is about to change: a console let in now would
    // take the old one (the download flag of a client station's read says nothing here).
    if (ConsoleUploadRunning()) return ServerRefusal::WritingImage;
    return ServerRefusal::None;
}

void ConsoleNetworkService::TellRefusal(NetConnection& connection, ServerRefusal reason) const {
    if (reason != ServerRefusal::None) connection.Send(Frame(kNetMsgBusy, RefusalPayload(reason)));
}

ConsoleNetworkService::Welcome ConsoleNetworkService::WelcomeConsole(NetConnection& connection, int model) {
    if (const ServerRefusal reason = RefusalNow(); reason != ServerRefusal::None) {
        TellRefusal(connection, reason);
        return Welcome::Refused;
    }
    const PabxLink* link = host_.Link();
    if (!link->OnLine()) {
        TellRefusal(connection, ServerRefusal::LinkDown);
        connection.Send(Frame(kNetMsgLeave, {}));
        return Welcome::ToldLeave;
    }
    // The exchange family: "0" for the first family, else the first of the further families that is
    // set ("1".."5"); nothing after the "B" when the link knows none.
    QByteArray family = QByteArrayLiteral("B");
    if (!link->FamilyFlags()[0]) {
        family += '0';
    } else {
        for (int i = 1; i < int(link->FamilyFlags().size()); ++i)
            if (link->FamilyFlags()[i]) {
                family += char('0' + i);
                break;
            }
    }
    QByteArray boards = QByteArrayLiteral("P");
    for (uint8_t type : link->BoardTypes()) boards += char(type);
    QByteArray sequence = Frame(kNetMsgConfigImage, family) + Frame(kNetMsgConfigImage, boards);
    // As in every push, the size frame goes only with the bytes it announces.
    bool changed = false;
    if (const auto image = UpdateImageFile(changed))
        sequence += Frame(kNetMsgConfigImage, "T" + QByteArray::number(image->size())) + *image;
    sequence += Frame(kNetMsgConfigImage, "M" + QByteArray::number(model));
    connection.Send(sequence);
    connection.AnswerSent(NetConnection::kConnectSequenceAnswer);
    return Welcome::Welcomed;
}

void ConsoleNetworkService::RemoveConnection(NetConnection& connection) {
    if (uploadOwner_ == &connection) {
        LogPeerEvent(connection, QStringLiteral("image uploads undone"),
                     QStringLiteral("the console at %1 went away before the last block of its image; upload "
                                    "undone")
                         .arg(connection.RemoteAddress()),
                     true);
        AbortUpload(false);
    }
    if (loadingOwner_ == &connection) loadingOwner_ = nullptr; // its image is still loaded and written
    if (billingDownloadPeer_ == &connection) DropBillingDownload();
    if (voiceRequester_ == &connection) {
        if (voiceRequesterLeft_) voiceRequesterLeft_(connection);
        voiceRequester_ = nullptr;
    }
    if (connection.DroppedMessages() > 1)
        LogPeerEvent(connection, QStringLiteral("connections ended after dropped messages"),
                     QStringLiteral("the peer at %1 went; %2 of its messages were dropped or refused in all")
                         .arg(connection.RemoteAddress())
                         .arg(connection.DroppedMessages()),
                     true);
    FreeClientSlots(connection);
    std::erase(connections_, &connection);
    if (client_ == &connection) client_ = nullptr;
    if (remoteLink_ == &connection) remoteLink_ = nullptr;
    // The buffer stays: a handler may be looking at a chunk of it when its connection is withdrawn.
}

void ConsoleNetworkService::SetClientConnection(NetConnection* connection) {
    client_ = connection;
}

void ConsoleNetworkService::SetRemoteLink(NetConnection* connection) {
    remoteLink_ = connection;
}

// --- consoles' table

void ConsoleNetworkService::ClearClientSlots() {
    for (NetConnection* connection : ClientSlots)
        if (connection) {
            connection->Unregister();
        }
    ClientSlots.fill(nullptr);
}

void ConsoleNetworkService::RegisterClient(NetConnection& connection, int code, uint8_t station,
                                           StationRowName row) {
    if (code < 0 || code >= kClientSlotCount || code == kUnusedClientSlot) {
        LogPeerEvent(connection, QStringLiteral("registrations for a slot there is not"),
                     QStringLiteral("the console at %1 asked for number-plan slot %2; refused")
                         .arg(connection.RemoteAddress())
                         .arg(code),
                     true);
        return;
    }
    ClientSlots[code] = &connection;
    connection.Register(station, std::move(row));
}

void ConsoleNetworkService::FreeClientSlots(NetConnection& connection) {
    std::replace(ClientSlots.begin(), ClientSlots.end(), &connection, static_cast<NetConnection*>(nullptr));
    connection.Unregister();
}

// --- raw downloads

void ConsoleNetworkService::StartRawDownload(int8_t kind, int32_t size) {
    ActiveTransferKind = kind;
    TransferRemaining = std::max<int32_t>(size, 0);
    transferActive_ = 1;
}

void ConsoleNetworkService::WhenDownloadAbandoned(std::function<bool(int8_t kind)> takes) {
    downloadAbandoned_.push_back(std::move(takes));
}

void ConsoleNetworkService::ForgetTransfers() {
    if (uploadOwner_) AbortUpload(false);
    if (billingDownloadPeer_) DropBillingDownload();
    if (transferActive_ && TransferRemaining > 0) {
        LogStationEvent(QStringLiteral("downloads cut short"),
                        QStringLiteral("raw download of kind %1 ended with %2 bytes missing")
                            .arg(ActiveTransferKind)
                            .arg(TransferRemaining));
        for (auto takes = downloadAbandoned_.rbegin(); takes != downloadAbandoned_.rend(); ++takes)
            if ((*takes)(ActiveTransferKind)) break;
    }
    transferActive_ = 0;
    ActiveTransferKind = 0;
    TransferRemaining = 0;
}

// --- read loops

ConsoleNetworkService::BlockLook ConsoleNetworkService::LookForUploadBlock(const NetConnection& connection,
                                                                           QByteArrayView rest) const {
    if (!flags_.e2pRelayActive || uploadOwner_ != &connection) return BlockLook::NotBlock;
    if (rest.size() < 3) return BlockLook::NotBlock; // a frame needs at least this much too
    if (Byte(rest, 0) != kNetFrameStart || Byte(rest, 2) != kUploadBlockType) return BlockLook::NotBlock;
    if (rest.size() < 5) return BlockLook::Wait;
    const int n = Byte(rest, 4);
    if (rest.size() >= n + kUploadBlockOverhead)
        return Byte(rest, 5 + n) == kNetFrameEnd ? BlockLook::Block : BlockLook::NotBlock;
    // Unfinished: the block the upload expects next waits for its bytes, even where its head would
    // pass for a short frame. Anything else may be a frame of the owner (its request to start again),
    // which is complete sooner, or a wrong block, which is refused once it is whole.
    const auto [k, length] = ExpectedBlock(nextBlock_);
    return Byte(rest, 3) == k && n == length ? BlockLook::Wait : BlockLook::MaybeBlock;
}

void ConsoleNetworkService::ServerRead(NetConnection& connection, QByteArrayView received) {
    Read(connection, received, &ConsoleNetworkService::ServerStep);
}

void ConsoleNetworkService::ClientRead(NetConnection& connection, QByteArrayView received) {
    Read(connection, received, &ConsoleNetworkService::ClientStep);
}

void ConsoleNetworkService::Read(NetConnection& connection, QByteArrayView received, ReadStep step) {
    QByteArray& buffer = connection.receiveBuffer;
    if (buffer.isEmpty()) {
        // Nothing unfinished from earlier reads: the read is taken where it lies, and only what it leaves
        // unfinished is copied into the buffer.
        const qsizetype taken = TakeSteps(
            connection, [received] { return received; }, step);
        if (taken < received.size()) buffer.append(received.sliced(taken));
        return;
    }
    if (received.size() == 1)
        buffer.append(received.front()); // the cheaper path for a connection that trickles
    else
        buffer.append(received);
    // Frames are taken from a moving head and the buffer is cut once at the end: a read full of small
    // frames costs its length, not its length times the number of frames.
    const qsizetype taken = TakeSteps(
        connection, [&buffer] { return QByteArrayView(buffer); }, step);
    if (taken > 0) buffer.remove(0, taken);
}

template <typename Bytes>
qsizetype ConsoleNetworkService::TakeSteps(NetConnection& connection, Bytes bytes, ReadStep step) {
    qsizetype head = 0;
    for (;;) {
        // Looked at again after every step: a handler may have dropped what this connection buffered.
        const QByteArrayView all = bytes();
        head = std::min(head, all.size());
        const qsizetype taken = (this->*step)(connection, all.sliced(head));
        if (taken == kWait) return head;
        head += taken;
    }
}

qsizetype ConsoleNetworkService::ServerStep(NetConnection& connection, QByteArrayView rest) {
    if (rest.isEmpty()) return kWait;
    const BlockLook look = LookForUploadBlock(connection, rest);
    if (look == BlockLook::Block) {
        const qsizetype length = Byte(rest, 4) + kUploadBlockOverhead;
        TakeUploadBlock(connection, rest.first(length).toByteArray());
        return length;
    }
    if (look == BlockLook::Wait) return kWait;
    // Garbage where an upload block may still be unfinished waits for the block.
    return TakeFrame(connection, rest, look == BlockLook::MaybeBlock,
                     [&](const NetPacket& message) { DispatchServerFrame(connection, message); });
}

template <typename Handle>
qsizetype ConsoleNetworkService::TakeFrame(NetConnection& connection, QByteArrayView rest, bool waitOnGarbage,
                                           Handle dispatch) {
    NetPacket message;
    int length = 0;
    const NetParse parse = ParseNetFrameAt(rest, message, length);
    if (parse == NetParse::Incomplete) return kWait;
    if (parse == NetParse::Invalid) {
        if (waitOnGarbage) return kWait;
        // What follows the bad bytes may be good frames of the same write: the read goes on at the next
        // start byte it holds, or drops what it holds when there is none.
        qsizetype next = rest.sliced(1).indexOf(char(kNetFrameStart));
        next = next < 0 ? rest.size() : next + 1;
        LogDroppedMessage(connection,
                          QStringLiteral("%1 bytes that are not a network frame dropped").arg(next));
        return next;
    }
    dispatch(message);
    return length;
}

void ConsoleNetworkService::Dispatch(const std::array<NetMessageHandler, kNetMsgTypeCount>& table,
                                     const char* role, NetConnection& connection, const NetPacket& message) {
    if (const auto& handler = table[message.Type])
        handler(message, connection);
    else
        qCDebug(lcNetFrames) << role << "network message of type" << message.Type << "ignored";
}

bool ConsoleNetworkService::MaySend(NetConnection& connection, const NetPacket& message) const {
    if (IsRemoteLink(connection)) return true;
    // Registering, leaving, the identity and the connect sequence again: asked by any console.
    switch (message.Type) {
    case kNetMsgRegister:
    case kNetMsgLeave:
    case kNetMsgIdentity:
    case kNetMsgResync:
        return true;
    default:
        break;
    }
    if (!connection.RegisteredStation()) {
        LogDroppedMessage(
            connection,
            QStringLiteral("a message of type %1 before it registered dropped").arg(message.Type));
        return false;
    }
    if (message.Station != *connection.RegisteredStation()) {
        LogDroppedMessage(connection,
                          QStringLiteral("registered as station %1, a message of type %2 as station "
                                         "%3 dropped")
                              .arg(*connection.RegisteredStation())
                              .arg(message.Type)
                              .arg(message.Station));
        return false;
    }
    return true;
}

void ConsoleNetworkService::DispatchServerFrame(NetConnection& connection, const NetPacket& message) {
    if (connection.Closing()) return;
    const PabxLink* link = host_.Link();
    const bool served = &connection == remoteLink_ || (link != nullptr && link->OnLine() != 0);
    if (!served) {
        // The exchange is not on line here: the console is told so and to leave, and is no longer
        // registered.
        TellRefusal(connection, ServerRefusal::LinkDown);
        connection.Send(Frame(kNetMsgLeave, {}));
        FreeClientSlots(connection);
        return;
    }
    if (!MaySend(connection, message)) return;
    Dispatch(ServerMessageTable, "server:", connection, message);
}

qsizetype ConsoleNetworkService::ClientStep(NetConnection& connection, QByteArrayView rest) {
    if (transferActive_) {
        // Raw bytes of a download: exactly the bytes announced, then frames again. A download of no
        // bytes is handed its empty chunk at once.
        if (rest.isEmpty() && TransferRemaining > 0) return kWait;
        const qsizetype take = std::min<qsizetype>(TransferRemaining, rest.size());
        TransferRemaining -= static_cast<int32_t>(take);
        const int kind = ActiveTransferKind;
        if (kind >= 0 && kind < kTransferKindCount && TransferKindTable[kind])
            TransferKindTable[kind](rest.first(take), connection);
        else
            qCDebug(lcNetFrames) << "raw download of kind" << kind << ":" << take << "bytes ignored";
        // The entry ends the download when nothing more is expected; one that does not is ended here
        // rather than wait for bytes that will never come.
        if (transferActive_ && TransferRemaining == 0) transferActive_ = 0;
        return take;
    }
    return TakeFrame(connection, rest, false, [&](const NetPacket& message) {
        Dispatch(ClientMessageTable, "client:", connection, message);
    });
}

// --- image upload

bool ConsoleNetworkService::StartUpload(NetConnection& owner, uint8_t station) {
    if (loading_) {
        LogPeerEvent(owner, QStringLiteral("image uploads refused"),
                     QStringLiteral("the console at %1 asked to upload an image while the last one is being "
                                    "loaded; refused")
                         .arg(owner.RemoteAddress()),
                     true);
        return false;
    }
    flags_.e2pRelayActive = 1;
    flags_.e2pOwner = station;
    uploadOwner_ = &owner;
    nextBlock_ = 1;
    uploadSilence_.Heard();
    return true;
}

void ConsoleNetworkService::AbortUpload(bool tellOwner) {
    if (tellOwner && uploadOwner_) uploadOwner_->Send(Frame(kNetMsgBusy, kUploadReply));
    uploadOwner_ = nullptr;
    nextBlock_ = 1;
    uploadSilence_.Stop();
    flags_.e2pRelayActive = 0;
    const QString file = host_.ProgramFile(kUploadFile);
    if (QFile::exists(file) && !QFile::remove(file))
        LogStationEvent(QStringLiteral("files not deleted"), QStringLiteral("cannot delete %1").arg(file));
}

void ConsoleNetworkService::TakeUploadBlock(NetConnection& connection, QByteArrayView block) {
    const uint8_t k = Byte(block, 3);
    const int n = Byte(block, 4);
    const auto [expectedK, expectedN] = ExpectedBlock(nextBlock_);
    if (k != expectedK || n != expectedN) {
        LogPeerEvent(
            connection, QStringLiteral("image uploads undone"),
            QStringLiteral("image upload of the console at %1: block %2 of %3 bytes where block %4 of "
                           "%5 was due; upload undone")
                .arg(connection.RemoteAddress())
                .arg(k)
                .arg(n)
                .arg(expectedK)
                .arg(expectedN),
            true);
        AbortUpload(true);
        return;
    }
    const QString file = host_.ProgramFile(kUploadFile);
    // The block's index: k - 1 for the full blocks, bit 7 set for the last, which ends the image.
    const auto index = static_cast<uint8_t>(k - 1);
    if (!host_.PatchUploadFile(file, block.sliced(5, n).toByteArray(), n, index)) {
        AbortUpload(true);
        return;
    }
    if (k != kUploadLastBlock) {
        ++nextBlock_;
        uploadSilence_.Heard();
        connection.Send(Frame(kNetMsgProceed, kUploadReply + static_cast<char>(k + 1)));
        return;
    }
    // The image is whole. Its load may wait for the user (the conversion question opens from the event
    // loop, not inside this read): the network stays busy until then, and takes no more blocks. The
    // owner has done its part.
    uploadOwner_ = nullptr;
    nextBlock_ = 1;
    uploadSilence_.Stop();
    loading_ = true;
    loadingOwner_ = &connection;
    host_.LoadUploadedImage(file,
                            [this, alive = std::weak_ptr<char>(alive_), owner = flags_.e2pOwner](bool taken) {
                                if (!alive.expired()) FinishUpload(taken, owner);
                            });
}

void ConsoleNetworkService::UploadOwnerSilent() {
    if (!uploadOwner_) return;
    LogPeerEvent(*uploadOwner_, QStringLiteral("image uploads undone"),
                 QStringLiteral("the console at %1 sent no block of its image for %2 s (block %3 was due); "
                                "its upload is undone")
                     .arg(uploadOwner_->RemoteAddress())
                     .arg(kImageUploadSilenceMs / 1000)
                     .arg(nextBlock_),
                 true);
    AbortUpload(true);
}

void ConsoleNetworkService::FinishUpload(bool taken, uint8_t owner) {
    NetConnection* connection = std::exchange(loadingOwner_, nullptr);
    loading_ = false;
    if (!taken) {
        AbortUpload(false);
        if (connection) connection->Send(Frame(kNetMsgBusy, kUploadReply));
        return;
    }
    host_.RefreshHuntGroupBoards();
    flags_.e2pOwner = owner;
    // The write's end clears the busy flag and tells the owner "O" or "A"; a write that cannot start
    // (another transfer runs) is the owner's "A" now.
    if (!host_.StartUploadedImageWrite()) {
        if (connection) connection->Send(Frame(kNetMsgConfigImage, QByteArrayLiteral("A")));
        flags_.e2pRelayActive = 0;
    }
}

// --- pushes

void ConsoleNetworkService::SendStateSnapshot(NetConnection& connection) {
    const QByteArray tablesPa = RefreshPaSnapshot(host_.Tables());
    connection.Send(Frame(kNetMsgRefreshPa, QByteArray::number(tablesPa.size())) + tablesPa);
    const QByteArray tables = RefreshSnapshot(host_.Tables());
    connection.Send(Frame(kNetMsgRefresh, QByteArray::number(tables.size())) + tables);
}

std::optional<QByteArray> ConsoleNetworkService::UpdateImageFile(bool& changed) {
    const QByteArray image = host_.CurrentImage();
    const QString fileName = host_.ProgramFile(kImageFile);
    const bool existed = QFile::exists(fileName);
    const QByteArray onDisk = ReadFileToString(fileName, 0);
    changed = existed && onDisk != image;
    if (onDisk == image) return image;
    // Missing, different, or not readable whole: written again from the image, whole or not at all.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(image) == image.size() && file.commit()) return image;
    LogStationEvent(QStringLiteral("image files not written"),
                    QStringLiteral("cannot write %1 - the image is not sent to the consoles").arg(fileName));
    return std::nullopt;
}

void ConsoleNetworkService::PushImage(NetConnection& connection, const std::optional<QByteArray>& image,
                                      bool tellChanged, bool remoteOrder) {
    SendStateSnapshot(connection);
    // The size frame goes only with the bytes it announces: a console would take whatever follows as
    // the image.
    if (image) connection.Send(Frame(kNetMsgConfigImage, "T" + QByteArray::number(image->size())) + *image);
    // Told to reload only what it was sent.
    if (!tellChanged || !image) return;
    const QByteArray refresh = Frame(kNetMsgProceed, QByteArrayLiteral("REFRESH"));
    const QByteArray reload = Frame(kNetMsgProceed, QByteArrayLiteral("NovaE2p"));
    connection.Send(remoteOrder ? reload + refresh : refresh + reload);
}

void ConsoleNetworkService::SendE2pToClients() {
    if (!host_.IsServerStation() || !host_.NetworkOn()) return;
    bool changed = false;
    const auto image = UpdateImageFile(changed);
    const PabxLink* link = host_.Link();
    // During a console's upload the uploader already has the image it sent: it is not told to reload.
    NetConnection* uploader = nullptr;
    bool consoles = true;
    if (flags_.e2pRelayActive && !(link && flags_.e2pOwner == link->OwnAddress())) {
        consoles = false;
        for (int code = 0; code <= kUnusedClientSlot; ++code)
            if (host_.SlotOfCode(code) == flags_.e2pOwner) {
                consoles = true;
                uploader = ClientSlots[code];
                break;
            }
    }
    if (consoles) {
        for (NetConnection* connection : connections_) {
            if (!connection->RegisteredStation()) continue;
            const bool tell = changed && connection != uploader;
            if (connection == billingDownloadPeer_) {
                pendingPush_ = pendingPush_.value_or(false) || tell;
                continue;
            }
            PushImage(*connection, image, tell, false);
        }
    }
    if (remoteLink_) PushImage(*remoteLink_, image, changed, true);
}

void ConsoleNetworkService::SendImage(NetConnection& connection) {
    bool changed = false;
    if (const auto image = UpdateImageFile(changed))
        connection.Send(Frame(kNetMsgConfigImage, "T" + QByteArray::number(image->size())) + *image);
}

void ConsoleNetworkService::DropBillingDownload() {
    // The copy was made for that console alone; the next console's request makes its own.
    billingDownloadPeer_ = nullptr;
    pendingPush_.reset();
    const QString copy = host_.ProgramFile(kBillingCopy);
    if (QFile::exists(copy) && !QFile::remove(copy))
        LogStationEvent(QStringLiteral("files not deleted"), QStringLiteral("cannot delete %1").arg(copy));
}

void ConsoleNetworkService::EndBillingDownload() {
    NetConnection* peer = std::exchange(billingDownloadPeer_, nullptr);
    const auto push = std::exchange(pendingPush_, std::nullopt);
    if (!peer || !push) return;
    bool changed = false;
    const auto image = UpdateImageFile(changed);
    PushImage(*peer, image, *push, false);
}

// --- routing

bool ConsoleNetworkService::Reaches(const NetConnection* connection) const {
    return connection != nullptr && connection->RegisteredStation().has_value() &&
           connection != billingDownloadPeer_;
}

void ConsoleNetworkService::SendToNetwork(const QByteArray& text, uint8_t type, uint8_t station) {
    if (!host_.NetworkOn()) return;
    const auto frame = BuildNetFrame(host_.Link(), type, text);
    if (!frame) return;
    if (!host_.IsServerStation()) {
        if (client_) client_->Send(*frame);
        if (remoteLink_) remoteLink_->Send(*frame);
        return;
    }
    AskedRights asked;
    if (const PabxLink* link = host_.Link(); link != nullptr && station != link->OwnAddress()) {
        if (station == kNoStation) return; // not even the remote link
        for (int code = 0; code < kClientSlotCount; ++code) {
            if (code == kUnusedClientSlot) continue;
            if (code != kAllMessagesSlot && host_.SlotOfCode(code) != station) continue;
            NetConnection* console = ClientSlots[code];
            if (Reaches(console) && MayHave(*console, type, text, asked)) console->Send(*frame);
        }
    }
    if (remoteLink_ && MayHave(*remoteLink_, type, text, asked)) remoteLink_->Send(*frame);
}

ConsoleNetworkHost::CallRights ConsoleNetworkService::CallRightsOf(const NetConnection& connection) const {
    if (!connection.RegisteredStation() || connection.RegisteredRow().host.isEmpty()) return {};
    return rights_.RowCallRights(connection.RegisteredRow());
}

uint8_t ConsoleNetworkService::OwnCallsStation(const NetConnection& connection) const {
    if (!connection.RegisteredStation()) return kNoStation;
    // The console registered for all messages is the observer on the server's own PC: its calls are the
    // server's own.
    if (*connection.RegisteredStation() != kAllMessagesSlot) return *connection.RegisteredStation();
    const PabxLink* link = host_.Link();
    return link ? link->OwnAddress() : kNoStation;
}

bool ConsoleNetworkService::MayHaveCallRecord(const NetConnection& connection, QByteArrayView text,
                                              AskedRights& asked) const {
    if (!connection.RegisteredStation()) return false;
    auto found = asked.find(connection.RegisteredRow());
    if (found == asked.end())
        found = asked.emplace(connection.RegisteredRow(), CallRightsOf(connection)).first;
    const ConsoleNetworkHost::CallRights rights = found->second;
    if (!rights.billing) return false;
    if (rights.every) return true;
    // Its own extension's calls only, as its copy of the billing file holds: the record's extension
    // slot, on a call that is not a trunk's own.
    if (text.size() <= kCallRecordExtensionAt) return false;
    return (Byte(text, kCallRecordFlagsAt) & kCallRecordOnTrunk) == 0 &&
           Byte(text, kCallRecordExtensionAt) == OwnCallsStation(connection);
}

bool ConsoleNetworkService::MayHave(const NetConnection& connection, uint8_t type, QByteArrayView text,
                                    AskedRights& asked) const {
    const bool callRecord = type == kNetMsgPabxCommand && !text.isEmpty() && Byte(text, 0) == kCmdCallRecord;
    return !callRecord || MayHaveCallRecord(connection, text, asked);
}

void ConsoleNetworkService::BroadcastToNetworkClients(const QByteArray& text, uint8_t type) {
    if (!host_.NetworkOn()) return;
    const auto frame = BuildNetFrame(host_.Link(), type, text);
    if (!frame) return;
    AskedRights asked;
    for (NetConnection* connection : connections_)
        if (Reaches(connection) && MayHave(*connection, type, text, asked)) connection->Send(*frame);
    if (remoteLink_ && MayHave(*remoteLink_, type, text, asked)) remoteLink_->Send(*frame);
}

void ConsoleNetworkService::SendToRequestingClient(const QByteArray& text, uint8_t type) {
    if (!voiceRequester_) {
        qCDebug(lcNetFrames) << "no console asked for a voice-message transfer; message of type" << type
                             << "with" << text.size() << "bytes not sent";
        return;
    }
    if (const QByteArray frame = Frame(type, text); !frame.isEmpty()) {
        voiceRequester_->Send(frame);
        ++relayedToRequester_;
    }
}

void ConsoleNetworkService::SendRawToRequestingClient(const QByteArray& bytes) {
    if (!voiceRequester_) {
        qCDebug(lcNetFrames) << "no console asked for a voice-message transfer;" << bytes.size()
                             << "raw bytes not sent";
        return;
    }
    voiceRequester_->Send(bytes);
    ++relayedToRequester_;
}

} // namespace rudavi
