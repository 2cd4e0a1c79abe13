#include "db/DaoRecordset.h"

#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace rudavi {

namespace {

// The default of a stored column (its SQL text) in storage form; null for none or for an expression
// the engine evaluates itself.
QVariant DefaultFromSql(const QString& sql) {
    const QString text = sql.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return {};
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''))) {
        QString inner = text.mid(1, text.size() - 2);
        inner.replace(QStringLiteral("''"), QStringLiteral("'"));
        return inner;
    }
    bool ok = false;
    const qlonglong integer = text.toLongLong(&ok);
    if (ok) return integer;
    const double real = text.toDouble(&ok);
    if (ok) return real;
    return {};
}

// Below this many dead bytes the arena is left as it is: rebuilding a small arena gains nothing.
constexpr size_t kMinimumDeadBytes = 64 * 1024;

// A kept statement is reset on every way out of a read, so that it holds no read lock between reads.
class ResetWhenDone {
public:
    explicit ResetWhenDone(SqliteStatement& statement) : statement_(statement) {}
    ~ResetWhenDone() { statement_.Reset(); }
    ResetWhenDone(const ResetWhenDone&) = delete;
    ResetWhenDone& operator=(const ResetWhenDone&) = delete;

private:
    SqliteStatement& statement_;
};

int DaoTypeOfStorage(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return DaoType::Long;
    case QMetaType::Double:
        return DaoType::Double;
    case QMetaType::QByteArray:
        return DaoType::LongBinary;
    default:
        return DaoType::Text;
    }
}

} // namespace

DaoRecordset::DaoRecordset(TDaoDatabase& database, const QString& jetSql, const JetParameters& parameters,
                           bool identityColumn, const QString& updateTable, qint64 expectedRows,
                           bool deferBlobs, bool deferMemos)
    : connection_(database.CoreDatabase()), updateTable_(identityColumn ? updateTable : QString()) {
    SqliteStatement statement = database.PrepareSql(jetSql);
    JetSqlRunner::BindParameters(statement, parameters);
    const int first = identityColumn ? 1 : 0;
    const int count = statement.ColumnCount();
    QHash<QString, std::vector<DaoColumnInfo>> tables;
    for (int c = first; c < count; ++c) {
        DaoRecordsetColumn column;
        column.Name = statement.ColumnName(c);
        const DeclaredDaoType type = statement.ColumnDaoType(c);
        column.DaoType = type.daoType;
        column.Size = type.size;
        column.OriginTable = statement.ColumnTableName(c);
        column.OriginColumn = statement.ColumnOriginName(c);
        if (!column.OriginTable.isEmpty()) {
            const QString key = column.OriginTable.toLower();
            if (!tables.contains(key)) tables.insert(key, database.TableColumns(column.OriginTable));
            for (const DaoColumnInfo& info : tables[key]) {
                if (info.Name.compare(column.OriginColumn, Qt::CaseInsensitive) != 0) continue;
                column.Required = info.Required;
                if (info.AutoIncrement) column.DaoType = DaoType::AutoIncrement;
                column.DefaultValue = DefaultFromSql(info.DefaultValue);
            }
        }
        column.Updatable = !updateTable_.isEmpty() && column.DaoType != DaoType::AutoIncrement &&
                           column.OriginTable.compare(updateTable_, Qt::CaseInsensitive) == 0;
        const bool blob = column.DaoType == DaoType::LongBinary || column.DaoType == DaoType::VarBinary;
        column.Deferred = column.Updatable && !column.OriginColumn.isEmpty() &&
                          ((blob && deferBlobs) || (column.DaoType == DaoType::Memo && deferMemos));
        columns_.push_back(column);
    }
    sqlite3_stmt* stmt = statement.Handle();
    if (expectedRows > 0) {
        identities_.reserve(static_cast<size_t>(expectedRows));
        cells_.reserve(static_cast<size_t>(expectedRows) * columns_.size());
    }
    qint64 ordinal = 0;
    while (statement.Step()) {
        if (identities_.size() == 64 && expectedRows > 64)
            arena_.reserve(arena_.size() / 64 * static_cast<size_t>(expectedRows) * 9 / 8);
        identities_.push_back(identityColumn ? sqlite3_column_int64(stmt, 0) : ++ordinal);
        for (int c = first; c < count; ++c)
            cells_.push_back(StoreColumn(stmt, c, columns_[static_cast<size_t>(c - first)].Deferred));
    }
    // An expression column has no declared type: its values say what it holds.
    for (int c = 0; c < ColumnCount(); ++c) {
        DaoRecordsetColumn& column = columns_[static_cast<size_t>(c)];
        if (column.DaoType != 0) continue;
        column.DaoType = DaoType::Text;
        for (int row = 0; row < RowCount(); ++row) {
            const QVariant value = Value(row, c);
            if (value.isNull()) continue;
            column.DaoType = DaoTypeOfStorage(value);
            break;
        }
    }
}

