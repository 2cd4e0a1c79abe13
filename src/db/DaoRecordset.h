// The rows of one opened source of a table component (a table, a query text, a stored query), read from
// SQLite into memory when it opens, as a Jet recordset presents them: in the order of the statement,
// with the rows this component adds appended at the end and the rows it deletes gone.
//
// Each row carries its identity. When every column of the source comes from one stored table, the
// identity is that table's rowid and the recordset is updatable: rows are changed, added and deleted by
// rowid, and a changed row is read back from the table (defaults, counters). Otherwise the identity is
// the row's ordinal (from 1) and the recordset is read-only.
//
// Values are kept as SQLite stores them (integer, real, text, blob, null), converted by the column's DAO
// type only when a field reads them: opening a large table costs little more than stepping it. Each row is
// one record of bytes in an arena, its values one after the other, each behind a one-byte tag that says
// its kind and, for a short text or a small number, its length or the number itself (see RowRecord in
// the source): a call record of eight fields takes about as many bytes as in the file. A row read again
// (an edit begins, a post returns the written row) goes back to its old place when it fits there; the
// bytes no row refers to any more are counted, and once they are half the arena the arena is rebuilt from
// the live rows, so an open table's memory does not grow with edits.
//
// The statements that read a row again, write a row (one per set of written columns: a table filled row
// after row prepares its INSERT once) and read a deferred BLOB or memo are prepared once and kept with the
// recordset, reset after each use so that they hold no lock between uses. A posted row comes back from
// its own INSERT or UPDATE (RETURNING): no second statement reads it. An added row that the table cannot
// change is not read back at all: when no trigger, generated column or alias of the rowid can touch it,
// every column left out or written Null has no default, and each value is of a kind its column keeps as
// it is (the column's type affinity converts nothing: a text in a text column, an integer in an integer
// one, a date's text that is no number in a date column), the row is written by a plain INSERT and kept
// as posted, under the rowid the engine gave it. Reading back what was just written costs SQLite about
// as much again as the write (a file of calls is filled row after row).
#pragma once

#include "db/DaoRecordBlocks.h"
#include "db/DaoTextFunctions.h"
#include "db/JetSqlRunner.h"
#include "db/SqliteStatement.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

// The bytes of a recordset's row records, in blocks taken as they are needed (64 KB, or an eighth of what
// the arena holds, or what Reserve announced, up to 16 MB; a record larger than that has a block of its
// own): the arena grows
// without moving what it holds, and holds little more than its records. The blocks come from and go back
// to DaoRecordBlocks, so that a recordset opened after another closed writes into memory already mapped.
class DaoRecordArena {
public:
    using Position = uint64_t; // the block in the high 32 bits, the offset in it in the low ones
    Position Append(const char* data, size_t size);
    const char* At(Position position) const {
        return blocks_[position >> 32].get() + (position & 0xFFFFFFFFu);
    }
    char* At(Position position) { return blocks_[position >> 32].get() + (position & 0xFFFFFFFFu); }
    // Prepares for `size` more bytes: the blocks taken for them are as large as the arena's blocks may be
    // (a new one now when the last has less room).
    void Reserve(size_t size);
    // Bytes of the records appended.
    size_t Bytes() const { return bytes_; }
    void Swap(DaoRecordArena& other) noexcept;

private:
    struct GiveBack {
        void operator()(char* data) const { DaoRecordBlocks::Give(data); }
    };
    // Takes a new last block of at least `size` bytes.
    void AddBlock(size_t size);

