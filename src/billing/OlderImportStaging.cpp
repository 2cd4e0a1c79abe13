#include "billing/OlderImportStaging.h"

#include "billing/OlderBillingRow.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <QDataStream>
#include <QDir>

namespace rudavi {

namespace {

// A row as one blob: the stream keeps a date-time exactly as the conversion made it (its zone too).
QByteArray Pack(const ImportedBillingRow& row) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << row.FLAG << row.RAMAL << row.TRONCO << row.DATA << row.DURACAO << qint32(row.TEMPO) << row.NUMERO
        << row.CONTA;
    return bytes;
}

bool Unpack(const QByteArray& bytes, ImportedBillingRow& row) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 tempo = 0;
    in >> row.FLAG >> row.RAMAL >> row.TRONCO >> row.DATA >> row.DURACAO >> tempo >> row.NUMERO >> row.CONTA;
    row.TEMPO = tempo;
    return in.status() == QDataStream::Ok;
}

} // namespace

OlderImportStaging::OlderImportStaging(const QString& folder)
    : file_(QDir(folder).filePath(QStringLiteral("ImpBil-XXXXXX.tmp"))) {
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

OlderImportStaging::~OlderImportStaging() {
    select_.reset();
    insert_.reset();
    if (db_) db_->Close();
}

void OlderImportStaging::Add(const ImportedBillingRow& row) {
    // The adds go in one transaction: one write of the pages, not one per row.
    if (!open_) {
        db_->Exec(QStringLiteral("BEGIN"));
        open_ = true;
    }
    insert_->Bind(0, Pack(row));
    insert_->Execute();
    insert_->Reset();
    ++count_;
}

void OlderImportStaging::Commit() {
    if (!open_) return;
    open_ = false;
    db_->Exec(QStringLiteral("COMMIT"));
}

void OlderImportStaging::Rewind() {
    Commit();
    select_ = std::make_unique<SqliteStatement>(db_, QStringLiteral("SELECT row FROM staged ORDER BY rowid"));
}

bool OlderImportStaging::Next(ImportedBillingRow& row) {
    if (!select_ || !select_->Step()) return false;
    if (!Unpack(select_->Blob(0), row))
        throw EDatabaseError(QStringLiteral("%1: a staged row cannot be read back").arg(file_.fileName()));
    return true;
}

void OlderImportStaging::Clear() {
    select_.reset();
    Commit();
    db_->Exec(QStringLiteral("DELETE FROM staged"));
    count_ = 0;
}

} // namespace rudavi
