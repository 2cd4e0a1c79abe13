// CallRecordCapture: what happens to each call record the exchange sends (command 27). It is stored as
// one row of the month's table of the year's billing file, and its line goes to the tariff programs.
//
// For each record, in order:
//   1. A record equal byte for byte to the last one taken on this link is the exchange repeating a
//      record whose acknowledgement it missed: ignored without a trace.
//   2. The billing file of the last record is closed (also when storage is off).
//   3. File and table are named from the PC clock (BillingFiles.h); the month's table is the one the
//      year file holds under any known naming, a new one takes the folder's naming
//      (BillingMonthNames.h).
//   4. The record is decoded (before the file is touched: a record that cannot be decoded fails the
//      same way at every try).
//   5. With "Recebe bilhetagem" on, the file is created when missing, connected, and the month's table
//      created when missing; it is opened for appending only, so a record never reads the month;
//   6. with storage on, its row is written and committed;
//   7. its line, ended by a line feed, goes to the tariff programs; 8. the table is closed, the file
//      stays connected until the next record.
// A record the billing file cannot take now - another program holds the file (a short busy wait, never
// seconds on the user-interface thread), the disk is full, the folder or file cannot be written, the
// process has no descriptor left, the files are held on purpose (HoldBillingFiles), or the year file is
// damaged - is answered NotNow: the link's dispatcher holds it in its spool, acknowledges it once held
// there, and hands it over again from the event loop until the file takes it. Fault() names the cause,
// each its own (StorageFault.h), for the operator and the log. Any other failure (too short, a date that
// does not exist, a value the table refuses) is written to "log.txt" in its bytes, counted, said on the
// error output and shown to the operator through the host; the next record is processed normally.
//
// Nothing is written into a year file the program has called damaged (CallDamaged: the start's check of
// its header and size, the reading of its pages, the chooser, or the capture itself when the file is no
// database of ours or the engine says it is damaged): a record meant for it is held, as above, until a
// sound file is there - the damaged one moved out of the folder (a new one is made), or replaced by a
// copy restored from a backup, whose pages are checked again first (host CheckAgain, FileChecked).
//
// The exchange forgets a record once it is acknowledged, so OnCallRecord says what became of it:
// Taken when it is committed to its table or its bytes are durably in "log.txt"; NotNow as above;
// Refused when neither could be written - the link refuses the frame so that the exchange repeats it.
// A record not taken is not remembered as the last one, so that its repeat or its replay is taken.
//
// The row is committed together with the record's bytes as the file's last record stored
// (LastStoredCallRecord.h). A program that died after the commit and before the acknowledgement (or
// before a replayed record's done mark) takes that record as the last one taken when the first record of
// its next run comes, so the exchange's repeat, or the replay, is not stored a second time. That key is
// read from the year files then; while a file that may hold it is held by another program, every record
// is answered NotNow (held in the link's spool, acknowledged) and the first is compared with the key once
// the file can be read, before anything of this run is stored.
//
// Owned by the main window's call-accounting object; the database and table components are the main
// window's, lent for the whole run. User-interface thread, inside the byte-receive path: never throws,
// never opens a box.
#pragma once

#include "billing/CallAccountingHost.h"
#include "billing/StorageFault.h"
#include "link/BillingClients.h"
#include "link/CallAccounting.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <map>

namespace rudavi {

class PabxConfig;
class TDaoDatabase;
class TDaoTable;
class StationSettings;

// A held record's line of the spool: which spool file, and where the line starts.
struct HeldLine {
    QString spool;
    qint64 offset = -1;
};

class CallRecordCapture {
public:
    CallRecordCapture(const PabxConfig& config, const StationSettings& settings, QString programDir,
                      TDaoDatabase& dbBilhete, TDaoTable& bilheteT, BillingClients& clients,
                      CallAccountingHost host);

    // `lastBilhete` is the link's memory of the last record taken. A held record comes with its line of
    // the spool (`held`): a line the year file remembers as stored is taken without being stored again,
    // and its row is stored with the line (LastStoredCallRecord.h).
    CallRecordOutcome OnCallRecord(QByteArray& lastBilhete, const QByteArray& payload,
                                   const HeldLine* held = nullptr);

    // The billing files are held by another part of the program (the import of an older installation's
    // billing, through a database and table of its own, from the opening of a table's transaction to its
    // commit or rollback, while it lets the events run between slices of rows): until released, every
    // record to be stored is answered NotNow without the files or `dbBilhete` and `bilheteT` being
    // touched - so it never meets the import's open transaction nor joins it - and the
    // link's dispatcher holds it in its spool and tries again from the event loop (every
    // PabxDispatcher::kHeldRecordsRetryMs), so that the records are stored soon after the release.
    // Holds nest; a release without a hold does nothing. BillingFilesHold holds for a scope.
    void HoldBillingFiles() { ++filesHeld_; }
    void ReleaseBillingFiles() {
        if (filesHeld_ > 0) --filesHeld_;
    }
    bool BillingFilesHeld() const { return filesHeld_ > 0; }

