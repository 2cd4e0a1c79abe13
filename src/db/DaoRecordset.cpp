#include "db/DaoRecordset.h"

#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"

#include <algorithm>
#include <cmath>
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

// The record of a row: its values one after the other, each behind a tag byte whose low three bits say
// the kind and whose high five bits say more:
//   Null, Deferred       nothing follows;
//   Integer              0..30 in the high bits is the number itself; 31: a zigzag varint follows;
//   Real                 eight bytes follow, as the machine holds a double;
//   Text, Blob           0..30 in the high bits is the byte length; 31: a varint length follows; then
//                        the bytes.
// A varint is seven bits a byte, low bits first, the high bit set on every byte but the last.
namespace RowRecord {
enum Kind : uint8_t { Null, Integer, Real, Text, Blob, Deferred };
constexpr uint8_t kInline = 31;

// Appends a record to a buffer: the buffer is opened up to its capacity (growing it, doubling, only when
// a value does not fit) and cut back to the record's end when the writer is done, so that a row of short
// values costs a few stores and no check per byte.
class Writer {
public:
    explicit Writer(std::vector<char>& buffer) : buffer_(buffer), used_(buffer.size()) {}
    ~Writer() { buffer_.resize(used_); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void PutTag(Kind kind, uint8_t high) {
        *Room(1) = static_cast<char>(kind | (high << 3));
        ++used_;
    }

    void PutInteger(qint64 value) {
        if (value >= 0 && value < kInline) {
            PutTag(Integer, static_cast<uint8_t>(value));
            return;
        }
        char* p = Room(1 + kMostVarintBytes);
        *p++ = static_cast<char>(Integer | (kInline << 3));
        const uint64_t bits = static_cast<uint64_t>(value);
        used_ =
            static_cast<size_t>(PutVarint(p, (bits << 1) ^ (value < 0 ? ~uint64_t{0} : 0)) - buffer_.data());
    }

    void PutReal(double value) {
        char* p = Room(1 + sizeof value);
        *p++ = static_cast<char>(Real);
        std::memcpy(p, &value, sizeof value);
        used_ += 1 + sizeof value;
    }

    void PutBytes(Kind kind, const char* data, size_t size) {
        char* p = Room(1 + kMostVarintBytes + size);
        if (size < kInline) {
            *p++ = static_cast<char>(kind | (size << 3));
        } else {
            *p++ = static_cast<char>(kind | (kInline << 3));
            p = PutVarint(p, size);
        }
        if (data && size > 0) std::memcpy(p, data, size);
        used_ = static_cast<size_t>(p - buffer_.data()) + size;
    }

private:
    static constexpr size_t kMostVarintBytes = 10;

    static char* PutVarint(char* p, uint64_t value) {
        while (value >= 0x80) {
            *p++ = static_cast<char>((value & 0x7F) | 0x80);
            value >>= 7;
        }
        *p++ = static_cast<char>(value);
        return p;
    }

    char* Room(size_t bytes) {
        if (buffer_.size() - used_ < bytes)
            buffer_.resize(std::max({buffer_.capacity(), buffer_.size() * 2, used_ + bytes}));
        return buffer_.data() + used_;
    }

    std::vector<char>& buffer_;
    size_t used_ = 0;
};

uint64_t GetVarint(const char*& p) {
    uint64_t value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<uint8_t>(*p++);
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
        shift += 7;
    }
}

// One value read from a record.
struct Item {
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char* bytes = nullptr;
    size_t size = 0;
};

// Reads the value at p and moves p past it.
Item Next(const char*& p) {
    Item item;
    const auto tag = static_cast<uint8_t>(*p++);
    item.kind = static_cast<Kind>(tag & 7);
    const uint8_t high = tag >> 3;
    switch (item.kind) {
    case Integer:
        if (high < kInline) {
            item.integer = high;
        } else {
            const uint64_t zigzag = GetVarint(p);
            item.integer = static_cast<qint64>((zigzag >> 1) ^ (~(zigzag & 1) + 1));
        }
        break;
    case Real:
        std::memcpy(&item.real, p, sizeof item.real);
        p += sizeof item.real;
        break;
    case Text:
    case Blob:
        item.size = high < kInline ? high : GetVarint(p);
        item.bytes = p;
        p += item.size;
        break;
    default:
        break;
    }
    return item;
}

// Moves p past the value at p.
void Skip(const char*& p) {
    const auto tag = static_cast<uint8_t>(*p);
    const uint8_t high = tag >> 3;
    const Kind kind = static_cast<Kind>(tag & 7);
    if ((kind == Text || kind == Blob) && high < kInline) {
        p += 1 + high;
        return;
    }
    if (kind == Integer && high < kInline) {
        ++p;
        return;
    }
    Next(p);
}
} // namespace RowRecord

