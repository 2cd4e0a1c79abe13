#include "billing/OlderImportStaging.h"

#include "billing/OlderBillingRow.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <sqlite3.h>
#include <sys/stat.h>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcOlderImport, "rudavi.billing.import")

// A date-time in a block: the date and the time of day as the row will store them ("YYYY-MM-DD HH:MM:SS"
// is written from these two alone), or none.
void PackDateTime(QDataStream& out, const QDateTime& value) {
    if (!value.isValid()) {
        out << qint8(0);
        return;
    }
    out << qint8(1) << qint64(value.date().toJulianDay()) << qint32(value.time().msecsSinceStartOfDay());
}

// Read back as a date-time of no zone (UTC): a local one would cost a look-up of the zone's rules for
// each row (mktime, and the C library's stat of /etc/localtime), the same date and time of day at the end.
bool UnpackDateTime(QDataStream& in, QDateTime& value) {
    qint8 valid = 0;
    in >> valid;
    if (valid == 0) {
        value = QDateTime();
        return true;
    }
    qint64 day = 0;
    qint32 ms = 0;
    in >> day >> ms;
    value = QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms), Qt::UTC);
    return value.isValid();
}

// A row in a block.
void Pack(QDataStream& out, const ImportedBillingRow& row) {
    out << row.FLAG << row.RAMAL << row.TRONCO;
    PackDateTime(out, row.DATA);
    PackDateTime(out, row.DURACAO);
    out << qint32(row.TEMPO) << row.NUMERO << row.CONTA;
}

bool Unpack(QDataStream& in, ImportedBillingRow& row) {
    qint32 tempo = 0;
    in >> row.FLAG >> row.RAMAL >> row.TRONCO;
    if (!UnpackDateTime(in, row.DATA) || !UnpackDateTime(in, row.DURACAO)) return false;
    in >> tempo >> row.NUMERO >> row.CONTA;
    row.TEMPO = tempo;
    return in.status() == QDataStream::Ok;
}

} // namespace

OlderImportStaging::OlderImportStaging(const QString& folder)
    : file_(QDir(folder).filePath(QString::fromLatin1(kFileTemplate))) {
    if (!file_.open()) {
        fault_ = DiagnoseStorage(file_.fileTemplate());
        throw EDatabaseError(QStringLiteral("%1: the import's staging file cannot be made: %2")
                                 .arg(file_.fileTemplate(), file_.errorString()));
    }
    fileName_ = file_.fileName();
    file_.close(); // the name stays taken; SQLite opens it as an empty database
    try {
        db_ = SqliteConnection::Open(fileName_, SqliteConnection::OpenMode::ReadWrite);
        // Nothing here outlives the import: the journal kept in memory (none beside the file for a kill
        // to leave), no waiting on the disk, a small cache; the header marked as the program's.
        db_->Exec(
            QStringLiteral("PRAGMA application_id = %1; PRAGMA journal_mode = MEMORY; "
                           "PRAGMA synchronous = OFF; PRAGMA temp_store = FILE; PRAGMA cache_size = -%2; "
                           "CREATE TABLE staged (row BLOB NOT NULL)")
                .arg(kApplicationId)
                .arg(kCacheKiB));
        insert_ =
            std::make_unique<SqliteStatement>(db_, QStringLiteral("INSERT INTO staged (row) VALUES (?1)"));
    } catch (const std::exception& error) {
        try {
            Failed(error);
        } catch (...) {
            insert_.reset();
            if (db_) db_->Close();
            throw;
        }
    }
}

void OlderImportStaging::Failed(const std::exception&) {
    const int code = db_ && db_->IsOpen() ? db_->LastError().Number & 0xFF : 0;
    fault_ = code == SQLITE_FULL ? StorageFault::DiskFull : DiagnoseStorage(fileName_);
    throw;
}

