// The last call record stored, kept inside the billing file beside its row. The exchange repeats a record
// whose acknowledgement it did not see, and the acknowledgement goes out only after the row is committed:
// a program that dies between the two finds, at its next start, the repeat of a record it already holds.
// So the record's bytes are written in the same transaction as its row (table "MSysLastCallRecord" of the
// year's file, one row), and the next start takes the newest of them as the last record taken, so that
// the repeat, or the replay of a held record whose done mark the crash prevented, is known.
// QtCore and the SQLite layer; user-interface thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

namespace rudavi {

class SqliteConnection;

// Writes `payload` as the last record stored in `db`, stamped `when`; part of the caller's transaction.
// Throws the database's error.
void RememberStoredCallRecord(const std::shared_ptr<SqliteConnection>& db, const QByteArray& payload,
                              const QDateTime& when);

// The newest record any billing file of `folder` remembers ("B20nn.mdb" and "M20nn.mdb"); empty when
// none does. Files are only read; one that cannot be read is passed over (logged).
QByteArray LastStoredCallRecord(const QString& folder);

} // namespace rudavi