// A column's type affinity, found from its declared type as SQLite finds it (the first rule that
// matches): what the column turns a stored value into.
enum Affinity : uint8_t { IntegerAffinity, TextAffinity, BlobAffinity, RealAffinity, NumericAffinity };

Affinity AffinityOfDeclared(const QString& declared) {
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT"))) return IntegerAffinity;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return TextAffinity;
    if (type.isEmpty() || type.contains(QLatin1String("BLOB"))) return BlobAffinity;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return RealAffinity;
    return NumericAffinity;
}

// True when SQLite cannot read the text as a number: it holds a character no number is written with
// (digits, signs, a point, an exponent, spaces around), or no digit at all. A date's text ("2009-01-01
// 10:00:00") and "-" are such texts; "12", " 1e3 " and "2.50" are not, and neither is a text SQLite would
// refuse for another reason: only a text that surely stays a text is said to.
bool SurelyNoNumber(std::string_view text) {
    bool digit = false;
    for (const char c : text) {
        const bool numeral =
            c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' || c == ' ' || (c >= '\t' && c <= '\r');
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!numeral)
            return true;
    }
    return !digit;
}

// Appends the text's UTF-8 bytes, as QString::toUtf8 makes them; a text of ASCII letters (a call record's
// every field) is copied a character a byte, without a conversion of its own.
void AppendUtf8(const QString& text, std::string& out) {
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(text.size()));
    char* p = out.data() + start;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            out.resize(start);
            const QByteArray bytes = text.toUtf8();
            out.append(bytes.constData(), static_cast<size_t>(bytes.size()));
            return;
        }
        *p++ = static_cast<char>(c.unicode());
    }
}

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

namespace {
constexpr size_t kArenaBlockBytes = 64 * 1024;
constexpr size_t kLargestArenaBlockBytes = 16 * 1024 * 1024;
} // namespace

void DaoRecordArena::AddBlock(size_t size) {
    const DaoRecordBlocks::Block block = DaoRecordBlocks::Take(size);
    blocks_.emplace_back(block.data);
    // A kept block a little larger than asked for is used whole.
    lastCapacity_ = block.capacity;
    lastUsed_ = 0;
}

DaoRecordArena::Position DaoRecordArena::Append(const char* data, size_t size) {
    if (blocks_.empty() || lastCapacity_ - lastUsed_ < size) {
        // Blocks grow with the arena (an eighth of what it holds, or what is still expected, up to 16 MB):
        // a large table takes few of them, and what the last one has to spare stays a small part of the
        // whole.
        const size_t expected = expectedBytes_ > bytes_ ? expectedBytes_ - bytes_ : 0;
        const size_t block =
            std::clamp(std::max(bytes_ / 8, expected), kArenaBlockBytes, kLargestArenaBlockBytes);
        AddBlock(std::max(size, block));
    }
    const Position position = (static_cast<Position>(blocks_.size() - 1) << 32) | lastUsed_;
    if (size > 0) std::memcpy(blocks_.back().get() + lastUsed_, data, size);
    lastUsed_ += size;
    bytes_ += size;
    return position;
}

void DaoRecordArena::Reserve(size_t size) {
    expectedBytes_ = bytes_ + size;
    if (!blocks_.empty() && lastCapacity_ - lastUsed_ >= size) return;
    // Never one block larger than the others: a block of a large table's size could be neither kept for
    // the next recordset (DaoRecordBlocks keeps none that large) nor reused by the heap, so every open
    // would write into memory fresh from the kernel, clearing and mapping each page again.
    AddBlock(std::min(size, kLargestArenaBlockBytes));
}