DaoRecordset::Cell DaoRecordset::StoreColumn(sqlite3_stmt* stmt, int column, bool deferred, const Cell* old) {
    Cell cell;
    if (deferred) {
        // Even a Null is read again when asked for: the stored row may have changed since.
        cell.kind = Cell::Deferred;
        if (old) Release(*old);
        return cell;
    }
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        cell.kind = Cell::Integer;
        cell.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        cell.kind = Cell::Real;
        cell.real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const bool text = sqlite3_column_type(stmt, column) == SQLITE_TEXT;
        const char* data = text ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, column))
                                : static_cast<const char*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        cell.kind = text ? Cell::Text : Cell::Blob;
        cell.length = static_cast<uint32_t>(size);
        const bool fits =
            old && (old->kind == Cell::Text || old->kind == Cell::Blob) && old->length >= cell.length;
        if (fits) {
            // The old bytes take the new value; what is left of them is dead.
            cell.offset = old->offset;
            if (data && size > 0) std::memcpy(arena_.data() + cell.offset, data, static_cast<size_t>(size));
            deadBytes_ += old->length - cell.length;
            return cell;
        }
        cell.offset = static_cast<qint64>(arena_.size());
        if (old && arena_.size() + cell.length > arena_.capacity()) {
            // A row read again grows the arena by an eighth, not twice over: a table of one large row
            // would otherwise hold twice its size after its first edit.
            arena_.reserve(std::max(arena_.size() + cell.length, arena_.capacity() + arena_.capacity() / 8));
        }
        if (data && size > 0) arena_.insert(arena_.end(), data, data + size);
        break;
    }
    default:
        break;
    }
    if (old) Release(*old);
    return cell;
}

void DaoRecordset::Release(const Cell& cell) {
    if (cell.kind == Cell::Text || cell.kind == Cell::Blob) deadBytes_ += cell.length;
}

void DaoRecordset::CompactArenaWhenWasteful() {
    if (deadBytes_ < kMinimumDeadBytes || deadBytes_ * 2 < arena_.size()) return;
    const size_t live = arena_.size() - deadBytes_;
    std::vector<char> compact;
    compact.reserve(live + live / 8);
    for (Cell& cell : cells_) {
        if (cell.kind != Cell::Text && cell.kind != Cell::Blob) continue;
        const auto from = arena_.begin() + static_cast<std::ptrdiff_t>(cell.offset);
        const qint64 offset = static_cast<qint64>(compact.size());
        compact.insert(compact.end(), from, from + cell.length);
        cell.offset = offset;
    }
    arena_.swap(compact);
    deadBytes_ = 0;
}

void DaoRecordset::CheckCell(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        throw EDatabaseError(QStringLiteral("Row %1, column %2 out of range").arg(row).arg(column));
}

qint64 DaoRecordset::Identity(int row) const {
    if (row < 0 || row >= RowCount()) throw EDatabaseError(QStringLiteral("Row %1 out of range").arg(row));
    return identities_[static_cast<size_t>(row)];
}

QVariant DaoRecordset::Value(int row, int column) const {
    CheckCell(row, column);
    const Cell& cell = cells_[static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(column)];
    switch (cell.kind) {
    case Cell::Integer:
        return QVariant(static_cast<qlonglong>(cell.integer));
    case Cell::Real:
        return QVariant(cell.real);
    case Cell::Text:
        return QVariant(QString::fromUtf8(arena_.data() + cell.offset, static_cast<qsizetype>(cell.length)));
    case Cell::Blob:
        return QVariant(QByteArray(arena_.data() + cell.offset, static_cast<qsizetype>(cell.length)));
    case Cell::Deferred:
        return ReadDeferred(row, column);
    default:
        return {};
    }
}

