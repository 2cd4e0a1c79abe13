// TDaoTable: opening and closing - the SQL of the source (a table, a stored query, a query text, with
// the sort, index order and filter around it), the recordset, the fields, and the table's place on its
// database's list of open tables.
#include "db/TDaoTable.h"

#include "db/DaoTableText.h"
#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTablePrivate.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

namespace rudavi {

namespace daotable {

qint64 StoredRowCount(const std::shared_ptr<SqliteConnection>& connection, const QString& table) {
    SqliteStatement count(connection,
                          QStringLiteral("SELECT count(*) FROM main.%1").arg(QuoteSqlIdentifier(table)));
    return count.Step() ? count.Int64(0) : -1;
}

QString WithoutFinalSemicolons(const QString& sql) {
    QString text = sql.trimmed();
    while (text.endsWith(QLatin1Char(';'))) {
        text.chop(1);
        text = text.trimmed();
    }
    return text;
}

} // namespace daotable

using daotable::StoredRowCount;
using daotable::WithoutFinalSemicolons;

namespace {

const QString kIdentityColumn = QStringLiteral("RudaviRowId");

TFieldType FieldTypeOfColumn(const DaoRecordsetColumn& column, int& size) {
    int daoType = column.DaoType;
    size = column.Size;
    // A Jet date column without a time format is a date-time field.
    if (daoType == DaoType::Date) daoType = DaoType::TimeStamp;
    if (daoType == DaoType::Text && size == 0) size = 255;
    size = DaoFieldSize(daoType, size);
    if (daoType == DaoType::Guid) size = 16;
    return DaoTypeToFieldType(daoType);
}

} // namespace

// ---- Opening ----

JetParameters TDaoTable::BoundParams(QString& text) const {
    JetParameters parameters;
    for (const TParam& param : Params.Items()) {
        if (param.IsNull()) {
            // A Null parameter is written into the condition as Jet reads it: ":p" becomes " IS NULL".
            text = ReplaceParam(text, QLatin1Char(':') + param.Name, QStringLiteral(" IS NULL"));
            continue;
        }
        QVariant value = param.Value();
        if (param.DataType == ftDate && value.canConvert<QDate>()) value = value.toDate();
        if (param.DataType == ftTime && value.canConvert<QTime>()) value = value.toTime();
        parameters.append({param.Name, value});
    }
    return parameters;
}

QString TDaoTable::SourceSql(JetParameters& parameters, bool& identity, QString& updateTable) {
    identity = false;
    updateTable.clear();
    QString inner;
    if (!m_queryDefName.isEmpty()) {
        const QString text = m_database->GetQueryDefSQL(m_queryDefName);
        m_queryDefSqlText = text.split(QStringLiteral("\r\n"));
        const QStringList names = ParamNamesOfSql(text);
        if (names.size() > QueryDefParameters.size())
            throw EDatabaseError(
                QStringLiteral("TDaoTable.OpenDaoRecordset: Invalid number of QueryDef parameters "
                               "or parameter is not in valid format!"));
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString& line = QueryDefParameters[i];
            parameters.append({names[i], line == QLatin1String("NULL") ? QVariant() : QVariant(line)});
        }
        inner = WithoutFinalSemicolons(text);
    } else if (!m_sql.join(QString()).trimmed().isEmpty()) {
        m_queryDefSqlText.clear();
        QString text = m_sql.join(QStringLiteral("\r\n"));
        parameters = BoundParams(text);
        inner = WithoutFinalSemicolons(text);
    } else {
        m_queryDefSqlText.clear();
        QString stored;
        for (const QString& name : m_database->TableNames())
            if (name.compare(m_tableName, Qt::CaseInsensitive) == 0) stored = name;
        if (stored.isEmpty() || stored.contains(QLatin1Char(']'))) {
            // Not a table: a stored query opened by its name, or a name the database does not hold.
            // The look-up refuses, with the engine's own text, a name that is neither table nor query.
            m_database->QuotedTableName(m_tableName);
            return QStringLiteral("SELECT * FROM [%1]").arg(m_tableName);
        }
        identity = true;
        updateTable = stored;
        inner = QStringLiteral("SELECT [rowid] AS [%1], * FROM [%2]").arg(kIdentityColumn, stored);
    }
    if (!identity) {
        // A query whose every column comes from one stored table can be written back by rowid.
        static const QRegularExpression notPlain(
            QStringLiteral("\\b(DISTINCT|DISTINCTROW|TOP|GROUP|UNION|JOIN|INTO|HAVING)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (inner.startsWith(QLatin1String("select"), Qt::CaseInsensitive) && inner.size() > 6 &&
            inner[6].isSpace() && !notPlain.match(inner).hasMatch()) {
            try {
                SqliteStatement probe = m_database->PrepareSql(inner);
                QString table;
                bool single = probe.ColumnCount() > 0;
                for (int c = 0; c < probe.ColumnCount() && single; ++c) {
                    const QString origin = probe.ColumnTableName(c);
                    if (origin.isEmpty() ||
                        (!table.isEmpty() && origin.compare(table, Qt::CaseInsensitive) != 0))
                        single = false;
                    table = origin;
                }
                if (single) {
                    const QString augmented =
                        QStringLiteral("SELECT [rowid] AS [%1], ").arg(kIdentityColumn) + inner.mid(7);
                    SqliteStatement check = m_database->PrepareSql(augmented);
                    if (check.ColumnTableName(0).compare(table, Qt::CaseInsensitive) == 0) {
                        inner = augmented;
                        identity = true;
                        updateTable = table;
                    }
                }
            } catch (const EDatabaseError&) {
                // Not a plain query of one table: it opens read-only (or fails below with the engine's text).
            }
        }
    }
    QString order = m_sortText;
    if (m_tableType == DaoTableType::Table && !m_indexName.isEmpty() && !m_tableName.isEmpty()) {
        QStringList terms;
        for (const DaoIndexInfo& index : m_database->TableIndexes(m_tableName))
            if (index.Name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                for (const QString& field : index.Fields)
                    terms << QLatin1Char('[') + field + QLatin1Char(']') +
                                 (index.DescFields.contains(field) ? QStringLiteral(" DESC") : QString());
        if (!terms.isEmpty()) order = terms.join(QStringLiteral(", "));
    }
    const bool filtered = m_filtered && !m_filter.trimmed().isEmpty();
    // A recordset opened only for adding rows shows none of the stored ones.
    const bool appendOnly = (m_openOptions & dbAppendOnly) != 0;
    if (order.trimmed().isEmpty() && !filtered && !appendOnly) return inner;
    QString sql = QStringLiteral("SELECT * FROM (%1) AS [RudaviSource]").arg(inner);
    if (appendOnly)
        sql += QStringLiteral(" WHERE 0");
    else if (filtered)
        sql += QStringLiteral(" WHERE (%1)").arg(m_filter);
    if (!order.trimmed().isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

void TDaoTable::OpenDaoRecordset() {
    if (!m_database)
        throw EDatabaseError(QStringLiteral("TDaoTable.OpenDaoRecordset: Missing Database Property"));
    if (m_tableName.isEmpty() && m_sql.join(QString()).trimmed().isEmpty() && m_queryDefName.isEmpty())
        throw EDatabaseError(QStringLiteral(
            "TDaoTable.OpenDaoRecordset: Missing TableName or QueryDefName, or SQL is empty!"));
    if (!m_database->Connected()) {
        if (!DatabaseAutoActivate)
            throw EDatabaseError(QStringLiteral("TDaoTable.OpenDaoRecordset: Database is NOT connected"));
        m_database->SetConnected(true);
    }
    if (m_tableType == DaoTableType::Dynamic && m_database->DatabaseType() != QLatin1String("ODBC"))
        throw EDatabaseError(
            QStringLiteral("TDaoTable.OpenDaoRecordset: DynamicTables are for ODBC connections only!"));
    // Snapshots and forward-only recordsets are read-only, and so is a recordset opened dbReadOnly.
    if (m_database->ReadOnly() || IsForwardOnly() || m_tableType == DaoTableType::Snapshot ||
        (m_openOptions & dbReadOnly))
        m_readOnly = true;
    m_recordset.reset();
    m_recordsAffected = 0;
    m_queryDefReturnParams = QVariant();
    m_sortText.clear();
    if (!m_sortedBy.isEmpty()) m_sortText = m_sortedBy.join(QStringLiteral(", ")) + QLatin1Char(' ');
    JetParameters parameters;
    bool identity = false;
    QString updateTable;
    const QString sql = SourceSql(parameters, identity, updateTable);
    // A whole table's row count is cheap to ask for, and lets its rows be stored without regrowing.
    qint64 expectedRows = 0;
    if (!m_tableName.isEmpty() && identity && !(m_openOptions & dbAppendOnly))
        expectedRows = std::max<qint64>(StoredRowCount(m_database->CoreDatabase(), updateTable), 0);
    // BLOBs and memos that are not cached stay in the file until a field or a stream asks for them.
    m_recordset = std::make_unique<DaoRecordset>(*m_database, sql, parameters, identity, updateTable,
                                                 expectedRows, !m_cacheBlobs, !m_cacheMemos);
    if (!m_recordset->Updatable()) m_readOnly = true;
}

void TDaoTable::BuildFields() {
    ClearFields();
    FieldDefs.Clear();
    m_captions.clear();
    m_fieldColumn.clear();
    m_defaults.clear();
    const bool readOnly = ReadOnly();
    const auto& columns = m_recordset->Columns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const DaoRecordsetColumn& column = columns[static_cast<size_t>(c)];
        int size = 0;
        const TFieldType type = FieldTypeOfColumn(column, size);
        const bool required = UseDaoProperties && !readOnly && column.Required && type != ftAutoInc;
        FieldDefs.Add(column.Name, type, size, required);
        TField& field = AddField(column.Name, type, size);
        field.Required = required;
        field.ReadOnly = !readOnly && UseDaoProperties && !column.Updatable;
        SetUpField(field, column);
        m_captions << column.Name;
        if (UseCaptions) field.DisplayLabel = m_captions.last();
        m_fieldColumn.push_back(c);
        m_defaults.push_back(UseDaoProperties && !readOnly && type != ftBlob ? column.DefaultValue
                                                                             : QVariant());
    }
}

void TDaoTable::SetUpField(TField& field, const DaoRecordsetColumn& column) {
    if (field.DataType == ftFloat) field.Precision = 7;
    if (field.DataType == ftDateTime) field.DisplayWidth = 20;
    if (field.DataType == ftMemo && m_cacheMemos) {
        field.DisplayWidth = 30;
        // A grid shows a memo's first line.
        field.OnGetText = [](const TField&, QString& text, bool) {
            const qsizetype cr = text.indexOf(QLatin1Char('\r'));
            if (cr >= 0) text.truncate(cr);
        };
    }
    if (column.DaoType == DaoType::Guid) {
        field.Precision = GuidFieldMarker;
        field.ValidChars = QStringLiteral("-0123456789ABCDEFabcdef{}");
        if (m_showGuid) {
            field.DisplayWidth = std::max(field.DisplayWidth, 38);
            // Shown and typed in the usual braced form; a text of any other length is not a GUID.
            field.OnGetText = [](const TField&, QString& text, bool) {
                if (text.startsWith(QLatin1String("{guid "))) text.remove(0, 6);
                if (text.endsWith(QLatin1String("}}"))) text.chop(1);
            };
            field.OnSetText = [](TField& target, const QString& text) {
                if (text.size() != 38) return;
                const QByteArray bytes = GuidBytesFromText(text);
                if (!bytes.isEmpty()) target.SetValue(bytes);
            };
        }
    }
}

void TDaoTable::InternalOpen() {
    OpenDaoRecordset();
    SetUpEncrypterHook();
    if (Name.isEmpty()) Name = QStringLiteral("DaoTable_%1").arg(std::abs(NewUniqueNumber()));
    BuildFields();
    ApplyRecordFilter();
    m_database->AddActiveTable(Name, this);
}

void TDaoTable::SetActive(bool value) {
    if (value == Active()) return;
    if (value) {
        Fire(BeforeOpen, *this);
        try {
            InternalOpen();
        } catch (...) {
            InternalClose();
            throw;
        }
        SetState(dsBrowse);
        m_current = IsEmpty() ? -1 : 0;
        m_bof = true;
        m_eof = IsEmpty();
        Fire(AfterOpen, *this);
        DataEvent(deActiveChange);
    } else {
        Fire(BeforeClose, *this);
        InternalClose();
        SetState(dsInactive);
        Fire(AfterClose, *this);
        DataEvent(deActiveChange);
    }
}

void TDaoTable::InternalClose() {
    m_hookActive = false;
    m_editValues.clear();
    m_editChanged.clear();
    m_recordset.reset();
    ClearFields();
    m_fieldColumn.clear();
    m_current = -1;
    m_bof = m_eof = true;
    if (m_database) {
        if (m_closedByDatabase)
            m_closedByDatabase = false;
        else
            m_database->RemoveActiveTable(this);
    }
}

void TDaoTable::CloseByDatabase() {
    m_closedByDatabase = true;
    Close();
    m_closedByDatabase = false;
    if (m_database) m_database->RemoveActiveTable(this);
}

void TDaoTable::DatabaseDestroyed() {
    // The database closed its tables before it went; a table still open (its close handler failed)
    // is closed here without touching the database.
    if (Active()) {
        m_closedByDatabase = true;
        InternalClose();
        m_closedByDatabase = false;
        SetState(dsInactive);
    }
    m_database = nullptr;
}

void TDaoTable::Reopen() {
    CheckBrowseMode();
    m_recordset.reset();
    try {
        OpenDaoRecordset();
    } catch (...) {
        SetActive(false);
        throw;
    }
    if (m_recordset->ColumnCount() != static_cast<int>(m_fieldColumn.size())) BuildFields();
    ApplyRecordFilter();
    m_current = IsEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = IsEmpty();
    DataEvent(deDataSetChange);
}

} // namespace rudavi
