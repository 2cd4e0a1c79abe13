// Whether a yearly billing file can be read, found out without the window ever waiting for it. A billing
// file that is damaged (its header overwritten, a page of other bytes, cut short by a copy or a disk)
// loses no record - the capture writes what it cannot store to "log.txt" - but its calls cannot be read,
// and the operator must be told which file it is and what to do, at start and in the chooser, rather than
// find a year without calls. QtCore and the SQLite layer.
//
// The kind, the header and the size of a file are read at once (a few hundred bytes). Reading every page
// of years of calls takes seconds, and is done by BillingFileChecks on a BackgroundJob: the window asks
// what is known now and is told later what the pages said - quickly first (each page well-formed), then
// thoroughly, at low priority (each row's form, each index entry against its row). What was found is kept for
// the state of the file it was found in (its size, time and inode): the pages of a file are read again only
// when another program has changed it, never because the program itself stored a record in it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

struct sqlite3;

namespace rudavi {

class BackgroundJob;

enum class BillingFileState {
    Missing,
    Sound,
    // Another program held it for itself when its pages were to be read: whether it is sound is not known.
    Held,
    // An older installation's Access file under a billing file's name: read by the import, not here.
    Foreign,
    Damaged,
    // Its pages are being read, or wait to be: nothing is known of them yet.
    Checking,
};

struct BillingFileCheck {
    BillingFileState state = BillingFileState::Missing;
    // What the engine said of a damaged file (in English), empty when it is no database at all.
    QString engineText;
};

// As long as a check waits for a file another program holds.
inline constexpr int kBillingFileCheckWaitMs = 100;

// One state of a file's bytes: a file written, replaced or restored from a copy has another size, time
// or inode, and every write of the engine counts on its header's change counter (the file's time moves
// only in steps of the system's clock tick, and a row added can leave the size as it was).
struct BillingFileIdentity {
    quint64 device = 0, inode = 0;
    qint64 size = 0, seconds = 0, nanoseconds = 0;
    quint32 changeCounter = 0;
    bool operator==(const BillingFileIdentity&) const = default;
    // Nothing when the file is not there.
    static std::optional<BillingFileIdentity> Of(const QString& path);
};

// What the kind, the header and the size of `path` say; nothing when its pages are to be read.
std::optional<BillingFileCheck> CheckBillingFileHeader(const QString& path);

// Told of the connection that reads a file's pages once it is open, and of none before it closes, so
// that the read can be broken off from another thread.
using ReadingConnection = std::function<void(sqlite3* db)>;

// How far the pages of a file are read.
enum class BillingPageCheck {
    // As the engine's quick check reads them: each page of every table and index is walked and its cells
    // are checked, so a page of other bytes, a page cut off or a page that belongs to two trees is found;
    // the tables' own CHECK constraints (the form of each stored date, the length of each text), which
    // say nothing of a page and cost most of the check's time, are left out.
    Quick,
    // As the engine's integrity check reads them: the quick reading, and each row held against its
    // table's CHECK constraints and against its entry in each index, so that damage that leaves every
    // page well-formed is found too - a byte of a date turned into a letter, a digit changed in a row's
    // date and not in the index by date, or in the index and not in the row. About four times the cost.
    Thorough,
};

// Every page of `path` read once on the calling thread, as far as `depth` says. Waits at most
// `busyWaitMs` for another program's lock (Held then). `interrupted` is set when the read was broken
// off, which says nothing of the file.
BillingFileCheck ReadBillingFilePages(const QString& path, int busyWaitMs, const ReadingConnection& reading,
                                      bool* interrupted, BillingPageCheck depth = BillingPageCheck::Quick);

// The yearly billing file names of `folder` that exist ("B2000.mdb" to "M2099.mdb", each year's "B"
// before its "M").
QStringList YearFileNames(const QString& folder);

// The checks of the billing files, for the whole run. Look answers at once with what is known of a file
// in the state it is in now, and queues its pages to be read when nothing is known; Checked tells each
// file's outcome when its pages have been read. Each file is read quickly first, and counts as sound as
// soon as the quick reading finds it so; the thorough reading follows, after every quick one queued, and
// a file it finds damaged is told as damaged then (Checked, DamageFound), as if the quick one had found
// it. The thorough reading gives way: to a quick one queued meanwhile, and to the program's own writes of
// the file it reads (GiveWay), which it would hold up for seconds; it is broken off and read again later.
// The reading is a BackgroundJob whose work takes the files off the queues, one at a time, until it is
// cancelled; it is begun by the first file queued and ends when the object is stopped or destroyed (a
// read in progress broken off: a file broken off is reported neither sound nor damaged), and a later Look
// begins another. What the files are known to be,
// the queue and the outcomes not yet told are the object's, under its own lock, since they outlive one
// job: an outcome found before a stop is still told after it. Made, asked and stopped on the
// user-interface thread; the job's thread only reads files.
class BillingFileChecks : public QObject {
    Q_OBJECT
public:
    // How the pages of one file are read: ReadBillingFilePages unless the maker gives another.
    using PageReader = std::function<BillingFileCheck(const QString& path, BillingPageCheck depth,
                                                      const ReadingConnection& reading, bool* interrupted)>;
    explicit BillingFileChecks(PageReader reader = {});
    ~BillingFileChecks() override;
    BillingFileChecks(const BillingFileChecks&) = delete;
    BillingFileChecks& operator=(const BillingFileChecks&) = delete;

