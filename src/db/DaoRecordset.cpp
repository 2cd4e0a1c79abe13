#include "db/DaoRecordset.h"

#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"

#include <sqlite3.h>

namespace rudavi {

namespace {

QVariant ColumnStorageValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt, column);
        const int size = sqlite3_column_bytes(stmt, column);
        return QVariant(data ? QByteArray(static_cast<const char*>(data), size) : QByteArray(""));
    }
    default:
        return {};
    }
}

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
                           bool identityColumn, const QString& updateTable)
    : m_connection(database.CoreDatabase()), m_updateTable(identityColumn ? updateTable : QString()) {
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
        column.Updatable = !m_updateTable.isEmpty() && column.DaoType != DaoType::AutoIncrement &&
                           column.OriginTable.compare(m_updateTable, Qt::CaseInsensitive) == 0;
        m_columns.push_back(column);
    }
    sqlite3_stmt* stmt = statement.Handle();
    qint64 ordinal = 0;
    while (statement.Step()) {
        DaoRecordsetRow row;
        row.Identity = identityColumn ? sqlite3_column_int64(stmt, 0) : ++ordinal;
        row.Values.reserve(m_columns.size());
        for (int c = first; c < count; ++c) row.Values.push_back(ColumnStorageValue(stmt, c));
        m_rows.push_back(std::move(row));
    }
    // An expression column has no declared type: its values say what it holds.
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].DaoType != 0) continue;
        m_columns[c].DaoType = DaoType::Text;
        for (const DaoRecordsetRow& row : m_rows) {
            if (row.Values[c].isNull()) continue;
            m_columns[c].DaoType = DaoTypeOfStorage(row.Values[c]);
            break;
        }
    }
}

const DaoRecordsetRow& DaoRecordset::Row(int index) const {
    if (index < 0 || index >= RowCount())
        throw EDatabaseError(QStringLiteral("Row %1 out of range").arg(index));
    return m_rows[static_cast<size_t>(index)];
}

int DaoRecordset::FindIdentity(qint64 identity) const {
    if (m_indexStale) {
        m_identityIndex.clear();
        m_identityIndex.reserve(RowCount());
        for (int i = 0; i < RowCount(); ++i)
            m_identityIndex.insert(m_rows[static_cast<size_t>(i)].Identity, i);
        m_indexStale = false;
    }
    return m_identityIndex.value(identity, -1);
}

void DaoRecordset::CheckUpdatable() const {
    if (!Updatable()) throw EDatabaseError(QStringLiteral("Cannot update. Database or object is read-only."));
}

bool DaoRecordset::ReadStoredRow(qint64 rowId, std::vector<QVariant>& values) const {
    QStringList columns;
    for (const DaoRecordsetColumn& column : m_columns)
        columns << (column.OriginColumn.isEmpty() ? QStringLiteral("NULL")
                                                  : QuoteSqlIdentifier(column.OriginColumn));
    SqliteStatement read(m_connection,
                         QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid = ?1")
                             .arg(columns.join(QStringLiteral(", ")), QuoteSqlIdentifier(m_updateTable)));
    read.Bind(0, rowId);
    if (!read.Step()) return false;
    values.clear();
    for (int c = 0; c < ColumnCount(); ++c) values.push_back(ColumnStorageValue(read.Handle(), c));
    return true;
}

bool DaoRecordset::RefreshRow(int row) {
    CheckUpdatable();
    DaoRecordsetRow& target = m_rows.at(static_cast<size_t>(row));
    return ReadStoredRow(target.Identity, target.Values);
}

void DaoRecordset::UpdateRow(int row, const std::vector<QVariant>& values, const std::vector<bool>& changed) {
    CheckUpdatable();
    DaoRecordsetRow& target = m_rows.at(static_cast<size_t>(row));
    QStringList assignments;
    std::vector<size_t> written;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (c >= changed.size() || !changed[c] || !m_columns[c].Updatable) continue;
        written.push_back(c);
        assignments << QStringLiteral("%1 = ?%2")
                           .arg(QuoteSqlIdentifier(m_columns[c].OriginColumn))
                           .arg(written.size());
    }
    if (!written.empty()) {
        SqliteStatement update(
            m_connection, QStringLiteral("UPDATE main.%1 SET %2 WHERE rowid = ?%3")
                              .arg(QuoteSqlIdentifier(m_updateTable), assignments.join(QStringLiteral(", ")))
                              .arg(written.size() + 1));
        for (size_t i = 0; i < written.size(); ++i) update.Bind(static_cast<int>(i), values[written[i]]);
        update.Bind(static_cast<int>(written.size()), target.Identity);
        if (update.Execute() == 0)
            throw EDatabaseError(QStringLiteral("The record has been deleted by another user."));
    }
    if (!ReadStoredRow(target.Identity, target.Values))
        throw EDatabaseError(QStringLiteral("The record has been deleted by another user."));
}

int DaoRecordset::InsertRow(const std::vector<QVariant>& values, const std::vector<bool>& changed) {
    CheckUpdatable();
    QStringList names;
    QStringList marks;
    std::vector<size_t> written;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (c >= changed.size() || !changed[c] || !m_columns[c].Updatable) continue;
        written.push_back(c);
        names << QuoteSqlIdentifier(m_columns[c].OriginColumn);
        marks << QStringLiteral("?%1").arg(written.size());
    }
    const QString table = QuoteSqlIdentifier(m_updateTable);
    SqliteStatement insert(m_connection, written.empty()
                                             ? QStringLiteral("INSERT INTO main.%1 DEFAULT VALUES").arg(table)
                                             : QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                                   .arg(table, names.join(QStringLiteral(", ")),
                                                        marks.join(QStringLiteral(", "))));
    for (size_t i = 0; i < written.size(); ++i) insert.Bind(static_cast<int>(i), values[written[i]]);
    insert.Execute();
    DaoRecordsetRow row;
    row.Identity = m_connection->LastInsertRowId();
    if (!ReadStoredRow(row.Identity, row.Values))
        throw EDatabaseError(QStringLiteral("The record has been deleted by another user."));
    m_rows.push_back(std::move(row));
    m_identityIndex.insert(m_rows.back().Identity, RowCount() - 1);
    return RowCount() - 1;
}

void DaoRecordset::DeleteRow(int row) {
    CheckUpdatable();
    const DaoRecordsetRow& target = Row(row);
    SqliteStatement erase(
        m_connection,
        QStringLiteral("DELETE FROM main.%1 WHERE rowid = ?1").arg(QuoteSqlIdentifier(m_updateTable)));
    erase.Bind(0, target.Identity);
    if (erase.Execute() == 0) throw EDatabaseError(QStringLiteral("Record is deleted."));
    m_rows.erase(m_rows.begin() + row);
    m_indexStale = true;
}

} // namespace rudavi
