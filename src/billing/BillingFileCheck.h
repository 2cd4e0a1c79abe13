// Whether a yearly billing file can be read, found out without waiting on another program. A billing
// file that is damaged (its header overwritten, a page of other bytes, cut short by a copy or a disk)
// loses no record - the capture writes what it cannot store to "log.txt" - but its calls cannot be read,
// and the operator must be told which file it is and what to do, at start and in the chooser, rather than
// find a year without calls. QtCore and the SQLite layer. The header and the size are read on the
// user-interface thread at start (milliseconds); reading every page of years of calls takes seconds, and
// runs on a thread of its own (BillingFilePageChecks). What is known of each file is kept for both
// threads.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace rudavi {

enum class BillingFileState {
    Missing,
    Sound,
    // Another program holds it for itself now: whether it is sound is not known.
    Held,
    // An older installation's Access file under a billing file's name: read by the import, not here.
    Foreign,
    Damaged,
};

struct BillingFileCheck {
    BillingFileState state = BillingFileState::Missing;
    // What the engine said of a damaged file (in English), empty when it is no database at all.
    QString engineText;
};

// As long as a check waits for a file another program holds: the capture's own short wait.
inline constexpr int kBillingFileCheckWaitMs = 100;

// The header and the size are checked, then every page is read once (SQLite's quick check), waiting at
// most `busyWaitMs` for another program's lock. A file whose pages are being read on the other thread
// now is waited for, not read twice. Either thread.
BillingFileCheck CheckBillingFile(const QString& path, int busyWaitMs = kBillingFileCheckWaitMs);

// The yearly billing files of `folder` found damaged by their kind, header and size alone, without
// reading their pages; `toRead` gets the paths of those whose pages are still to be read.
QStringList BadlyMadeBillingFiles(const QString& folder, QStringList* toRead);

// Every page of `paths` read, one file after the other, on a thread of its own with a connection of its
// own to each file; `checked` hears each file whose check came to an end (on that thread, after a
// damaged file's name is kept for TakeDamaged). The thread stops between two files, and a file's read in
// progress is broken off, when the object is stopped or destroyed: a file broken off is reported neither
// sound nor damaged. Made, waited for and stopped on one thread.
class BillingFilePageChecks : public QObject {
    Q_OBJECT
public:
    using Checked = std::function<void(const QString& path, const BillingFileCheck& check)>;
    explicit BillingFilePageChecks(QStringList paths, Checked checked = {});
    ~BillingFilePageChecks() override;
    // The thread started (once: after DamageFound is connected, so that no file found is missed).
    void Start();
    BillingFilePageChecks(const BillingFilePageChecks&) = delete;
    BillingFilePageChecks& operator=(const BillingFilePageChecks&) = delete;

    // Until every file is checked.
    void Wait();
    // Until the thread has stopped, the read in progress broken off.
    void Stop();
    // The names of the files found damaged since the last call (logged as they were found).
    QStringList TakeDamaged();

signals:
    // A file was found damaged: sent from the thread that reads the pages, so heard through a queued
    // connection; it carries nothing, the names are taken with TakeDamaged.
    void DamageFound();

private:
    void Run();

    const QStringList paths_;
    const Checked checked_;
    std::atomic<bool> stop_{false};
    // The connection reading pages now, broken off from the stopping thread; and whether the thread
    // has ended.
    std::mutex mutex_;
    std::condition_variable ended_;
    sqlite3* reading_ = nullptr;
    bool done_ = false;
    QStringList damaged_;
    std::thread thread_;
};

// The yearly billing files of `folder` ("B2000.mdb" to "M2099.mdb", each year's "B" before its "M") that
// are damaged; a file held by another program is not among them (it is not known now).
QStringList DamagedBillingFiles(const QString& folder);

} // namespace rudavi
