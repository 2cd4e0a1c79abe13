#pragma once
// The command dispatcher: every good frame the exchange sends to this station (and, on a client
// station, every command the server station relays) arrives here and is handed to the part of the
// program that owns the answer: files in the program folder for dumps and logs, the post and messages
// windows, the configuration and voice-message transfers, the console's windows, call accounting, the
// status events, and the identification of the exchange.
//
// Owned by the main window, which makes it the frame sink of every link object it creates. UI thread
// only, inside the byte-receive path: boxes go through `LinkNotices` and the closing of the link
// through `ShellServices`, both of which defer to the event loop. Nothing thrown by a receiver leaves
// `DispatchPabxMessage`. The continuations of those boxes refer to the dispatcher, so it lives as long
// as the main window.
#include "link/CallRecordSpool.h"
#include "link/IntervalTimer.h"
#include "link/LinkServices.h"
#include "link/PabxFrameSink.h"
#include "link/PeerEventLog.h"
#include "link/StateTables.h"
#include "link/StatusEvents.h"
#include "link/TransferFlags.h"
#include "settings/FileSteps.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcDispatch)

namespace rudavi {

class PabxConfig;
class PabxLink;

class PabxDispatcher : public PabxFrameSink {
public:
    // Files named by the exchange's commands are written in `programDir`; an image file is patched on
    // the disk through `steps`, which outlive the dispatcher.
    PabxDispatcher(PabxConfig& config, StateTables& tables, TransferFlags& flags, LinkServices services,
                   QString programDir, FileSteps& steps = RealFileSteps());
    ~PabxDispatcher() override;

    void DispatchPabxMessage(PabxLink& link, const ReceivedFrame& frame) override;
    // Command 27: taken by call accounting while call capture is on and nothing is held, else held (in
    // `PendingBilhetes()` and on the disk); acknowledged once it is safe. Call accounting stores it off
    // the window's thread where it can (Later: the answer goes on the line when it is stored, on the
    // same link object, and a record whose link closed before is known when the exchange repeats it). A
    // record
    // the billing file cannot take now (CallRecordOutcome::NotNow) is held too, and the held records
    // are handed over again from the event loop every `kHeldRecordsRetryMs` until they are all taken:
    // the receive path never waits for the file.
    CallRecordAnswer DispatchCallRecord(PabxLink& link, const ReceivedFrame& frame) override;
    // The link-up's last command was answered: the status events rebuild the state tables.
    void InitStateTablesFromImage(PabxLink& link, bool redraw) override;

    // Appends `text` to the file (created when missing) in the program folder. A file that cannot be
    // written is skipped and logged; false then.
    bool AppendToFile(const QString& fileName, const QByteArray& text);
    // Writes `count` bytes of `data` into a configuration image file, which is first made from the image
    // in memory when missing: at `count` x `index` with bit 7 of `index` clear, at the end of the image
    // with it set. The file is read, patched in memory and written whole again. A patch that would reach
    // beyond the image or beyond `data`, a file that is not an image or a write that fails is refused
    // (logged, false, the reason naming the file in *error) and the file left as it was.
    bool PatchE2pFile(const QString& fileName, const QByteArray& data, int count, uint8_t index,
                      QString* error = nullptr);
    // Hands the call records kept while call capture was off to call accounting, in arrival order, a
    // run of at most `kHeldRecordsRun` at a time; call accounting stores a run off the window's thread
    // where it can, and this returns at once then: the next run is handed over when the last one ends,
    // from the event loop, and a record that comes meanwhile is held after them. A record call accounting
    // could not take stays held, with those after it, for the next try.
    void ReplayBilhetes(PabxLink& link);
    static constexpr size_t kHeldRecordsRun = 500;
    // A run of held records, or a record that came live, is being stored.
    bool StoringHeldBilhetes() const { return handedOut_ > 0 || live_.has_value(); }
    // The next try at the held records, from the retry timer: on the current link while capture is on.
    void RetryHeldBilhetes();
    // The timer of those tries (tests fire one by hand); it runs only while records wait for one.
    void SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer> timer);
    static constexpr int kHeldRecordsRetryMs = 2000;
    // At start-up: the call records an earlier run held and never replayed (it crashed, or closed before
    // a configuration read) are held again, before any that arrive now. Returns where a damaged spool
    // was kept (empty when it was sound), for the operator to be told.
    QString LoadHeldBilhetes();

