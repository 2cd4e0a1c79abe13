#include "billing/LastStoredCallRecord.h"

#include "billing/BillingFiles.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <exception>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcLastStored, "rudavi.billing.last")

namespace rudavi {

namespace {

// As long as the capture waits for a file another program holds.
constexpr int kLastStoredBusyWaitMs = 100;

// Our system tables: never listed among the month tables.
const char kTable[] = "MSysLastCallRecord";
const char kHeldTable[] = "MSysHeldCallRecords";

bool HasTable(const std::shared_ptr<SqliteConnection>& db, const char* name) {
    SqliteStatement exists(
        db, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?1"));
    exists.Bind(0, QString::fromLatin1(name));
    return exists.Step();
}

// The year files of the folder ("B2000.mdb" to "M2099.mdb", as BillingFileName names them), year by
// year, each year's "B" file before its "M" file. The folder is listed once: a station has a few of
// the two hundred there can be.
QStringList YearFilesIn(const QDir& dir) {
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Unsorted)) {
        if (name.size() == 9 && (name[0] == u'B' || name[0] == u'M') && name[1] == u'2' && name[2] == u'0' &&
            digit(name[3]) && digit(name[4]) && name.endsWith(QLatin1String(".mdb")))
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int year = QStringView(a).mid(1, 4).compare(QStringView(b).mid(1, 4));
        return year != 0 ? year < 0 : a[0] < b[0];
    });
    return names;
}

} // namespace

void RememberStoredCallRecord(const std::shared_ptr<SqliteConnection>& db, const QByteArray& payload,
                              const QDateTime& when) {
    db->Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 "
                            "(Id INTEGER PRIMARY KEY CHECK (Id = 1), Payload BLOB NOT NULL, Stored TEXT)")
                 .arg(QString::fromLatin1(kTable)));
    SqliteStatement write(
        db, QStringLiteral("INSERT OR REPLACE INTO main.%1 (Id, Payload, Stored) VALUES (1, ?1, ?2)")
                .arg(QString::fromLatin1(kTable)));
    write.Bind(0, payload);
    write.Bind(1, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    write.Execute();
}

void RememberHeldRecordStored(const std::shared_ptr<SqliteConnection>& db, const QString& spool,
                              qint64 offset, const QByteArray& payload) {
    db->Exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (Spool TEXT NOT NULL, Offset INTEGER NOT NULL, "
                       "Payload BLOB NOT NULL, PRIMARY KEY (Spool, Offset))")
            .arg(QString::fromLatin1(kHeldTable)));
    SqliteStatement write(
        db, QStringLiteral("INSERT OR REPLACE INTO main.%1 (Spool, Offset, Payload) VALUES (?1, ?2, ?3)")
                .arg(QString::fromLatin1(kHeldTable)));
    write.Bind(0, spool);
    write.Bind(1, offset);
    write.Bind(2, payload);
    write.Execute();
}

bool HeldRecordStored(const std::shared_ptr<SqliteConnection>& db, const QString& spool, qint64 offset,
                      const QByteArray& payload) {
    if (spool.isEmpty() || offset < 0 || !HasTable(db, kHeldTable)) return false;
    SqliteStatement read(db, QStringLiteral("SELECT Payload FROM main.%1 WHERE Spool = ?1 AND Offset = ?2")
                                 .arg(QString::fromLatin1(kHeldTable)));
    read.Bind(0, spool);
    read.Bind(1, offset);
    return read.Step() && read.Blob(0) == payload;
}

void ForgetOtherSpools(const std::shared_ptr<SqliteConnection>& db, const QString& spool) {
    if (spool.isEmpty() || !HasTable(db, kHeldTable)) return;
    SqliteStatement forget(
        db, QStringLiteral("DELETE FROM main.%1 WHERE Spool <> ?1").arg(QString::fromLatin1(kHeldTable)));
    forget.Bind(0, spool);
    forget.Execute();
}

LastStoredLookup ReadLastStoredCallRecord(const QString& folder, int busyWaitMs,
                                          const QStringList& calledDamaged) {
    const QDir dir(folder);
    LastStoredLookup result;
    QString newestStamp;
    int newestYear = 0;
    int newestHeldYear = 0; // the latest year of a file held by another program; 0 = none
    int wait = busyWaitMs;
    for (const QString& name : YearFilesIn(dir)) {
        const QString path = dir.filePath(name);
        if (!QFile::exists(path) || calledDamaged.contains(name)) continue;
        const int year = QStringView(name).mid(1, 4).toInt();
        std::shared_ptr<SqliteConnection> db;
        try {
            // Opened for writing: a program killed while it wrote the file left a hot journal, which only
            // a connection that may write can roll back before the file is read. The open's own setting of
            // the journal mode does not wait: one short wait in all, for the read.
            db = SqliteConnection::Open(path, SqliteConnection::OpenMode::ReadWrite, 0);
            db->SetBusyTimeout(wait);
            if (!HasTable(db, kTable)) continue;
            SqliteStatement read(db, QStringLiteral("SELECT Payload, Stored FROM main.%1 WHERE Id = 1")
                                         .arg(QString::fromLatin1(kTable)));
            if (!read.Step()) continue;
            const QString stamp = read.Text(1);
            if (result.payload.isNull() || stamp >= newestStamp) {
                result.payload = read.Blob(0);
                newestStamp = stamp;
                newestYear = year;
            }
        } catch (const std::exception& error) {
            const int code = db ? db->LastError().Number & 0xFF : 0;
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
                // Held by another program: read again later. One short wait in all, not one per file.
                newestHeldYear = std::max(newestHeldYear, year);
                wait = 0;
                qCInfo(lcLastStored).noquote()
                    << "the last record stored in" << path << "is read later:" << error.what();
            } else {
                qCWarning(lcLastStored).noquote()
                    << "the last record stored in" << path << "is not known:" << error.what();
            }
        }
    }
    // A record is stored in the file of the year of the PC clock: a file of an earlier year than the
    // newest record found holds none newer.
    result.known = newestHeldYear == 0 || (!result.payload.isNull() && newestHeldYear < newestYear);
    if (result.payload.isNull()) result.payload = QByteArray();
    return result;
}

QByteArray LastStoredCallRecord(const QString& folder) {
    return ReadLastStoredCallRecord(folder, kLastStoredBusyWaitMs).payload;
}

} // namespace rudavi
