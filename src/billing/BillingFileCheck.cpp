#include "billing/BillingFileCheck.h"

#include "db/DatabaseFileCheck.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <exception>
#include <map>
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

BillingFileCheck CheckNow(const QString& path, int busyWaitMs);

} // namespace

BillingFileCheck CheckBillingFile(const QString& path, int busyWaitMs) {
    // Every page is read once per state of the file: the start reads them all, the chooser then reads
    // again only the files written since (this year's, as records come), not years of calls each time
    // it opens.
    static std::map<QString, std::pair<FileIdentity, BillingFileCheck>> known;
    FileIdentity before;
    if (!IdentityOf(path, &before)) {
        known.erase(path);
        return CheckNow(path, busyWaitMs);
    }
    const auto it = known.find(path);
    if (it != known.end() && it->second.first == before) return it->second.second;
    const BillingFileCheck check = CheckNow(path, busyWaitMs);
    FileIdentity after;
    // Only what is known of the file as it still is; a file held by another program is not known.
    if ((check.state == BillingFileState::Sound || check.state == BillingFileState::Damaged) &&
        IdentityOf(path, &after) && after == before)
        known[path] = {before, check};
    else
        known.erase(path);
    return check;
}

namespace {

BillingFileCheck CheckNow(const QString& path, int busyWaitMs) {
    switch (ProbeDatabaseFile(path)) {
    case DatabaseFileKind::Missing:
        return {BillingFileState::Missing, {}};
    case DatabaseFileKind::Jet:
        return {BillingFileState::Foreign, {}};
    case DatabaseFileKind::Other:
        return {BillingFileState::Damaged, {}};
    case DatabaseFileKind::Sqlite:
        break;
    }
    // A program killed in the middle of a commit leaves the file's size half changed and a journal
    // that puts it back: the engine rolls it back when the file is opened below, and the size says
    // nothing until then.
    QString why;
    const QFileInfo journal(path + QStringLiteral("-journal"));
    if (!(journal.exists() && journal.size() > 0) && CutShort(path, &why))
        return {BillingFileState::Damaged, why};
    std::shared_ptr<SqliteConnection> db;
    QStringList problems;
    try {
        // Opened for writing: a program killed while it wrote the file left a hot journal, which only a
        // connection that may write rolls back; the file is only read.
        // The open's own setting of the journal mode does not wait: one short wait in all, for the check.
        db = SqliteConnection::Open(path, SqliteConnection::OpenMode::ReadWrite, 0);
        db->SetBusyTimeout(busyWaitMs);
        SqliteStatement check(db, QStringLiteral("PRAGMA quick_check"));
        while (check.Step()) problems << check.Text(0);
    } catch (const std::exception& error) {
        const int code = db ? db->LastError().Number & 0xFF : 0;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return {BillingFileState::Held, {}};
        const QString text = db && !db->LastError().Description.isEmpty() ? db->LastError().Description
                                                                          : QString::fromUtf8(error.what());
        return {BillingFileState::Damaged, text};
    }
    if (problems == QStringList{QStringLiteral("ok")}) return {BillingFileState::Sound, {}};
    return {BillingFileState::Damaged, problems.mid(0, 3).join(QStringLiteral("; "))};
}

} // namespace

QStringList DamagedBillingFiles(const QString& folder) {
    const QDir dir(folder);
    QStringList damaged;
    for (int year = 2000; year < 2100; ++year) {
        for (const char kind : {'B', 'M'}) {
            const QString name = QStringLiteral("%1%2.mdb").arg(QChar(kind)).arg(year);
            const QString path = dir.filePath(name);
            if (!QFile::exists(path)) continue;
            const BillingFileCheck check = CheckBillingFile(path);
            if (check.state != BillingFileState::Damaged) continue;
            qCWarning(lcBillingFileCheck).noquote()
                << "the billing file" << path << "is damaged:"
                << (check.engineText.isEmpty() ? QStringLiteral("not a database") : check.engineText);
            damaged << name;
        }
    }
    return damaged;
}

} // namespace rudavi