void DaoRecordArena::Swap(DaoRecordArena& other) noexcept {
    blocks_.swap(other.blocks_);
    std::swap(lastCapacity_, other.lastCapacity_);
    std::swap(lastUsed_, other.lastUsed_);
    std::swap(bytes_, other.bytes_);
    std::swap(expectedBytes_, other.expectedBytes_);
}

DaoRecordset::DaoRecordset(TDaoDatabase& database, const QString& jetSql, const JetParameters& parameters,
                           bool identityColumn, const QString& updateTable, qint64 expectedRows,
                           bool deferBlobs, bool deferMemos)
    : DaoRecordset(database, database.PrepareSql(jetSql), parameters, identityColumn, updateTable,
                   expectedRows, deferBlobs, deferMemos) {}

DaoRecordset::DaoRecordset(TDaoDatabase& database, SqliteStatement statement, const JetParameters& parameters,
                           bool identityColumn, const QString& updateTable, qint64 expectedRows,
                           bool deferBlobs, bool deferMemos)
    : connection_(database.CoreDatabase()), updateTable_(identityColumn ? updateTable : QString()) {
    // The zone of a table opened after it changed is the new one.
    LocalZoneDays::OfThisThread().ForgetWhenZoneMayHaveChanged();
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
        // A guess (rowids far apart) is not taken past a size that grows well by itself.
        const size_t rows = static_cast<size_t>(std::min<qint64>(expectedRows, qint64{1} << 24));
        identities_.reserve(rows);
        rowStarts_.reserve(rows);
    }
    qint64 ordinal = 0;
    while (statement.Step()) {
        // The first rows of a table say how large a row is: the rest are announced to the arena (with a
        // sixteenth to spare for rows longer than those), which takes its blocks for them at full size.
        if (identities_.size() == 64 && expectedRows > 128)
            arena_.Reserve(arena_.Bytes() / 64 * static_cast<size_t>(expectedRows - 64) * 17 / 16);
        AppendRow(identityColumn ? sqlite3_column_int64(stmt, 0) : ++ordinal, stmt, first);
    }
    // Rows fewer than expected (a table whose rows were deleted) or grown past the guess leave room
    // that is given back once it is an eighth of what is held.
    if (identities_.capacity() > identities_.size() + identities_.size() / 8) {
        identities_.shrink_to_fit();
        rowStarts_.shrink_to_fit();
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

void DaoRecordset::EncodeRow(sqlite3_stmt* stmt, int first, std::vector<char>& out) const {
    // Each column's value is read through one call: the connection is used by this thread alone (it is
    // opened without SQLite's mutex), so the column's value may be read directly.
    RowRecord::Writer writer(out);
    const int count = static_cast<int>(columns_.size());
    for (int c = 0; c < count; ++c) {
        if (columns_[static_cast<size_t>(c)].Deferred) {
            // Even a Null is read again when asked for: the stored row may have changed since.
            writer.PutTag(RowRecord::Deferred, 0);
            continue;
        }
        sqlite3_value* value = sqlite3_column_value(stmt, first + c);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            writer.PutInteger(sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            writer.PutReal(sqlite3_value_double(value));
            break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            writer.PutBytes(RowRecord::Text, text, static_cast<size_t>(sqlite3_value_bytes(value)));
            break;
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
            writer.PutBytes(RowRecord::Blob, data, static_cast<size_t>(sqlite3_value_bytes(value)));
            break;
        }
        default:
            writer.PutTag(RowRecord::Null, 0);
            break;
        }
    }
}

void DaoRecordset::AppendRow(qint64 identity, sqlite3_stmt* stmt, int first) {
    scratch_.clear();
    EncodeRow(stmt, first, scratch_);
    rowStarts_.push_back(arena_.Append(scratch_.data(), scratch_.size()));
    if (!identities_.empty() && identity <= identities_.back()) ascending_ = false;
    identities_.push_back(identity);
}

