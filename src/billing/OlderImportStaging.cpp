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
    if (!file_.open())
        throw EDatabaseError(QStringLiteral("%1: the import's staging file cannot be made: %2")
                                 .arg(file_.fileTemplate(), file_.errorString()));
    file_.close(); // the name stays taken; SQLite opens it as an empty database
    db_ = SqliteConnection::Open(file_.fileName(), SqliteConnection::OpenMode::ReadWrite);
    // Nothing here outlives the import: no journal, no waiting on the disk, a small cache.
    db_->Exec(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                             "PRAGMA temp_store = FILE; PRAGMA cache_size = -%1; "
                             "CREATE TABLE staged (row BLOB NOT NULL)")
                  .arg(kCacheKiB));
    insert_ = std::make_unique<SqliteStatement>(db_, QStringLiteral("INSERT INTO staged (row) VALUES (?1)"));
}

int OlderImportStaging::RemoveLeftovers(const QString& folder) {
    // The name as the temporary file makes it from kFileTemplate, case and all; a file the user named
    // alike ("ImpBil-2009.tmp", "impbil-abcdef.tmp"), a folder or a link is not ours and stays.
    static const QRegularExpression staged(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QString::fromLatin1(kFileTemplate))
            .replace(QStringLiteral("XXXXXX"), QStringLiteral("[A-Za-z0-9]{6}"))));
    const QDir dir(folder);
    int found = 0, removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoSymLinks)) {
        if (!staged.match(name).hasMatch()) continue;
        ++found;
        if (QFile::remove(dir.filePath(name))) ++removed;
    }
    if (found > 0)
        qCInfo(lcOlderImport).noquote()
            << QStringLiteral("%1 staging file(s) left by an import that never ended found "
                              "in %2, %3 removed")
                   .arg(found)
                   .arg(QDir::toNativeSeparators(folder))
                   .arg(removed);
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
    if (++blockRows_ >= kRowsPerBlock) Flush();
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
    Commit();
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
