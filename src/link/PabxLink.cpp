#include "link/PabxLink.h"

#include "link/ConsoleNetwork.h"
#include "link/ESerialPort.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PeerEventLog.h"
#include "link/ReplyTimer.h"

#include <QLoggingCategory>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <utility>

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

uint64_t NextLinkSerial() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

} // namespace

PabxLink::PabxLink(LinkHost& owner, PabxFrameSink& frameSink, TransferServices transferServices,
                   LinkPort* serialPort, uint8_t address, bool sendHello)
    : serial_(NextLinkSerial()), host_(owner), sink_(frameSink), transfers_(transferServices),
      port_(serialPort), ownAddress_(address) {
    boardTypes_.fill(255);
    if (host_.IsSerialMaster() && port_ != nullptr && !port_->IsOpen()) {
        port_->Open();
        port_->ClearBuffers();
        if (port_->IsOpen()) GoOnLine();
    }
    if (sendHello) SendPabxCommand(kCmdLinkHello, {}, kBroadcastAddress);
}

void PabxLink::LineFailed(int osError) {
    if (lineFailed_) return;
    lineFailed_ = true;
    host_.OnLineFailed(osError);
}

void PabxLink::TakeCarrierFamily(bool locked, int family) {
    familyFlags_[0] = locked ? 1 : 0;
    if (family >= 1 && family < static_cast<int>(familyFlags_.size()))
        familyFlags_[static_cast<size_t>(family)] = 1;
}

bool PabxLink::TakeBoardTypes(const QByteArray& types) {
    if (types.size() != static_cast<qsizetype>(boardTypes_.size())) return false;
    std::copy(types.begin(), types.end(), boardTypes_.begin());
    return true;
}

// ---- writing to the line --------------------------------------------------------------------------

bool PabxLink::PortWritable() const {
    return host_.IsSerialMaster() && port_ != nullptr && port_->IsOpen() && !LineHasFailed();
}

bool PabxLink::WriteToPort(const QByteArray& bytes) {
    if (!PortWritable()) return false;
    try {
        port_->WriteBytes(bytes);
        return true;
    } catch (const ESerialPort& e) {
        // An I/O error, the far end hung up, the adapter pulled out: the line's end, and the link
        // writes nothing more while its host closes it.
        if (e.OsErrorCode() > 0 && e.OsErrorCode() != ETIMEDOUT) {
            LineFailed(e.OsErrorCode());
            return false;
        }
        qCWarning(lcLink) << "write to the exchange failed:" << e.what();
        return false;
    } catch (const std::exception& e) {
        qCWarning(lcLink) << "write to the exchange failed:" << e.what();
        return false;
    }
}

void PabxLink::SendQueueHead() {
    if (sendQueue_.empty()) return;
    const int lineMs = TransmitQueueHead();
    host_.ComTimer().EnableAfter(lineMs);
}

int PabxLink::FrameLineTime(const PabxQueueEntry& entry) const {
    if (port_ == nullptr) return 0;
    return port_->LineTimeMs(static_cast<int>(entry.data.size()) + 5);
}

// While answers to other copies of the frame just answered are due, every answer is one of them, for
// the next head has not gone out. The last one due, or the end of the window (code 0), lets it go.
void PabxLink::TakeLateAnswer(uint8_t code) {
    if (code == 0) {
        droppedFrames_.Dropped(
            QStringLiteral("answers that did not come"),
            QStringLiteral("%1 answers to a repeated frame did not come").arg(lateAnswersDue_), false);
        lateAnswersDue_ = 0;
    } else {
        --lateAnswersDue_;
        droppedFrames_.Dropped(
            QStringLiteral("answers to copies"),
            QStringLiteral("answer %1 to another copy of the frame just answered taken").arg(code, 0, 16),
            false);
        if (lateAnswersDue_ > 0) return; // the window goes on
        host_.ComTimer().Disable();
    }
    SendQueueHead();
}

// ---- the receive side -----------------------------------------------------------------------------

void PabxLink::AppendDataByte(uint8_t b) {
    if (rxLength_ > 0) {
        rxData_.append(static_cast<char>(b));
        rxSum_ = static_cast<uint8_t>(rxSum_ + b);
        rxState_ = rxData_.size() >= rxLength_ ? LinkRxState::Checksum : LinkRxState::Data;
    } else {
        // No data: this byte is the checksum.
        rxSum_ = static_cast<uint8_t>(rxSum_ + b);
        rxState_ = LinkRxState::End;
    }
}