void DaoRecordset::StoreRecord(int row, qint64 identity, const std::vector<char>& record) {
    ForgetValueStarts();
    if (row == RowCount()) {
        rowStarts_.push_back(arena_.Append(record.data(), record.size()));
        if (!identities_.empty() && identity <= identities_.back()) ascending_ = false;
        identities_.push_back(identity);
        if (!ascending_ && !indexStale_) {
            // The new row joins the index at its place.
            const auto place = std::lower_bound(byIdentity_.begin(), byIdentity_.end(), identity,
                                                [this](int r, qint64 id) { return identities_[r] < id; });
            byIdentity_.insert(place, row);
        }
        return;
    }
    // A row read again: back in its old place when it fits there; what is left of that place is dead.
    const size_t oldSize = RowRecordSize(row);
    if (record.size() <= oldSize) {
        std::memcpy(arena_.At(rowStarts_[static_cast<size_t>(row)]), record.data(), record.size());
        deadBytes_ += oldSize - record.size();
    } else {
        rowStarts_[static_cast<size_t>(row)] = arena_.Append(record.data(), record.size());
        deadBytes_ += oldSize;
    }
    CompactArenaWhenWasteful();
}

size_t DaoRecordset::RowRecordSize(int row) const {
    const char* begin = RowBytes(row);
    const char* p = begin;
    for (size_t c = 0; c < columns_.size(); ++c) RowRecord::Skip(p);
    return static_cast<size_t>(p - begin);
}

const char* DaoRecordset::ValueBytes(int row, int column) const {
    const char* begin = RowBytes(row);
    if (row != valueStartsRow_) {
        if (valueStarts_.size() != columns_.size()) valueStarts_.assign(columns_.size(), 0);
        valueStartsRow_ = row;
        valueStartsKnown_ = 1; // the first value begins the record
    }
    if (column < valueStartsKnown_) return begin + valueStarts_[static_cast<size_t>(column)];
    const char* p = begin + valueStarts_[static_cast<size_t>(valueStartsKnown_ - 1)];
    for (int c = valueStartsKnown_ - 1; c < column; ++c) {
        RowRecord::Skip(p);
        valueStarts_[static_cast<size_t>(c + 1)] = static_cast<uint32_t>(p - begin);
    }
    valueStartsKnown_ = column + 1;
    return p;
}

void DaoRecordset::CompactArenaWhenWasteful() {
    if (deadBytes_ < kMinimumDeadBytes || deadBytes_ * 2 < arena_.Bytes()) return;
    ForgetValueStarts();
    DaoRecordArena compact;
    for (int row = 0; row < RowCount(); ++row)
        rowStarts_[static_cast<size_t>(row)] = compact.Append(RowBytes(row), RowRecordSize(row));
    arena_.Swap(compact);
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
    const char* p = ValueBytes(row, column);
    const RowRecord::Item item = RowRecord::Next(p);
    switch (item.kind) {
    case RowRecord::Integer:
        return QVariant(static_cast<qlonglong>(item.integer));
    case RowRecord::Real:
        return QVariant(item.real);
    case RowRecord::Text:
        return QVariant(QString::fromUtf8(item.bytes, static_cast<qsizetype>(item.size)));
    case RowRecord::Blob:
        return QVariant(QByteArray(item.bytes, static_cast<qsizetype>(item.size)));
    case RowRecord::Deferred:
        return ReadDeferred(row, column);
    default:
        return {};
    }
}

