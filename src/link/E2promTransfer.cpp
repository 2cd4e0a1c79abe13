#include "link/E2promTransfer.h"

#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "link/ConsoleNetwork.h"
#include "link/ConsoleViews.h"
#include "link/LinkNotices.h"
#include "link/LinkTexts.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/ReplyTimer.h"
#include "link/ShellServices.h"
#include "link/StateTables.h"
#include "settings/ProgramName.h"

#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcTransfer, "rudavi.link.e2prom")

namespace rudavi {

namespace {

// Texts of the window and its boxes.
// lang-texts: LeGrava 0..10, LeGrava 24, 25, 35..38, GMss 1, 21, 65

constexpr uint8_t kLastBlockBit = 0x80;
constexpr uint8_t kNoSlot = 255;

} // namespace

E2promTransfer::E2promTransfer(E2promTransferServices services) : s_(services), view_(nullptr) {
    Defer = [this](std::function<void()> call) { QTimer::singleShot(0, &deferContext_, std::move(call)); };
    SetSilenceWatch(std::make_unique<QtIntervalTimer>(kSilenceMs));
    FormCreate();
}

void E2promTransfer::SetView(DumpE2promView* view) {
    view_ = view;
}

void E2promTransfer::SetSilenceWatch(std::unique_ptr<IntervalTimer> timer) {
    silenceWatch_ = std::move(timer);
    silenceWatch_->SetInterval(kSilenceMs);
    silenceWatch_->OnTimer = [this] { OnSilent(); };
}

QString E2promTransfer::Text(int number, int section) const {
    return s_.texts.GetLangText(number, section);
}

bool E2promTransfer::IsServer() const {
    return s_.host.IsSerialMaster();
}

void E2promTransfer::ReportToRequester(const PabxLink* link, const QByteArray& result) {
    if (s_.flags.e2pRelayActive && link && s_.flags.e2pOwner != link->OwnAddress())
        s_.network.SendToNetwork(result, kNetMsgConfigImage, s_.flags.e2pOwner);
}

void E2promTransfer::FormCreate() {
    transferMode = 0;
    imageBuffer_.clear();
    startedAutomatically_ = 0;
    gauge_ = 0;
}

void E2promTransfer::SetGauge(int value) {
    gauge_ = std::clamp(value, 0, imageSize);
    if (view_) view_->SetGauge(gauge_);
}

void E2promTransfer::ResetGauge() {
    SetGauge(0);
}

// The buffer is filled from the image when the transfer starts, not when the window was first shown:
// a write sends the image as it was at that moment, whatever is edited while it runs.
void E2promTransfer::FormShow() {
    ++transferSerial_;
    imageSize = layout::kImageSize;
    s_.config.CopyImageTo(imageBuffer_);
    imageBuffer_.resize(imageSize);
    bufferCursor_ = 0;
    refused_ = false;
    SetGauge(0);
    if (view_) {
        view_->SetOkCaption(Text(1, kLangGMss));
        view_->SetCancelCaption(Text(2, kLangGMss));
        view_->SetOkEnabled(false);
        view_->SetCancelEnabled(true);
        view_->SetAnimation(true);
    }
}

void E2promTransfer::LeaveOnlyOk() {
    if (!view_) return;
    view_->SetCancelEnabled(false);
    view_->SetOkEnabled(true);
}

void E2promTransfer::ShowWindow() {
    if (!view_) return;
    if (startedAutomatically_)
        view_->ShowModeless();
    else if (!view_->IsShown())
        view_->ShowModal();
}

bool E2promTransfer::StartE2promRead() {
    // A read would take the window's buffer and mode from under a running write, which would then stop
    // half-way with the exchange holding a partly written configuration.
    if (transferMode == 1 && writeRunning_) {
        qCWarning(lcTransfer) << "configuration read refused: a write to the exchange is running";
        s_.notices.ShowError(Text(65, kLangGMss), Text(6, kLangLeGrava));
        return false;
    }
    PabxLink* link = s_.shell.CurrentLink();
    if (!link) {
        qCWarning(lcTransfer) << "configuration read without a link ignored";
        return false;
    }
    if (IsServer() && !s_.flags.e2pRelayActive) {
        s_.flags.e2pRelayActive = 1;
        s_.flags.TransferKind = 0;
        s_.flags.e2pOwner = link->OwnAddress();
    }
    link->MarkImageStale();
    // The program's own read before the exchange has identified itself is the link-up's first step; a
    // read it starts later (the exchange's configuration changed) leaves the link up whatever happens.
    linkUpRead_ = startedAutomatically_ && link->ServiceFlags()[2] == 0;
    if (view_) {
        view_->SetCaption(Text(0, kLangLeGrava));
        view_->SetStatus(Text(1, kLangLeGrava));
    }
    transferMode = 2;
    writeRunning_ = false;
    readRunning_ = true;
    FormShow();
    SendToPabx(link, kCmdImageReadStart, {});
    silenceWatch_->SetEnabled(true);
    ShowWindow();
    return true;
}

bool E2promTransfer::StartE2promWrite() {
    if (writeRunning_ || readRunning_) {
        qCWarning(lcTransfer) << "configuration write refused: another transfer is running";
        s_.notices.ShowError(Text(65, kLangGMss), Text(7, kLangLeGrava));
        return false;
    }
    PabxLink* link = s_.shell.CurrentLink();
    if (!link) {
        qCWarning(lcTransfer) << "configuration write without a link ignored";
        return false;
    }
    link->MarkImageStale();
    if (view_) {
        view_->SetCaption(Text(7, kLangLeGrava));
        view_->SetStatus(Text(8, kLangLeGrava));
    }
    transferMode = 1;
    writeRunning_ = true;
    firstBlockPending_ = true;
    FormShow();
    SendToPabx(link, kCmdImageWriteStart, {});
    blockNumber = 0;
    byteOffset = 0;
    // An exchange that never answers ready, or stops acknowledging, ends the write after its silence.
    silenceWatch_->SetEnabled(true);
    ShowWindow();
    return true;
}

bool E2promTransfer::SaveCfgFile(const QString& path) {
    QString error;
    const bool saved = s_.files.SaveCfgFile(path, &error);
    if (!saved) qCWarning(lcTransfer).noquote() << "Configuration file not written:" << error;
    return saved;
}

bool E2promTransfer::OnTransferReady() {
    if (transferMode != 1 || !writeRunning_ || !firstBlockPending_) return false;
    OnE2promBlockAcked(false, false);
    return true;
}

void E2promTransfer::OnE2promBlockAcked(bool advance, bool finish) {
    if (transferMode != 1) return;
    PabxLink* link = s_.shell.CurrentLink();
    // Every answer of the exchange counts the silence again.
    if (writeRunning_) silenceWatch_->SetEnabled(true);
    if (!finish) {
        // Block 0 goes once; a second "ready" of the exchange changes nothing.
        if (!advance && !firstBlockPending_) return;
        if (advance) {
            blockNumber += 1;
            byteOffset += kBlockBytes;
        }
        if (byteOffset < 0 || byteOffset >= imageSize || !link) {
            qCWarning(lcTransfer) << "image block at" << byteOffset << "not sent";
            return;
        }
        // [block number, bit 7 on the last block][up to 128 image bytes]
        const bool last = byteOffset + kBlockBytes > imageSize;
        const int count = last ? imageSize - byteOffset : kBlockBytes;
        QByteArray data;
        data.reserve(count + 1);
        data.append(static_cast<char>((blockNumber & 0x7F) | (last ? kLastBlockBit : 0)));
        data.append(imageBuffer_.constData() + byteOffset, count);
        bufferCursor_ = byteOffset;
        firstBlockPending_ = false;
        SendToPabx(link, kCmdImageWriteBlock, data);
        SetGauge(byteOffset + count);
        return;
    }

    // The last block was acknowledged: the exchange holds the new configuration.
    writeRunning_ = false;
    silenceWatch_->SetEnabled(false);
    s_.views.RefreshHuntGroupBoards();
    s_.views.SaveAllWindowPositions(true);
    if (IsServer()) {
        ReportToRequester(link, QByteArrayLiteral("O"));
        s_.host.SendE2pToClients();
        s_.flags.e2pRelayActive = 0;
    }
    LeaveOnlyOk();
    if (startedAutomatically_) {
        if (view_) view_->SetAnimation(false);
        PressOkLater();
    } else if (view_) {
        view_->FocusOk();
        view_->SetStatus(Text(9, kLangLeGrava));
        view_->SetAnimation(false);
    }
}

void E2promTransfer::OnE2promWriteDone() {
    PabxLink* link = s_.shell.CurrentLink();
    ReportToRequester(link, QByteArrayLiteral("A"));
    s_.flags.e2pRelayActive = 0;
    writeRunning_ = false;
    firstBlockPending_ = false;
    readRunning_ = false;
    refused_ = true;
    silenceWatch_->SetEnabled(false);
    // The window stays open saying so, until the user closes it with OK.
    if (view_) {
        view_->SetStatus(Text(10, kLangLeGrava));
        view_->SetAnimation(false);
        LeaveOnlyOk();
        view_->FocusOk();
    }
}

void E2promTransfer::OnE2promDataReceived(const QByteArray& payload, bool last) {
    if (transferMode != 2) return;
    // The exchange is sending: the silence is counted again from this block.
    if (readRunning_) silenceWatch_->SetEnabled(true);
    const int room = imageSize - bufferCursor_;
    const int stored = std::min<int>(static_cast<int>(payload.size()), std::max(room, 0));
    if (stored > 0) {
        imageBuffer_.replace(bufferCursor_, stored, payload.constData(), stored);
        bufferCursor_ += stored;
    }
    if (stored < payload.size())
        qCWarning(lcTransfer) << payload.size() - stored << "image bytes beyond" << imageSize << "dropped";
    if (IsServer() && startedAutomatically_ && view_ && !view_->IsShown()) view_->ShowModeless();
    SetGauge(gauge_ + static_cast<int>(payload.size()));
    if (!last) return;

    readRunning_ = false;
    silenceWatch_->SetEnabled(false);
    PabxLink* link = s_.shell.CurrentLink();
    if (IsServer() && s_.flags.e2pRelayActive && link && s_.flags.e2pOwner == link->OwnAddress())
        s_.flags.e2pRelayActive = 0;
    if (view_) view_->SetAnimation(false);

    // An image is taken over only whole: a short read would leave the rest of the configuration as it
    // was and mix two images.
    if (bufferCursor_ < imageSize) {
        qCWarning(lcTransfer) << "configuration read ended after" << bufferCursor_ << "of" << imageSize
                              << "bytes; not taken";
        s_.notices.ShowError(Text(3, kLangLeGrava), Text(6, kLangLeGrava));
        CloseDumpWindow();
        return;
    }
    LeaveOnlyOk();
    if (startedAutomatically_) {
        PressOkLater();
    } else if (view_) {
        view_->FocusOk();
        view_->SetStatus(Text(2, kLangLeGrava));
    }
}

void E2promTransfer::PressOkLater() {
    const uint32_t serial = transferSerial_;
    Defer([this, serial] {
        if (serial == transferSerial_ && transferMode != 0) Button1Click();
    });
}

void E2promTransfer::Button1Click() {
    // OK is enabled only once the transfer has ended.
    if (writeRunning_ || readRunning_) return;
    // A write the exchange holds whole: the screen is asked for again. An image read whole is taken
    // over. After a refusal there is nothing to take.
    if (transferMode == 1 && !refused_)
        s_.host.RestauraTela1Click();
    else if (transferMode == 2 && !refused_ && bufferCursor_ >= imageSize)
        TakeOverRead(s_.shell.CurrentLink());
    CloseDumpWindow();
}

void E2promTransfer::TakeOverRead(PabxLink* link) {
    s_.files.ImportImage(imageBuffer_);
    s_.views.RefreshHuntGroupBoards();
    s_.views.SaveAllWindowPositions(true);
    if (IsServer()) s_.host.SendE2pToClients();

    // The link may have been closed while the image was being taken over.
    if (link) {
        // The link-up goes on from here, or has stopped with its own box (a station number that is no
        // extension), which closes the link too.
        linkUpGoesOn_ = true;
        if (startedAutomatically_ && s_.host.ModemMode()) {
            s_.host.EnableReportsMenu();
            if (link->ServiceFlags()[2]) SendToPabx(link, kCmdCallRecordOutput, QByteArray(1, '\x01'));
            SendToPabx(link, kCmdBoardTypesRequest, {});
        } else if (startedAutomatically_) {
            linkUpGoesOn_ = ContinueLinkUp(*link);
        } else {
            s_.host.RestauraTela1Click();
            link->ReloadQuestionAnswered();
            link->MarkImageCurrent();
            if (IsServer()) SendToPabx(link, kCmdBoardTypesRequest, {});
        }
    }
    // Call records that came during the read go to call accounting now, also when the link-up stopped.
    s_.flags.billingCapture = 1;
    if (link) s_.host.ReplayBilhetes(*link);
}

// The read of the link-up is in: the station takes its extension slot as its link address and asks
// for the rest of the link-up.
bool E2promTransfer::ContinueLinkUp(PabxLink& link) {
    const QString id = s_.host.StationId();
    uint8_t slot = s_.config.FindExtensionSlot(id);
    const bool noExtension = slot == kNoSlot || slot >= s_.config.ExtensionCount();
    // The number "9" is the attendant's, which no extension needs to carry.
    const bool isNine = s_.config.NumberTextToCode(id, true) == 0;
    if (noExtension && !isNine) {
        s_.notices.ShowError(Text(21, kLangGMss), kProgramCaption);
        return false;
    }
    if (noExtension) slot = (IsServer() && !s_.host.ModemMode()) ? 0 : kNoSlot;
    link.TakeOwnAddress(slot);
    SendToPabx(&link, kCmdLinkHello, {});
    s_.shell.ShowOpenLinkWindow();
    if (IsServer()) {
        SendToPabx(&link, kCmdBoardTypesRequest, {});
        SendToPabx(&link, kCmdStatusRequest, {});
    }
    return true;
}

void E2promTransfer::CloseDumpWindow() {
    if (view_ && view_->IsShown()) view_->HideWindow();
    FormClose();
}

bool E2promTransfer::QueryCloseWindow() {
    // Closing during a write leaves the exchange with a partly written configuration. A write given up
    // leaves the line as its bound leaves it: the exchange is told that it is over, and its frames are
    // not sent again.
    if (transferMode == 1 && writeRunning_) {
        if (!s_.prompts.Question(Text(24, kLangLeGrava), Text(7, kLangLeGrava))) return false;
        WithdrawWrite();
    }
    // Closing during a read gives up the exchange's image (and, for the link-up's read, the link-up).
    if (transferMode == 2 && readRunning_) {
        if (!s_.prompts.Question(Text(linkUpRead_ ? 38 : 25, kLangLeGrava), Text(0, kLangLeGrava)))
            return false;
        WithdrawReadRequest();
    }
    FormClose();
    return true;
}

void E2promTransfer::OnSilent() {
    silenceWatch_->SetEnabled(false);
    if (transferMode == 1 && writeRunning_) {
        OnWriteSilent();
        return;
    }
    if (transferMode != 2 || !readRunning_) return;
    const bool linkUp = linkUpRead_;
    qCWarning(lcTransfer) << "configuration read: no image block for" << kSilenceMs / 1000
                          << "s; the read ends" << (linkUp ? "and the link-up with it" : "");
    // Only the read's request goes; the read of a link-up takes the link with it (FormClose), as the
    // open-link window's Cancel does, and the box says so.
    WithdrawReadRequest();
    s_.notices.ShowError(Text(linkUp ? 35 : 36, kLangLeGrava).arg(kSilenceMs / 1000), Text(6, kLangLeGrava));
    CloseDumpWindow();
}

void E2promTransfer::OnWriteSilent() {
    qCWarning(lcTransfer) << "configuration write: no answer of the exchange for" << kSilenceMs / 1000
                          << "s; the write ends";
    // The link stays open as it was.
    WithdrawWrite();
    // The window's closing tells a client station that asked for the write that it stopped.
    CloseDumpWindow();
    // The box names the exchange's silence (the exchange refused nothing) and what is left to do.
    s_.notices.ShowError(Text(37, kLangLeGrava).arg(kSilenceMs / 1000), Text(7, kLangLeGrava));
}

void E2promTransfer::WithdrawWrite() {
    // The write's frames stop being repeated, and the exchange is told that the transfer is over, as
    // after a refused block.
    if (PabxLink* link = s_.shell.CurrentLink()) {
        link->SendLinkControl(kLinkEnd);
        link->WithdrawCommands({kCmdImageWriteStart, kCmdImageWriteBlock});
    }
}

void E2promTransfer::WithdrawReadRequest() {
    // Answered already when it is no longer queued: the exchange then holds no request of ours.
    if (PabxLink* link = s_.shell.CurrentLink()) link->WithdrawCommands({kCmdImageReadStart});
}

void E2promTransfer::FormClose() {
    PabxLink* link = s_.shell.CurrentLink();
    // The read of a link-up that ends without the link-up going on (its silence, the user's Cancel, a
    // refused or damaged image, the station's number no extension) leaves no half-open link behind: the
    // link closes as the open-link window's Cancel closes it.
    const bool linkUpEnded = transferMode == 2 && linkUpRead_ && !linkUpGoesOn_ && link;
    if (IsServer() && transferMode == 1) ReportToRequester(link, QByteArrayLiteral("A"));
    if (transferMode == 2 && !s_.host.ModemMode())
        s_.shell.DrawLinkStateIcon(LinkStateImage::Image2,
                                   s_.config.IsNightService() == 1 ? kIconNightService : kIconDayService);
    imageBuffer_.clear();
    bufferCursor_ = 0;
    if (IsServer()) s_.flags.e2pRelayActive = 0;
    transferMode = 0;
    startedAutomatically_ = 0;
    writeRunning_ = false;
    firstBlockPending_ = false;
    readRunning_ = false;
    refused_ = false;
    linkUpRead_ = false;
    linkUpGoesOn_ = false;
    silenceWatch_->SetEnabled(false);
    if (view_) view_->SetCancelEnabled(false);
    ++transferSerial_;
    if (linkUpEnded) {
        qCInfo(lcTransfer) << "the link-up's configuration read ended; the link closes";
        s_.shell.CloseCommunication(0);
    }
}

} // namespace rudavi
