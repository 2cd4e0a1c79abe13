#include "billing/BillingFileCheck.h"

#include "billing/BackgroundJob.h"
#include "db/DatabaseFileCheck.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <exception>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcBillingFileCheck, "rudavi.billing.files")

namespace rudavi {

namespace {

quint32 BigEndian(const QByteArray& bytes, int at, int size) {
    quint32 value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A file shorter than its header says, or not a whole number of pages: cut short. The engine would
// read the missing pages as zeros and report them only when some later work reached them.
bool CutShort(const QString& path, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = file.read(100);
    const qint64 size = file.size();
    if (header.size() < 100) {
        *why = QStringLiteral("the file is shorter than its header");
        return true;
    }
    // Offset 16: the page size, 1 meaning 65536; offset 28: the pages in the file, trusted while the
    // change counter at 24 equals the number at 92.
    quint32 pageSize = BigEndian(header, 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return false; // the engine says what it is
    if (size % pageSize != 0) {
        *why = QStringLiteral("the file ends inside a page");
        return true;
    }
    const quint32 pages = BigEndian(header, 28, 4);
    if (pages != 0 && BigEndian(header, 24, 4) == BigEndian(header, 92, 4) &&
        static_cast<qint64>(pages) * pageSize > size) {
        *why = QStringLiteral("the file holds %1 of its %2 pages").arg(size / pageSize).arg(pages);
        return true;
    }
    return false;
}

void LogDamaged(const QString& path, const BillingFileCheck& check) {
    qCWarning(lcBillingFileCheck).noquote()
        << "the billing file" << path << "is damaged:"
        << (check.engineText.isEmpty() ? QStringLiteral("not a database") : check.engineText);
}

// The niceness of the thread that reads the pages: it gets about a tenth of a core it shares with a
// thread of ordinary niceness.
constexpr int kChecksNice = 10;

bool Decided(BillingFileState state) {
    return state == BillingFileState::Sound || state == BillingFileState::Damaged;
}

} // namespace

std::optional<BillingFileIdentity> BillingFileIdentity::Of(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    unsigned char counter[4] = {};
    // Offset 24 of the header: the change counter, four bytes, big-endian.
    const bool read = ::fstat(fd, &st) == 0;
    const bool counted = read && ::pread(fd, counter, sizeof counter, 24) == sizeof counter;
    ::close(fd);
    if (!read) return std::nullopt;
    return BillingFileIdentity{static_cast<quint64>(st.st_dev),
                               static_cast<quint64>(st.st_ino),
                               static_cast<qint64>(st.st_size),
                               static_cast<qint64>(st.st_mtim.tv_sec),
                               static_cast<qint64>(st.st_mtim.tv_nsec),
                               counted ? quint32(counter[0]) << 24 | quint32(counter[1]) << 16 |
                                             quint32(counter[2]) << 8 | quint32(counter[3])
                                       : 0u};
}

std::optional<BillingFileCheck> CheckBillingFileHeader(const QString& path) {
    switch (ProbeDatabaseFile(path)) {
    case DatabaseFileKind::Missing:
        return BillingFileCheck{BillingFileState::Missing, {}};
    case DatabaseFileKind::Jet:
        return BillingFileCheck{BillingFileState::Foreign, {}};
    case DatabaseFileKind::Other:
        return BillingFileCheck{BillingFileState::Damaged, {}};
    case DatabaseFileKind::Sqlite:
        break;
    }
    // A program killed in the middle of a commit leaves the file's size half changed and a journal
    // that puts it back: the engine rolls it back when the file is opened to read its pages, and the size
    // says nothing until then.
    QString why;
    const QFileInfo journal(path + QStringLiteral("-journal"));
    if (!(journal.exists() && journal.size() > 0) && CutShort(path, &why))
        return BillingFileCheck{BillingFileState::Damaged, why};
    return std::nullopt;
}

BillingFileCheck ReadBillingFilePages(const QString& path, int busyWaitMs, const ReadingConnection& reading,
                                      bool* interrupted, BillingPageCheck depth) {
    std::shared_ptr<SqliteConnection> db;
    // The connection is forgotten before it closes (declared after it, so gone first).
    struct Forget {
        const ReadingConnection& reading;
        bool told = false;
        ~Forget() {
            if (told) reading(nullptr);
        }
    } forget{reading};
    QStringList problems;
    try {
        // Opened for writing: a program killed while it wrote the file left a hot journal, which only a
        // connection that may write rolls back; the file is only read.
        // The open's own setting of the journal mode does not wait: one short wait in all, for the check.
        db = SqliteConnection::Open(path, SqliteConnection::OpenMode::ReadWrite, 0);
        if (reading) {
            reading(db->Handle());
            forget.told = true;
        }
        db->SetBusyTimeout(busyWaitMs);
        // The quick check walks every page of every tree; without this it also evaluates each row's CHECK
        // constraints (a GLOB of each date, a length of each text), three quarters of its time. The
        // integrity check evaluates them, and looks up each row's entry in each index.
        const bool quick = depth == BillingPageCheck::Quick;
        if (quick) db->Exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        SqliteStatement check(db, quick ? QStringLiteral("PRAGMA quick_check")
                                        : QStringLiteral("PRAGMA integrity_check"));
        while (check.Step()) problems << check.Text(0);
    } catch (const std::exception& error) {
        const int code = db ? db->LastError().Number & 0xFF : 0;
        if (code == SQLITE_INTERRUPT) {
            *interrupted = true;
            return {BillingFileState::Held, {}};
        }
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return {BillingFileState::Held, {}};
        const QString text = db && !db->LastError().Description.isEmpty() ? db->LastError().Description
                                                                          : QString::fromUtf8(error.what());
        return {BillingFileState::Damaged, text};
    }
    if (problems == QStringList{QStringLiteral("ok")}) return {BillingFileState::Sound, {}};
    return {BillingFileState::Damaged, problems.mid(0, 3).join(QStringLiteral("; "))};
}

QStringList YearFileNames(const QString& folder) {
    const QDir dir(folder);
    QStringList names;
    for (int year = 2000; year < 2100; ++year) {
        for (const char kind : {'B', 'M'}) {
            const QString name = QStringLiteral("%1%2.mdb").arg(QChar(kind)).arg(year);
            if (QFile::exists(dir.filePath(name))) names << name;
        }
    }
    return names;
}

namespace {

BillingFileChecks::PageReader PagesReadFromTheFile() {
    return
        [](const QString& path, BillingPageCheck depth, const ReadingConnection& reading, bool* interrupted) {
            return ReadBillingFilePages(path, kBillingFileCheckWaitMs, reading, interrupted, depth);
        };
}

} // namespace

BillingFileChecks::BillingFileChecks(PageReader reader)
    : reader_(reader ? std::move(reader) : PagesReadFromTheFile()) {
    // Sent from the reading job's thread, heard on this object's own.
    connect(this, &BillingFileChecks::ChecksEnded, this, &BillingFileChecks::TellChecked,
            Qt::QueuedConnection);
}

BillingFileChecks::~BillingFileChecks() {
    Stop();
}

BillingFileCheck BillingFileChecks::Look(const QString& path) {
    if (const std::optional<BillingFileCheck> header = CheckBillingFileHeader(path)) return *header;
    const std::optional<BillingFileIdentity> now = BillingFileIdentity::Of(path);
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(path);
    if (it != entries_.end()) {
        const Entry& entry = it->second;
        if (entry.status != Status::Known) return {BillingFileState::Checking, {}};
        if (now && entry.identity == now) {
            // Sound by the quick reading; the thorough one, broken off by a stop, is queued again.
            if (WantsThorough(entry) && thoroughReading_ != path &&
                std::find(thoroughQueue_.begin(), thoroughQueue_.end(), path) == thoroughQueue_.end())
                Queue(path, BillingPageCheck::Thorough);
            return entry.check;
        }
    }
    // Never read, or changed by another program since: its pages are read again.
    entries_[path] = Entry{};
    Queue(path, BillingPageCheck::Quick);
    return {BillingFileState::Checking, {}};
}

QStringList BillingFileChecks::LookAtFolder(const QString& folder) {
    const QDir dir(folder);
    QStringList damaged;
    for (const QString& name : YearFileNames(folder)) {
        const QString path = dir.filePath(name);
        const std::optional<BillingFileCheck> header = CheckBillingFileHeader(path);
        if (!header) {
            Look(path);
        } else if (header->state == BillingFileState::Damaged) {
            LogDamaged(path, *header);
            damaged << name;
        }
    }
    return damaged;
}

bool BillingFileChecks::KnownDamaged(const QString& path) {
    if (const std::optional<BillingFileCheck> header = CheckBillingFileHeader(path))
        return header->state == BillingFileState::Damaged;
    const std::optional<BillingFileIdentity> now = BillingFileIdentity::Of(path);
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(path);
    return it != entries_.end() && it->second.status == Status::Known && now && it->second.identity == now &&
           it->second.check.state == BillingFileState::Damaged;
}

void BillingFileChecks::GiveWay(const QString& path) {
    const std::lock_guard lock(mutex_);
    writing_.insert(path);
    BreakThorough(path);
}

void BillingFileChecks::NoteOwnWrite(const QString& path, const std::optional<BillingFileIdentity>& before) {
    const std::optional<BillingFileIdentity> after = BillingFileIdentity::Of(path);
    const std::lock_guard lock(mutex_);
    // The write is over: the thorough reading of the file may go on.
    if (writing_.erase(path) > 0) work_.notify_all();
    if (!after || after == before) return;
    if (!before) {
        // The program made the file, with its own engine and nothing else in it.
        entries_[path] = Entry{Status::Known, after, {BillingFileState::Sound, {}}, true};
        return;
    }
    const auto it = entries_.find(path);
    // Only from the state the outcome holds for (or the pages are read in): a file another program
    // changed before is not known the better for the program's own record.
    if (it != entries_.end() && it->second.status != Status::Queued && it->second.identity == before)
        it->second.identity = after;
}

bool BillingFileChecks::WantsThorough(const Entry& entry) {
    return entry.status == Status::Known && entry.check.state == BillingFileState::Sound && !entry.thorough;
}

void BillingFileChecks::Queue(const QString& path, BillingPageCheck depth) {
    if (depth == BillingPageCheck::Quick) {
        queue_.push_back(path);
        // A file whose pages nobody has read yet (the capture's records may wait for it) is not kept
        // waiting seconds for a thorough reading, which is read again after it.
        BreakThorough(QString());
    } else {
        thoroughQueue_.push_back(path);
    }
    if (!job_) job_ = std::make_unique<BackgroundJob>([this](BackgroundJob& job) { Run(job); });
    work_.notify_all();
}

QString BillingFileChecks::NextThorough() const {
    for (const QString& path : thoroughQueue_)
        if (writing_.count(path) == 0) return path;
    return {};
}

bool BillingFileChecks::IdleLocked() const {
    return queue_.empty() && NextThorough().isEmpty() && !busy_;
}

void BillingFileChecks::BreakThorough(const QString& path) {
    if (thoroughReading_.isEmpty() || (!path.isEmpty() && thoroughReading_ != path)) return;
    BreakReading();
}

void BillingFileChecks::BreakReading() {
    // The engine breaks off a statement that runs; one about to start is broken off by the flag, at its
    // first step (the reading connection's progress handler). Not waited for: the reading's thread lets
    // go of the file within a few milliseconds, and a write waits that long for its lock.
    breakReading_ = true;
    if (reading_) sqlite3_interrupt(reading_);
}

void BillingFileChecks::Run(const BackgroundJob& job) noexcept {
    // The checks are the program's background work: the window's thread, and the copy and the list the
    // user waits for, go first when they share a core with it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kChecksNice);
    const ReadingConnection reading = [this](sqlite3* db) {
        const std::lock_guard lock(mutex_);
        reading_ = db;
        // Asked at each turn of the engine's loops, and before the check's first page: a reading to be
        // broken off stops there.
        if (db)
            sqlite3_progress_handler(
                db, 1, [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; },
                &breakReading_);
    };
    std::unique_lock lock(mutex_);
    while (true) {
        work_.wait(lock,
                   [this, &job] { return job.Cancelled() || !queue_.empty() || !NextThorough().isEmpty(); });
        if (job.Cancelled()) break;
        QString path;
        BillingPageCheck depth = BillingPageCheck::Quick;
        if (!queue_.empty()) {
            path = queue_.front();
            queue_.pop_front();
            Entry& entry = entries_[path];
            if (entry.status != Status::Queued) continue;
            entry.status = Status::Reading;
            entry.identity = BillingFileIdentity::Of(path);
        } else {
            // Every quick reading is done: a file found sound is read thoroughly.
            path = NextThorough();
            thoroughQueue_.erase(std::find(thoroughQueue_.begin(), thoroughQueue_.end(), path));
            const auto it = entries_.find(path);
            // Changed by another program since (read quickly again first), or read already.
            if (it == entries_.end() || !WantsThorough(it->second)) continue;
            depth = BillingPageCheck::Thorough;
            thoroughReading_ = path;
        }
        busy_ = true;
        breakReading_ = false;
        lock.unlock();
        bool interrupted = false;
        const std::optional<BillingFileCheck> header = CheckBillingFileHeader(path);
        const BillingFileCheck check = header ? *header : reader_(path, depth, reading, &interrupted);
        Finish(job, path, depth, check, interrupted);
        lock.lock();
        busy_ = false;
        thoroughReading_.clear();
        idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

void BillingFileChecks::Finish(const BackgroundJob& job, const QString& path, BillingPageCheck depth,
                               const BillingFileCheck& check, bool interrupted) {
    const std::optional<BillingFileIdentity> after = BillingFileIdentity::Of(path);
    {
        const std::lock_guard lock(mutex_);
        if (depth == BillingPageCheck::Thorough) {
            if (!KeepThorough(job, path, check, interrupted, after)) return;
        } else {
            if (job.Cancelled() || interrupted) {
                entries_.erase(path);
                return;
            }
            Entry& entry = entries_[path];
            if (!Decided(check.state)) {
                // Held by another program, or gone: nothing is known, and the next look reads it again.
                entries_.erase(path);
            } else if (after && entry.identity == after) {
                // The file is as it was read, or changed since only by the program's own records.
                entry.status = Status::Known;
                entry.check = check;
                // A file found sound is read thoroughly next, after the other quick readings.
                entry.thorough = check.state != BillingFileState::Sound;
                if (!entry.thorough) thoroughQueue_.push_back(path);
            } else {
                // Another program changed it while it was read: read again.
                entry = Entry{};
                queue_.push_back(path);
                return;
            }
        }
        if (check.state == BillingFileState::Damaged) damaged_ << QFileInfo(path).fileName();
        told_.emplace_back(path, check);
    }
    if (check.state == BillingFileState::Damaged) LogDamaged(path, check);
    // The outcome waits in `told_` under the lock; the signal, which carries nothing, wakes the object's
    // own thread, which takes it from there (TellChecked).
    emit ChecksEnded();
}

bool BillingFileChecks::KeepThorough(const BackgroundJob& job, const QString& path,
                                     const BillingFileCheck& check, bool interrupted,
                                     const std::optional<BillingFileIdentity>& after) {
    const auto it = entries_.find(path);
    if (it == entries_.end() || !WantsThorough(it->second)) return false;
    Entry& entry = it->second;
    if (job.Cancelled()) return false; // read again when next looked at
    if (interrupted) {
        // It gave way to a quick reading or to the program's own write: read again after them.
        thoroughQueue_.push_front(path);
        return false;
    }
    // Held by another program now (read again when next looked at), or changed by one since the quick
    // reading (which the next look finds, and which begins again with a quick reading).
    if (!Decided(check.state) || !after || entry.identity != after) return false;
    entry.thorough = true;
    // Sound as the quick reading said: nothing new to tell.
    if (check.state == BillingFileState::Sound) return false;
    entry.check = check;
    return true;
}

void BillingFileChecks::TellChecked() {
    std::vector<std::pair<QString, BillingFileCheck>> told;
    {
        const std::lock_guard lock(mutex_);
        told.swap(told_);
    }
    bool damage = false;
    for (const auto& [path, check] : told) {
        emit Checked(path, check);
        damage = damage || check.state == BillingFileState::Damaged;
    }
    if (damage) emit DamageFound();
}

void BillingFileChecks::Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !job_ || job_->Cancelled() || IdleLocked(); });
}

bool BillingFileChecks::Idle() {
    const std::lock_guard lock(mutex_);
    return IdleLocked();
}

void BillingFileChecks::Stop() {
    {
        std::unique_lock lock(mutex_);
        if (!job_) return;
        // Cancelled under the lock, so that the work, which looks at it under the lock before it waits,
        // either sees it or is waiting for this wake.
        job_->Cancel();
        work_.notify_all();
        // Waited for, since the job is let go next; a reading whose connection is not open yet is broken
        // off at its first step.
        while (busy_) {
            BreakReading();
            idle_.wait_for(lock, std::chrono::milliseconds(10));
        }
    }
    // Waited for; the next file queued begins another job.
    job_.reset();
    const std::lock_guard lock(mutex_);
    queue_.clear();
    thoroughQueue_.clear();
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.status == Status::Known ? std::next(it) : entries_.erase(it);
}

QStringList BillingFileChecks::TakeDamaged() {
    const std::lock_guard lock(mutex_);
    QStringList names;
    names.swap(damaged_);
    return names;
}

} // namespace rudavi