bool DaoRecordset::TextBytes(int row, int column, std::string_view& bytes) const {
    CheckCell(row, column);
    const char* p = ValueBytes(row, column);
    const RowRecord::Item item = RowRecord::Next(p);
    if (item.kind != RowRecord::Text) return false;
    bytes = std::string_view(item.bytes, item.size);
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

int DaoRecordset::FindIdentity(qint64 identity) const {
    if (ascending_) {
        const auto at = std::lower_bound(identities_.begin(), identities_.end(), identity);
        return at != identities_.end() && *at == identity ? static_cast<int>(at - identities_.begin()) : -1;
    }
    if (indexStale_) {
        byIdentity_.resize(identities_.size());
        for (size_t i = 0; i < byIdentity_.size(); ++i) byIdentity_[i] = static_cast<int>(i);
        std::sort(byIdentity_.begin(), byIdentity_.end(),
                  [this](int a, int b) { return identities_[a] < identities_[b]; });
        indexStale_ = false;
    }
    const auto at = std::lower_bound(byIdentity_.begin(), byIdentity_.end(), identity,
                                     [this](int r, qint64 id) { return identities_[r] < id; });
    return at != byIdentity_.end() && identities_[*at] == identity ? *at : -1;
}

void DaoRecordset::CheckUpdatable() const {
    if (!Updatable()) throw EDatabaseError(QStringLiteral("Cannot update. Database or object is read-only."));
}

QString DaoRecordset::ReturnedColumns() const {
    QStringList columns;
    for (const DaoRecordsetColumn& column : columns_)
        columns << (column.OriginColumn.isEmpty() ? QStringLiteral("NULL")
                                                  : QuoteSqlIdentifier(column.OriginColumn));
    return columns.join(QStringLiteral(", "));
}

SqliteStatement& DaoRecordset::RowReader() {
    if (!rowReader_)
        rowReader_ = std::make_unique<SqliteStatement>(
            connection_, QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE rowid = ?1")
                             .arg(ReturnedColumns(), QuoteSqlIdentifier(updateTable_)));
    return *rowReader_;
}

SqliteStatement& DaoRecordset::WriteStatement(WriteKind kind, const std::vector<size_t>& written) {
    // The key names the statement's kind and its columns, a byte each (two and more for a column past
    // the 127th): a call record's eight columns make a key short enough to need no heap.
    const bool insert = kind != WriteKind::Update;
    std::string key(1, static_cast<char>(kind));
    for (size_t c : written) {
        for (; c >= 0x80; c >>= 7) key += static_cast<char>((c & 0x7F) | 0x80);
        key += static_cast<char>(c);
    }
    auto kept = writers_.find(key);
    if (kept != writers_.end()) return *kept->second;
    // A window writes the same few sets of columns again and again; a recordset that meets many sets
    // keeps only the latest ones.
    if (writers_.size() >= 16) {
        writers_.clear();
        plainInsert_ = nullptr;
    }
    const QString table = QuoteSqlIdentifier(updateTable_);
    QStringList names;
    QStringList marks;
    for (size_t i = 0; i < written.size(); ++i) {
        names << QuoteSqlIdentifier(columns_[written[i]].OriginColumn);
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    QString sql;
    if (insert && written.empty()) {
        sql = QStringLiteral("INSERT INTO main.%1 DEFAULT VALUES").arg(table);
    } else if (insert) {
        sql = QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                  .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
        QStringList assignments;
        for (qsizetype i = 0; i < names.size(); ++i)
            assignments << names[i] + QStringLiteral(" = ") + marks[i];
        sql = QStringLiteral("UPDATE main.%1 SET %2 WHERE rowid = ?%3")
                  .arg(table, assignments.join(QStringLiteral(", ")))
                  .arg(written.size() + 1);
    }
    if (kind != WriteKind::PlainInsert) sql += QStringLiteral(" RETURNING rowid, ") + ReturnedColumns();
    auto statement = std::make_unique<SqliteStatement>(connection_, sql);
    SqliteStatement& made = *statement;
    writers_.emplace(std::move(key), std::move(statement));
    return made;
}

bool DaoRecordset::RunWriteReturningRow(SqliteStatement& statement, int row) {
    ResetWhenDone reset(statement);
    if (!statement.Step()) return false;
    sqlite3_stmt* stmt = statement.Handle();
    std::vector<char> record;
    const qint64 rowId = sqlite3_column_int64(stmt, 0);
    EncodeRow(stmt, 1, record);
    // To its end: the write is done (and, outside a transaction, committed) only then.
    while (statement.Step()) {
    }
    StoreRecord(row, rowId, record);
    return true;
}

bool DaoRecordset::ReadStoredRow(int row, qint64 rowId) {
    SqliteStatement& read = RowReader();
    ResetWhenDone reset(read);
    read.Bind(0, rowId);
    if (!read.Step()) return false;
    std::vector<char> record;
    EncodeRow(read.Handle(), 1, record);
    StoreRecord(row, rowId, record);
    return true;
}

bool DaoRecordset::RefreshRow(int row) {
    CheckUpdatable();
    return ReadStoredRow(row, Identity(row));
}

void DaoRecordset::UpdateRow(int row, const std::vector<QVariant>& values, const std::vector<bool>& changed) {
    CheckUpdatable();
    const qint64 identity = Identity(row);
    std::vector<size_t> written;
    for (size_t c = 0; c < columns_.size(); ++c)
        if (c < changed.size() && changed[c] && columns_[c].Updatable) written.push_back(c);
    bool found = false;
    if (written.empty()) {
        found = ReadStoredRow(row, identity);
    } else {
        SqliteStatement& update = WriteStatement(WriteKind::Update, written);
        for (size_t i = 0; i < written.size(); ++i) update.Bind(static_cast<int>(i), values[written[i]]);
        update.Bind(static_cast<int>(written.size()), identity);
        found = RunWriteReturningRow(update, row);
    }
    if (!found) throw EDatabaseError(QStringLiteral("The record has been deleted by another user."));
}

void DaoRecordset::JudgePlainInserts() {
    plainInserts_ = PlainInserts::Never;
    {
        // Texts are bound as UTF-8: kept as bound only in a file that stores them so.
        SqliteStatement encoding(connection_, QStringLiteral("PRAGMA main.encoding"));
        if (!encoding.Step() || encoding.Text(0) != QLatin1String("UTF-8")) return;
    }
    {
        // A trigger (of the file, or a temporary one of this connection) may change the row once written;
        // a virtual table writes what it likes.
        SqliteStatement triggers(
            connection_,
            QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 "
                           "COLLATE NOCASE UNION ALL SELECT 1 FROM temp.sqlite_master WHERE type = "
                           "'trigger' AND tbl_name = ?1 COLLATE NOCASE UNION ALL SELECT 1 FROM "
                           "main.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE AND sql "
                           "LIKE 'CREATE VIRTUAL%'"));
        triggers.Bind(0, updateTable_);
        if (triggers.Step()) return;
    }
    struct TableColumn {
        QString name;
        Affinity affinity;
        bool hasDefault;
    };
    std::vector<TableColumn> table;
    {
        SqliteStatement info(connection_, QStringLiteral("SELECT name, type, dflt_value, pk, hidden FROM "
                                                         "pragma_table_xinfo(?1, 'main')"));
        info.Bind(0, updateTable_);
        while (info.Step()) {
            const Affinity affinity = AffinityOfDeclared(info.Text(1));
            // A generated column is computed by the engine; an integer primary key may be the rowid
            // itself, whose value the engine chooses.
            if (info.Int64(4) != 0 || (info.Int64(3) != 0 && affinity == IntegerAffinity)) return;
            table.push_back({info.Text(0), affinity, !info.IsNull(2)});
        }
    }
    std::vector<StoredColumn> stored(columns_.size());
    for (size_t c = 0; c < columns_.size(); ++c) {
        const DaoRecordsetColumn& column = columns_[c];
        if (column.OriginColumn.isEmpty()) continue;
        if (column.OriginTable.compare(updateTable_, Qt::CaseInsensitive) != 0) return;
        for (size_t t = 0; t < table.size(); ++t) {
            if (table[t].name.compare(column.OriginColumn, Qt::CaseInsensitive) != 0) continue;
            stored[c] = {static_cast<int>(t), static_cast<uint8_t>(table[t].affinity), table[t].hasDefault};
        }
        if (stored[c].origin < 0) return;
    }
    storedColumns_ = std::move(stored);
    plainInserts_ = PlainInserts::ByValue;
}

DaoRecordset::PlainPlan DaoRecordset::PlanPlainInsert(const std::vector<size_t>& written) const {
    PlainPlan plan;
    plan.written = written;
    plan.sourceOfColumn.assign(columns_.size(), -1);
    for (size_t i = 0; i < written.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (storedColumns_[written[j]].origin == storedColumns_[written[i]].origin)
                return plan; // one column written twice
    for (size_t c = 0; c < columns_.size(); ++c) {
        const StoredColumn& column = storedColumns_[c];
        if (column.origin < 0) continue;
        bool isWritten = false;
        for (size_t i = 0; i < written.size(); ++i) {
            if (storedColumns_[written[i]].origin != column.origin) continue;
            isWritten = true;
            plan.sourceOfColumn[c] = static_cast<int>(i);
        }
        // A column left out takes its default, or Null.
        if (!isWritten && column.hasDefault) return plan;
    }
    plan.possible = true;
    return plan;
}

bool DaoRecordset::InsertPlainRow(const std::vector<QVariant>& values, const std::vector<size_t>& written) {
    if (plainInserts_ == PlainInserts::Unjudged) JudgePlainInserts();
    if (plainInserts_ != PlainInserts::ByValue) return false;
    // Each column's value as it is bound: what the file will hold when the column keeps it as it is. The
    // texts' UTF-8 bytes go one after the other into one buffer kept from row to row.
    // What the set of written columns allows is worked out once: a table filled row after row writes the
    // same columns each time.
    if (!plainPlan_ || plainPlan_->written != written) {
        plainPlan_ = PlanPlainInsert(written);
        plainInsert_ = nullptr;
    }
    const PlainPlan& plan = *plainPlan_;
    if (!plan.possible) return false;
    plainValues_.resize(written.size());
    plainText_.clear();
    for (size_t i = 0; i < written.size(); ++i) {
        const StoredColumn& column = storedColumns_[written[i]];
        // A text, a whole number, a real or a blob is bound as it is; anything else as the engine's
        // statements bind it.
        const QVariant* value = &values[written[i]];
        QVariant converted;
        switch (value->typeId()) {
        case QMetaType::QString:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::QByteArray:
            break;
        default:
            converted = SqliteStatement::StorageValue(*value);
            value = &converted;
            break;
        }
        PlainValue& b = plainValues_[i];
        b.kind = RowRecord::Null;
        b.offset = b.size = 0;
        if (!b.blob.isNull()) b.blob = QByteArray();
        const auto affinity = static_cast<Affinity>(column.affinity);
        if (value->isNull()) {
            if (column.hasDefault) return false;
            continue;
        }
        switch (value->typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            if (affinity != IntegerAffinity && affinity != NumericAffinity && affinity != BlobAffinity)
                return false;
            b.kind = RowRecord::Integer;
            b.integer = value->toLongLong();
            break;
        case QMetaType::Double:
            b.real = value->toDouble();
            // Not-a-number is stored as Null; a negative zero comes back positive from a real column.
            if (b.real != b.real || (b.real == 0 && std::signbit(b.real))) return false;
            if (affinity != RealAffinity && affinity != BlobAffinity) return false;
            b.kind = RowRecord::Real;
            break;
        case QMetaType::QByteArray:
            b.kind = RowRecord::Blob;
            b.blob = value->toByteArray();
            break;
        default: {
            b.kind = RowRecord::Text;
            b.offset = plainText_.size();
            if (value->typeId() == QMetaType::QString)
                AppendUtf8(*static_cast<const QString*>(value->constData()), plainText_);
            else
                AppendUtf8(value->toString(), plainText_);
            b.size = plainText_.size() - b.offset;
            // Each text is followed by a NUL of its own (not part of the value): see the binding below.
            plainText_.push_back('\0');
            if (affinity != TextAffinity && affinity != BlobAffinity &&
                !SurelyNoNumber(std::string_view(plainText_).substr(b.offset, b.size)))
                return false;
            break;
        }
        }
    }

    if (!plainInsert_) plainInsert_ = &WriteStatement(WriteKind::PlainInsert, written);
    SqliteStatement& insert = *plainInsert_;
    sqlite3_stmt* stmt = insert.Handle();
    {
        // The bound bytes are this recordset's: none is left with the statement, however it ends.
        struct ClearWhenDone {
            sqlite3_stmt* stmt;
            ~ClearWhenDone() { sqlite3_clear_bindings(stmt); }
        } clear{stmt};
        ResetWhenDone reset(insert);
        for (size_t i = 0; i < written.size(); ++i) {
            const PlainValue& b = plainValues_[i];
            const int position = static_cast<int>(i) + 1;
            int rc = SQLITE_OK;
            switch (b.kind) {
            case RowRecord::Integer:
                rc = sqlite3_bind_int64(stmt, position, b.integer);
                break;
            case RowRecord::Real:
                rc = sqlite3_bind_double(stmt, position, b.real);
                break;
            case RowRecord::Text: {
                // A text bound by its length is one SQLite must copy to end it with a NUL the first time
                // something reads it as a C string, which the width check of every text column
                // (length()) and the form check of every date column (GLOB) do: a copy and an allocation
                // per text of every row. Bound as a NUL-ended string, it is read where it lies. A text that
                // holds a NUL of its own goes by its length, so that nothing of it is cut.
                const char* text = plainText_.data() + b.offset;
                if (std::memchr(text, 0, b.size) == nullptr)
                    rc = sqlite3_bind_text(stmt, position, text, -1, SQLITE_STATIC);
                else
                    rc = sqlite3_bind_text64(stmt, position, text, static_cast<sqlite3_uint64>(b.size),
                                             SQLITE_STATIC, SQLITE_UTF8);
                break;
            }
            case RowRecord::Blob:
                rc = sqlite3_bind_blob64(stmt, position, b.blob.isNull() ? "" : b.blob.constData(),
                                         static_cast<sqlite3_uint64>(b.blob.size()), SQLITE_STATIC);
                break;
            default:
                rc = sqlite3_bind_null(stmt, position);
                break;
            }
            if (rc != SQLITE_OK)
                connection_->ThrowEngineError(QStringLiteral("Cannot set parameter %1").arg(i));
        }
        // To its end: the write is done (and, outside a transaction, committed) only then.
        while (insert.Step()) {
        }
    }
    if (sqlite3_changes64(connection_->Handle()) == 0)
        throw EDatabaseError(QStringLiteral("The record has been deleted by another user."));
    const qint64 rowId = sqlite3_last_insert_rowid(connection_->Handle());

    // The row as posted, in the columns' order: each value as bound, a column left out Null.
    scratch_.clear();
    {
        RowRecord::Writer writer(scratch_);
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (columns_[c].Deferred) {
                writer.PutTag(RowRecord::Deferred, 0);
                continue;
            }
            const int source = plan.sourceOfColumn[c];
            const PlainValue* value = source >= 0 ? &plainValues_[static_cast<size_t>(source)] : nullptr;
            switch (value ? value->kind : static_cast<uint8_t>(RowRecord::Null)) {
            case RowRecord::Integer:
                writer.PutInteger(value->integer);
                break;
            case RowRecord::Real:
                writer.PutReal(value->real);
                break;
            case RowRecord::Text:
                writer.PutBytes(RowRecord::Text, plainText_.data() + value->offset, value->size);
                break;
            case RowRecord::Blob:
                writer.PutBytes(RowRecord::Blob, value->blob.constData(),
                                static_cast<size_t>(value->blob.size()));
                break;
            default:
                writer.PutTag(RowRecord::Null, 0);
                break;
            }
        }
    }
    StoreRecord(RowCount(), rowId, scratch_);
    return true;
}

int DaoRecordset::InsertRow(const std::vector<QVariant>& values, const std::vector<bool>& changed) {
    CheckUpdatable();
    std::vector<size_t>& written = insertWritten_;
    written.clear();
    for (size_t c = 0; c < columns_.size(); ++c)
        if (c < changed.size() && changed[c] && columns_[c].Updatable) written.push_back(c);
    if (InsertPlainRow(values, written)) return RowCount() - 1;
    SqliteStatement& insert = WriteStatement(WriteKind::Insert, written);
    for (size_t i = 0; i < written.size(); ++i) insert.Bind(static_cast<int>(i), values[written[i]]);
    if (!RunWriteReturningRow(insert, RowCount()))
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
    // The kept rows move up over the left-out ones, each once; the records of those left out are dead.
    size_t next = 0;
    size_t kept = 0;
    for (size_t row = 0; row < identities_.size(); ++row) {
        if (next < rows.size() && static_cast<size_t>(rows[next]) == row) {
            deadBytes_ += RowRecordSize(static_cast<int>(row));
            ++next;
            continue;
        }
        if (kept != row) {
            identities_[kept] = identities_[row];
            rowStarts_[kept] = rowStarts_[row];
        }
        ++kept;
    }
    identities_.resize(kept);
    rowStarts_.resize(kept);
    ForgetValueStarts();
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