    StatusEvents& Status() { return status_; }
    // The held records' file: whether the last record could be held there (a full disk refuses it).
    const CallRecordSpool& Spool() const { return spool_; }

    // Call records held (capture off, or the billing file cannot take them now), oldest first.
    const std::deque<QByteArray>& PendingBilhetes() const { return pendingBilhetes_; }
    // First byte of the last digital-trunk log record written; -1 = none yet, so the first is kept.
    int LastLogpSequence() const { return lastLogpSequence_; }
    // Last answer of command 51 (the modem station's identification); 255 at start and after the link
    // closes.
    uint32_t Command51Byte() const { return command51Byte_; }
    void TakeCommand51Answer(uint32_t value) { command51Byte_ = value; }

private:
    void Dispatch(PabxLink& link, const ReceivedFrame& frame);
    // Command 13: one block of the configuration image read from the exchange.
    void OnE2promReadFrame(PabxLink& link, const QByteArray& d);
    QString PathOf(const QString& fileName) const;
    QString Text(int number, int section) const;
    void RefuseImageRead(PabxLink& link, int textNumber);
    void RelayStatus(PabxLink& link, const ReceivedFrame& frame);
    void OnIdentification(PabxLink& link, const QByteArray& d);
    void OnMemoryDump(const QByteArray& d);
    void OnResetAnswer(PabxLink& link, const QByteArray& d);
    void OnModemIdentification(const QByteArray& d);
    void OnMessagePacket(PabxLink& link, const QByteArray& d);
    CallRecordAnswer TakeCallRecord(PabxLink& link, const QByteArray& d);
    // The end of a record that came live, handed to call accounting.
    void OnLiveStored(const HeldRecordsStored& stored);
    // Held, to be stored after those held now: acknowledged once on the disk, refused when it cannot be.
    CallRecordAnswer Hold(const QByteArray& d);
    void RetryHeldBilhetesLater();
    // The end of a run of held records handed to call accounting.
    void OnHeldStored(const HeldRecordsStored& stored);

    PabxConfig& config_;
    TransferFlags& flags_;
    std::deque<QByteArray> pendingBilhetes_;
    int lastLogpSequence_ = -1;
    uint32_t command51Byte_ = 255;
    LinkServices services_;
    QString programDir_;
    StatusEvents status_;
    CallRecordSpool spool_;
    std::unique_ptr<IntervalTimer> retry_;
    bool retryWaiting_ = false; // held records wait for a try; said once in the log
    size_t handedOut_ = 0;      // the oldest held records handed to call accounting as a run
    // A run's end told before StoreHeldCallRecords returned (taken on the window's thread), and whether
    // the next run follows.
    bool handingOut_ = false;
    bool answeredAtOnce_ = false;
    bool goOn_ = false;
    // The record that came live and is being stored, with the link object that owes its answer; the
    // answer, when it was known before the hand-over returned.
    struct LiveRecord {
        uint64_t link = 0;
        QByteArray payload;
    };
    std::optional<LiveRecord> live_;
    CallRecordAnswer liveAnswer_ = CallRecordAnswer::Later;
    // A record stored whose answer could not go out (its link closed meanwhile): the exchange repeats it.
    QByteArray storedUnanswered_;
    // The last command-13 frame taken during an image read, to know a repeat of it.
    QByteArray lastImageFrame_;
    // The frames dropped, a few lines a minute whatever comes on the line.
    DroppedFrameLog droppedFrames_{lcDispatch()};
    FileSteps& steps_;
};

} // namespace rudavi