void PabxLink::HandleGoodFrame() {
    const ReceivedFrame frame{rxCommand_, rxAddress_, rxData_};
    const uint8_t address = frame.address;
    // The server station takes every frame until the link-up gives it its extension slot.
    const bool forUs =
        address == kBroadcastAddress || address == OwnAddress() || OwnAddress() == kServerStationAddress;
    // The server station keeps every call record, whatever station the exchange sent it to: no other
    // station keeps any, and the exchange forgets a record it sees acknowledged. Relaying it (below) does
    // not store it.
    const bool keep = forUs || host_.IsSerialMaster();
    if (keep && frame.command == kCmdCallRecord) {
        // The exchange forgets a call record once it is acknowledged: the acknowledgement waits until
        // the record is safe, and a record that could not be kept anywhere is refused and comes again.
        const CallRecordAnswer answer = sink_.DispatchCallRecord(*this, frame);
        if (answer != CallRecordAnswer::Later)
            SendLinkControl(answer == CallRecordAnswer::Acknowledge ? kLinkAck : kLinkNak);
    } else {
        SendLinkControl(kLinkAck);
        if (forUs) sink_.DispatchPabxMessage(*this, frame);
    }

    if (!host_.IsSerialMaster() || OnLine() != 1) return;
    const QByteArray text = PabxMessageText(frame.command, frame.data);
    ConsoleNetwork& net = host_.Network();
    if (address == kBroadcastAddress)
        net.BroadcastToNetworkClients(text, kNetMsgPabxCommand);
    else if (address != OwnAddress() || net.IsRemoteLinkConnected())
        net.SendToNetwork(text, kNetMsgPabxCommand, address);
}

void PabxLink::ReadLinkBytes(int count) {
    if (port_ == nullptr) return;
    // The exchange sends a frame in one go; a frame left unfinished for longer than it has to answer
    // ours (noise, a cut line, a modem that dropped bytes) is dropped, so that the next frame is read
    // from its first byte.
    const int64_t now = host_.NowMs();
    if (rxState_ != LinkRxState::Idle && now - rxLastBytesMs_ > ReplyTimer::kReplyMs) {
        droppedFrames_.Dropped(
            QStringLiteral("unfinished frames"),
            QStringLiteral("unfinished frame dropped after %1 ms of silence").arg(now - rxLastBytesMs_),
            false);
        rxState_ = LinkRxState::Idle;
        rxData_.clear();
    }
    rxLastBytesMs_ = now;
    uint8_t buffer[256];
    while (count > 0) {
        const int got = port_->ReadBytes(buffer, std::min(count, static_cast<int>(sizeof buffer)));
        if (got <= 0) break;
        for (int i = 0; i < got; ++i) ReceiveLinkByte(buffer[i]);
        count -= got;
    }
    // The port may let the rest of the frame gather on the line before it announces it.
    if (port_ != nullptr) port_->ExpectBytes(LinkBytesToFrameEnd());
}

int PabxLink::LinkBytesToFrameEnd() const {
    // [length][command][address][data: length bytes][checksum][FE]; a control code is [code][FE].
    const int length = rxLength_;
    switch (rxState_) {
    case LinkRxState::Idle:
        return 2; // the shortest frame: an answer
    case LinkRxState::Length:
        return IsControlCode(rxLength_) ? 1 : length + 4;
    case LinkRxState::Command:
        return (HasNoAddressByte(rxCommand_) ? 0 : 1) + length + 2;
    case LinkRxState::Data:
        return std::max(length - static_cast<int>(rxData_.size()), 0) + 2;
    case LinkRxState::Checksum:
        return 2;
    case LinkRxState::End:
        return 1;
    default:
        return 0;
    }
}