namespace {

// As the temporary file makes a staging file's name from its template, case and all; or an older
// version's "ImpBil-XXXXXX.tmp".
const QRegularExpression& StagingName() {
    static const QRegularExpression name(QRegularExpression::anchoredPattern(
        QStringLiteral("(rudavi-importacao|ImpBil)-[A-Za-z0-9]{6}\\.tmp")));
    return name;
}

bool IsRegularFile(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

quint32 BigEndianAt(const QByteArray& bytes, int at) {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A staging file of the program: one of this version (its header marked as the program's, or nothing
// written yet when the import was stopped as the file was made), or an older version's, which holds the
// staging table and nothing else.
bool HoldsStaging(const QString& path, bool ourName) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (file.size() == 0) return ourName;
    const QByteArray head = file.read(100);
    if (head.size() < 100 || !head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return false;
    if (BigEndianAt(head, 68) == static_cast<quint32>(OlderImportStaging::kApplicationId)) return true;
    // The first page read as bytes, not opened by the engine (a journal left beside it would have to be
    // rolled back first): a schema of one table, the staging table as the import makes it.
    int pageSize = static_cast<int>(BigEndianAt(head, 14) & 0xFFFF);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512) return false;
    const QByteArray page = head + file.read(pageSize - 100);
    const int cells = static_cast<uint8_t>(page[103]) << 8 | static_cast<uint8_t>(page[104]);
    return page.size() == pageSize && static_cast<uint8_t>(page[100]) == 0x0D && cells == 1 &&
           page.contains(QByteArrayLiteral("CREATE TABLE staged (row BLOB NOT NULL)"));
}

// What SQLite writes as the start of a rollback journal, or nothing yet.
bool HoldsJournal(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.size() == 0 || file.read(8) == QByteArray::fromHex("d9d505f920a163d7");
}

} // namespace

int OlderImportStaging::RemoveLeftovers(const QString& folder) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    QStringList kept;
    const auto remove = [&](const QString& name) {
        if (QFile::remove(dir.filePath(name)))
            ++removed;
        else
            kept << name;
    };
    for (const QString& name : names) {
        if (!StagingName().match(name).hasMatch() || !IsRegularFile(dir.filePath(name))) continue;
        if (HoldsStaging(dir.filePath(name), name.startsWith(QLatin1String("rudavi-")))) remove(name);
    }
    // A journal goes once the staging file it belonged to is gone; one beside a file that is not the
    // program's is that file's.
    const QString journalEnd = QStringLiteral("-journal");
    for (const QString& name : names) {
        if (!name.endsWith(journalEnd)) continue;
        const QString staging = name.chopped(journalEnd.size());
        if (!StagingName().match(staging).hasMatch() || QFileInfo::exists(dir.filePath(staging)) ||
            !IsRegularFile(dir.filePath(name)) || !HoldsJournal(dir.filePath(name)))
            continue;
        remove(name);
    }
    if (removed > 0)
        qCInfo(lcOlderImport).noquote()
            << QStringLiteral("%1 file(s) left by imports that never ended removed from %2")
                   .arg(removed)
                   .arg(QDir::toNativeSeparators(folder));
    if (!kept.isEmpty())
        qCWarning(lcOlderImport).noquote() << "cannot remove what imports that never ended left in"
                                           << QDir::toNativeSeparators(folder) << ":" << kept.join(u' ');
    return removed;
}

OlderImportStaging::~OlderImportStaging() {
    stream_.reset();
    select_.reset();
    insert_.reset();
    if (db_) db_->Close();
}

void OlderImportStaging::Add(const ImportedBillingRow& row) {
    if (!stream_) {
        stream_ = std::make_unique<QDataStream>(&block_, QIODevice::WriteOnly);
        stream_->setVersion(QDataStream::Qt_6_4);
        stream_->setByteOrder(QDataStream::LittleEndian);
    }
    Pack(*stream_, row);
    ++count_;
    if (++blockRows_ < kRowsPerBlock) return;
    try {
        Flush();
    } catch (const std::exception& error) {
        Failed(error);
    }
}

void OlderImportStaging::Flush() {
    if (blockRows_ == 0) return;
    stream_.reset();
    // The adds go in one transaction: one write of the pages, not one per block.
    if (!open_) {
        db_->Exec(QStringLiteral("BEGIN"));
        open_ = true;
    }
    insert_->Bind(0, block_);
    insert_->Execute();
    insert_->Reset();
    block_.clear();
    blockRows_ = 0;
}

void OlderImportStaging::Commit() {
    Flush();
    if (!open_) return;
    open_ = false;
    db_->Exec(QStringLiteral("COMMIT"));
}

void OlderImportStaging::Rewind() {
    try {
        Commit();
    } catch (const std::exception& error) {
        Failed(error);
    }
    stream_.reset();
    block_.clear();
    select_ = std::make_unique<SqliteStatement>(db_, QStringLiteral("SELECT row FROM staged ORDER BY rowid"));
}

bool OlderImportStaging::Next(ImportedBillingRow& row) {
    if (!select_) return false;
    if (!stream_ || stream_->atEnd()) {
        stream_.reset();
        if (!select_->Step()) return false;
        block_ = select_->Blob(0);
        stream_ = std::make_unique<QDataStream>(block_);
        stream_->setVersion(QDataStream::Qt_6_4);
        stream_->setByteOrder(QDataStream::LittleEndian);
    }
    if (!Unpack(*stream_, row))
        throw EDatabaseError(QStringLiteral("%1: a staged row cannot be read back").arg(file_.fileName()));
    return true;
}

void OlderImportStaging::Clear() {
    select_.reset();
    stream_.reset();
    block_.clear();
    blockRows_ = 0;
    Commit();
    db_->Exec(QStringLiteral("DELETE FROM staged"));
    count_ = 0;
}

} // namespace rudavi
