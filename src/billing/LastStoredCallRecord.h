// The last call record stored, kept inside the billing file beside its row. The exchange repeats a record
// whose acknowledgement it did not see, and the acknowledgement goes out only after the row is committed:
// a program that dies between the two finds, at its next start, the repeat of a record it already holds.
// So the record's bytes are written in the same transaction as its row (table "MSysLastCallRecord" of the
// year's file, one row), and the next run takes the newest of them as the last record taken, so that
// the repeat, or the replay of a held record whose done mark the crash prevented, is known.
//
// The key lives only there: it is read when the first record of a run is looked at, not before, so that
// a year file that was missing, damaged or held by another program at start and is back by then is
// read. A file another program holds is waited for only briefly; while it is held the key is not known,
// and the capture holds the records (in the link's spool) until it can be read.
// QtCore and the SQLite layer; user-interface thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace rudavi {

class SqliteConnection;

// Writes `payload` as the last record stored in `db`, stamped `when`; part of the caller's transaction.
// Throws the database's error.
void RememberStoredCallRecord(const std::shared_ptr<SqliteConnection>& db, const QByteArray& payload,
                              const QDateTime& when);

// A held record is stored with its line of the spool: the spool's identity (SpoolFileIdentity) and where
// the line starts, with the record's bytes, in table "MSysHeldCallRecords" of the same file and the same
// transaction as its row. A spool whose lines were not marked done (a crash between the commit and the
// marks, or a spool this run may neither mark nor remove) is read again at the next start, and each of
// its lines is then known as stored: one row per record however often the spool comes back. Part of the
// caller's transaction; throws the database's error.
void RememberHeldRecordStored(const std::shared_ptr<SqliteConnection>& db, const QString& spool,
                              qint64 offset, const QByteArray& payload);
// The line of `spool` at `offset`, with these bytes, was stored in `db`.
bool HeldRecordStored(const std::shared_ptr<SqliteConnection>& db, const QString& spool, qint64 offset,
                      const QByteArray& payload);
// The lines of other spools than `spool` are forgotten: a spool is one file at a time, and one that is
// gone never comes back under the same identity. Part of the caller's transaction.
void ForgetOtherSpools(const std::shared_ptr<SqliteConnection>& db, const QString& spool);

// What the billing files of a folder say of the last record stored.
struct LastStoredLookup {
    // The newest record any of them remembers; empty when none does.
    QByteArray payload;
    // False when a file that may remember a newer one is held by another program now (a file of a year
    // before that of the newest record found cannot): the answer is not to be trusted until read again.
    bool known = true;
};

// The newest record any billing file of `folder` remembers ("B20nn.mdb" and "M20nn.mdb"). Files are only
// read; a file held by another program is waited for `busyWaitMs` at most, and the others that are held
// then not at all, so that a lookup costs about one short wait whatever is held. A file that cannot be
// read for another reason (damaged) is passed over (logged): its records cannot be read by anyone. The
// files named in `calledDamaged` are not opened at all (opening one for writing would roll back a
// journal left beside it into a file the program has called damaged).
LastStoredLookup ReadLastStoredCallRecord(const QString& folder, int busyWaitMs,
                                          const QStringList& calledDamaged = {});
// The same with the capture's short wait, the record alone.
QByteArray LastStoredCallRecord(const QString& folder);

} // namespace rudavi
