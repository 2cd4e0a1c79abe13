#include "link/PabxLink.h"

#include "link/ConsoleNetwork.h"
#include "link/ESerialPort.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/ReplyTimer.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <exception>

Q_LOGGING_CATEGORY(lcLink, "rudavi.link")

namespace rudavi {

namespace {

// Frames of these commands carry no address byte: their data follow the command at once. An address
// byte of exactly 255 is accepted in its place.
bool HasNoAddressByte(uint8_t command) {
    return command == kCmdMemoryDump || command == kCmdDigitalTrunkLog || command == kCmdTextMessage ||
           command == kCmdUnaddressedReport || command == kCmdDigitalTrunkTrace;
}

bool IsControlCode(uint8_t b) {
    return b == kLinkAck || b == kLinkNak || b == kLinkEnd;
}

bool PortWritable(const PabxLink& link) {
    return link.host.IsSerialMaster() && link.port != nullptr && link.port->IsOpen() && !link.LineHasFailed();
}

// A write that timed out leaves the frame at the head of the queue: the reply timer sends it again.
// Any other failure of the device (an I/O error, the far end hung up, the adapter pulled out) is the
// line's end: the link writes nothing more and its host closes it. True when the bytes were handed to
// the port.
bool WriteToPort(PabxLink& link, const QByteArray& bytes) {
    if (!PortWritable(link)) return false;
    try {
        link.port->WriteBytes(bytes);
        return true;
    } catch (const ESerialPort& e) {
        if (e.OsErrorCode() > 0 && e.OsErrorCode() != ETIMEDOUT) {
            link.LineFailed(e.OsErrorCode());
            return false;
        }
        qCWarning(lcLink) << "write to the exchange failed:" << e.what();
        return false;
    } catch (const std::exception& e) {
        qCWarning(lcLink) << "write to the exchange failed:" << e.what();
        return false;
    }
}

// Puts the head on the line and starts its reply window once it has left.
void SendQueueHead(PabxLink& link) {
    if (link.sendQueue.empty()) return;
    const int lineMs = TransmitQueueHead(link);
    link.host.ComTimer().EnableAfter(lineMs);
}

// The line time of a queued frame, for the window in which answers to its copies may still come.
int FrameLineTime(const PabxLink& link, const PabxQueueEntry& entry) {
    if (link.port == nullptr) return 0;
    return link.port->LineTimeMs(static_cast<int>(entry.data.size()) + 5);
}

// While answers to other copies of the frame just answered are due, every answer is one of them, for
// the next head has not gone out. The last one due, or the end of the window (code 0), lets it go.
void TakeLateAnswer(PabxLink& link, uint8_t code) {
    if (code == 0) {
        qCInfo(lcLink) << link.lateAnswersDue << "answers to a repeated frame did not come";
        link.lateAnswersDue = 0;
    } else {
        --link.lateAnswersDue;
        qCInfo(lcLink) << "answer" << Qt::hex << code << "to another copy of the frame just answered taken";
        if (link.lateAnswersDue > 0) return; // the window goes on
        link.host.ComTimer().Disable();
    }
    SendQueueHead(link);
}

void AppendDataByte(PabxLink& link, uint8_t b) {
    if (link.rxLength > 0) {
        link.rxData.append(static_cast<char>(b));
        link.rxSum = static_cast<uint8_t>(link.rxSum + b);
        link.rxState = link.rxData.size() >= link.rxLength ? LinkRxState::Checksum : LinkRxState::Data;
    } else {
        // No data: this byte is the checksum.
        link.rxSum = static_cast<uint8_t>(link.rxSum + b);
        link.rxState = LinkRxState::End;
    }
}

void HandleGoodFrame(PabxLink& link) {
    const uint8_t address = link.rxAddress;
    // The server station takes every frame until the link-up gives it its extension slot.
    const bool forUs = address == kBroadcastAddress || address == link.OwnAddress() ||
                       link.OwnAddress() == kServerStationAddress;
    if (forUs && link.rxCommand == kCmdCallRecord) {
        // The exchange forgets a call record once it is acknowledged: the acknowledgement waits until
        // the record is safe, and a record that could not be kept anywhere is refused and comes again.
        const bool safe = link.sink.DispatchCallRecord(link);
        SendLinkControl(link, safe ? kLinkAck : kLinkNak);
    } else {
        SendLinkControl(link, kLinkAck);
        if (forUs) link.sink.DispatchPabxMessage(link);
    }

    if (!link.host.IsSerialMaster() || link.OnLine() != 1) return;
    const QByteArray text = PabxMessageText(link.rxCommand, link.rxData);
    ConsoleNetwork& net = link.host.Network();
    if (address == kBroadcastAddress)
        net.BroadcastToNetworkClients(text, kNetMsgPabxCommand);
    else if (address != link.OwnAddress() || net.IsRemoteLinkConnected())
        net.SendToNetwork(text, kNetMsgPabxCommand, address);
}

void RunFollowUp(PabxLink& link, uint8_t code, bool ownCommand) {
    const bool end = code == kLinkEnd;
    LinkHost& host = link.host;
    TransferServices& transfers = link.transfers;
    switch (link.lastCommand) {
    case kCmdLinkHello:
        // The exchange is asked for its identification next, in this station's own link-up. A console's
        // hello, relayed when it registers, is not followed: the console has the identification from the
        // server's connect sequence, and a command 56 of this station would make the exchange identify
        // itself again to a station that did not ask.
        if (ownCommand) SendPabxCommand(link, kCmdIdentify, {}, kBroadcastAddress);
        break;
    case kCmdImageWriteStart: // the exchange answers with command 15 when it is ready for the blocks
        if (end) transfers.image.OnE2promWriteDone();
        break;
    case kCmdImageWriteBlock:
        if (end) {
            transfers.image.OnE2promWriteDone();
        } else if (!link.lastData.isEmpty()) {
            // Bit 7 of the block number marks the last block.
            const bool last = static_cast<uint8_t>(link.lastData.at(0)) >= 128;
            transfers.image.OnE2promBlockAcked(!last, last);
        }
        break;
    case kCmdVoiceMessagesRequest:
        if (end) transfers.voiceMessages.OnMessageUploadDone();
        break;
    case kCmdVoiceMessageSendStart: // likewise command 15 when it is ready for the messages
        if (end) transfers.voiceMessages.FinishMessageSending();
        break;
    case kCmdVoiceMessageBlock:
        if (end) {
            transfers.voiceMessages.FinishMessageSending();
        } else {
            transfers.voiceMessages.SendNextMessageBlock();
            if (host.IsSerialMaster()) host.Network().SendToRequestingClient("ntSendMsgP", kNetMsgProceed);
        }
        break;
    case kCmdStatusRequest: // the last command of the link-up
        link.sink.InitStateTablesFromImage(link, true);
        break;
    case kCmdReleaseStations: // the exchange ended it: a leave for every address 0..200
        if (end)
            for (int address = 0; address <= 200; ++address)
                SendPabxCommand(link, kCmdStationLeave, {}, static_cast<uint8_t>(address));
        break;
    case kCmdImageReadStart:
        if (end)
            transfers.image.OnE2promWriteDone();
        else
            link.e2pBlock = kSignatureBlock;
        break;
    default:
        break;
    }
}

} // namespace

PabxLink::PabxLink(LinkHost& owner, PabxFrameSink& frameSink, TransferServices transferServices,
                   LinkPort* serialPort, uint8_t address, bool sendHello)
    : host(owner), sink(frameSink), transfers(transferServices), port(serialPort), ownAddress_(address) {
    boardTypes.fill(255);
    if (host.IsSerialMaster() && port != nullptr && !port->IsOpen()) {
        port->Open();
        port->ClearBuffers();
        if (port->IsOpen()) GoOnLine();
    }
    if (sendHello) SendPabxCommand(*this, kCmdLinkHello, {}, kBroadcastAddress);
}

void PabxLink::LineFailed(int osError) {
    if (lineFailed_) return;
    lineFailed_ = true;
    host.OnLineFailed(osError);
}

void ReadLinkBytes(PabxLink& link, int count) {
    if (link.port == nullptr) return;
    // The exchange sends a frame in one go; a frame left unfinished for longer than it has to answer
    // ours (noise, a cut line, a modem that dropped bytes) is dropped, so that the next frame is read
    // from its first byte.
    const int64_t now = link.host.NowMs();
    if (link.rxState != LinkRxState::Idle && now - link.rxLastBytesMs > ReplyTimer::kReplyMs) {
        qCInfo(lcLink) << "unfinished frame dropped after" << now - link.rxLastBytesMs << "ms of silence";
        link.rxState = LinkRxState::Idle;
        link.rxData.clear();
    }
    link.rxLastBytesMs = now;
    uint8_t buffer[256];
    while (count > 0) {
        const int got = link.port->ReadBytes(buffer, std::min(count, static_cast<int>(sizeof buffer)));
        if (got <= 0) break;
        for (int i = 0; i < got; ++i) ReceiveLinkByte(link, buffer[i]);
        count -= got;
    }
    // The port may let the rest of the frame gather on the line before it announces it.
    if (link.port != nullptr) link.port->ExpectBytes(LinkBytesToFrameEnd(link));
}

int LinkBytesToFrameEnd(const PabxLink& link) {
    // [length][command][address][data: length bytes][checksum][FE]; a control code is [code][FE].
    const int length = link.rxLength;
    switch (link.rxState) {
    case LinkRxState::Idle:
        return 2; // the shortest frame: an answer
    case LinkRxState::Length:
        return IsControlCode(link.rxLength) ? 1 : length + 4;
    case LinkRxState::Command:
        return (HasNoAddressByte(link.rxCommand) ? 0 : 1) + length + 2;
    case LinkRxState::Data:
        return std::max(length - static_cast<int>(link.rxData.size()), 0) + 2;
    case LinkRxState::Checksum:
        return 2;
    case LinkRxState::End:
        return 1;
    default:
        return 0;
    }
}

void ReceiveLinkByte(PabxLink& link, uint8_t b) {
    switch (link.rxState) {
    case LinkRxState::Idle:
        if (b < 250 || IsControlCode(b)) {
            link.rxLength = b;
            link.rxSum = b;
            link.rxData.clear();
            link.rxState = LinkRxState::Length;
        }
        // 250, 254 and 255 cannot start a frame: skipped, the machine waits for the next byte.
        break;
    case LinkRxState::Length:
        link.rxState = LinkRxState::Idle;
        if (b == kFrameEnd) {
            link.rxCommand = link.rxLength;
            if (IsControlCode(link.rxLength)) OnLinkAckNak(link, link.rxLength);
            // any other length byte followed by the terminator is dropped
        } else if (b < kCommandLimit) {
            link.rxCommand = b;
            link.rxSum = static_cast<uint8_t>(link.rxSum + b);
            link.rxState = LinkRxState::Command;
        }
        break;
    case LinkRxState::Command:
        if (HasNoAddressByte(link.rxCommand)) {
            link.rxAddress = kBroadcastAddress;
            if (b == kBroadcastAddress) {
                link.rxSum = static_cast<uint8_t>(link.rxSum + b);
                link.rxState = LinkRxState::Data;
            } else {
                AppendDataByte(link, b);
            }
        } else if (static_cast<int>(b) > link.host.ExtensionCount() && b != kBroadcastAddress &&
                   b != kListeningAddress && b != kClientStationAddress) {
            link.rxState = LinkRxState::Idle;
        } else {
            link.rxAddress = b;
            link.rxSum = static_cast<uint8_t>(link.rxSum + b);
            link.rxState = LinkRxState::Data;
        }
        break;
    case LinkRxState::Data:
        AppendDataByte(link, b);
        break;
    case LinkRxState::Checksum:
        link.rxSum = static_cast<uint8_t>(link.rxSum + b);
        link.rxState = LinkRxState::End;
        break;
    case LinkRxState::End:
        link.rxState = LinkRxState::Idle;
        if (b != kFrameEnd) break; // no terminator: dropped, the exchange repeats on its own time-out
        if (link.rxSum == 0)
            HandleGoodFrame(link);
        else
            SendLinkControl(link, kLinkNak);
        break;
    default:
        link.rxState = LinkRxState::Idle;
        break;
    }
}

void FeedLinkString(PabxLink& link, const QByteArray& text) {
    if (text.isEmpty()) return;
    const uint8_t first = static_cast<uint8_t>(text.at(0));
    if (IsControlCode(first)) {
        OnLinkAckNak(link, first);
        return;
    }
    link.rxCommand = first;
    link.rxData = text.mid(1);
    link.sink.DispatchPabxMessage(link);
}

void SendLinkControl(PabxLink& link, uint8_t code) {
    WriteByteToPabx(link, code);
    WriteByteToPabx(link, kFrameEnd);
}

void WriteByteToPabx(PabxLink& link, uint8_t byte) {
    WriteToPort(link, QByteArray(1, static_cast<char>(byte)));
}

bool SendPabxCommand(PabxLink& link, uint8_t command, const QByteArray& data, uint8_t address,
                     AnswerHandler answered) {
    if (!PabxFrameFits(command, data)) {
        qCWarning(lcLink) << "command" << command << "with" << data.size()
                          << "data bytes cannot be framed; not sent";
        return false;
    }
    if (!link.host.IsSerialMaster()) {
        link.host.Network().SendToNetwork(PabxMessageText(command, data), kNetMsgPabxCommand,
                                          kBroadcastAddress);
        // The server answers the image request itself, with the image; the others reach the exchange,
        // whose answer comes back relayed.
        if (command != kCmdImageReadStart) {
            // The oldest goes first when too many are due: its answer is then taken for a stray.
            if (link.relayedAnswersDue.size() >= PabxLink::kMostRelayedAnswersDue)
                link.relayedAnswersDue.pop_front();
            link.relayedAnswersDue.push_back(std::move(answered));
        }
        return true;
    }
    if (address == kAllStations) return true;
    const bool wasEmpty = link.sendQueue.empty();
    link.sendQueue.push_back({command, data, address == kBroadcastAddress ? link.OwnAddress() : address,
                              kOwnCommand, std::move(answered)});
    // While answers to the last frame are still due, the reply timer lets the new head go.
    if (wasEmpty && link.lateAnswersDue == 0) SendQueueHead(link);
    return true;
}

bool SendToPabx(PabxLink* link, uint8_t command, const QByteArray& data) {
    if (link == nullptr) return false;
    return SendPabxCommand(*link, command, data, kBroadcastAddress);
}

int TransmitQueueHead(PabxLink& link) {
    if (link.sendQueue.empty()) return 0;
    const PabxQueueEntry& head = link.sendQueue.front();
    // Entries were checked when queued, so the frame can always be built.
    const auto frame = BuildPabxFrame(head.command, head.address, head.data);
    if (!frame || !WriteToPort(link, *frame)) return 0;
    ++link.headCopiesUnanswered;
    return link.port->LineTimeMs(static_cast<int>(frame->size()));
}

void PopSendQueue(PabxLink& link) {
    if (link.sendQueue.empty()) return;
    link.sendQueue.pop_front();
    link.headCopiesUnanswered = 0;
    if (link.lateAnswersDue == 0) SendQueueHead(link);
}

namespace {

template <typename Given> void WithdrawEntries(PabxLink& link, Given given) {
    auto& queue = link.sendQueue;
    if (queue.empty()) return;
    const bool head = given(queue.front());
    queue.erase(std::remove_if(queue.begin() + 1, queue.end(), given), queue.end());
    if (!head) return;
    link.host.ComTimer().Disable();
    PopSendQueue(link);
}

} // namespace

void WithdrawCommands(PabxLink& link, std::initializer_list<uint8_t> commands) {
    WithdrawEntries(link, [&commands](const PabxQueueEntry& entry) {
        return std::find(commands.begin(), commands.end(), entry.command) != commands.end();
    });
}

void WithdrawQueuedCommand(PabxLink& link, uint8_t command, const QByteArray& data) {
    WithdrawEntries(link, [command, &data](const PabxQueueEntry& entry) {
        return entry.command == command && entry.data == data;
    });
}

void OnLinkAckNak(PabxLink& link, uint8_t code) {
    LinkHost& host = link.host;
    if (link.lateAnswersDue > 0) {
        TakeLateAnswer(link, code);
        return;
    }
    host.ComTimer().Disable();
    if (link.sendQueue.empty()) {
        // Nothing is outstanding: neither a stray answer nor a late tick may run a follow-up again. On a
        // client station the queue is never used: the server relays the exchange's answer to each
        // command this station sent through it.
        if (code != 0 && !host.IsSerialMaster() && !link.relayedAnswersDue.empty()) {
            const AnswerHandler answered = std::move(link.relayedAnswersDue.front());
            link.relayedAnswersDue.pop_front();
            if (answered && (code == kLinkAck || code == kLinkEnd)) answered(code);
        } else if (code != 0)
            qCInfo(lcLink) << "answer" << Qt::hex << code << "with nothing sent ignored";
        return;
    }
    const PabxQueueEntry& head = link.sendQueue.front();
    link.lastCommand = head.command;
    link.lastData = head.data;
    // A command queued for a console (relayed from it) is that console's: its answer goes to it.
    const bool ownCommand = head.address == link.OwnAddress();
    if (host.IsSerialMaster()) {
        if (code == kLinkNak || code == 0) {
            // A rejection answers the copy it rejects; a time-out leaves the copy on its way.
            if (code == kLinkNak && link.headCopiesUnanswered > 0) --link.headCopiesUnanswered;
            // No limit to the repetitions: the operator ends them by closing the link.
            SendQueueHead(link);
            if (code == 0 && host.ModemMode()) link.rxState = LinkRxState::Idle;
            return;
        }
        if (code == kLinkAck || code == kLinkEnd) {
            if (head.address != link.OwnAddress())
                host.Network().SendToNetwork(QByteArray(1, static_cast<char>(code)), kNetMsgPabxCommand,
                                             head.address);
            if (link.headCopiesUnanswered > 0) --link.headCopiesUnanswered;
            // Each copy still unanswered may yet be answered: those answers are waited for (one reply
            // window at most) before the next frame goes out, or they would be taken for its.
            link.lateAnswersDue = link.headCopiesUnanswered;
            const int lineMs = FrameLineTime(link, head);
            const AnswerHandler answered = std::move(link.sendQueue.front().answered);
            PopSendQueue(link);
            if (answered) answered(code);
            if (link.lateAnswersDue > 0) host.ComTimer().EnableAfter(lineMs);
        }
    }
    if (code == kLinkAck || code == kLinkEnd) RunFollowUp(link, code, ownCommand);
}

} // namespace rudavi
