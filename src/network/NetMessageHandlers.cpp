#include "network/NetMessageHandlers.h"

#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "network/CommandRelayRules.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetBillingTransfers.h"
#include "network/NetConnection.h"
#include "network/NetMessageHost.h"
#include "network/NetTransferHandlers.h"
#include "network/PeerText.h"
#include "network/RelayedCommands.h"
#include "settings/LangSection.h"

#include <algorithm>
#include <exception>

namespace rudavi {

namespace {

const QString kDefaultIdentity = QStringLiteral("Rudavi");

QString Text(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

QByteArray Bytes(const QString& text) {
    return text.toLatin1();
}

} // namespace

NetMessageHandlers::NetMessageHandlers(ConsoleNetworkService& network, NetMessageHost& host)
    : network_(network), host_(host) {
    auto entry = [this](void (NetMessageHandlers::*handler)(const NetPacket&, NetConnection&)) {
        return [this, handler](const NetPacket& message, NetConnection& from) {
            (this->*handler)(message, from);
        };
    };
    auto& server = network_.ServerMessageTable;
    server[kNetMsgRegister] = entry(&NetMessageHandlers::OnRegister);
    server[kNetMsgLeave] = entry(&NetMessageHandlers::OnLeave);
    for (uint8_t type : {kNetMsgPabxCommand, kNetMsgWelcome, kNetMsgBusy, kNetMsgRelayReserved10,
                         kNetMsgRefreshPa, kNetMsgStartNotice, kNetMsgRelayReserved16})
        server[type] = entry(&NetMessageHandlers::OnPabxCommandRelay);
    server[kNetMsgProceed] = entry(&NetMessageHandlers::OnCommandText);
    server[kNetMsgRefresh] = entry(&NetMessageHandlers::OnRefreshRequest);
    server[kNetMsgIdentity] = entry(&NetMessageHandlers::OnIdentityRequest);
    server[kNetMsgResync] = entry(&NetMessageHandlers::OnResync);
    server[kNetMsgBringToFront] = entry(&NetMessageHandlers::OnBringToFront);

    auto& client = network_.ClientMessageTable;
    for (uint8_t type : {kNetMsgRegister, kNetMsgPabxCommand, kNetMsgRelayReserved10, kNetMsgStartNotice,
                         kNetMsgResync, kNetMsgBringToFront, kNetMsgRelayReserved16})
        client[type] = entry(&NetMessageHandlers::OnRelayedPabxFrame);
    client[kNetMsgLeave] = entry(&NetMessageHandlers::OnLeaveOrder);
    client[kNetMsgWelcome] = entry(&NetMessageHandlers::OnWelcome);
    client[kNetMsgBusy] = entry(&NetMessageHandlers::OnBusy);
    client[kNetMsgIdentity] = entry(&NetMessageHandlers::OnIdentity);
}

void NetMessageHandlers::Reply(NetConnection& to, uint8_t type, const QByteArray& payload) {
    const QByteArray frame = network_.Frame(type, payload);
    if (!frame.isEmpty()) to.Send(frame);
}

// ---- server table ------------------------------------------------------------------------------------

void NetMessageHandlers::RefuseRegistration(NetConnection& from, const QString& reason) {
    Reply(from, kNetMsgWelcome, QByteArray(1, char(kNoStation)));
    // The first refusal leaves the connection open for the console's one try by IP address; what that
    // comes to is logged with it, once.
    if (from.NoteRegisterRefusal(reason) < 2) {
        qCDebug(lcNetFrames).noquote() << "registration of the console at" << from.RemoteAddress()
                                       << "refused:" << reason << "- its try by address follows";
        return;
    }
    network_.LogPeerEvent(
        from, QStringLiteral("registrations refused"),
        QStringLiteral("registration of the console at %1 refused: %2 - the connection is closed")
            .arg(from.RemoteAddress(), from.FirstRefusal().isEmpty()
                                           ? reason
                                           : from.FirstRefusal() + QStringLiteral(", then ") + reason),
        true);
    network_.FreeClientSlots(from);
    from.MarkClosing();
    from.Close();
}

void NetMessageHandlers::OnRegister(const NetPacket& message, NetConnection& from) {
    // A console that registers again abandons the image it was uploading.
    if (network_.UploadOwner() == &from) network_.AbortUpload(false);
    const QByteArray& payload = message.Payload;
    PabxLink* link = host_.Link();

    // Registers the connection for one slot; it is no longer registered for what it registered as before.
    // The slot's earlier console is no longer registered, and is told to leave: left unregistered without
    // a word it would take itself for on line while it gets no events and its commands are dropped.
    // Told, it shows the loss and reconnects as it does when the server goes away.
    auto take = [this, &from](int code, uint8_t station, StationRowName row) {
        network_.FreeClientSlots(from);
        if (NetConnection* earlier = network_.ClientSlots[code]; earlier && earlier != &from) {
            network_.LogPeerEvent(
                from, QStringLiteral("registrations taking another console's slot"),
                QStringLiteral("the console at %1 lost slot %2 to a new registration from %3; "
                               "told to leave")
                    .arg(earlier->RemoteAddress())
                    .arg(code)
                    .arg(from.RemoteAddress()),
                true);
            network_.FreeClientSlots(*earlier);
            Reply(*earlier, kNetMsgLeave, {});
        }
        network_.RegisterClient(from, code, station, std::move(row));
    };

    if (network_.IsRemoteLink(from)) {
        // The support station works the exchange as this station, with this station's own row.
        const QString ext = host_.OwnExtension();
        const uint8_t code = host_.NumberTextToCode(ext);
        const uint8_t station = link ? link->OwnAddress() : kNoStation;
        Reply(from, kNetMsgWelcome, QByteArray(1, char(station)) + Bytes(ext));
        if (!ext.isEmpty() && code != kNoStation)
            take(code, station, {host_.LookupHostOfExtension(ext), ext});
        return;
    }
    if (payload.isEmpty()) return RefuseRegistration(from, QStringLiteral("empty registration"));

    if (payload.front() == kRegisterAllMessages) {
        // Every message is for an observer on the server PC: the address must match the server's own row.
        const QString ownHost = host_.LookupHostOfExtension(host_.OwnExtension());
        if (ownHost.isEmpty() || !host_.HostMatchesAddress(ownHost, from.RemoteAddress()))
            return RefuseRegistration(from,
                                      QStringLiteral("all messages asked from outside the server's own row"));
        Reply(from, kNetMsgWelcome, QByteArray(1, char(kAllMessagesSlot)));
        take(kAllMessagesSlot, kAllMessagesSlot, {ownHost, host_.OwnExtension()});
        return;
    }

    const QString name = Text(payload.mid(1)).trimmed();
    // The name is the peer's: the log gets it escaped and cut.
    const QString shown = PeerText(name);
    const QString ext = name.isEmpty() ? QString() : host_.LookupExtensionByHost(name);
    if (ext.isEmpty())
        return RefuseRegistration(from, QStringLiteral("host \"%1\" is not in the station table").arg(shown));
    if (!host_.HostMatchesAddress(name, from.RemoteAddress()))
        return RefuseRegistration(from, QStringLiteral("host \"%1\" is not this address").arg(shown));
    const uint8_t code = host_.NumberTextToCode(ext);
    const uint8_t station = host_.FindExtensionSlot(ext);
    if (code == kNoStation || station == kNoStation)
        return RefuseRegistration(from,
                                  QStringLiteral("host \"%1\" has extension \"%2\", which the image does "
                                                 "not have")
                                      .arg(shown, PeerText(ext)));
    Reply(from, kNetMsgWelcome, QByteArray(1, char(station)) + Bytes(ext));
    // A console registers once per connection; one that repeats it is logged once.
    const bool again = from.RegisteredStation() == station && network_.ClientSlots[code] == &from;
    take(code, station, {name, ext});
    const QString registered =
        QStringLiteral("console \"%1\" at %2 registered %3as extension %4 station %5%6")
            .arg(shown, from.RemoteAddress(),
                 from.FirstRefusal().isEmpty() ? QString() : QStringLiteral("by its address "), PeerText(ext),
                 QString::number(station),
                 from.FirstRefusal().isEmpty() ? QString()
                                               : QStringLiteral(" (%1)").arg(from.FirstRefusal()));
    if (again)
        qCDebug(lcNetFrames).noquote() << registered << "again";
    else
        network_.LogPeerEvent(from, QStringLiteral("registrations"), registered, false);
    from.ForgetFirstRefusal();
}

void NetMessageHandlers::OnLeave(const NetPacket&, NetConnection& from) {
    // The exchange is told only of the station the connection registered as.
    const std::optional<uint8_t> station = from.RegisteredStation();
    if (PabxLink* link = host_.Link(); link && station && !network_.IsRemoteLink(from) &&
                                       *station != kNoStation && *station != link->OwnAddress() &&
                                       *station != kAllMessagesSlot)
        link->SendPabxCommand(kCmdStationLeave, {}, *station);
    // The connection stays; it is no longer registered.
    network_.FreeClientSlots(from);
}

void NetMessageHandlers::OnPabxCommandRelay(const NetPacket& message, NetConnection& from) {
    PabxLink* link = host_.Link();
    if (!link) return;
    if (message.Payload.isEmpty()) {
        network_.LogDroppedMessage(
            from, QStringLiteral("a relay of type %1 without a command ignored").arg(message.Type));
        return;
    }
    const auto command = static_cast<uint8_t>(message.Payload.front());
    const QByteArray data = message.Payload.mid(1);
    // A local console's frames carry the station it registered as (ConsoleNetworkService::MaySend).
    const RelaySender sender = network_.IsRemoteLink(from)           ? RelaySender::RemotePeer
                               : message.Station == kAllMessagesSlot ? RelaySender::AllMessages
                                                                     : RelaySender::Console;
    switch (RelayAnswerFor(command, sender)) {
    case RelayAnswer::ImageFromServer:
        // The server has the image: the console gets it at once, whatever the line to the exchange does.
        // Once: a console asking again before it has taken the last copy gets no second one.
        if (IgnoredRepeat(from, NetConnection::kImageAnswer)) return;
        network_.SendImage(from);
        from.AnswerSent(NetConnection::kImageAnswer);
        return;
    case RelayAnswer::Refused:
        // Refused as the exchange refuses a command it cannot take, so that the peer's link does not
        // wait for an answer.
        network_.LogDroppedMessage(from, RelayRefusalText(command));
        Reply(from, kNetMsgPabxCommand, QByteArray(1, char(kLinkEnd)));
        return;
    case RelayAnswer::Relayed:
        break;
    }
    switch (sender) {
    case RelaySender::Console:
        // This station's own and "no station" are no console's.
        if (message.Station == link->OwnAddress() || message.Station == kNoStation) return;
        Relay(*link, from, command, data, message.Station, message.Station);
        return;
    case RelaySender::AllMessages:
        Relay(*link, from, command, data, link->OwnAddress(), kAllMessagesSlot);
        return;
    case RelaySender::RemotePeer:
        Relay(*link, from, command, data, link->OwnAddress(), kRemoteLinkCommand);
        return;
    }
}

void NetMessageHandlers::Relay(PabxLink& link, NetConnection& from, uint8_t command, const QByteArray& data,
                               uint8_t address, int16_t relayedFor) {
    const RelayOutcome outcome = QueueRelayedCommand(link, command, data, address, relayedFor);
    if (outcome == RelayOutcome::NotFramed) {
        network_.LogDroppedMessage(from,
                                   QStringLiteral("command %1 with %2 data bytes cannot be framed; dropped")
                                       .arg(command)
                                       .arg(data.size()));
        return;
    }
    if (outcome != RelayOutcome::Refused) return;
    network_.LogDroppedMessage(from, QStringLiteral("command %1 refused: %2 of its commands wait on the link")
                                         .arg(command)
                                         .arg(kMaxWaitingRelayedCommands));
    // Refused as the exchange refuses a command it cannot take now: the end control, relayed.
    Reply(from, kNetMsgPabxCommand, QByteArray(1, char(kLinkEnd)));
}

void NetMessageHandlers::OnCommandText(const NetPacket& message, NetConnection&) {
    if (message.Payload.startsWith("CMD")) host_.ShowRemoteCommandText(Text(message.Payload));
}

void NetMessageHandlers::OnRefreshRequest(const NetPacket&, NetConnection& from) {
    if (network_.IsRemoteLink(from)) {
        SendToPabx(host_.Link(), kCmdStatusRequest, {});
        return;
    }
    if (IgnoredRepeat(from, NetConnection::kSnapshotAnswer)) return;
    network_.SendStateSnapshot(from);
    from.AnswerSent(NetConnection::kSnapshotAnswer);
}

bool NetMessageHandlers::IgnoredRepeat(const NetConnection& from, NetConnection::RepeatableAnswer answer) {
    if (!from.AnswerUnsent(answer)) return false;
    qCDebug(lcNetFrames) << "the console at" << from.RemoteAddress() << "asked again for answer" << answer
                         << "before it took the last one; ignored";
    return true;
}

void NetMessageHandlers::OnIdentityRequest(const NetPacket&, NetConnection& from) {
    // Never answered empty: a client answers an empty identity, which would start the exchange again.
    QString identity = host_.IdInternet();
    if (identity.isEmpty()) identity = kDefaultIdentity;
    Reply(from, kNetMsgIdentity, Bytes(identity).left(kMaxNetPayload));
}

void NetMessageHandlers::OnResync(const NetPacket&, NetConnection& from) {
    if (IgnoredRepeat(from, NetConnection::kConnectSequenceAnswer)) return;
    if (network_.WelcomeConsole(from, host_.Model()) != ConsoleNetworkService::Welcome::Refused) return;
    network_.LogPeerEvent(
        from, QStringLiteral("connect sequences refused"),
        QStringLiteral("the console at %1 asked for the connect sequence while it cannot be "
                       "served; closed")
            .arg(from.RemoteAddress()),
        true);
    network_.FreeClientSlots(from);
    from.MarkClosing();
    from.Close();
}

void NetMessageHandlers::OnBringToFront(const NetPacket&, NetConnection&) {
    // lang-texts: GMss 57
    host_.ShowRingWindow(host_.LangText(57, int(LangSection::GMss)));
}

// ---- client table ------------------------------------------------------------------------------------

void NetMessageHandlers::OnRelayedPabxFrame(const NetPacket& message, NetConnection& from) {
    PabxLink* link = host_.Link();
    if (!link) return;
    try {
        link->FeedLinkString(message.Payload);
    } catch (const std::exception& error) {
        network_.LogPeerEvent(from, QStringLiteral("relayed exchange frames that failed"),
                              QStringLiteral("a relayed exchange frame from %1 failed: %2")
                                  .arg(from.RemoteAddress(), PeerText(QString::fromUtf8(error.what()))),
                              true);
    }
}

void NetMessageHandlers::OnLeaveOrder(const NetPacket&, NetConnection&) {
    // The disconnect that follows ends communication.
    host_.CloseServerConnection();
}

void NetMessageHandlers::OnWelcome(const NetPacket& message, NetConnection& from) {
    const QByteArray& payload = message.Payload;
    const bool remote = network_.IsRemoteLink(from);
    const QString ext = Text(payload.mid(1));
    // The remote peer names the station itself; the server names an extension this image must have.
    const bool accepted = !payload.isEmpty() && (remote || host_.FindExtensionSlot(ext) != kNoStation);
    if (!accepted) {
        if (network_.RegisterRetryPending()) {
            // The server did not know the host name: once more with the IP address.
            network_.DropRegisterRetry();
            Reply(from, kNetMsgRegister, kRegisterByHost + Bytes(host_.LocalAddress()));
            return;
        }
        network_.LogPeerEvent(from, QStringLiteral("registrations refused"),
                              QStringLiteral("the server station at %1 refused this console's registration")
                                  .arg(from.RemoteAddress()),
                              true);
        // lang-texts: GMss 21
        host_.ShowError(host_.LangText(21, int(LangSection::GMss)));
        host_.CloseServerConnection();
        host_.CloseCommunication();
        return;
    }
    network_.DropRegisterRetry();
    PabxLink& link = host_.Link() ? *host_.Link() : host_.ClientLink();
    link.GoOnLineThroughServer(remote ? static_cast<uint8_t>(payload.front()) : host_.FindExtensionSlot(ext));
    host_.FinishLinkUp();
    host_.TakeOwnExtension(ext);
    SendToPabx(&link, kCmdLinkHello, {});
    // The state tables come back as the server's snapshot.
    if (NetConnection* server = network_.RemoteLink() ? network_.RemoteLink() : network_.ClientConnection())
        Reply(*server, kNetMsgRefresh, {});
}

void NetMessageHandlers::OnBusy(const NetPacket& message, NetConnection& from) {
    if (const ServerRefusal reason = ParseRefusal(message.Payload); reason != ServerRefusal::None) {
        // The server says why it refuses this console; the connection's end says it to the user.
        network_.LogPeerEvent(from, QStringLiteral("refusals"),
                              QStringLiteral("the server station at %1 refuses this console: %2")
                                  .arg(from.RemoteAddress(), PeerText(QString::fromLatin1(message.Payload))),
                              false);
        network_.TakeRefusal(reason);
        return;
    }
    if (message.Payload == kBillingNoRightReply) {
        // lang-texts: Net 44
        host_.ShowError(host_.LangText(kNetTextNoBillingRight, int(LangSection::Net)));
        host_.CloseServerWait();
        return;
    }
    const QByteArray head = message.Payload.left(9);
    // lang-texts: GMss 40, 41
    int text = -1;
    if (head == "ntSendE2p" || head == "ntSendMsg")
        text = 40; // an image or voice messages
    else if (head == "ntBilhete")
        text = 41; // the billing database
    if (text >= 0) {
        host_.ShowError(host_.LangText(text, int(LangSection::GMss)));
        host_.CloseServerWait();
        return;
    }
    if (message.Payload == kVoiceNoLinkReply) {
        // The server could not start the sending: the console ends its own and says why.
        host_.FinishMessageSending();
        // lang-texts: LeGrava 32
        host_.ShowError(host_.LangText(32, int(LangSection::LeGrava)));
        return;
    }
    if (message.Payload.startsWith(kVoiceTooBigReply))
        host_.RefuseMessageSendingTooBig();
    else if (message.Payload.startsWith("MsgBin"))
        host_.FinishMessageSending();
}

void NetMessageHandlers::OnIdentity(const NetPacket& message, NetConnection& from) {
    // Only a request (an empty identity) is answered: two stations answering each other's answers
    // would never stop.
    if (message.Payload.isEmpty())
        Reply(from, kNetMsgIdentity, Bytes(host_.IdInternet()).left(kMaxNetPayload));
    host_.SetOpenLinkMenuEnabled(true);
}

} // namespace rudavi