void PabxLink::ReceiveLinkByte(uint8_t b) {
    switch (rxState_) {
    case LinkRxState::Idle:
        if (b < 250 || IsControlCode(b)) {
            rxLength_ = b;
            rxSum_ = b;
            rxData_.clear();
            rxState_ = LinkRxState::Length;
        }
        // 250, 254 and 255 cannot start a frame: skipped, the machine waits for the next byte.
        break;
    case LinkRxState::Length:
        rxState_ = LinkRxState::Idle;
        if (b == kFrameEnd) {
            rxCommand_ = rxLength_;
            if (IsControlCode(rxLength_)) OnLinkAckNak(rxLength_);
            // any other length byte followed by the terminator is dropped
        } else if (b < kCommandLimit) {
            rxCommand_ = b;
            rxSum_ = static_cast<uint8_t>(rxSum_ + b);
            rxState_ = LinkRxState::Command;
        }
        break;
    case LinkRxState::Command:
        if (HasNoAddressByte(rxCommand_)) {
            rxAddress_ = kBroadcastAddress;
            if (b == kBroadcastAddress) {
                rxSum_ = static_cast<uint8_t>(rxSum_ + b);
                rxState_ = LinkRxState::Data;
            } else {
                AppendDataByte(b);
            }
        } else if (static_cast<int>(b) > host_.ExtensionCount() && b != kBroadcastAddress &&
                   b != kListeningAddress && b != kClientStationAddress) {
            rxState_ = LinkRxState::Idle;
        } else {
            rxAddress_ = b;
            rxSum_ = static_cast<uint8_t>(rxSum_ + b);
            rxState_ = LinkRxState::Data;
        }
        break;
    case LinkRxState::Data:
        AppendDataByte(b);
        break;
    case LinkRxState::Checksum:
        rxSum_ = static_cast<uint8_t>(rxSum_ + b);
        rxState_ = LinkRxState::End;
        break;
    case LinkRxState::End:
        rxState_ = LinkRxState::Idle;
        if (b != kFrameEnd) break; // no terminator: dropped, the exchange repeats on its own time-out
        if (rxSum_ == 0)
            HandleGoodFrame();
        else
            SendLinkControl(kLinkNak);
        break;
    default:
        rxState_ = LinkRxState::Idle;
        break;
    }
}

void PabxLink::FeedLinkString(const QByteArray& text) {
    if (text.isEmpty()) return;
    const uint8_t first = static_cast<uint8_t>(text.at(0));
    if (IsControlCode(first)) {
        OnLinkAckNak(first);
        return;
    }
    // A relayed command carries no address of its own: it is this station's, and the address left by
    // the last frame received stands, as the receive machine would leave it.
    sink_.DispatchPabxMessage(*this, ReceivedFrame{first, rxAddress_, text.mid(1)});
}

void PabxLink::SendLinkControl(uint8_t code) {
    WriteByteToPabx(code);
    WriteByteToPabx(kFrameEnd);
}

void PabxLink::WriteByteToPabx(uint8_t byte) {
    WriteToPort(QByteArray(1, static_cast<char>(byte)));
}

// ---- the send side --------------------------------------------------------------------------------

bool PabxLink::SendPabxCommand(uint8_t command, const QByteArray& data, uint8_t address,
                               AnswerHandler answered, int16_t relayedFor) {
    if (!PabxFrameFits(command, data)) {
        qCWarning(lcLink) << "command" << command << "with" << data.size()
                          << "data bytes cannot be framed; not sent";
        return false;
    }
    if (!host_.IsSerialMaster()) {
        host_.Network().SendToNetwork(PabxMessageText(command, data), kNetMsgPabxCommand, kBroadcastAddress);
        // The server answers the image request itself, with the image; the others reach the exchange,
        // whose answer comes back relayed.
        if (command != kCmdImageReadStart) {
            // The oldest goes first when too many are due: its answer is then taken for a stray.
            if (relayedAnswersDue_.size() >= kMostRelayedAnswersDue) relayedAnswersDue_.pop_front();
            relayedAnswersDue_.push_back(std::move(answered));
        }
        return true;
    }
    if (address == kAllStations) return true;
    const bool wasEmpty = sendQueue_.empty();
    sendQueue_.push_back({command, data, address == kBroadcastAddress ? OwnAddress() : address, relayedFor,
                          std::move(answered)});
    // While answers to the last frame are still due, the reply timer lets the new head go.
    if (wasEmpty && lateAnswersDue_ == 0) SendQueueHead();
    QueueChangedBehindHold();
    return true;
}

