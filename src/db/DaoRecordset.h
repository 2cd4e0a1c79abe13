// The rows of one opened source of a table component (a table, a query text, a stored query), read from
// SQLite into memory when it opens, as a Jet recordset presents them: in the order of the statement,
// with the rows this component adds appended at the end and the rows it deletes gone.
//
// Each row carries its identity. When every column of the source comes from one stored table, the
// identity is that table's rowid and the recordset is updatable: rows are changed, added and deleted by
// rowid, and a changed row is read back from the table (defaults, counters). Otherwise the identity is
// the row's ordinal (from 1) and the recordset is read-only.
//
// Values are kept as SQLite stores them (integer, real, text, blob, null), in one array of 16-byte cells
// with the bytes of texts and blobs in one arena, and converted by the column's DAO type only when a field
// reads them: opening a large table costs little more than stepping it, and a row costs a few dozen bytes.
// A row read again (an edit begins, a post reads the written row back) puts each text or blob back in its
// old place when it fits there; the bytes no cell refers to any more are counted, and once they are half
// the arena the arena is rebuilt from the live cells, so an open table's memory does not grow with edits.
//
// The statements that read a row again and those that read a deferred BLOB or memo are prepared once and
// kept with the recordset (reset after each use, so they hold no lock between reads).
#pragma once

#include "db/JetSqlRunner.h"
#include "db/SqliteStatement.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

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
    // A BLOB or memo that is not cached: its value is not kept, but read from the stored row each time
    // it is asked for.
    bool Deferred = false;
};

class DaoRecordset {
public:
    // Runs jetSql with the parameters bound and reads every row. With identityColumn set, the first
    // result column is the rowid of updateTable and is not a field. expectedRows, when known, lets the
    // storage be taken at once instead of grown. deferBlobs and deferMemos leave the BLOB and memo
    // columns of the updated table out of memory (see DaoRecordsetColumn::Deferred).
    DaoRecordset(TDaoDatabase& database, const QString& jetSql, const JetParameters& parameters,
                 bool identityColumn, const QString& updateTable, qint64 expectedRows = 0,
                 bool deferBlobs = false, bool deferMemos = false);

    const std::vector<DaoRecordsetColumn>& Columns() const { return columns_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    int RowCount() const { return static_cast<int>(identities_.size()); }
    // The row's identity; raises for a row out of range.
    qint64 Identity(int row) const;
    // The stored value (null, qlonglong, double, QString, QByteArray); raises for a cell out of range.
    // A deferred column's value is read from the stored row (null when the row is gone).
    QVariant Value(int row, int column) const;
    // The UTF-8 bytes of a text cell held in memory, without making a value of them (a search compares
    // them as they are); false for any other cell (Null, a number, a BLOB, a memo left in the file).
    bool TextBytes(int row, int column, std::string_view& bytes) const;
    // The stored values of a row, one per column.
    std::vector<QVariant> RowValues(int row) const;
    bool Updatable() const { return !updateTable_.isEmpty(); }
    const QString& UpdateTable() const { return updateTable_; }
    // The row of that identity, -1 when the recordset holds none.
    int FindIdentity(qint64 identity) const;

    // Writes the given columns of the row of that identity (UPDATE ... WHERE rowid) and reads it back.
    // values holds one storage value per column; only the columns marked in changed are written.
    void UpdateRow(int row, const std::vector<QVariant>& values, const std::vector<bool>& changed);
    // Adds a row from the marked columns, reads it back and appends it; returns its index.
    int InsertRow(const std::vector<QVariant>& values, const std::vector<bool>& changed);
    void DeleteRow(int row);
    // Leaves a row out of this recordset (the stored row stays).
    void DiscardRow(int row);
    // Leaves the rows out in one pass; rows in ascending order, each once.
    void DiscardRows(const std::vector<int>& rows);
    // Reads the stored row of that identity again into the recordset; false when the row is gone.
    bool RefreshRow(int row);

    // Bytes held for texts and blobs, and those of them no cell refers to any more.
    size_t ArenaBytes() const { return arena_.size(); }
    size_t DeadArenaBytes() const { return deadBytes_; }

private:
    struct Cell {
        enum Kind : uint32_t { Null, Integer, Real, Text, Blob, Deferred };
        Kind kind = Null;
        uint32_t length = 0; // bytes of a text or blob in the arena
        union {
            qint64 integer;
            double real;
            qint64 offset; // where a text or blob begins in the arena
        };
        Cell() : integer(0) {}
    };
    void CheckCell(int row, int column) const;
    // The cell of a result column; a text or blob goes into the bytes of old (a cell being replaced) when
    // it fits there, else at the end of the arena.
    Cell StoreColumn(sqlite3_stmt* stmt, int column, bool deferred, const Cell* old = nullptr);
    // Counts a cell's bytes as no longer referred to.
    void Release(const Cell& cell);
    // Rebuilds the arena from the live cells once the dead bytes are half of it.
    void CompactArenaWhenWasteful();
    SqliteStatement& RowReader();
    QVariant ReadDeferred(int row, int column) const;
    bool ReadStoredRow(int row, qint64 rowId);
    void CheckUpdatable() const;

    std::shared_ptr<SqliteConnection> connection_;
    std::vector<DaoRecordsetColumn> columns_;
    std::vector<qint64> identities_;
    std::vector<Cell> cells_; // RowCount() x ColumnCount()
    std::vector<char> arena_;
    size_t deadBytes_ = 0;
    QString updateTable_;
    std::unique_ptr<SqliteStatement> rowReader_;
    mutable std::vector<std::unique_ptr<SqliteStatement>>
        deferredReaders_; // per column, made when first used
    mutable QHash<qint64, int> identityIndex_;
    mutable bool indexStale_ = true;
};

} // namespace rudavi