    std::vector<std::unique_ptr<char[], GiveBack>> blocks_;
    size_t lastCapacity_ = 0;
    size_t lastUsed_ = 0;
    size_t bytes_ = 0;
    size_t expectedBytes_ = 0; // the bytes Reserve announced, counted from the arena's start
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
    // The same of a statement already prepared from the query.
    DaoRecordset(TDaoDatabase& database, SqliteStatement statement, const JetParameters& parameters,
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
    // The local zone's days its date values are read through: the thread's, looked at again when this
    // recordset opened and on a day not met before.
    LocalZoneDays& ZoneDays() const { return LocalZoneDays::OfThisThread(); }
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
    size_t ArenaBytes() const { return arena_.Bytes(); }
    size_t DeadArenaBytes() const { return deadBytes_; }

private:
    void CheckCell(int row, int column) const;
    // The bytes of a row's record, and of one value in it.
    const char* RowBytes(int row) const { return arena_.At(rowStarts_[static_cast<size_t>(row)]); }
    const char* ValueBytes(int row, int column) const;
    size_t RowRecordSize(int row) const;
    // Appends the record of the result row the statement is on (columns from `first`) to `out`.
    void EncodeRow(sqlite3_stmt* stmt, int first, std::vector<char>& out) const;
    // Adds the result row the statement is on while the recordset is being read.
    void AppendRow(qint64 identity, sqlite3_stmt* stmt, int first);
    // Takes a record as the row `row` (RowCount() adds it).
    void StoreRecord(int row, qint64 identity, const std::vector<char>& record);
    void ForgetValueStarts() { valueStartsRow_ = -1; }
    // Rebuilds the arena from the live rows once the dead bytes are half of it.
    void CompactArenaWhenWasteful();
    SqliteStatement& RowReader();
    // The kept INSERT or UPDATE for the marked columns, made when first used.
    enum class WriteKind : char { Insert = 'I', PlainInsert = 'P', Update = 'U' };
    SqliteStatement& WriteStatement(WriteKind kind, const std::vector<size_t>& written);
    // What the stored table can do to an added row, judged from its schema at the first post.
    void JudgePlainInserts();
    // Writes the row by a plain INSERT and keeps it as posted, when the table cannot change any of its
    // values; false (nothing written) otherwise.
    bool InsertPlainRow(const std::vector<QVariant>& values, const std::vector<size_t>& written);
    QString ReturnedColumns() const;
    QVariant ReadDeferred(int row, int column) const;
    bool ReadStoredRow(int row, qint64 rowId);
    // Runs a kept INSERT or UPDATE ... RETURNING whose parameters are bound, and takes the row it returns
    // as the row `row`; false when it touched no row. The statement is stepped to its end, so that in
    // autocommit mode the row is committed (or the commit's error raised) before this returns.
    bool RunWriteReturningRow(SqliteStatement& statement, int row);
    void CheckUpdatable() const;

    std::shared_ptr<SqliteConnection> connection_;
    std::vector<DaoRecordsetColumn> columns_;
    std::vector<qint64, DaoRecordBlocks::Allocator<qint64>> identities_;
    // Where each row's record begins in the arena.
    std::vector<DaoRecordArena::Position, DaoRecordBlocks::Allocator<DaoRecordArena::Position>> rowStarts_;
    DaoRecordArena arena_;
    std::vector<char> scratch_; // a record being made
    size_t deadBytes_ = 0;
    QString updateTable_;
    std::unique_ptr<SqliteStatement> rowReader_;
    std::map<std::string, std::unique_ptr<SqliteStatement>> writers_; // by kind and written columns
    mutable std::vector<std::unique_ptr<SqliteStatement>>
        deferredReaders_; // per column, made when first used
    // Where the values of the row last read begin in its record (from the row's start), for the columns
    // up to valueStartsKnown_: a window reads several fields of the current row, each of which would
    // otherwise be found by skipping the values before it. Forgotten whenever a record is written or
    // moved.
    mutable int valueStartsRow_ = -1;
    mutable int valueStartsKnown_ = 0;
    mutable std::vector<uint32_t> valueStarts_;
    // Rows by identity, for FindIdentity when the identities are not in ascending order.
    mutable std::vector<int> byIdentity_;
    mutable bool indexStale_ = true;
    bool ascending_ = true; // identities_ ascend: FindIdentity searches them directly
    // How an added row's values can be known without reading it back: unjudged, never (the table may
    // change a row: a trigger, a generated column, the rowid's alias, a column that is not the table's),
    // or by each value (see InsertPlainRow).
    enum class PlainInserts : uint8_t { Unjudged, Never, ByValue };
    PlainInserts plainInserts_ = PlainInserts::Unjudged;
    struct StoredColumn {
        int origin = -1;         // the column of the stored table; -1 for an expression (always Null)
        uint8_t affinity = 0;    // the stored column's type affinity
        bool hasDefault = false; // a value left out or Null may become the default
    };
    std::vector<StoredColumn> storedColumns_; // per column, once judged
    // The values of the row being added by a plain INSERT, per written column, and their texts' bytes.
    struct PlainValue {
        uint8_t kind = 0; // the kind of its record's value: Null, Integer, Real, Text or Blob
        qint64 integer = 0;
        double real = 0;
        size_t offset = 0; // a text's bytes in plainText_ (a NUL follows them there)
        size_t size = 0;
        QByteArray blob;
    };
    std::vector<PlainValue> plainValues_;
    std::string plainText_;
    // What a set of written columns allows, judged from the stored columns.
    struct PlainPlan {
        std::vector<size_t> written;
        bool possible = false;           // no column written twice, none left out that has a default
        std::vector<int> sourceOfColumn; // per column, its value among the written ones; -1: none
    };
    PlainPlan PlanPlainInsert(const std::vector<size_t>& written) const;
    std::optional<PlainPlan> plainPlan_;
    // The kept plain INSERT of plainPlan_'s columns, found once for the rows that write them (null until
    // then, and whenever the kept statements are let go).
    SqliteStatement* plainInsert_ = nullptr;
    std::vector<size_t> insertWritten_; // the columns an added row writes
};

} // namespace rudavi
