/*
 * Reads the rows of a prepared SQLite statement one step at a time and turns each cell into a
 * value only when it is asked for. The constructor binds the parameters and records three things
 * for each result column from firstColumn on: its name, a field type taken from its declared DAO
 * type, and whether the type must instead come from each stored value. Column numbers given to the
 * readers count from the first field column, and first_ is added before the statement is touched.
 * Cells are read only after Next has returned true. The fast paths read SQLite's raw text or
 * integer; every other case goes through Stored and StorageToFieldValue, so a result matches what
 * a field of that type gives.
 */
#include "db/DaoRowWalk.h"

#include "db/DaoFieldValue.h"
#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"

#include <sqlite3.h>

namespace rudavi {

namespace {

// The field type of a declared column, as the component makes its fields: a Jet date is a date-time.
TFieldType FieldTypeOfDeclared(int daoType) {
    // Date becomes TimeStamp before the mapping, so the field keeps both the day and the time of
    // day.
    if (daoType == DaoType::Date) daoType = DaoType::TimeStamp;
    return DaoTypeToFieldType(daoType);
}

// The field type a value of an expression's column is read as: what it holds.
TFieldType FieldTypeOfStorage(const QVariant& value) {
    // Only the storage class decides: integers read as Long, reals as Double, blobs as LongBinary,
    // and text and anything else, Null included, read as Text.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return DaoTypeToFieldType(DaoType::Long);
    case QMetaType::Double:
        return DaoTypeToFieldType(DaoType::Double);
    case QMetaType::QByteArray:
        return DaoTypeToFieldType(DaoType::LongBinary);
    default:
        return DaoTypeToFieldType(DaoType::Text);
    }
}

bool IsTextField(TFieldType type) {
    return type == ftString || type == ftMemo || type == ftFixedChar || type == ftWideString ||
           type == ftFmtMemo;
}

bool IsDateField(TFieldType type) {
    return type == ftDateTime || type == ftDate || type == ftTime;
}

} // namespace

// A negative expectedRows is clamped to 0, the value that means unknown.
DaoRowWalk::DaoRowWalk(SqliteStatement statement, const JetParameters& parameters, int firstColumn,
                       qint64 expectedRows)
    : statement_(std::move(statement)), first_(firstColumn),
      expectedRows_(std::max<qint64>(expectedRows, 0)) {
    // The zone of a source read after it changed is the new one.
    LocalZoneDays::OfThisThread().ForgetWhenZoneMayHaveChanged();
    // Binding is done before the first Step, because SQLite refuses new bindings on a statement
    // that has been stepped and not reset.
    JetSqlRunner::BindParameters(statement_, parameters);
    for (int c = first_; c < statement_.ColumnCount(); ++c) {
        names_.push_back(statement_.ColumnName(c));
        const int daoType = statement_.ColumnDaoType(c).daoType;
        // A DAO type of 0 is taken as no declared type: the column keeps ftUnknown, and its flag
        // in typeOfValue_ makes the readers derive a type from each value.
        types_.push_back(daoType == 0 ? ftUnknown : FieldTypeOfDeclared(daoType));
        typeOfValue_.push_back(daoType == 0);
    }
}

// A linear search that gives the first match when two columns share a name; the index it returns
// counts from the first field column.
int DaoRowWalk::Column(const QString& name) const {
    for (size_t c = 0; c < names_.size(); ++c)
        if (names_[c].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(c);
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

bool DaoRowWalk::Next() {
    // done_ keeps later calls from stepping the reset statement, which would start the rows over
    // from the first.
    if (done_) return false;
    if (statement_.Step()) return true;
    // Ended: the statement lets go of its read lock now, not when the walk goes.
    statement_.Reset();
    done_ = true;
    return false;
}

void DaoRowWalk::Interrupt() {
    // Nothing happens when the statement has no connection; sqlite3_interrupt is the one SQLite
    // call meant to be made from another thread.
    if (const std::shared_ptr<SqliteConnection>& connection = statement_.Connection())
        sqlite3_interrupt(connection->Handle());
}

bool DaoRowWalk::IsNull(int column) const {
    return statement_.IsNull(first_ + column);
}

bool DaoRowWalk::TextBytes(int column, std::string_view& bytes) const {
    sqlite3_stmt* stmt = statement_.Handle();
    const int c = first_ + column;
    // For a cell that is not text, this returns false and leaves bytes unchanged.
    if (sqlite3_column_type(stmt, c) != SQLITE_TEXT) return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    // sqlite3_column_bytes is called after sqlite3_column_text, so the count is of the UTF-8 form;
    // a null pointer becomes an empty view.
    bytes = std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
    return true;
}

QVariant DaoRowWalk::Stored(int column) const {
    sqlite3_stmt* stmt = statement_.Handle();
    const int c = first_ + column;
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, c));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, c)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, c)));
    }
    // SQLITE_NULL lands here and gives an invalid QVariant, which the converters read as Null.
    default:
        return {};
    }
}