    // What is known of `path` now, without waiting: Missing, Foreign or Damaged from its kind, header and
    // size; else Sound or Damaged as its pages were found in the state the file is in now (Sound from the
    // quick reading on, its thorough reading queued when it is still to come); else Checking, its pages
    // queued to be read (or already being read).
    BillingFileCheck Look(const QString& path);
    // Every yearly billing file of `folder` looked at (the start's check): the names of those damaged by
    // their kind, header or size, named at once (logged here); the others' pages are queued.
    QStringList LookAtFolder(const QString& folder);
    // `path` is known damaged in the state it is in now (by its header, or by its pages as last read), so
    // that nothing is written into it. Never waits, never queues a read.
    bool KnownDamaged(const QString& path);

    // The program is about to write `path` (a call record, a run of held ones): a thorough reading of it
    // is broken off now, so that the write waits for its lock only the few milliseconds the reading takes
    // to stop, within the write's own bounded wait; none begins again until NoteOwnWrite. Never waits.
    void GiveWay(const QString& path);
    // The program itself wrote `path` (a call record stored), which was in state `before` (nothing: the
    // program made the file): what was known of the file before is known of it now, and its pages are
    // not read again for that; its thorough reading, if still to come, may go on. A change by anybody
    // else is found by Look, as the state then differs.
    void NoteOwnWrite(const QString& path, const std::optional<BillingFileIdentity>& before);

    // Until every file queued has been read, quickly and thoroughly (but for a file the program writes
    // now).
    void Wait();
    // No file is being read or waits to be (but for the thorough reading of a file the program writes now).
    bool Idle();
    // The reading stopped now (the file in hand broken off) and the queue forgotten; a later Look starts
    // again.
    void Stop();
    // The names of the files found damaged by their pages since the last call (logged as they were found),
    // by the quick reading or the thorough one.
    QStringList TakeDamaged();

signals:
    // The pages of `path` were read: Sound, Damaged, or Held (another program held the file). Sent on the
    // user-interface thread, from its event loop.
    void Checked(const QString& path, const rudavi::BillingFileCheck& check);
    // A file was found damaged by its pages (the names are taken with TakeDamaged); from the event loop.
    void DamageFound();
    // Sent by the reading job's thread when outcomes wait to be told; carries nothing (the outcomes are
    // handed over under the lock, which a thread checker follows, not through the event queue).
    void ChecksEnded();

private:
    // The outcomes read since the last call, told as Checked and DamageFound; on this object's thread.
    void TellChecked();
    enum class Status { Queued, Reading, Known };
    struct Entry {
        Status status = Status::Queued;
        // The state of the file the outcome holds for; while it is read, the state it was read in, moved on
        // by the program's own writes.
        std::optional<BillingFileIdentity> identity;
        BillingFileCheck check;
        // Nothing is left for the thorough reading in that state: it found the file sound (the program's
        // own writes carried across, as for the outcome), or it was not needed (the quick one found the
        // file damaged, or the program made the file).
        bool thorough = false;
    };
    // Found sound by the quick reading in its state, and still to be read thoroughly.
    static bool WantsThorough(const Entry& entry);
    // `path` put in the queue of `depth`, the reading job begun when there is none; a thorough reading
    // in progress is broken off for a quick one. Under the lock.
    void Queue(const QString& path, BillingPageCheck depth);
    // The file the thorough reading takes next: the first of its queue that the program does not write
    // now; empty when none. Under the lock.
    QString NextThorough() const;
    bool IdleLocked() const;
    // The thorough reading of `path` (of any file, when empty) broken off, not waited for. Under the lock.
    void BreakThorough(const QString& path);
    // The reading in progress broken off. Under the lock.
    void BreakReading();
    // The reading job's work: the files queued read until the job is cancelled. It raises nothing: a
    // failure there ends the program, as on any thread, rather than leave the checks waiting for it.
    void Run(const BackgroundJob& job) noexcept;
    void Finish(const BackgroundJob& job, const QString& path, BillingPageCheck depth,
                const BillingFileCheck& check, bool interrupted);
    // What the thorough reading found, kept; whether there is something to tell. Under the lock.
    bool KeepThorough(const BackgroundJob& job, const QString& path, const BillingFileCheck& check,
                      bool interrupted, const std::optional<BillingFileIdentity>& after);

    // Given at construction and never changed: the reading job calls it without the lock.
    const PageReader reader_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::map<QString, Entry> entries_;
    std::deque<QString> queue_;
    // The files found sound by the quick reading, to be read thoroughly once no quick reading waits.
    std::deque<QString> thoroughQueue_;
    // The file being read thoroughly now; empty when none is.
    QString thoroughReading_;
    // The files the program writes now (GiveWay to NoteOwnWrite): their thorough reading waits.
    std::set<QString> writing_;
    bool busy_ = false;
    // The connection reading pages now, broken off from the stopping thread.
    sqlite3* reading_ = nullptr;
    // The reading in progress is to stop (read by its connection's progress handler, on its thread, with
    // no lock); cleared as each reading begins.
    std::atomic<bool> breakReading_{false};
    QStringList damaged_;
    std::vector<std::pair<QString, BillingFileCheck>> told_;
    // The reading, from the first file queued to the next stop. Its work waits on `work_` for files, so
    // it is stopped by Stop (cancelled and woken), never by the job's own destructor alone. Made, stopped
    // and let go on the user-interface thread, which alone reads this pointer.
    std::unique_ptr<BackgroundJob> job_;
};

} // namespace rudavi
