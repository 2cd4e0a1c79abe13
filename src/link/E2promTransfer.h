#pragma once
// E2promTransfer: moves the exchange's 7312-byte configuration image over the link, in both
// directions, and drives the configuration-dump window (`TDumpE2prom`) that shows it.
//
// Write: command 14 announces it, the exchange answers 15, then 58 blocks of command 16 follow, each
// sent only after the previous one was acknowledged: numbers 0..56 with 128 bytes, the last one
// numbered 57 | 0x80 = 0xB9 with the final 16 bytes. Read: command 77 asks for the image, the exchange
// sends a signature block and then the same 58 blocks as command 13 (the dispatcher checks their order
// and hands the image bytes here). The end of a read started by the link-up goes on with the link-up:
// the station's extension slot becomes its link address and commands 10, 70 and 28 are queued.
//
// Owned by the main window for the whole run, with the window beside it. The dispatcher, the status
// events and the link hold it as their image transfer (ImageTransfer). UI thread only. Calls
// from the byte-receive path never open a box or run the taking-over of a read there: the program's own
// press of OK is queued to the event loop.

#include "config/ImageLayout.h"
#include "link/DumpE2promView.h"
#include "link/E2promTransferHost.h"
#include "link/ImageTransfer.h"
#include "link/IntervalTimer.h"
#include "link/TransferFlags.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace rudavi {

class ConfigFiles;
class ConsoleNetwork;
class ConsoleViews;
class LinkNotices;
class LinkTexts;
class PabxConfig;
class PabxLink;
class Prompts;
class ShellServices;

struct E2promTransferServices {
    E2promTransferHost& host;
    ShellServices& shell;    // the link object, the open-link wait window, the status icons
    ConsoleViews& views;     // window positions after a transfer
    ConsoleNetwork& network; // the client station that asked for a transfer
    LinkNotices& notices;    // boxes raised from the receive path
    Prompts& prompts;        // the question of the window's close box
    const LinkTexts& texts;
    PabxConfig& config;
    ConfigFiles& files; // takes a read image over
    TransferFlags& flags;
};

class E2promTransfer : public ImageTransfer {
public:
    static constexpr int kBlockBytes = 128;
    // A transfer that makes no progress for this long has stalled (an exchange that does not answer
    // its request, never says it is ready for the blocks, or stops half-way): it ends as failed.
    static constexpr int kSilenceMs = 15000;

    explicit E2promTransfer(E2promTransferServices services);
    E2promTransfer(const E2promTransfer&) = delete;
    E2promTransfer& operator=(const E2promTransfer&) = delete;

    // The window; null runs the transfer without one.
    void SetView(DumpE2promView* view);
    // The timer that watches a read or a write for silence (default: a QTimer of kSilenceMs). Tests
    // give one they fire by hand.
    void SetSilenceWatch(std::unique_ptr<IntervalTimer> timer);

    // `FormCreate`.
    void FormCreate();

    // Starts a read of the exchange's image. Refused (false) while a write runs, or without a link.
    bool StartE2promRead() override;
    // Starts a write of the image as it is now. Refused (false) while another transfer of the window
    // runs, or without a link.
    bool StartE2promWrite();
    // Marks the next transfer as started by the program (link-up read, a write for a client station):
    // the program then also presses OK at its end.
    void SetDumpStartedAutomatically() override { startedAutomatically_ = 1; }
    // The user asked for the next transfer (a menu item): the window waits for the user at its end.
    void SetDumpStartedByUser() { startedAutomatically_ = 0; }
    bool StartedAutomatically() const { return startedAutomatically_ != 0; }

    // Command 15 (neither flag), the ACK of a command 16: next block (advance) or the end (finish).
    void OnE2promBlockAcked(bool advance, bool finish) override;
    // Command 15: the exchange is ready for blocks. True when it was this transfer's: a write announced
    // whose block 0 has not gone yet, which goes now. Whatever the link acknowledged in between (a
    // relayed console command) does not matter.
    bool OnTransferReady() override;
    // The exchange answered 0xFD to 14, 16 or 77: the transfer was refused or stopped.
    void OnE2promWriteDone() override;
    // One image block of a read; `last` = bit 7 of its number.
    void OnE2promDataReceived(const QByteArray& payload, bool last) override;

    // The OK button (also pressed by the program at the end of an automatic transfer), enabled once the
    // transfer has ended: it takes over what was done whole and closes the window.
    void Button1Click();
    // Ends the transfer and closes the window without asking: a refused read, the link closing.
    void CloseDumpWindow() override;
    // Writes the image whole through the configuration files; a failure is logged with its reason.
    bool SaveCfgFile(const QString& path) override;
    // The user closes the window (close box, Escape): during a write or a read the user is asked
    // first. True when the window may close; the transfer has then been ended (`FormClose`), and a read
    // request the exchange has not answered is withdrawn from the link's queue.
    bool QueryCloseWindow();
    // The link closing resets the gauge.
    void ResetGauge();

    // Queues a call to the event loop (default: a zero-time single shot). Tests may replace it.
    std::function<void(std::function<void()>)> Defer;

    // State of the window's transfer.
    int transferMode = 0; // 0 idle, 1 write to the exchange, 2 read from the exchange
    int blockNumber = 0;
    int byteOffset = 0;
    int imageSize = layout::kImageSize;
    int BufferCursor() const { return bufferCursor_; }
    // A write has started and has neither finished nor been refused.
    bool WriteRunning() const { return writeRunning_; }

private:
    uint8_t startedAutomatically_ = 0;

    void FormShow();
    void FormClose();
    // The transfer has ended with the window open: Cancel has nothing left to cancel, OK closes.
    void LeaveOnlyOk();
    void ShowWindow();
    void PressOkLater();
    void TakeOverRead(PabxLink* link);
    // False when the station's number is no extension: the link-up stops there.
    bool ContinueLinkUp(PabxLink& link);
    void SetGauge(int value);
    QString Text(int number, int section) const;
    bool IsServer() const;
    // Tells the client station that asked for the running transfer how it ended ("O" done, "A"
    // stopped); nothing when no client asked or the asker is this station.
    void ReportToRequester(const PabxLink* link, const QByteArray& result);
    // The watch ran out: the read or the write ends as failed; the link stays as it was.
    void OnSilent();
    void OnWriteSilent();
    // Takes the read request (command 77) out of the link's queue when the exchange never answered it,
    // so that the link does not go on repeating it.
    void WithdrawReadRequest();
    // A write given up (its silence, the user's Cancel): the exchange is told that the transfer is over
    // and the write's frames leave the link's queue.
    void WithdrawWrite();

    E2promTransferServices s_;
    DumpE2promView* view_;
    QObject deferContext_;
    QByteArray imageBuffer_;
    int bufferCursor_ = 0;
    int gauge_ = 0;
    bool writeRunning_ = false;
    // The write was announced (command 14) and its block 0 has not gone yet.
    bool firstBlockPending_ = false;
    // The exchange refused or stopped the transfer: OK takes nothing over.
    bool refused_ = false;
    bool readRunning_ = false;
    // The read is the link-up's (the program's own, before the exchange identified itself), and it was
    // taken over and the link-up goes on.
    bool linkUpRead_ = false;
    bool linkUpGoesOn_ = false;
    std::unique_ptr<IntervalTimer> silenceWatch_;
    // Counts transfers, so that a queued press of OK never reaches a later transfer.
    uint32_t transferSerial_ = 0;
};

} // namespace rudavi
