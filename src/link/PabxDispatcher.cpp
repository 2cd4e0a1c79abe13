#include "link/PabxDispatcher.h"

#include "config/ImageLayout.h"
#include "config/PabxConfig.h"
#include "config/VoiceMessageFile.h"
#include "link/ConsoleNetwork.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/PeerEventLog.h"
#include "settings/AtomicFileWriter.h"
#include "settings/ProgramName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcDispatch, "rudavi.link.dispatch")

namespace rudavi {

namespace {

// The image read starts with a block that carries this signature; its first eight characters are
// compared.
constexpr char kImageSignature[] = "%!P_ZVK!%";
constexpr int kSignatureCompared = 8;

// Texts of the boxes raised here.
// lang-texts: GMss 9, 12, LeGrava 3..6

uint8_t ByteAt(const QByteArray& d, int i) {
    return static_cast<uint8_t>(d[i]);
}

} // namespace

PabxDispatcher::PabxDispatcher(PabxConfig& config, StateTables& tables, TransferFlags& flags,
                               LinkServices services, QString programDir, FileSteps& steps)
    : config_(config), flags_(flags), services_(services), programDir_(std::move(programDir)),
      status_(config, tables, services, programDir_), spool_(PathOf(QStringLiteral("bilhetes.pend"))),
      steps_(steps) {
    SetHeldRecordsRetryTimer(std::make_unique<QtIntervalTimer>(kHeldRecordsRetryMs));
}

PabxDispatcher::~PabxDispatcher() {
    // A run or a live record being stored would tell a dispatcher that is gone.
    if (handedOut_ > 0 || live_) services_.accounting.ForgetHeldCallRecords();
}

QString PabxDispatcher::PathOf(const QString& fileName) const {
    return QDir(programDir_).filePath(fileName);
}

QString PabxDispatcher::Text(int number, int section) const {
    return services_.texts.GetLangText(number, section);
}

void PabxDispatcher::DispatchPabxMessage(PabxLink& link, const ReceivedFrame& frame) {
    // The frame has been acknowledged already; whatever a receiver does with it, the receive path must
    // go on with the next byte.
    try {
        Dispatch(link, frame);
    } catch (const std::exception& e) {
        droppedFrames_.Dropped(QStringLiteral("frames not handled"),
                               QStringLiteral("command %1 from the exchange not handled: %2")
                                   .arg(QString::number(frame.command), QString::fromUtf8(e.what())));
    } catch (...) {
        droppedFrames_.Dropped(QStringLiteral("frames not handled"),
                               QStringLiteral("command %1 from the exchange not handled").arg(frame.command));
    }
}

void PabxDispatcher::InitStateTablesFromImage(PabxLink& link, bool redraw) {
    status_.InitStateTablesFromImage(link, redraw);
}

void PabxDispatcher::Dispatch(PabxLink& link, const ReceivedFrame& frame) {
    const QByteArray& d = frame.data;
    switch (frame.command) {
    case kCmdPostReport:
        AppendToFile(QStringLiteral("post.txt"), d);
        services_.shell.SetTrayIconState(kTrayIconPost, true);
        services_.shell.ShowPostReport(d);
        break;
    case kCmdImageReadBlock:
        if (link.Host().IsSerialMaster()) OnE2promReadFrame(link, d);
        break;
    case kCmdTransferReady:
        // The transfer that announced a sending knows it; the last command acknowledged may be a
        // relayed console command. What goes out next starts its own reply window.
        if (!services_.transfers.image.OnTransferReady())
            services_.transfers.voiceMessages.OnMessageSendingReady();
        break;
    case kCmdVoiceMessagePacket:
        OnMessagePacket(link, d);
        break;
    case kCmdFacilityData:
        services_.dialogs.OnFacilityData(d);
        break;
    case kCmdCallRecord:
        // Relayed by the server station, which stores it: a client station owns no billing file, so it
        // neither holds nor logs the record.
        if (link.Host().IsSerialMaster()) TakeCallRecord(link, d);
        break;
    case kCmdCellDetails:
        services_.dialogs.OnCellDetails(d);
        break;
    case kCmdStatusList:
        services_.views.RefreshHuntGroupBoards();
        RelayStatus(link, frame);
        status_.ProcessRefresh(link, d, 0);
        break;
    case kCmdStatusEvent:
        RelayStatus(link, frame);
        status_.ProcessRefresh(link, d, 1);
        break;
    case kCmdMemoryDump:
        OnMemoryDump(d);
        break;
    case kCmdDigitalTrunkLog: // the exchange repeats a record it did not see acknowledged
        if (d.isEmpty()) break;
        if (ByteAt(d, 0) == lastLogpSequence_) break;
        lastLogpSequence_ = ByteAt(d, 0);
        AppendToFile(QStringLiteral("logpdig.bin"), d.mid(1));
        break;
    case kCmdTextMessage:
        AppendToFile(QStringLiteral("mensagem.txt"), d);
        services_.shell.SetTrayIconState(kTrayIconMessages, false);
        services_.shell.ShowPabxMessage(d);
        break;
    case kCmdResetProgress:
        OnResetAnswer(link, d);
        break;
    case kCmdModemIdentification:
        OnModemIdentification(d);
        break;
    case kCmdDigitalTrunkTrace:
        AppendToFile(QStringLiteral("logtrdig.bin"), d);
        break;
    case kCmdIdentification:
        OnIdentification(link, d);
        break;
    case kCmdBoardTypes:
        // One byte per board slot: a report of any other length is not the exchange's boards.
        if (!link.TakeBoardTypes(d))
            droppedFrames_.Dropped(QStringLiteral("board tables of a wrong size"),
                                   QStringLiteral("board types of %1 bytes refused; the exchange reports %2")
                                       .arg(d.size())
                                       .arg(link.BoardTypes().size()));
        services_.views.DrawBoardsPicture();
        break;
    default:
        break;
    }
}

// Clients that asked for every message get the exchange's states from the server station too.
void PabxDispatcher::RelayStatus(PabxLink& link, const ReceivedFrame& frame) {
    if (!link.Host().IsSerialMaster() || link.OnLine() != 1 || frame.address != link.OwnAddress()) return;
    link.Host().Network().SendToNetwork(PabxMessageText(frame.command, frame.data), kNetMsgPabxCommand,
                                        kAllStations);
}

void PabxDispatcher::OnMessagePacket(PabxLink& link, const QByteArray& d) {
    // Each packet is one whole block of a message; anything else is neither passed on nor stored.
    if (d.size() != kVoiceBlockSize) {
        droppedFrames_.Dropped(QStringLiteral("voice packets of a wrong size"),
                               QStringLiteral("voice-message packet of %1 bytes ignored; a block has %2")
                                   .arg(d.size())
                                   .arg(kVoiceBlockSize));
        return;
    }
    // On the server station a reception asked for by a client station is passed on to that client;
    // bit 7 of the first byte marks the last packet.
    if (link.Host().IsSerialMaster() && flags_.VoiceForConsole(link.OwnAddress())) {
        link.Host().Network().SendToRequestingClient(d, kNetMsgVoiceFile);
        if (ByteAt(d, 0) & 0x80) flags_.EndVoiceTransfer();
    }
    services_.transfers.voiceMessages.OnMessagePacket(d);
}

void PabxDispatcher::OnMemoryDump(const QByteArray& d) {
    if (d.isEmpty()) return;
    switch (ByteAt(d, 0)) {
    case 5:
        AppendToFile(QStringLiteral("ram.bin"), d.mid(3));
        break; // kind and a 16-bit address first
    case 6:
        AppendToFile(QStringLiteral("matriz.bin"), d.mid(1));
        break;
    case 7:
        AppendToFile(QStringLiteral("codec.bin"), d.mid(1));
        break;
    default:
        AppendToFile(QStringLiteral("deppdig.bin"), d);
        break;
    }
}

void PabxDispatcher::OnResetAnswer(PabxLink& link, const QByteArray& d) {
    if (d.isEmpty()) return;
    switch (ByteAt(d, 0)) {
    case 'R': // the reset is running: acknowledge once more
        link.SendLinkControl(kLinkAck);
        services_.dialogs.StopResetTimer1();
        break;
    case 'A': // the reset is done
        services_.dialogs.StopResetTimer2();
        services_.notices.ShowInformation(Text(12, kLangGMss), kProgramCaption);
        services_.dialogs.CloseResetWindow();
        services_.shell.ShowPostWindow();
        break;
    default:
        break;
    }
}

void PabxDispatcher::OnModemIdentification(const QByteArray& d) {
    if (d.isEmpty()) return;
    command51Byte_ = ByteAt(d, 0);
    if (command51Byte_ != 255) {
        // The remote station knows us: read its configuration as the link-up does.
        services_.shell.CloseModemWindow();
        services_.transfers.image.SetDumpStartedAutomatically();
        services_.transfers.image.StartE2promRead();
    } else {
        services_.shell.CloseCommunication(0);
    }
}

void PabxDispatcher::OnIdentification(PabxLink& link, const QByteArray& d) {
    if (d.isEmpty()) {
        droppedFrames_.Dropped(QStringLiteral("identifications without data"),
                               QStringLiteral("identification without data ignored"));
        return;
    }
    int c = ByteAt(d, 0);
    // Identification values come in families of five variants: 6..25 lock the carrier routing to one
    // of four variants, 26..30 are the family without the lock.
    if (c >= 6 && c <= 25) {
        const int family = (c - 6) / 5 + 1; // 1..4
        link.TakeCarrierFamily(true, family);
        c -= 5 * family;
    } else if (c >= 26 && c <= 30) {
        link.TakeCarrierFamily(false, 5);
        c -= 25;
    } else {
        link.TakeCarrierFamily(false, 0);
    }
    // Variants 1..5 each belong to one model; other values are not checked.
    const ModelLimits& limits = config_.Limits();
    if (c >= 1 && c <= 5 && (uint32_t(c) < limits.firstVariant || uint32_t(c) > limits.lastVariant))
        services_.notices.ShowError(Text(9, kLangGMss), kProgramCaption);
    link.TakeIdentification(static_cast<uint32_t>(c));
    services_.shell.CloseOpenLinkWindow();
}

// --- the image read -----------------------------------------------------------------------------------

void PabxDispatcher::RefuseImageRead(PabxLink& link, int textNumber) {
    services_.notices.ShowError(Text(textNumber, kLangLeGrava), Text(6, kLangLeGrava));
    link.SendLinkControl(kLinkEnd);
    services_.transfers.image.CloseDumpWindow();
}

void PabxDispatcher::OnE2promReadFrame(PabxLink& link, const QByteArray& d) {
    // [size high][size low][block number, bit 7 = last][image bytes ...]
    if (d.size() < 3) {
        droppedFrames_.Dropped(QStringLiteral("image blocks refused"),
                               QStringLiteral("image block of %1 bytes refused").arg(d.size()));
        RefuseImageRead(link, 4);
        return;
    }
    const int size = (ByteAt(d, 0) << 8) | ByteAt(d, 1);
    const uint8_t block = ByteAt(d, 2);
    // A new read starts with the signature block: nothing taken before belongs to it.
    if (link.E2pBlock() == kSignatureBlock) lastImageFrame_.clear();
    // The exchange repeats a block when our ACK of it was lost. The receive path has acknowledged the
    // repeat again already; the same frame as the one just taken is dropped, not called out of order.
    if (!lastImageFrame_.isEmpty() && d == lastImageFrame_) {
        droppedFrames_.Dropped(
            QStringLiteral("image blocks repeated"),
            QStringLiteral("image block %1 repeated by the exchange; dropped").arg(block & 0x7F), false);
        return;
    }
    if (block == 0 && size != layout::kImageSize) {
        RefuseImageRead(link, 3);
        return;
    }
    if ((link.E2pBlock() & 0x7F) != (block & 0x7FU)) {
        RefuseImageRead(link, 4);
        return;
    }
    const QByteArray payload = d.mid(3);
    lastImageFrame_ = d;
    if (link.E2pBlock() == kSignatureBlock) {
        link.ImageBlockTaken();
        if (payload.size() < 9 || !payload.startsWith(QByteArray(kImageSignature, kSignatureCompared)))
            RefuseImageRead(link, 5);
        return;
    }
    link.ImageBlockTaken();
    services_.transfers.image.OnE2promDataReceived(payload, (block & 0x80) != 0);
}

// --- files --------------------------------------------------------------------------------------------

bool PabxDispatcher::AppendToFile(const QString& fileName, const QByteArray& text) {
    const QString path = PathOf(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcDispatch) << "cannot open" << path << "to append:" << file.errorString();
        return false;
    }
    if (file.write(text) != text.size()) {
        qCWarning(lcDispatch) << "cannot append to" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

bool PabxDispatcher::PatchE2pFile(const QString& fileName, const QByteArray& data, int count, uint8_t index,
                                  QString* error) {
    const QString path = PathOf(fileName);
    const auto refuse = [&](const QString& reason) {
        qCWarning(lcDispatch).noquote() << reason;
        if (error) *error = reason;
        return false;
    };
    const bool atEnd = (index & 0x80) != 0;
    const long offset = atEnd ? long{layout::kImageSize} - count : long{count} * index;
    if (count < 0 || count > data.size() || offset < 0 || offset + count > layout::kImageSize)
        return refuse(
            QStringLiteral("image patch of %1 bytes at block %2 of \"%3\" lies outside the image; refused")
                .arg(count)
                .arg(index)
                .arg(path));
    if (!QFileInfo::exists(path) && !services_.transfers.image.SaveCfgFile(path))
        return refuse(QStringLiteral("Cannot create \"%1\" from the image in memory").arg(path));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("Cannot read \"%1\": %2").arg(path, in.errorString()));
    QByteArray image = in.readAll();
    in.close();
    if (image.size() != layout::kImageSize)
        return refuse(
            QStringLiteral("\"%1\" holds %2 bytes, not an image; not patched").arg(path).arg(image.size()));
    image.replace(offset, count, data.constData(), count);
    QString reason;
    if (!AtomicFileWriter::WriteWhole(path, image, &reason, AtomicFileWriter::kOrdinaryFileMode, nullptr,
                                      steps_))
        return refuse(reason);
    return true;
}

CallRecordAnswer PabxDispatcher::DispatchCallRecord(PabxLink& link, const ReceivedFrame& frame) {
    try {
        return TakeCallRecord(link, frame.data);
    } catch (const std::exception& e) {
        qCWarning(lcDispatch) << "call record not taken:" << e.what();
    } catch (...) {
        qCWarning(lcDispatch) << "call record not taken";
    }
    return CallRecordAnswer::Refuse;
}

CallRecordAnswer PabxDispatcher::TakeCallRecord(PabxLink& link, const QByteArray& d) {
    // Stored, and its answer lost with the link that owed it: the exchange repeats it.
    if (!storedUnanswered_.isEmpty() && d == std::exchange(storedUnanswered_, {})) {
        services_.accounting.KeepLastBilhete(link, d);
        return CallRecordAnswer::Acknowledge;
    }
    // The exchange repeats the record being stored (its answer was slow to come): one answer, when it is
    // stored, is the one the exchange waits for; a second would be taken for the answer to its next frame.
    if (live_ && d == live_->payload) {
        live_->link = link.Serial();
        return CallRecordAnswer::Later;
    }
    if (flags_.billingCapture) {
        // Records still held go first, so that the order of the calls is kept: a run of them stored off
        // the window's thread goes on, and this one is held after them.
        if (!pendingBilhetes_.empty()) ReplayBilhetes(link);
        if (pendingBilhetes_.empty() && handedOut_ == 0 && !live_) {
            // Stored off the window's thread where call accounting can, and answered then; where it
            // cannot, taken here (before the hand-over returns).
            live_ = LiveRecord{link.Serial(), d};
            liveAnswer_ = CallRecordAnswer::Later;
            answeredAtOnce_ = false;
            handingOut_ = true;
            services_.accounting.StoreHeldCallRecords(
                link, {HeldCallRecord{d, -1}}, {},
                [this](const HeldRecordsStored& stored) { OnLiveStored(stored); });
            handingOut_ = false;
            return answeredAtOnce_ ? liveAnswer_ : CallRecordAnswer::Later;
        }
    }
    return Hold(d);
}

CallRecordAnswer PabxDispatcher::Hold(const QByteArray& d) {
    if (!spool_.Append(d)) return CallRecordAnswer::Refuse;
    pendingBilhetes_.push_back(d);
    if (flags_.billingCapture && handedOut_ == 0 && !live_) RetryHeldBilhetesLater();
    return CallRecordAnswer::Acknowledge;
}

void PabxDispatcher::OnLiveStored(const HeldRecordsStored& stored) {
    const LiveRecord record = std::move(*live_);
    live_.reset();
    PabxLink* link = services_.shell.CurrentLink();
    const bool owed = link != nullptr && link->Serial() == record.link;
    CallRecordOutcome outcome = stored.taken >= 1 ? CallRecordOutcome::Taken : stored.next;
    if (stored.taken >= 1) {
        if (owed && !stored.lastBilhete.isEmpty())
            services_.accounting.KeepLastBilhete(*link, stored.lastBilhete);
    } else if (stored.oneByOne && owed) {
        // What the capture alone answers (a file held, damaged, a cause records are held for): here.
        outcome = services_.accounting.OnCallRecord(*link, record.payload);
    } else if (stored.oneByOne) {
        // Its link closed meanwhile: nobody acknowledged it, and the exchange keeps it.
        outcome = CallRecordOutcome::Refused;
    }
    CallRecordAnswer answer = CallRecordAnswer::Refuse;
    if (outcome == CallRecordOutcome::Taken)
        answer = CallRecordAnswer::Acknowledge;
    else if (outcome == CallRecordOutcome::NotNow && owed)
        answer = Hold(record.payload);
    if (handingOut_) {
        answeredAtOnce_ = true;
        liveAnswer_ = answer;
        return;
    }
    if (owed) {
        link->SendLinkControl(answer == CallRecordAnswer::Acknowledge ? kLinkAck : kLinkNak);
    } else if (outcome == CallRecordOutcome::Taken) {
        storedUnanswered_ = record.payload;
    }
    // Those held while it was stored follow it.
    if (owed && flags_.billingCapture && !pendingBilhetes_.empty()) ReplayBilhetes(*link);
}

void PabxDispatcher::ReplayBilhetes(PabxLink& link) {
    // A run, or a record that came live, is being stored: the rest goes on when it ends.
    if (handedOut_ > 0 || live_) return;
    while (!pendingBilhetes_.empty()) {
        // The records are stored a run at a time, each run off the window's thread where call
        // accounting can: the exchange's frames are answered and the window drawn meanwhile, however
        // many are held.
        const size_t count = std::min(pendingBilhetes_.size(), kHeldRecordsRun);
        const std::vector<qint64> offsets = spool_.OldestOffsets(count);
        std::vector<HeldCallRecord> run;
        run.reserve(count);
        for (size_t i = 0; i < count; ++i)
            run.push_back({pendingBilhetes_[i], i < offsets.size() ? offsets[i] : -1});
        handedOut_ = count;
        answeredAtOnce_ = false;
        handingOut_ = true;
        services_.accounting.StoreHeldCallRecords(
            link, std::move(run), {spool_.Path(), spool_.Identity()},
            [this](const HeldRecordsStored& stored) { OnHeldStored(stored); });
        handingOut_ = false;
        // Told later, from the event loop: the run's end goes on from there.
        if (!answeredAtOnce_) return;
        if (!goOn_) return;
    }
}

void PabxDispatcher::OnHeldStored(const HeldRecordsStored& stored) {
    const size_t handed = std::exchange(handedOut_, 0);
    const size_t taken = std::min(static_cast<size_t>(std::max(stored.taken, 0)), handed);
    for (size_t i = 0; i < taken; ++i) pendingBilhetes_.pop_front();
    if (stored.marked || stored.remembered) {
        // A spool this run cannot write is not replaced for its marks (a file written whole and synced
        // for each record taken): the year file knows them.
        spool_.ForgetOldest(taken);
    } else {
        for (size_t i = 0; i < taken; ++i) spool_.MarkOldestDone();
    }
    PabxLink* link = services_.shell.CurrentLink();
    if (link && !stored.lastBilhete.isEmpty())
        services_.accounting.KeepLastBilhete(*link, stored.lastBilhete);
    CallRecordOutcome next = taken < handed ? stored.next : CallRecordOutcome::Taken;
    // The next one goes alone (what the one-at-a-time path names); with no link open or capture off it
    // cannot now, and the next replay goes on.
    const bool alone = taken < handed && next == CallRecordOutcome::Taken && stored.oneByOne;
    const bool wait = alone && !(link && flags_.billingCapture);
    if (alone && !wait) {
        const std::vector<qint64> offset = spool_.OldestOffsets(1);
        next = services_.accounting.OnHeldCallRecord(
            *link, {pendingBilhetes_.front(), offset.empty() ? -1 : offset.front()},
            {spool_.Path(), spool_.Identity()});
        if (next == CallRecordOutcome::Taken) {
            pendingBilhetes_.pop_front();
            spool_.MarkOldestDone();
        }
    }
    bool goOn = false;
    if (next != CallRecordOutcome::Taken) {
        if (!retryWaiting_)
            qCWarning(lcDispatch) << pendingBilhetes_.size() << "held call records wait for the next try";
        // A file that cannot be written now is tried again from the event loop. A record kept nowhere (a
        // damaged file and no log) waits for the next record or the next replay, so that its failure is
        // not said again every few seconds.
        if (next == CallRecordOutcome::NotNow) {
            RetryHeldBilhetesLater();
        } else {
            retryWaiting_ = false;
            retry_->SetEnabled(false);
        }
    } else if (pendingBilhetes_.empty()) {
        spool_.Clear();
        if (retryWaiting_) qCInfo(lcDispatch) << "the held call records are stored";
        retryWaiting_ = false;
        retry_->SetEnabled(false);
    } else {
        goOn = !wait;
    }
    if (handingOut_) {
        // Told before the hand-over returned: the replay goes on in its own loop.
        answeredAtOnce_ = true;
        goOn_ = goOn;
    } else if (goOn && flags_.billingCapture && link != nullptr) {
        // Capture is off again (the link closed, or a configuration read runs): the replay after the next
        // read goes on.
        ReplayBilhetes(*link);
    }
}

void PabxDispatcher::RetryHeldBilhetesLater() {
    retryWaiting_ = true;
    if (!retry_->Enabled()) retry_->SetEnabled(true);
}

void PabxDispatcher::RetryHeldBilhetes() {
    PabxLink* link = services_.shell.CurrentLink();
    // Capture is off (the link closed, or a configuration read runs): the replay after the next read
    // takes them.
    if (!flags_.billingCapture || !link || pendingBilhetes_.empty()) {
        retryWaiting_ = false;
        retry_->SetEnabled(false);
        return;
    }
    // A run still being stored goes on by itself.
    if (handedOut_ > 0 || live_) return;
    ReplayBilhetes(*link);
}

void PabxDispatcher::SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer> timer) {
    const bool enabled = retry_ && retry_->Enabled();
    retry_ = std::move(timer);
    retry_->SetInterval(kHeldRecordsRetryMs);
    retry_->OnTimer = [this] { RetryHeldBilhetes(); };
    retry_->SetEnabled(enabled);
}

QString PabxDispatcher::LoadHeldBilhetes() {
    std::vector<QByteArray> held = spool_.Load();
    if (!held.empty())
        qCInfo(lcDispatch) << held.size() << "call records held by an earlier run are held again";
    pendingBilhetes_.insert(pendingBilhetes_.begin(), held.begin(), held.end());
    return spool_.DamagedCopy();
}

} // namespace rudavi