    // The newest record the billing files remember stands for the last record taken until the first
    // record of this run has been looked at (a link object starts with an empty memory). It is read when
    // that record comes (with the capture's short wait), and again at each try while a file that may
    // hold it is held by another program. A new capture is armed so; this arms it again.
    void SeedFromBillingFiles();
    // Records are held because the last record stored before this start cannot be read yet.
    bool HoldingForLastStored() const { return holdingForSeed_; }
    // For a run of records stored elsewhere (HeldRecordStore.h): the last record stored before this
    // start, read now when still to be read, becomes `lastBilhete` (the link's memory) when that is
    // empty, as it does for the first record OnCallRecord takes. False while it cannot be read (another
    // program or the import holds a file that may hold it): the records then go to OnCallRecord, which
    // holds them and says why.
    bool TakeLastStoredBeforeStart(QByteArray& lastBilhete);

    // Records not stored since the start.
    int FailureCount() const { return failures_; }
    // Why the last record answered NotNow could not be stored now; None once a record is taken.
    StorageFault Fault() const { return fault_; }
    // The file at fault then: the year file, or the folder a new one would be made in.
    const QString& FaultPath() const { return faultPath_; }

    // The program has called the year file `fileName` (a name in the program folder) damaged: nothing is
    // written into it while it stays as it is now. Called again, the file is taken as it is then.
    void CallDamaged(const QString& fileName);
    // The pages of a year file called damaged and changed since were read again (host CheckAgain): sound,
    // it takes records again; not known (another program held it), the next record asks again. Found
    // damaged, it is called damaged again (CallDamaged).
    void FileChecked(const QString& fileName, bool sound);
    // Records meant for the year file `fileName` are held because it is called damaged.
    bool CalledDamaged(const QString& fileName) const { return damaged_.count(fileName) > 0; }
    // Nothing may be written into the year file `fileName` now: it is called damaged and is as it was
    // then, or it changed since and its pages are still to be found sound (their reading is asked for).
    // False once it was moved out of the folder, or found sound. For every writer of the year files.
    bool TakesNothing(const QString& fileName);

private:
    // What is known of one state of a file's bytes: a file written, replaced or restored from a copy has
    // another size, time or inode.
    struct FileStamp {
        quint64 device = 0, inode = 0;
        qint64 size = 0, seconds = 0, nanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct DamagedFile {
        FileStamp stamp;
        bool checking = false; // changed since it was called damaged: its pages are being read again
    };
    static bool StampOf(const QString& path, FileStamp* stamp);

    void Capture(const QByteArray& payload, const HeldLine* held, bool& posted, bool& writing);
    [[noreturn]] void CannotStore(StorageFault fault, const QString& path, const QString& why);
    void RefuseDamagedFile(const QString& fileName, const QString& path);
    // Why the file at `path` did not take the record; `path` becomes the file or folder at fault.
    StorageFault FaultOfFailure(QString* path) const;
    void FoundDamaged(const QString& fileName);
    bool ReadStartSeed();
    bool LogFailedCallRecord(const QByteArray& payload, const QString& reason);
    QString TextOf(int number) const;
    QString TableNameFor(const QDate& today, bool modem) const;

    const PabxConfig& config_;
    const StationSettings& settings_;
    QString programDir_;
    TDaoDatabase& dbBilhete_;
    TDaoTable& bilheteT_;
    BillingClients& clients_;
    CallAccountingHost host_;
    int failures_ = 0;
    int filesHeld_ = 0;
    bool holding_ = false; // records are answered NotNow; said once in the log for each cause
    StorageFault fault_ = StorageFault::None;
    StorageFault heldFor_ = StorageFault::None; // the cause the log last said records are held for
    QString faultPath_;
    std::map<QString, DamagedFile> damaged_; // the year files called damaged, by name
    QByteArray startSeed_;        // the last record stored before this run; empty once the first has come
    bool seedPending_ = true;     // the last record stored before this run is still to be read
    bool holdingForSeed_ = false; // records are held until it can be; said once in the log
};

// Holds the billing files of `capture` from its making to its end (CallRecordCapture::HoldBillingFiles).
class BillingFilesHold {
public:
    explicit BillingFilesHold(CallRecordCapture& capture) : capture_(capture) { capture_.HoldBillingFiles(); }
    ~BillingFilesHold() { capture_.ReleaseBillingFiles(); }
    BillingFilesHold(const BillingFilesHold&) = delete;
    BillingFilesHold& operator=(const BillingFilesHold&) = delete;

private:
    CallRecordCapture& capture_;
};

} // namespace rudavi