QVariant DaoRowWalk::FieldValue(int column) const {
    const QVariant stored = Stored(column);
    const size_t c = static_cast<size_t>(column);
    // An expression column is typed by the value in this row, so one column may give an integer in
    // one row and a text in the next.
    return StorageToFieldValue(typeOfValue_[c] ? FieldTypeOfStorage(stored) : types_[c], stored);
}

QString DaoRowWalk::AsString(int column) const {
    const size_t c = static_cast<size_t>(column);
    std::string_view bytes;
    // A text cell of a text field or of an expression column is decoded straight from its bytes. A
    // number stored in a text field, or any non-text cell, falls through to the general
    // conversion.
    if ((typeOfValue_[c] || IsTextField(types_[c])) && TextBytes(column, bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QVariant stored = Stored(column);
    const TFieldType type = typeOfValue_[c] ? FieldTypeOfStorage(stored) : types_[c];
    // The value is first made what the field would hold and then formatted as the field would show
    // it, so dates and numbers read the same as through a field.
    return FieldValueText(type, StorageToFieldValue(type, stored));
}

void DaoRowWalk::ReadString(int column, QString& text) const {
    const size_t c = static_cast<size_t>(column);
    std::string_view bytes;
    if ((typeOfValue_[c] || IsTextField(types_[c])) && TextBytes(column, bytes)) {
        // Plain ASCII (numbers, flags, codes) is widened in place; any other text is decoded.
        bool ascii = true;
        // Every byte must be below 0x80: a multi-byte UTF-8 sequence always has its high bit set
        // and sends the cell to AsString.
        for (const char b : bytes) ascii = ascii && static_cast<unsigned char>(b) < 0x80;
        if (ascii) {
            text.resize(static_cast<qsizetype>(bytes.size()));
            QChar* out = text.data();
            // Example: the bytes "42" resize text to 2 and write '4' and '2' into it.
            for (size_t i = 0; i < bytes.size(); ++i) out[i] = QLatin1Char(bytes[i]);
            return;
        }
    }
    text = AsString(column);
}

QDateTime DaoRowWalk::AsDateTime(int column) const {
    std::string_view bytes;
    // Only a date-typed column stored as text takes the direct parse; an invalid result falls
    // through to the field value.
    if (IsDateField(types_[static_cast<size_t>(column)]) && TextBytes(column, bytes)) {
        // The days of the thread that reads.
        const QDateTime dateTime = DateTimeFromStoredText(bytes, LocalZoneDays::OfThisThread());
        if (dateTime.isValid()) return dateTime;
    }
    const QVariant value = FieldValue(column);
    // The fallbacks run in order: a value that is already a date-time, then Null as an invalid
    // date-time, then any other value parsed from its text.
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    if (value.isNull()) return {};
    return ParseFieldDateTime(value.toString());
}

bool DaoRowWalk::ReadDateParts(int column, QDate& date, QTime& time) const {
    std::string_view bytes;
    // The fixed layout "YYYY-MM-DD HH:MM:SS" is exactly 19 bytes with the separators at 4, 7, 10,
    // 13 and 16, as in "2004-01-31 10:20:00".
    if (IsDateField(types_[static_cast<size_t>(column)]) && TextBytes(column, bytes) && bytes.size() == 19 &&
        bytes[4] == '-' && bytes[7] == '-' && bytes[10] == ' ' && bytes[13] == ':' && bytes[16] == ':') {
        bool ok = true;
        const auto number = [&bytes, &ok](size_t from, size_t count) {
            int value = 0;
            for (size_t i = from; i < from + count; ++i) {
                const char c = bytes[i];
                ok = ok && c >= '0' && c <= '9';
                // The digits are summed even after a non-digit, and ok then rejects the whole
                // cell. Example: number(0, 4) on "2004-…" gives 2004.
                value = value * 10 + (c - '0');
            }
            return value;
        };
        date = QDate(number(0, 4), number(5, 2), number(8, 2));
        time = QTime(number(11, 2), number(14, 2), number(17, 2));
        // A well-formed but impossible text such as "2004-02-30 10:00:00" gives an invalid QDate
        // and goes on to the general path.
        if (ok && date.isValid() && time.isValid()) return true;
    }
    // Anything else as AsDateTime reads it.
    const QDateTime value = AsDateTime(column);
    date = value.date();
    time = value.time();
    // A Null cell gives an invalid date-time, so false is returned with an empty date and time.
    return value.isValid();
}

int DaoRowWalk::AsInteger(int column) const {
    sqlite3_stmt* stmt = statement_.Handle();
    const int c = first_ + column;
    const TFieldType type = types_[static_cast<size_t>(column)];
    // Only integer storage in a Smallint or Integer field takes this path; a 64-bit value beyond
    // the int range, for example 3000000000, falls through to IntegerOfFieldValue.
    if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER && (type == ftSmallint || type == ftInteger)) {
        const qint64 number = sqlite3_column_int64(stmt, c);
        if (number >= INT32_MIN && number <= INT32_MAX) return static_cast<int>(number);
    }
    // Anything else as a field reads it.
    return IntegerOfFieldValue(FieldValue(column));
}

} // namespace rudavi
