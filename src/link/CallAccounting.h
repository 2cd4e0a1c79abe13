#pragma once
// The one operation of call accounting that the link calls: take one call record of the exchange,
// decode it, store it and pass it to the billing clients. Call accounting implements it; tests record
// the calls. Called from inside the byte-receive path (and from `ReplayBilhetes`); it must not throw.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace rudavi {

class PabxLink;

// The exchange's call record (the data of command 27) is this many bytes; a longer one carries bytes
// that nobody reads, a shorter one is not a record.
constexpr int kCallRecordSize = 23;

// What became of a call record handed to call accounting.
enum class CallRecordOutcome {
    // Safe: stored, or kept where it can be recovered (its bytes in the failed-record log), or a repeat
    // of the record taken last.
    Taken,
    // The billing file cannot take it now (another program holds it, the disk is full, the folder
    // cannot be written, or the file is held on purpose while the older billing is imported): the
    // caller holds the record and hands it over again later. It is not remembered as the last one.
    NotNow,
    // Kept nowhere: the exchange must send it again.
    Refused,
};

// A call record held in the spool: its bytes, and where its line starts in the spool file.
struct HeldCallRecord {
    QByteArray payload;
    qint64 spoolOffset = -1;
};

// The spool file the held records are kept in, as the store of a run of them needs to know it: where it
// is, and which file it is (device, inode and birth: a spool removed and made again is another file).
struct HeldRecordsFile {
    QString path;
    QString identity;
};

// What became of a run of held records handed to call accounting.
struct HeldRecordsStored {
    // How many, from the first, were taken (stored, or known as stored before).
    int taken = 0;
    // What became of the one after them, when it was handed over: NotNow or Refused stop the run.
    CallRecordOutcome next = CallRecordOutcome::Taken;
    // The one after them was not handed over here: the caller hands it over alone (OnCallRecord), which
    // says what becomes of it.
    bool oneByOne = false;
    // When not empty: the last record of those taken, the link's memory of the last record from now on.
    QByteArray lastBilhete;
    // Their lines in the spool are marked done on the disk already.
    bool marked = false;
    // The year file remembers their lines as stored: a line not marked is known when it is read again,
    // and the caller need not mark it.
    bool remembered = false;
};

// The last call record taken on one link object, so that a repeat of it is not stored twice. It belongs
// to the link object it came on (PabxLink::Serial): a new link starts with none.
class LastBilheteMemory {
public:
    // The memory of the link `serial`; empty for a link other than the one remembered.
    const QByteArray& Of(uint64_t serial) const { return serial == link_ ? record_ : none_; }
    void Keep(uint64_t serial, const QByteArray& record) {
        link_ = serial;
        record_ = record;
    }

private:
    uint64_t link_ = 0;
    QByteArray record_;
    QByteArray none_;
};

class CallAccounting {
public:
    virtual ~CallAccounting() = default;
    // The exchange forgets a record it sees acknowledged, so a live record is acknowledged only once it
    // is taken, or held by the caller.
    virtual CallRecordOutcome OnCallRecord(PabxLink& link, const QByteArray& record) = 0;
    // A held record taken alone: as a live one, and stored with its line of `spool`, so that a record
    // whose done mark never reaches the spool is known as stored when the spool is read again.
    virtual CallRecordOutcome OnHeldCallRecord(PabxLink& link, const HeldCallRecord& record,
                                               const HeldRecordsFile& spool) {
        (void)spool;
        return OnCallRecord(link, record.payload);
    }
    // Takes a run of held records, oldest first; `stored` is told what became of them, on the window's
    // thread, once: before this returns, or later from the event loop while the records are stored off
    // the window's thread; fewer than were handed over may be taken (the caller hands the rest over
    // again). This one takes the first here, as a live record, and leaves the rest: the caller marks
    // each record done before the next is handed over.
    virtual void StoreHeldCallRecords(PabxLink& link, std::vector<HeldCallRecord> records,
                                      const HeldRecordsFile& spool,
                                      std::function<void(const HeldRecordsStored&)> stored) {
        HeldRecordsStored result;
        if (!records.empty()) {
            result.next = OnHeldCallRecord(link, records.front(), spool);
            result.taken = result.next == CallRecordOutcome::Taken ? 1 : 0;
        }
        stored(result);
    }
    // The record `record` was taken on `link` (a run of held records stored, or a repeat of one stored
    // whose answer was lost): a repeat of it on that link is not stored again.
    virtual void KeepLastBilhete(PabxLink& link, const QByteArray& record) {
        (void)link;
        (void)record;
    }
    // Whoever handed records over is going: a run that ends later tells nobody (its records are stored and
    // known by their lines; those not yet stored stay held on the disk).
    virtual void ForgetHeldCallRecords() {}
};

} // namespace rudavi