bool DaoRecordset::TextBytes(int row, int column, std::string_view& bytes) const {
    CheckCell(row, column);
    const Cell& cell = cells_[static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(column)];
    if (cell.kind != Cell::Text) return false;
    bytes = std::string_view(arena_.data() + cell.offset, cell.length);
    return true;
}

QVariant DaoRecordset::ReadDeferred(int row, int column) const {
    const DaoRecordsetColumn& info = columns_[static_cast<size_t>(column)];
    if (deferredReaders_.size() != columns_.size()) deferredReaders_.resize(columns_.size());
    std::unique_ptr<SqliteStatement>& reader = deferredReaders_[static_cast<size_t>(column)];
    if (!reader)
        reader = std::make_unique<SqliteStatement>(
            connection_, QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid = ?1")
                             .arg(QuoteSqlIdentifier(info.OriginColumn), QuoteSqlIdentifier(updateTable_)));
    ResetWhenDone reset(*reader);
    reader->Bind(0, identities_[static_cast<size_t>(row)]);
    if (!reader->Step()) return {};
    sqlite3_stmt* stmt = reader->Handle();
    switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, 0));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        return QByteArray(data, sqlite3_column_bytes(stmt, 0));
    }
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, 0)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, 0));
    default:
        return {};
    }
}

std::vector<QVariant> DaoRecordset::RowValues(int row) const {
    std::vector<QVariant> values;
    for (int c = 0; c < ColumnCount(); ++c) values.push_back(Value(row, c));
    return values;
}

int DaoRecordset::FindIdentity(qint64 identity) const {
    if (indexStale_) {
        identityIndex_.clear();
        identityIndex_.reserve(RowCount());
        for (int i = 0; i < RowCount(); ++i) identityIndex_.insert(identities_[static_cast<size_t>(i)], i);
        indexStale_ = false;
    }
    return identityIndex_.value(identity, -1);
}

void DaoRecordset::CheckUpdatable() const {
    if (!Updatable()) throw EDatabaseError(QStringLiteral("Cannot update. Database or object is read-only."));
}

SqliteStatement& DaoRecordset::RowReader() {
    if (!rowReader_) {
        QStringList columns;
        for (const DaoRecordsetColumn& column : columns_)
            columns << (column.OriginColumn.isEmpty() ? QStringLiteral("NULL")
                                                      : QuoteSqlIdentifier(column.OriginColumn));
        rowReader_ = std::make_unique<SqliteStatement>(
            connection_, QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid = ?1")
                             .arg(columns.join(QStringLiteral(", ")), QuoteSqlIdentifier(updateTable_)));
    }
    return *rowReader_;
}

bool DaoRecordset::ReadStoredRow(int row, qint64 rowId) {
    SqliteStatement& read = RowReader();
    ResetWhenDone reset(read);
    read.Bind(0, rowId);
    if (!read.Step()) return false;
    const size_t width = columns_.size();
    const bool added = row == RowCount();
    if (added) {
        identities_.push_back(rowId);
        cells_.resize(cells_.size() + width);
        identityIndex_.insert(rowId, row);
    }
    for (size_t c = 0; c < width; ++c) {
        Cell& cell = cells_[static_cast<size_t>(row) * width + c];
        const Cell old = cell;
        cell = StoreColumn(read.Handle(), static_cast<int>(c), columns_[c].Deferred, added ? nullptr : &old);
    }
    CompactArenaWhenWasteful();
    return true;
}

bool DaoRecordset::RefreshRow(int row) {
    CheckUpdatable();
    return ReadStoredRow(row, Identity(row));
}

