// Helpers shared by the files of the table component (TDaoTable*.cpp); not for use outside them.
#pragma once

#include <QString>
#include <memory>

namespace rudavi {

class SqliteConnection;

namespace daotable {

// The name a source wrapped in a sub-query goes by.
inline const QString kSourceAlias = QStringLiteral("RudaviSource");

// The number of rows stored in a table of the database, counted afresh; -1 when the engine gives none.
qint64 StoredRowCount(const std::shared_ptr<SqliteConnection>& connection, const QString& table);
// The largest rowid of a table: as many rows as it holds when none was deleted, and found at once (a
// count reads the whole table). 0 for an empty table, -1 when the engine gives none.
qint64 LargestRowId(const std::shared_ptr<SqliteConnection>& connection, const QString& table);
// The statement text without the ";" (and blanks) that end it.
QString WithoutFinalSemicolons(const QString& sql);

} // namespace daotable
} // namespace rudavi
