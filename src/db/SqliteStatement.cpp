/*
 * Prepares exactly one SQL statement on a connection it shares through shared_ptr, binds values by
 * position or by name after turning them into their stored form, steps through the rows and reads
 * each column back as a value chosen by the column's declared DAO type. The calls follow one
 * order: construct (which prepares), Bind, then Step or Execute, read columns only while Step has
 * just given a row, and Reset before running the statement again. Engine failures go through the
 * connection's ThrowEngineError, which keeps the last error on the connection and raises
 * EDatabaseError.
 */
#include "db/SqliteStatement.h"

#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"

#include <QDateTime>
#include <sqlite3.h>

namespace rudavi {

// parameterNames lists the names of ?1, ?2, ... in order, as JetTranslation hands them back, so
// entry i names the parameter at zero-based index i.
SqliteStatement::SqliteStatement(std::shared_ptr<SqliteConnection> connection, const QString& sql,
                                 QStringList parameterNames)
    : connection_(std::move(connection)), parameterNames_(std::move(parameterNames)) {
    if (!connection_ || !connection_->IsOpen())
        throw EDatabaseError(QStringLiteral("The database is closed"));
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // The byte length lets SQLite stop at the end of the UTF-8 text; tail is set just past the
    // first statement.
    const int rc = sqlite3_prepare_v3(connection_->Handle(), utf8.constData(), static_cast<int>(utf8.size()),
                                      0, &stmt_, &tail);
    // On failure stmt_ stays null, so the destructor finalises nothing.
    if (rc != SQLITE_OK) connection_->ThrowEngineError(QString());
    // Text of blanks or comments alone prepares with SQLITE_OK yet gives no statement.
    if (!stmt_) throw EDatabaseError(QStringLiteral("The SQL text holds no statement"));
    // One statement per call: a second statement hidden after the first is never run.
    for (const char* p = tail; p && *p; ++p) {
        // Only blanks and semicolons may follow: "SELECT 1; SELECT 2" leaves tail at " SELECT 2"
        // and is refused.
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';') {
            // A throwing constructor never reaches the destructor, so the prepared statement must
            // be finalised here.
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw EDatabaseError(QStringLiteral("Characters found after end of SQL statement."));
        }
    }
}

SqliteStatement::~SqliteStatement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : connection_(std::move(other.connection_)), stmt_(other.stmt_),
      parameterNames_(std::move(other.parameterNames_)) {
    // The moved-from object holds null, so its destructor cannot finalise the statement now owned
    // here.
    other.stmt_ = nullptr;
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // Finalised while this object still holds its own connection, before that reference is
        // replaced.
        if (stmt_) sqlite3_finalize(stmt_);
        connection_ = std::move(other.connection_);
        stmt_ = other.stmt_;
        parameterNames_ = std::move(other.parameterNames_);
        other.stmt_ = nullptr;
    }
    return *this;
}

QString SqliteStatement::Sql() const {
    // The text SQLite prepared, which is the translated SQLite text, not the Jet text.
    return stmt_ ? QString::fromUtf8(sqlite3_sql(stmt_)) : QString();
}

bool SqliteStatement::IsReadOnly() const {
    return stmt_ && sqlite3_stmt_readonly(stmt_);
}

void SqliteStatement::CheckUsable() const {
    if (!stmt_) throw EDatabaseError(QStringLiteral("The statement is not prepared"));
    // A connection closed after preparing still leaves stmt_ set, so the connection is checked
    // too.
    if (!connection_->IsOpen())
        throw EDatabaseError(QStringLiteral("The database \"%1\" is closed").arg(connection_->FileName()));
}

int SqliteStatement::ParameterCount() const {
    return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0;
}

// Returns a zero-based index or -1: the translated names are searched first, case-insensitively
// and without a leading ':', so ":Nome" matches "NOME" at index 0 for ?1; then SQLite's own names,
// skipping their first character.
int SqliteStatement::ParameterIndex(const QString& name) const {
    QString bare = name;
    if (bare.startsWith(QLatin1Char(':'))) bare.remove(0, 1);
    for (int i = 0; i < parameterNames_.size(); ++i)
        if (parameterNames_[i].compare(bare, Qt::CaseInsensitive) == 0) return i;
    if (stmt_) {
        // Statements written for SQLite directly may name their parameters themselves.
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt_); ++i) {
            const char* own = sqlite3_bind_parameter_name(stmt_, i);
            if (own && QString::fromUtf8(own + 1).compare(bare, Qt::CaseInsensitive) == 0) return i - 1;
        }
    }
    return -1;
}

// Bool becomes 1 or 0 as the translation writes TRUE and FALSE, dates and times become the stored
// text forms that date literals translate to, all integer types become 64-bit, and anything else
// becomes text.
QVariant SqliteStatement::StorageValue(const QVariant& value) {
    if (value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QDateTime:
        return StoredDateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return StoredDateText(value.toDate());
    case QMetaType::QTime:
        return StoredTimeText(value.toTime());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QByteArray:
        return value;
    default:
        return value.toString();
    }
}