void DaoRecordset::UpdateRow(int row, const std::vector<QVariant>& values, const std::vector<bool>& changed) {
    CheckUpdatable();
    const qint64 identity = Identity(row);
    QStringList assignments;
    std::vector<size_t> written;
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (c >= changed.size() || !changed[c] || !columns_[c].Updatable) continue;
        written.push_back(c);
        assignments << QStringLiteral("%1 = ?%2")
                           .arg(QuoteSqlIdentifier(columns_[c].OriginColumn))
                           .arg(written.size());
    }
    if (!written.empty()) {
        SqliteStatement update(
            connection_, QStringLiteral("UPDATE main.%1 SET %2 WHERE rowid = ?%3")
                             .arg(QuoteSqlIdentifier(updateTable_), assignments.join(QStringLiteral(", ")))
                             .arg(written.size() + 1));
        for (size_t i = 0; i < written.size(); ++i) update.Bind(static_cast<int>(i), values[written[i]]);
        update.Bind(static_cast<int>(written.size()), identity);
        if (update.Execute() == 0)
            throw EDatabaseError(QStringLiteral("The record has been deleted by another user."));
    }
    if (!ReadStoredRow(row, identity))
        throw EDatabaseError(QStringLiteral("The record has been deleted by another user."));
}

int DaoRecordset::InsertRow(const std::vector<QVariant>& values, const std::vector<bool>& changed) {
    CheckUpdatable();
    QStringList names;
    QStringList marks;
    std::vector<size_t> written;
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (c >= changed.size() || !changed[c] || !columns_[c].Updatable) continue;
        written.push_back(c);
        names << QuoteSqlIdentifier(columns_[c].OriginColumn);
        marks << QStringLiteral("?%1").arg(written.size());
    }
    const QString table = QuoteSqlIdentifier(updateTable_);
    SqliteStatement insert(connection_, written.empty()
                                            ? QStringLiteral("INSERT INTO main.%1 DEFAULT VALUES").arg(table)
                                            : QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                                  .arg(table, names.join(QStringLiteral(", ")),
                                                       marks.join(QStringLiteral(", "))));
    for (size_t i = 0; i < written.size(); ++i) insert.Bind(static_cast<int>(i), values[written[i]]);
    insert.Execute();
    FindIdentity(0); // the identity index is current before the new row joins it
    if (!ReadStoredRow(RowCount(), connection_->LastInsertRowId()))
        throw EDatabaseError(QStringLiteral("The record has been deleted by another user."));
    return RowCount() - 1;
}

void DaoRecordset::DiscardRow(int row) {
    DiscardRows({row});
}

void DaoRecordset::DiscardRows(const std::vector<int>& rows) {
    if (rows.empty()) return;
    for (size_t i = 0; i < rows.size(); ++i) {
        Identity(rows[i]);
        if (i > 0 && rows[i] <= rows[i - 1])
            throw EDatabaseError(QStringLiteral("Rows to leave out must be in ascending order"));
    }
    // The kept rows move up over the left-out ones, each once.
    const size_t width = columns_.size();
    size_t next = 0;
    size_t kept = 0;
    for (size_t row = 0; row < identities_.size(); ++row) {
        const auto cells = cells_.begin() + static_cast<std::ptrdiff_t>(row * width);
        if (next < rows.size() && static_cast<size_t>(rows[next]) == row) {
            for (size_t c = 0; c < width; ++c) Release(cells[static_cast<std::ptrdiff_t>(c)]);
            ++next;
            continue;
        }
        if (kept != row) {
            identities_[kept] = identities_[row];
            std::copy(cells, cells + static_cast<std::ptrdiff_t>(width),
                      cells_.begin() + static_cast<std::ptrdiff_t>(kept * width));
        }
        ++kept;
    }
    identities_.resize(kept);
    cells_.resize(kept * width);
    indexStale_ = true;
    CompactArenaWhenWasteful();
}

void DaoRecordset::DeleteRow(int row) {
    CheckUpdatable();
    const qint64 identity = Identity(row);
    SqliteStatement erase(
        connection_,
        QStringLiteral("DELETE FROM main.%1 WHERE rowid = ?1").arg(QuoteSqlIdentifier(updateTable_)));
    erase.Bind(0, identity);
    if (erase.Execute() == 0) throw EDatabaseError(QStringLiteral("Record is deleted."));
    DiscardRow(row);
}

} // namespace rudavi
