#include "billing/BillingFileCheck.h"

#include "db/DatabaseFileCheck.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <chrono>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>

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

// What identifies one state of a file's bytes: a file written, replaced or restored from a copy has
// another size, time or inode.
struct FileIdentity {
    quint64 device = 0, inode = 0;
    qint64 size = 0, seconds = 0, nanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

bool IdentityOf(const QString& path, FileIdentity* identity) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *identity = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
                 static_cast<qint64>(st.st_size), static_cast<qint64>(st.st_mtim.tv_sec),
                 static_cast<qint64>(st.st_mtim.tv_nsec)};
    return true;
}

// What is known of each file, for both threads: a result per state of the file, and the files whose
// pages one thread reads now (the other waits for that result rather than read them a second time).
struct KnownChecks {
    std::mutex mutex;
    std::condition_variable readDone;
    std::map<QString, std::pair<FileIdentity, BillingFileCheck>> checks;
    std::set<QString> reading;
};

KnownChecks& Known() {
    static KnownChecks known;
    return known;
}

// Told of the connection that reads a file's pages once it is open, and of none before it closes.
using ReadingConnection = std::function<void(sqlite3* db)>;

// What the kind, the header and the size say; nothing when the pages are to be read.
std::optional<BillingFileCheck> CheckWithoutPages(const QString& path) {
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

// Every page read once; `interrupted` is set when the read was broken off, which says nothing of the file.
BillingFileCheck ReadPages(const QString& path, int busyWaitMs, const ReadingConnection& reading,
                           bool* interrupted) {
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
        SqliteStatement check(db, QStringLiteral("PRAGMA quick_check"));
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

BillingFileCheck CheckNow(const QString& path, int busyWaitMs, const ReadingConnection& reading,
                          bool* interrupted) {
    if (const auto check = CheckWithoutPages(path)) return *check;
    return ReadPages(path, busyWaitMs, reading, interrupted);
}

// Every page is read once per state of the file: the start reads them all, the chooser then reads again
// only the files written since (this year's, as records come), not years of calls each time it opens.
BillingFileCheck CheckKnownFile(const QString& path, int busyWaitMs, const ReadingConnection& reading,
                                bool* interrupted) {
    KnownChecks& known = Known();
    std::unique_lock lock(known.mutex);
    known.readDone.wait(lock, [&] { return known.reading.count(path) == 0; });
    FileIdentity before;
    if (!IdentityOf(path, &before)) {
        known.checks.erase(path);
        lock.unlock();
        return CheckNow(path, busyWaitMs, reading, interrupted);
    }
    const auto it = known.checks.find(path);
    if (it != known.checks.end() && it->second.first == before) return it->second.second;
    known.reading.insert(path);
    lock.unlock();
    const BillingFileCheck check = CheckNow(path, busyWaitMs, reading, interrupted);
    FileIdentity after;
    const bool same = IdentityOf(path, &after) && after == before;
    lock.lock();
    known.reading.erase(path);
    // Only what is known of the file as it still is; a file held by another program, or whose read was
    // broken off, is not known.
    if (!*interrupted &&
        (check.state == BillingFileState::Sound || check.state == BillingFileState::Damaged) && same)
        known.checks[path] = {before, check};
    else
        known.checks.erase(path);
    lock.unlock();
    known.readDone.notify_all();
    return check;
}

void LogDamaged(const QString& path, const BillingFileCheck& check) {
    qCWarning(lcBillingFileCheck).noquote()
        << "the billing file" << path << "is damaged:"
        << (check.engineText.isEmpty() ? QStringLiteral("not a database") : check.engineText);
}

// The yearly billing files of `folder` that exist, in the order of the years, each year's "B" first.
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

} // namespace

BillingFileCheck CheckBillingFile(const QString& path, int busyWaitMs) {
    bool interrupted = false;
    return CheckKnownFile(path, busyWaitMs, {}, &interrupted);
}

QStringList BadlyMadeBillingFiles(const QString& folder, QStringList* toRead) {
    const QDir dir(folder);
    QStringList damaged;
    for (const QString& name : YearFileNames(folder)) {
        const QString path = dir.filePath(name);
        const std::optional<BillingFileCheck> check = CheckWithoutPages(path);
        if (!check) {
            *toRead << path;
        } else if (check->state == BillingFileState::Damaged) {
            LogDamaged(path, *check);
            damaged << name;
        }
    }
    return damaged;
}

BillingFilePageChecks::BillingFilePageChecks(QStringList paths, Checked checked)
    : paths_(std::move(paths)), checked_(std::move(checked)) {}

void BillingFilePageChecks::Start() {
    if (thread_.joinable()) return;
    done_ = false;
    thread_ = std::thread([this] { Run(); });
}

BillingFilePageChecks::~BillingFilePageChecks() {
    Stop();
}

void BillingFilePageChecks::Run() {
    const ReadingConnection reading = [this](sqlite3* db) {
        const std::lock_guard lock(mutex_);
        reading_ = db;
    };
    for (const QString& path : paths_) {
        if (stop_) break;
        bool interrupted = false;
        const BillingFileCheck check = CheckKnownFile(path, kBillingFileCheckWaitMs, reading, &interrupted);
        if (stop_ || interrupted) break;
        if (check.state == BillingFileState::Damaged) {
            LogDamaged(path, check);
            {
                const std::lock_guard lock(mutex_);
                damaged_ << QFileInfo(path).fileName();
            }
            emit DamageFound();
        }
        if (checked_) checked_(path, check);
    }
    const std::lock_guard lock(mutex_);
    done_ = true;
    ended_.notify_all();
}

void BillingFilePageChecks::Wait() {
    if (thread_.joinable()) thread_.join();
}

void BillingFilePageChecks::Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    {
        std::unique_lock lock(mutex_);
        // The engine breaks off only a statement that runs: one the thread is about to start when the
        // stop comes is broken off at the next turn.
        while (!done_) {
            if (reading_) sqlite3_interrupt(reading_);
            ended_.wait_for(lock, std::chrono::milliseconds(10));
        }
    }
    if (thread_.joinable()) thread_.join();
}

QStringList BillingFilePageChecks::TakeDamaged() {
    const std::lock_guard lock(mutex_);
    QStringList names;
    names.swap(damaged_);
    return names;
}

QStringList DamagedBillingFiles(const QString& folder) {
    const QDir dir(folder);
    QStringList damaged;
    for (const QString& name : YearFileNames(folder)) {
        const QString path = dir.filePath(name);
        const BillingFileCheck check = CheckBillingFile(path);
        if (check.state != BillingFileState::Damaged) continue;
        LogDamaged(path, check);
        damaged << name;
    }
    return damaged;
}

} // namespace rudavi
