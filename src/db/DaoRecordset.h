// The rows of one opened source of a table component (a table, a query text, a stored query), read from
// SQLite into memory when it opens, as a Jet recordset presents them: in the order of the statement,
// with the rows this component adds appended at the end and the rows it deletes gone.
//
// Each row carries its identity. When every column of the source comes from one stored table, the
// identity is that table's rowid and the recordset is updatable: rows are changed, added and deleted by
// rowid, and a changed row is read back from the table (defaults, counters). Otherwise the identity is
// the row's ordinal (from 1) and the recordset is read-only.
//
// Values are kept as SQLite stores them (integer, real, text, blob, null) and converted by the column's
// DAO type when a field reads them, so that opening a large table costs little more than stepping it.
#pragma once

#include "db/JetSqlRunner.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace rudavi {

class SqliteConnection;
class TDaoDatabase;

struct DaoRecordsetColumn {
    QString Name;
    int DaoType = 0; // DAO type code; DaoType::AutoIncrement for a counter
    int Size = 0;
    QString OriginTable; // the stored table the column is read from; empty for an expression
    QString OriginColumn;
    bool Required = false;  // the stored column refuses Null
    bool Updatable = false; // the column is written back on post
    QVariant DefaultValue;  // the stored column's default in storage form; null when none
};

struct DaoRecordsetRow {
    qint64 Identity = 0;
    std::vector<QVariant> Values; // storage values, one per column
};

class DaoRecordset {
public:
    // Runs jetSql with the parameters bound and reads every row. With identityColumn set, the first
    // result column is the rowid of updateTable and is not a field.
    DaoRecordset(TDaoDatabase& database, const QString& jetSql, const JetParameters& parameters,
                 bool identityColumn, const QString& updateTable);

    const std::vector<DaoRecordsetColumn>& Columns() const { return m_columns; }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // Raises for a row out of range.
    const DaoRecordsetRow& Row(int index) const;
    bool Updatable() const { return !m_updateTable.isEmpty(); }
    const QString& UpdateTable() const { return m_updateTable; }
    // The row of that identity, -1 when the recordset holds none.
    int FindIdentity(qint64 identity) const;

    // Writes the given columns of the row of that identity (UPDATE ... WHERE rowid) and reads it back.
    // values holds one storage value per column; only the columns marked in changed are written.
    void UpdateRow(int row, const std::vector<QVariant>& values, const std::vector<bool>& changed);
    // Adds a row from the marked columns, reads it back and appends it; returns its index.
    int InsertRow(const std::vector<QVariant>& values, const std::vector<bool>& changed);
    void DeleteRow(int row);
    // Reads the stored row of that identity again into the recordset; false when the row is gone.
    bool RefreshRow(int row);

private:
    bool ReadStoredRow(qint64 rowId, std::vector<QVariant>& values) const;
    void CheckUpdatable() const;

    std::shared_ptr<SqliteConnection> m_connection;
    std::vector<DaoRecordsetColumn> m_columns;
    std::vector<DaoRecordsetRow> m_rows;
    QString m_updateTable;
    mutable QHash<qint64, int> m_identityIndex;
    mutable bool m_indexStale = true;
};

} // namespace rudavi