void PabxLink::InsertIntoSendQueue(size_t at, PabxQueueEntry entry) {
    // The head is on the wire: nothing goes before it.
    at = std::clamp<size_t>(at, sendQueue_.empty() ? 0 : 1, sendQueue_.size());
    const bool wasEmpty = sendQueue_.empty();
    sendQueue_.insert(sendQueue_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    if (wasEmpty && lateAnswersDue_ == 0) SendQueueHead();
    QueueChangedBehindHold();
}

bool SendToPabx(PabxLink* link, uint8_t command, const QByteArray& data) {
    if (link == nullptr) return false;
    return link->SendPabxCommand(command, data, kBroadcastAddress);
}

int PabxLink::TransmitQueueHead() {
    if (sendQueue_.empty()) return 0;
    const PabxQueueEntry& head = sendQueue_.front();
    // Entries were checked when queued, so the frame can always be built.
    const auto frame = BuildPabxFrame(head.command, head.address, head.data);
    if (!frame || !WriteToPort(*frame)) return 0;
    ++headCopiesUnanswered_;
    ++headCopiesSent_;
    return port_->LineTimeMs(static_cast<int>(frame->size()));
}

void PabxLink::PopSendQueue() {
    if (sendQueue_.empty()) return;
    const uint8_t command = sendQueue_.front().command;
    sendQueue_.pop_front();
    headCopiesUnanswered_ = 0;
    ReleaseHead(command);
    if (lateAnswersDue_ == 0) SendQueueHead();
}

// ---- a command the exchange does not take ---------------------------------------------------------

void PabxLink::HoldHead(bool refused) {
    if (sendQueue_.empty()) return;
    const PabxQueueEntry& head = sendQueue_.front();
    const HeldCommand held{
        .command = head.command,
        .firstDataByte = head.data.isEmpty() ? -1 : static_cast<uint8_t>(head.data.at(0)),
        .refused = refused,
        .waiting = sendQueue_.size() - 1,
    };
    if (headHeld_ && held == heldReported_) return;
    if (!headHeld_) {
        // Once per hold: the repeats themselves are not logged, and neither are the data (passwords).
        qCWarning(lcLink).noquote() << QStringLiteral(
                                           "the exchange %1 command %2; it is repeated until answered")
                                           .arg(refused ? QStringLiteral("refuses")
                                                        : QStringLiteral("does not answer"))
                                           .arg(head.command);
    }
    headHeld_ = true;
    heldReported_ = held;
    host_.OnCommandHeld(held);
}

void PabxLink::QueueChangedBehindHold() {
    if (headHeld_) HoldHead(heldReported_.refused);
}

void PabxLink::ReleaseHead(uint8_t command) {
    const bool held = std::exchange(headHeld_, false);
    if (held)
        qCInfo(lcLink).noquote() << QStringLiteral(
                                        "command %1 left the queue after %2 copies and %3 refusals")
                                        .arg(command)
                                        .arg(headCopiesSent_)
                                        .arg(headRefusals_);
    headRefusals_ = 0;
    headCopiesSent_ = 0;
    repeatPaused_ = false;
    heldReported_ = {};
    if (held) host_.OnCommandReleased();
}

template <typename Given> void PabxLink::WithdrawEntries(Given given) {
    if (sendQueue_.empty()) return;
    const bool head = given(sendQueue_.front());
    sendQueue_.erase(std::remove_if(sendQueue_.begin() + 1, sendQueue_.end(), given), sendQueue_.end());
    if (!head) {
        QueueChangedBehindHold();
        return;
    }
    host_.ComTimer().Disable();
    PopSendQueue();
}

void PabxLink::WithdrawCommands(std::initializer_list<uint8_t> commands) {
    WithdrawEntries([&commands](const PabxQueueEntry& entry) {
        return std::find(commands.begin(), commands.end(), entry.command) != commands.end();
    });
}

void PabxLink::WithdrawQueuedCommand(uint8_t command, const QByteArray& data) {
    WithdrawEntries([command, &data](const PabxQueueEntry& entry) {
        return entry.command == command && entry.data == data;
    });
}

void PabxLink::OnLinkAckNak(uint8_t code) {
    if (lateAnswersDue_ > 0) {
        TakeLateAnswer(code);
        return;
    }
    host_.ComTimer().Disable();
    if (sendQueue_.empty()) {
        // Nothing is outstanding: neither a stray answer nor a late tick may run a follow-up again. On a
        // client station the queue is never used: the server relays the exchange's answer to each
        // command this station sent through it.
        if (code != 0 && !host_.IsSerialMaster() && !relayedAnswersDue_.empty()) {
            const AnswerHandler answered = std::move(relayedAnswersDue_.front());
            relayedAnswersDue_.pop_front();
            if (answered && (code == kLinkAck || code == kLinkEnd)) answered(code);
        } else if (code != 0) {
            droppedFrames_.Dropped(QStringLiteral("answers with nothing sent"),
                                   QStringLiteral("answer %1 with nothing sent ignored").arg(code, 0, 16),
                                   false);
        }
        return;
    }
    const PabxQueueEntry& head = sendQueue_.front();
    lastCommand_ = head.command;
    lastData_ = head.data;
    // A command queued for a console (relayed from it) is that console's: its answer goes to it.
    const bool ownCommand = head.address == OwnAddress();
    if (host_.IsSerialMaster()) {
        if (code == kLinkNak || code == 0) {
            // The tick that ends a pause after a refusal sends the copy the pause held back; any other
            // tick is a reply window that passed without an answer.
            const bool pauseOver = code == 0 && repeatPaused_;
            repeatPaused_ = false;
            if (code == kLinkNak) {
                // A rejection answers the copy it rejects; a time-out leaves the copy on its way.
                if (headCopiesUnanswered_ > 0) --headCopiesUnanswered_;
                ++headRefusals_;
                // Refused again and again: the next copy waits for a pause, and the user is shown what
                // the exchange is not taking.
                if (headRefusals_ > kRefusalsRepeatedAtOnce) {
                    repeatPaused_ = true;
                    host_.ComTimer().EnablePause(kRefusedRepeatPauseMs);
                    HoldHead(true);
                    return;
                }
            }
            // No limit to the repetitions: the operator ends them by closing the link.
            SendQueueHead();
            if (code == 0 && !pauseOver) {
                HoldHead(false);
                if (host_.ModemMode()) rxState_ = LinkRxState::Idle;
            } else if (code == kLinkNak && headHeld_) {
                HoldHead(true);
            }
            return;
        }
        if (code == kLinkAck || code == kLinkEnd) {
            if (head.address != OwnAddress())
                host_.Network().SendToNetwork(QByteArray(1, static_cast<char>(code)), kNetMsgPabxCommand,
                                              head.address);
            if (headCopiesUnanswered_ > 0) --headCopiesUnanswered_;
            // Each copy still unanswered may yet be answered: those answers are waited for (one reply
            // window at most) before the next frame goes out, or they would be taken for its.
            lateAnswersDue_ = headCopiesUnanswered_;
            const int lineMs = FrameLineTime(head);
            const AnswerHandler answered = std::move(sendQueue_.front().answered);
            PopSendQueue();
            if (answered) answered(code);
            if (lateAnswersDue_ > 0) host_.ComTimer().EnableAfter(lineMs);
        }
    }
    if (code == kLinkAck || code == kLinkEnd) RunFollowUp(code, ownCommand);
}

void PabxLink::RunFollowUp(uint8_t code, bool ownCommand) {
    const bool end = code == kLinkEnd;
    switch (lastCommand_) {
    case kCmdLinkHello:
        // The exchange is asked for its identification next, in this station's own link-up. A console's
        // hello, relayed when it registers, is not followed: the console has the identification from the
        // server's connect sequence, and a command 56 of this station would make the exchange identify
        // itself again to a station that did not ask.
        if (ownCommand) SendPabxCommand(kCmdIdentify, {}, kBroadcastAddress);
        break;
    case kCmdImageWriteStart: // the exchange answers with command 15 when it is ready for the blocks
        if (end) transfers_.image.OnE2promWriteDone();
        break;
    case kCmdImageWriteBlock:
        if (end) {
            transfers_.image.OnE2promWriteDone();
        } else if (!lastData_.isEmpty()) {
            // Bit 7 of the block number marks the last block.
            const bool last = static_cast<uint8_t>(lastData_.at(0)) >= 128;
            transfers_.image.OnE2promBlockAcked(!last, last);
        }
        break;
    case kCmdVoiceMessagesRequest:
        if (end) transfers_.voiceMessages.OnMessageUploadDone();
        break;
    case kCmdVoiceMessageSendStart: // likewise command 15 when it is ready for the messages
        if (end) transfers_.voiceMessages.FinishMessageSending();
        break;
    case kCmdVoiceMessageBlock:
        if (end) {
            transfers_.voiceMessages.FinishMessageSending();
        } else {
            transfers_.voiceMessages.SendNextMessageBlock();
            if (host_.IsSerialMaster()) host_.Network().SendToRequestingClient("ntSendMsgP", kNetMsgProceed);
        }
        break;
    case kCmdStatusRequest: // the last command of the link-up
        sink_.InitStateTablesFromImage(*this, true);
        break;
    case kCmdReleaseStations: // the exchange ended it: a leave for every address 0..200
        if (end)
            for (int address = 0; address <= 200; ++address)
                SendPabxCommand(kCmdStationLeave, {}, static_cast<uint8_t>(address));
        break;
    case kCmdImageReadStart:
        if (end)
            transfers_.image.OnE2promWriteDone();
        else
            ExpectSignatureBlock();
        break;
    default:
        break;
    }
}

} // namespace rudavi