void SqliteStatement::Bind(int index, const QVariant& value) {
    CheckUsable();
    // The index is zero-based while SQLite counts from 1; the limit is SQLite's parameter count,
    // which follows the highest ?n.
    if (index < 0 || index >= ParameterCount())
        throw EDatabaseError(QStringLiteral("Parameter index %1 out of range").arg(index));
    const QVariant stored = StorageValue(value);
    const int position = index + 1;
    int rc = SQLITE_OK;
    if (stored.isNull()) {
        rc = sqlite3_bind_null(stmt_, position);
    } else {
        switch (stored.typeId()) {
        case QMetaType::LongLong:
        // Int is listed because StorageValue turns a bool into the int 1 or 0.
        case QMetaType::Int:
            rc = sqlite3_bind_int64(stmt_, position, stored.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt_, position, stored.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = stored.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, position, bytes.constData(),
                                     static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = stored.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, position, text.constData(),
                                     static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) connection_->ThrowEngineError(QStringLiteral("Cannot set parameter %1").arg(index));
}

void SqliteStatement::Bind(const QString& name, const QVariant& value) {
    const int index = ParameterIndex(name);
    // An unknown name raises instead of being skipped.
    if (index < 0) throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    Bind(index, value);
}

bool SqliteStatement::Step() {
    CheckUsable();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Code and message are read before sqlite3_reset so that they describe the failed step; the
    // reset leaves the statement ready to run again.
    const int code = sqlite3_extended_errcode(connection_->Handle());
    const QString message = QString::fromUtf8(sqlite3_errmsg(connection_->Handle()));
    sqlite3_reset(stmt_);
    connection_->ThrowEngineError(QString(), code, message);
}

int SqliteStatement::Execute() {
    // Every row is stepped through so that a write runs to its end; the change count is read
    // before Reset.
    while (Step()) {
    }
    const int changes = connection_->Changes();
    Reset();
    return changes;
}

void SqliteStatement::Reset() {
    // Reset does not clear the bound values; they stay for the next run.
    if (stmt_) sqlite3_reset(stmt_);
}

int SqliteStatement::ColumnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

void SqliteStatement::CheckColumn(int column) const {
    if (!stmt_ || column < 0 || column >= sqlite3_column_count(stmt_))
        throw EDatabaseError(QStringLiteral("Column index %1 out of range").arg(column));
}

QString SqliteStatement::ColumnName(int column) const {
    CheckColumn(column);
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QString SqliteStatement::ColumnDeclaredType(int column) const {
    CheckColumn(column);
    const char* type = sqlite3_column_decltype(stmt_, column);
    return type ? QString::fromUtf8(type) : QString();
}

DeclaredDaoType SqliteStatement::ColumnDaoType(int column) const {
    return DaoTypeFromDeclared(ColumnDeclaredType(column));
}

QString SqliteStatement::ColumnTableName(int column) const {
    CheckColumn(column);
    const char* name = sqlite3_column_table_name(stmt_, column);
    return name ? QString::fromUtf8(name) : QString();
}

QString SqliteStatement::ColumnOriginName(int column) const {
    CheckColumn(column);
    const char* name = sqlite3_column_origin_name(stmt_, column);
    return name ? QString::fromUtf8(name) : QString();
}

bool SqliteStatement::IsNull(int column) const {
    CheckColumn(column);
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

qint64 SqliteStatement::Int64(int column) const {
    CheckColumn(column);
    return sqlite3_column_int64(stmt_, column);
}

QString SqliteStatement::Text(int column) const {
    CheckColumn(column);
    // The text pointer is taken before the byte count, so the size is that of the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? QString::fromUtf8(text, size) : QString();
}

QByteArray SqliteStatement::Blob(int column) const {
    CheckColumn(column);
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    // A zero-length blob comes back with a null pointer and gives an empty array.
    return data ? QByteArray(static_cast<const char*>(data), size) : QByteArray();
}

// The declared type decides first, but only when the storage class fits it: a Long column holding
// 3.5 falls through to the storage switch and comes back as a double, and date text that does not
// parse comes back as text.
QVariant SqliteStatement::Value(int column) const {
    CheckColumn(column);
    const int storage = sqlite3_column_type(stmt_, column);
    if (storage == SQLITE_NULL) return {};
    const int daoType = ColumnDaoType(column).daoType;
    switch (daoType) {
    case DaoType::Boolean:
        return sqlite3_column_int64(stmt_, column) != 0;
    case DaoType::Byte:
    case DaoType::Integer:
    case DaoType::Long:
        // Byte, Integer and Long are narrowed to int; BigInt keeps 64 bits.
        if (storage == SQLITE_INTEGER) return static_cast<int>(sqlite3_column_int64(stmt_, column));
        break;
    case DaoType::BigInt:
        if (storage == SQLITE_INTEGER) return sqlite3_column_int64(stmt_, column);
        break;
    case DaoType::Currency:
    case DaoType::Single:
    case DaoType::Double:
    case DaoType::Numeric:
    case DaoType::Decimal:
    case DaoType::Float:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return sqlite3_column_double(stmt_, column);
        break;
    case DaoType::Date:
    case DaoType::Time:
    case DaoType::TimeStamp:
        if (storage == SQLITE_TEXT) {
            const QDateTime value = DateTimeFromStoredText(Text(column));
            if (value.isValid()) return value;
        }
        break;
    case DaoType::Text:
    case DaoType::Char:
    case DaoType::Memo:
        return Text(column);
    default:
        break;
    }
    // The storage class decides when the declared type does not.
    switch (storage) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(stmt_, column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_BLOB:
        return Blob(column);
    default:
        return Text(column);
    }
}

} // namespace rudavi
