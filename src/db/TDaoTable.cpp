#include "db/TDaoTable.h"

#include "db/DaoFieldValue.h"
#include "db/DaoTableText.h"
#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTableManager.h"
#include "db/TKBlobStream.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

namespace rudavi {

namespace {

const QString kIdentityColumn = QStringLiteral("RudaviRowId");

// The number of rows stored in a table of the database, counted afresh; -1 when the engine gives none.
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

TBookmark BookmarkOf(qint64 identity) {
    TBookmark bookmark(8, '\0');
    qToLittleEndian<qint64>(identity, bookmark.data());
    return bookmark;
}

qint64 IdentityOf(const TBookmark& bookmark) {
    return bookmark.size() == 8 ? qFromLittleEndian<qint64>(bookmark.constData()) : 0;
}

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

// The value of a GUID field: its 16 bytes, whether the column holds them as a blob or as GUID text; the
// all-zero GUID reads as Null.
QVariant GuidFieldValue(const QVariant& stored) {
    if (stored.isNull()) return {};
    QByteArray bytes = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray()
                                                                 : GuidBytesFromText(stored.toString());
    if (bytes.isEmpty() && stored.typeId() != QMetaType::QByteArray) bytes = stored.toString().toLatin1();
    if (bytes.size() == 16 && bytes.count('\0') == 16) return {};
    return bytes;
}

// The 16 bytes to store for a value assigned to a GUID field: the bytes themselves or a GUID text.
QVariant GuidStorage(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty()) return {};
        if (bytes.size() == 16) return bytes;
    } else {
        const QString text = value.toString();
        if (text.isEmpty()) return {};
        const QByteArray bytes = GuidBytesFromText(text);
        if (!bytes.isEmpty()) return bytes;
    }
    throw EDatabaseError(QStringLiteral("'%1' is not a valid GUID").arg(value.toString()));
}

} // namespace

TDaoTable::TDaoTable() = default;

TDaoTable::~TDaoTable() {
    QObject::disconnect(m_encrypterGone);
    try {
        Close();
    } catch (...) {
        // Destruction ends the table whatever a close handler raised.
        if (Active()) InternalClose();
    }
    // Closing took the table off its database's list; a database that went before the table has told it.
    if (m_database) m_database->RemoveClient(this);
}

void TDaoTable::CheckInactive(const char* text) const {
    if (Active()) throw EDatabaseError(QString::fromLatin1(text));
}

// ---- Property setters ----

void TDaoTable::SetDatabase(TDaoDatabase* database) {
    CheckInactive("TDaoTable.F_Set_Database: Cannot set Database while Table is Active!");
    if (m_database == database) return;
    // The table is told when its database component is destroyed, and forgets it.
    if (m_database) m_database->RemoveClient(this);
    m_database = database;
    if (m_database) m_database->AddClient(this);
}

void TDaoTable::SetTableName(const QString& name) {
    CheckInactive("TDaoTable.F_Set_TableName: Cannot set TableName while Table is active!");
    m_tableName = name;
    if (name.isEmpty()) return;
    m_indexName.clear();
    m_sql.clear();
    m_queryDefName.clear();
    m_queryDefSqlText.clear();
    QueryDefParameters.clear();
    m_sortedBy.clear();
    m_captions.clear();
    FieldDefs.Clear();
    IndexDefs.Clear();
    if (m_paramCheck) Params.Clear();
}

void TDaoTable::SetSQL(const QStringList& lines) {
    m_sql = lines;
    if (!lines.join(QString()).trimmed().isEmpty() && !Active()) {
        QueryDefParameters.clear();
        m_queryDefSqlText.clear();
        m_queryDefName.clear();
        m_indexName.clear();
        m_tableName.clear();
        m_captions.clear();
        FieldDefs.Clear();
        IndexDefs.Clear();
    }
    // Each change of the text rebuilds the parameter list in the order the names appear.
    if (m_paramCheck) Params.Rebuild(ParamNamesOfSql(m_sql.join(QStringLiteral("\r\n"))));
}

void TDaoTable::SetSQLLine(int index, const QString& text) {
    if (index < 0 || index >= m_sql.size())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    QStringList lines = m_sql;
    lines[index] = text;
    SetSQL(lines);
}

void TDaoTable::SetParamCheck(bool value) {
    m_paramCheck = value;
    if (value) Params.Rebuild(ParamNamesOfSql(m_sql.join(QStringLiteral("\r\n"))));
}

void TDaoTable::SetSortedBy(const QStringList& lines) {
    m_sortedBy = lines;
    if (Active()) Reopen();
}

void TDaoTable::SetSortedByLine(int index, const QString& text) {
    QStringList lines = m_sortedBy;
    if (index == lines.size())
        lines << text;
    else if (index >= 0 && index < lines.size())
        lines[index] = text;
    else
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    SetSortedBy(lines);
}

void TDaoTable::SetQueryDefName(const QString& name) {
    CheckInactive("TDaoTable.F_Set_QueryDefName: Cannot set QueryDefName while Table is Active!");
    m_queryDefSqlText.clear();
    if (m_database && m_database->Connected() && !name.isEmpty())
        m_queryDefSqlText = m_database->GetQueryDefSQL(name).split(QStringLiteral("\r\n"));
    m_queryDefName = name;
    if (name.isEmpty()) return;
    m_indexName.clear();
    m_tableName.clear();
    m_sql.clear();
    QueryDefParameters.clear();
    m_captions.clear();
    FieldDefs.Clear();
    IndexDefs.Clear();
    if (m_tableType == DaoTableType::Table || m_tableType == DaoTableType::Dynamic)
        m_tableType = DaoTableType::Dynaset;
}

void TDaoTable::SetQueryDefSQLText(const QStringList& lines) {
    if (Active()) return;
    if (!QueryDefSQLModify || !m_database || !m_database->Connected() || m_queryDefName.isEmpty()) {
        m_queryDefSqlText = lines;
        return;
    }
    QString text = SubstituteParams(lines);
    while (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
    if (m_database->QueryDefNames().contains(m_queryDefName, Qt::CaseInsensitive))
        m_database->ModifyQueryDef(m_queryDefName, text);
    else
        m_database->AddQueryDef(m_queryDefName, text);
    SetQueryDefName(m_queryDefName);
}

void TDaoTable::SetTableType(int type) {
    CheckInactive("TDaoTable.F_Set_TableType: Cannot set TableType while Table is active!");
    m_tableType = type;
    if (type == DaoTableType::Table)
        m_sortedBy.clear();
    else
        IndexDefs.Clear();
    if (type == DaoTableType::ForwardOnly) m_sortedBy.clear();
}

void TDaoTable::SetLockType(int type) {
    CheckInactive("TDaoTable.F_Set_LockType: Cannot set LockType while Table is active!");
    m_lockType = type;
}

void TDaoTable::SetOpenOptions(unsigned options) {
    m_openOptions = options;
    if (Active()) Reopen();
}

void TDaoTable::SetIndexName(const QString& name) {
    if (m_tableType != DaoTableType::Table) {
        if (!name.isEmpty())
            throw EDatabaseError(
                QStringLiteral("TDaoTable.F_Set_IndexName: Indexes can be set only on Standard Tables!"));
        m_indexName = name;
        return;
    }
    if (!name.isEmpty()) m_sortedBy.clear();
    m_indexName = name;
    if (Active()) Reopen();
}

void TDaoTable::ReopenFromFirst() {
    // A field's set-up (its caching, its display handlers, the encrypter) is made when the table opens.
    if (!Active()) return;
    Close();
    Open();
    First();
}

void TDaoTable::SetCacheBlobs(bool value) {
    m_cacheBlobs = value;
    ReopenFromFirst();
}

void TDaoTable::SetCacheMemos(bool value) {
    m_cacheMemos = value;
    ReopenFromFirst();
}

void TDaoTable::SetCacheLookups(bool value) {
    m_cacheLookups = value;
    ReopenFromFirst();
}

void TDaoTable::SetShowGUID(bool value) {
    m_showGuid = value;
    ReopenFromFirst();
}

void TDaoTable::SetEncrypter(QObject* encrypter) {
    QObject::disconnect(m_encrypterGone);
    m_encrypter = encrypter;
    if (encrypter) {
        // The encrypter going away closes the table: its stored values can no longer be read.
        m_encrypterGone = QObject::connect(encrypter, &QObject::destroyed, [this] {
            QObject::disconnect(m_encrypterGone);
            m_hookActive = false;
            m_encrypter = nullptr;
            try {
                Close();
            } catch (...) {
                if (Active()) InternalClose();
            }
        });
    }
    ReopenFromFirst();
}

void TDaoTable::SetUpEncrypterHook() {
    m_hookActive = false;
    if (!m_encrypter) return;
    const QMetaObject* meta = m_encrypter->metaObject();
    m_hookActive =
        meta->indexOfProperty("EncodedString") >= 0 && meta->indexOfProperty("DecodedString") >= 0;
}

bool TDaoTable::HookApplies(const TField& field) const {
    return field.DataType == ftString || field.IsBlob();
}

QString TDaoTable::Decoded(const QString& text) const {
    if (!m_encrypter) return text;
    m_encrypter->setProperty("EncodedString", text);
    return m_encrypter->property("DecodedString").toString();
}

QString TDaoTable::Encoded(const QString& text) const {
    if (!m_encrypter) return text;
    m_encrypter->setProperty("DecodedString", text);
    return m_encrypter->property("EncodedString").toString();
}

bool TDaoTable::ReadOnly() const {
    return m_readOnly || (m_database && m_database->Connected() && m_database->ReadOnly());
}

void TDaoTable::SetFiltered(bool value) {
    if (m_filtered == value) return;
    m_filtered = value;
    if (Active()) Reopen();
}

void TDaoTable::SetOnFilterRecord(TFilterRecordEvent handler) {
    m_onFilterRecord = std::move(handler);
    if (Active() && m_filtered) Reopen();
}

void TDaoTable::ApplyRecordFilter() {
    if (!m_filtered || !m_onFilterRecord || !m_recordset || FieldCount() == 0) return;
    // Each row is shown to the handler as the current record, in the filter state.
    const TDataSetState saved = State();
    SetState(dsFilter);
    try {
        std::vector<int> rejected;
        for (int row = 0; row < m_recordset->RowCount(); ++row) {
            m_current = row;
            bool accept = true;
            m_onFilterRecord(*this, accept);
            if (!accept) rejected.push_back(row);
        }
        for (auto it = rejected.rbegin(); it != rejected.rend(); ++it) m_recordset->DiscardRow(*it);
    } catch (...) {
        SetState(saved);
        throw;
    }
    SetState(saved);
}

void TDaoTable::SetFilter(const QString& filter) {
    m_filter = filter;
    if (Active() && m_filtered) Reopen();
}

QVariant TDaoTable::FieldDefault(int fieldIndex) const {
    if (fieldIndex < 0 || fieldIndex >= static_cast<int>(m_defaults.size())) return {};
    return m_defaults[static_cast<size_t>(fieldIndex)];
}

bool TDaoTable::FieldUpdatable(int fieldIndex) const {
    return fieldIndex >= 0 && fieldIndex < FieldCount() && !Fields(fieldIndex).ReadOnly;
}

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

// ---- Navigation ----

void TDaoTable::DoScroll(int row, bool bof, bool eof) {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeScroll, *this);
    m_current = row;
    m_bof = bof;
    m_eof = eof;
    Fire(AfterScroll, *this);
    DataEvent(deDataSetScroll);
}

void TDaoTable::First() {
    CheckActive();
    DoScroll(IsEmpty() ? -1 : 0, true, IsEmpty());
}

void TDaoTable::CheckStoredCount() {
    // A table-type recordset's count is checked against a fresh count of the stored table. On Jet a
    // difference meant a damaged file; here it means the table changed under the open table (another
    // program or component wrote it), so the rows shown no longer match the file. Reported only when
    // asked for, with the text Jet's check gave.
    if (!WarnOnBadDatabase || m_tableType != DaoTableType::Table || m_tableName.isEmpty() || !m_recordset ||
        !m_recordset->Updatable() || (m_filtered && (m_onFilterRecord || !m_filter.trimmed().isEmpty())))
        return;
    const qint64 stored = StoredRowCount(m_database->CoreDatabase(), m_recordset->UpdateTable());
    if (stored >= 0 && stored != m_recordset->RowCount())
        throw EDatabaseError(
            QStringLiteral("Database %1 needs to be repaired and compacted!").arg(m_database->Database()),
            65499);
}

void TDaoTable::Last() {
    CheckActive();
    CheckStoredCount();
    DoScroll(IsEmpty() ? -1 : m_recordset->RowCount() - 1, IsEmpty(), true);
}

void TDaoTable::Next() {
    CheckActive();
    if (!IsEmpty() && m_current + 1 < m_recordset->RowCount())
        DoScroll(m_current + 1, false, false);
    else
        DoScroll(m_current, false, true);
}

void TDaoTable::Prior() {
    CheckActive();
    // A forward-only recordset cannot go back.
    if (!IsForwardOnly() && !IsEmpty() && m_current > 0)
        DoScroll(m_current - 1, false, false);
    else
        DoScroll(m_current, true, false);
}

void TDaoTable::Refresh() {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeRefresh, *this);
    const qint64 identity = m_current >= 0 && m_recordset ? m_recordset->Identity(m_current) : 0;
    Reopen();
    const int row = identity != 0 ? m_recordset->FindIdentity(identity) : -1;
    if (row >= 0) {
        m_current = row;
        m_bof = m_eof = false;
        DataEvent(deDataSetScroll);
    }
    Fire(AfterRefresh, *this);
}

int TDaoTable::MoveBy(int distance) {
    int moved = 0;
    while (distance > 0 && !m_eof) {
        Next();
        if (!m_eof) ++moved;
        --distance;
    }
    while (distance < 0 && !m_bof) {
        Prior();
        if (!m_bof) --moved;
        ++distance;
    }
    return moved;
}

int TDaoTable::RecordCount() const {
    CheckActive();
    if (IsForwardOnly()) return -1;
    return m_recordset ? m_recordset->RowCount() : 0;
}

int TDaoTable::RecNo() const {
    CheckActive();
    if (State() == dsInsert) return 0;
    return m_current + 1;
}

void TDaoTable::SetRecNo(int value) {
    CheckActive();
    if (IsEmpty() || value < 1 || value > m_recordset->RowCount()) return;
    DoScroll(value - 1, false, false);
}

// ---- Bookmarks ----

TBookmark TDaoTable::GetBookmark() const {
    if (!Active() || !Bookmarkable() || m_current < 0 || State() == dsInsert) return {};
    return BookmarkOf(m_recordset->Identity(m_current));
}

QString TDaoTable::GetBookmarkStr() const {
    if (!Bookmarkable()) return {};
    const TBookmark bookmark = GetBookmark();
    if (bookmark.isEmpty()) return QString(8, QChar(0));
    return QString::fromLatin1(bookmark);
}

void TDaoTable::SetBookmarkStr(const QString& value) {
    if (IsEmpty() || !Bookmarkable() || value.isEmpty()) return;
    GotoBookmark(value.toLatin1());
}

void TDaoTable::GotoBookmark(const TBookmark& bookmark) {
    if (!Active())
        throw EDatabaseError(
            QStringLiteral("TDaoTable.InternalGotoBookmark: Cannot goto Bookmark - Table is not Active"),
            65496);
    if (bookmark.isEmpty()) throw EDatabaseError(QStringLiteral("Invalid Bookmark!"), 65497);
    if (IsEmpty()) return;
    const qint64 identity = IdentityOf(bookmark);
    if (!Bookmarkable() || identity == 0)
        throw EDatabaseError(QStringLiteral("Bookmarks are not supported!"), 65498);
    const int row = m_recordset->FindIdentity(identity);
    if (row < 0) throw EDatabaseError(QStringLiteral("Invalid Bookmark!"), 65497);
    DoScroll(row, false, false);
}

bool TDaoTable::BookmarkValid(const TBookmark& bookmark) const {
    if (!Active() || IsEmpty() || !Bookmarkable() || bookmark.isEmpty()) return false;
    const qint64 identity = IdentityOf(bookmark);
    return identity != 0 && m_recordset->FindIdentity(identity) >= 0;
}

int TDaoTable::CompareBookmarks(const TBookmark& b1, const TBookmark& b2) {
    if (b1.isEmpty() && b2.isEmpty()) return 0;
    if (b2.isEmpty()) return -1;
    if (b1.isEmpty()) return 1;
    const qint64 v1 = IdentityOf(b1);
    const qint64 v2 = IdentityOf(b2);
    return v1 < v2 ? -1 : (v1 > v2 ? 1 : 0);
}

// ---- Field values ----

QVariant TDaoTable::RowStoredValue(int row, int fieldIndex) const {
    QVariant value = m_recordset->Value(row, m_fieldColumn[static_cast<size_t>(fieldIndex)]);
    if (!m_hookActive || value.isNull() || !HookApplies(Fields(fieldIndex))) return value;
    if (value.typeId() == QMetaType::QByteArray)
        return Decoded(QString::fromLatin1(value.toByteArray())).toLatin1();
    return Decoded(value.toString());
}

QVariant TDaoTable::StoredFieldValue(const TField& field) const {
    const int index = field.FieldNo - 1;
    if (State() == dsEdit || State() == dsInsert) {
        if (index < 0 || index >= static_cast<int>(m_editValues.size())) return {};
        return m_editValues[static_cast<size_t>(index)];
    }
    if (!m_recordset || m_current < 0 || index < 0 || index >= static_cast<int>(m_fieldColumn.size()))
        return {};
    return RowStoredValue(m_current, index);
}

QVariant TDaoTable::GetFieldValue(const TField& field) const {
    const QVariant stored = StoredFieldValue(field);
    if (field.IsGuid()) {
        try {
            return GuidFieldValue(GuidStorage(stored));
        } catch (const EDatabaseError&) {
            return stored;
        }
    }
    if (State() == dsEdit || State() == dsInsert) {
        // An assigned value is kept as given until it is posted; read it as the field's type.
        try {
            return StorageToFieldValue(field.DataType, FieldValueToStorage(field.DataType, 0, stored));
        } catch (const EDatabaseError&) {
            return stored;
        }
    }
    return StorageToFieldValue(field.DataType, stored);
}

QVariant TDaoTable::RowFieldValue(int row, int fieldIndex) const {
    if (!m_recordset || row < 0 || row >= m_recordset->RowCount() || fieldIndex < 0 ||
        fieldIndex >= FieldCount())
        return {};
    const TField& field = Fields(fieldIndex);
    if (row == m_current && (State() == dsEdit || State() == dsInsert)) return GetFieldValue(field);
    const QVariant stored = RowStoredValue(row, fieldIndex);
    if (field.IsGuid()) return GuidFieldValue(stored);
    return StorageToFieldValue(field.DataType, stored);
}

void TDaoTable::SetStoredFieldValue(TField& field, const QVariant& value) {
    if (State() != dsEdit && State() != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.ReadOnly)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName));
    const size_t index = static_cast<size_t>(field.FieldNo - 1);
    if (index >= m_editValues.size()) return;
    m_editValues[index] = value;
    m_editChanged[index] = true;
    DataEvent(deFieldChange, &field);
}

void TDaoTable::SetFieldValue(TField& field, const QVariant& value) {
    SetStoredFieldValue(field, value);
}

QVariant TDaoTable::GetOldFieldValue(const TField& field) const {
    if (State() == dsInsert) return {};
    if (State() != dsEdit || !m_recordset || m_current < 0) return GetFieldValue(field);
    // The row as read when the edit began; the edit's values live apart until they are posted.
    const int index = field.FieldNo - 1;
    if (index < 0 || index >= static_cast<int>(m_fieldColumn.size())) return {};
    const QVariant stored = RowStoredValue(m_current, index);
    return field.IsGuid() ? GuidFieldValue(stored) : StorageToFieldValue(field.DataType, stored);
}

bool TDaoTable::FieldModified(const TField& field) const {
    const size_t index = static_cast<size_t>(field.FieldNo - 1);
    return (State() == dsEdit || State() == dsInsert) && index < m_editChanged.size() && m_editChanged[index];
}

// ---- Editing ----

void TDaoTable::CheckCanModify() const {
    CheckActive();
    if (ReadOnly()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDaoTable::CheckBrowseMode() {
    CheckActive();
    if (State() != dsEdit && State() != dsInsert) return;
    bool modified = false;
    for (bool changed : m_editChanged) modified = modified || changed;
    if (modified)
        Post();
    else
        Cancel();
}

void TDaoTable::InitEditBuffer(bool fromRow) {
    const size_t count = static_cast<size_t>(FieldCount());
    m_editValues.assign(count, QVariant());
    m_editChanged.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (fromRow) {
            m_editValues[i] = RowStoredValue(m_current, static_cast<int>(i));
            continue;
        }
        m_editValues[i] = m_defaults[i];
        const TField& field = Fields(static_cast<int>(i));
        if (!field.DefaultExpression.isEmpty()) {
            // A default written as Jet writes it: #1/31/2000#, "text" or a number.
            QString expression = field.DefaultExpression.trimmed();
            if (expression.size() >= 2 && expression.startsWith(QLatin1Char('#')) &&
                expression.endsWith(QLatin1Char('#')))
                expression = expression.mid(1, expression.size() - 2);
            const QString stamp = DaoDateToStampText(expression);
            if (!stamp.isEmpty())
                m_editValues[i] = StampTextToVariant(stamp);
            else if (expression.size() >= 2 && expression.startsWith(QLatin1Char('"')) &&
                     expression.endsWith(QLatin1Char('"')))
                m_editValues[i] = expression.mid(1, expression.size() - 2);
            else
                m_editValues[i] = expression;
            m_editChanged[i] = true;
        }
    }
}

void TDaoTable::Append() {
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert, *this);
    InitEditBuffer(false);
    SetState(dsInsert);
    m_bof = m_eof = false;
    Fire(OnNewRecord, *this);
    Fire(AfterInsert, *this);
    DataEvent(deDataSetChange);
}

template <typename Body> bool TDaoTable::RunWithErrorEvent(const TDataSetErrorEvent& handler, Body body) {
    while (true) {
        try {
            body();
            return true;
        } catch (const EDatabaseError& error) {
            if (!handler) throw;
            TDataAction action = daFail;
            handler(*this, error, action);
            if (action == daFail) throw;
            if (action == daAbort) return false;
        }
    }
}

void TDaoTable::Edit() {
    CheckActive();
    if (State() == dsEdit || State() == dsInsert) return;
    if (IsEmpty()) {
        Append();
        return;
    }
    CheckCanModify();
    Fire(BeforeEdit, *this);
    // The edit starts from the values stored now, not from those read when the table opened.
    const bool done = RunWithErrorEvent(OnEditError, [this] {
        if (m_current < 0) throw EDatabaseError(QStringLiteral("No current record."));
        if (!m_recordset->RefreshRow(m_current)) throw EDatabaseError(QStringLiteral("Record is deleted."));
    });
    if (!done) return;
    InitEditBuffer(true);
    SetState(dsEdit);
    Fire(AfterEdit, *this);
    DataEvent(deRecordChange);
}

void TDaoTable::CheckRequiredFields() const {
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& field = Fields(i);
        if (!field.Required || field.ReadOnly) continue;
        const QVariant value = m_editValues[static_cast<size_t>(i)];
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(field.DisplayLabel));
    }
}

QVariant TDaoTable::StorageForPost(const TField& field, const QVariant& value) const {
    if (field.IsGuid()) return GuidStorage(value);
    if (m_hookActive && HookApplies(field)) {
        // The encrypter sees the text as the program gave it; the database gets (and measures) its
        // encoded form.
        const QVariant plain = FieldValueToStorage(field.DataType, 0, value);
        if (plain.isNull()) return plain;
        if (plain.typeId() == QMetaType::QByteArray)
            return FieldValueToStorage(field.DataType, field.Size,
                                       Encoded(QString::fromLatin1(plain.toByteArray())).toLatin1());
        return FieldValueToStorage(field.DataType, field.Size, Encoded(plain.toString()));
    }
    // A value that does not convert, or a text longer than its field, fails the post as Jet does.
    return FieldValueToStorage(field.DataType, field.Size, value);
}

void TDaoTable::InternalPost() {
    std::vector<QVariant> values(static_cast<size_t>(m_recordset->ColumnCount()));
    std::vector<bool> changed(values.size(), false);
    for (int i = 0; i < FieldCount(); ++i) {
        const size_t index = static_cast<size_t>(i);
        if (!m_editChanged[index] || Fields(i).ReadOnly) continue;
        const TField& field = Fields(i);
        const size_t column = static_cast<size_t>(m_fieldColumn[index]);
        values[column] = StorageForPost(field, m_editValues[index]);
        changed[column] = true;
    }
    if (State() == dsInsert) {
        m_current = m_recordset->InsertRow(values, changed);
    } else {
        m_recordset->UpdateRow(m_current, values, changed);
    }
}

void TDaoTable::Post() {
    CheckActive();
    if (State() != dsEdit && State() != dsInsert) return;
    Fire(BeforePost, *this);
    CheckRequiredFields();
    const bool done = RunWithErrorEvent(OnPostError, [this] { InternalPost(); });
    if (!done) return;
    m_editValues.clear();
    m_editChanged.clear();
    SetState(dsBrowse);
    m_bof = m_eof = false;
    Fire(AfterPost, *this);
    DataEvent(deDataSetChange);
    if (!m_sortedBy.isEmpty() && RefreshSorted) {
        // The posted row takes its sorted place.
        Reopen();
        First();
    }
}

void TDaoTable::Cancel() {
    CheckActive();
    if (State() != dsEdit && State() != dsInsert) return;
    Fire(BeforeCancel, *this);
    m_editValues.clear();
    m_editChanged.clear();
    const bool inserting = State() == dsInsert;
    SetState(dsBrowse);
    if (inserting) {
        m_bof = IsEmpty();
        m_eof = IsEmpty();
    }
    Fire(AfterCancel, *this);
    DataEvent(deDataSetChange);
}

void TDaoTable::Delete() {
    CheckActive();
    if (State() == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty() || m_current < 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    if (State() == dsEdit) Cancel();
    Fire(BeforeDelete, *this);
    const bool done = RunWithErrorEvent(OnDeleteError, [this] { m_recordset->DeleteRow(m_current); });
    if (!done) return;
    const int count = m_recordset->RowCount();
    if (m_current >= count) m_current = count - 1;
    m_bof = count == 0;
    m_eof = count == 0;
    Fire(AfterDelete, *this);
    DataEvent(deDataSetChange);
    Fire(AfterScroll, *this);
}

// ---- Locate ----

bool TDaoTable::Locate(const QString& keyFields, const QVariant& keyValues, unsigned options) {
    CheckActive();
    CheckBrowseMode();
    const QStringList names = TIndexDef{QString(), keyFields, 0, QString()}.FieldList();
    if (names.isEmpty()) return false;
    QVariantList values;
    if (names.size() == 1)
        values << keyValues;
    else
        values = keyValues.toList();
    if (values.size() != names.size())
        throw EDatabaseError(QStringLiteral("Number of key fields and key values differ"));
    std::vector<const TField*> fields;
    // A key that is neither text nor empty is compared in the field's own form; it is brought to that
    // form once here, not again for every row (nothing when the field cannot hold it).
    std::vector<std::optional<QVariant>> converted;
    for (const QString& name : names) {
        const TField& field = FieldByName(name);
        fields.push_back(&field);
        const QVariant& wanted = values[static_cast<qsizetype>(fields.size() - 1)];
        std::optional<QVariant> value;
        try {
            value = StorageToFieldValue(field.DataType, FieldValueToStorage(field.DataType, 0, wanted));
        } catch (const EDatabaseError&) {
        }
        converted.push_back(std::move(value));
    }
    for (int row = 0; row < (m_recordset ? m_recordset->RowCount() : 0); ++row) {
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k) {
            const TField& field = *fields[k];
            const QVariant value = RowFieldValue(row, field.FieldNo - 1);
            const QVariant& wanted = values[static_cast<qsizetype>(k)];
            if (wanted.isNull() || (wanted.typeId() == QMetaType::QString && wanted.toString().isEmpty())) {
                match = value.isNull();
            } else if (value.isNull()) {
                match = false;
            } else if (value.typeId() == QMetaType::QString) {
                const QString text = value.toString();
                const QString key = wanted.toString();
                match = (options & loPartialKey) ? text.startsWith(key, Qt::CaseInsensitive)
                                                 : text.compare(key, Qt::CaseInsensitive) == 0;
            } else {
                match = converted[k] && *converted[k] == value;
            }
        }
        if (match) {
            DoScroll(row, false, false);
            return true;
        }
    }
    return false;
}

// ---- Queries ----

int TDaoTable::ExecSQL(const QStringList& sql) {
    m_recordsAffected = 0;
    if (!m_database || !m_database->Connected())
        throw EDatabaseError(QStringLiteral(
            "TDaoTable.ExecSQL: Cannot execute SQL query while Database is not Assigned or Connected!"));
    QString text = sql.join(QStringLiteral("\r\n"));
    const JetParameters parameters = m_paramCheck ? BoundParams(text) : JetParameters{};
    m_recordsAffected = m_database->Execute(WithoutFinalSemicolons(text), parameters);
    return m_recordsAffected;
}

QString TDaoTable::SubstituteParams(const QStringList& sql) const {
    QString text;
    for (const QString& line : sql) text += line + QStringLiteral("\r\n");
    if (!m_paramCheck) return text;
    for (const TParam& param : Params.Items()) {
        QString value;
        if (param.IsNull()) {
            value = QStringLiteral(" IS NULL");
        } else {
            const QVariant v = param.Value();
            switch (param.DataType) {
            case ftString:
            case ftBlob:
            case ftMemo:
                value = QLatin1Char('"') + QuoteText(v.toString()) + QLatin1Char('"');
                break;
            case ftFloat:
            case ftCurrency:
            case ftBCD:
                value = NormalizeNumberText(QLocale().toString(v.toDouble(), 'g', 15));
                break;
            case ftDate:
                value =
                    QLatin1Char('#') + v.toDate().toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#');
                break;
            case ftTime:
                value = QLatin1Char('#') + v.toTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('#');
                break;
            case ftDateTime:
                value = QLatin1Char('#') + v.toDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) +
                        QLatin1Char('#');
                break;
            case ftBytes: {
                // Jet reads a GUID literal as {guid {...}}.
                const QByteArray bytes = v.typeId() == QMetaType::QByteArray
                                             ? v.toByteArray()
                                             : GuidBytesFromText(v.toString());
                value = QStringLiteral("{guid ") + GuidText(bytes) + QLatin1Char('}');
                break;
            }
            default:
                value = v.toString();
                break;
            }
        }
        text = ReplaceParam(text, QLatin1Char(':') + param.Name, value);
    }
    return text;
}

// ---- Export and table creation ----

bool TDaoTable::IsExportField(int fieldIndex) const {
    return fieldIndex >= 0 && fieldIndex < FieldCount() && Fields(fieldIndex).Visible;
}

void TDaoTable::ExportToDatabase(const QString& databaseName, const QString& tableName, bool dropFirst,
                                 bool includeBlobs) {
    if (!Active()) throw EDatabaseError(QStringLiteral("Table must be open in order to export data!"));
    if (dropFirst) ExecSQL({QStringLiteral("DROP TABLE [%1].[%2];").arg(databaseName, tableName)});
    QString fields;
    if (ExportMethod == AllFields) {
        fields = QStringLiteral("*");
    } else {
        QStringList names;
        for (int i = 0; i < FieldCount(); ++i) {
            if (!IsExportField(i) || (Fields(i).DataType == ftBlob && !includeBlobs)) continue;
            const QString& name = Fields(i).FieldName;
            names << QLatin1Char(' ') + (UseBrackets ? QLatin1Char('[') + name + QLatin1Char(']') : name);
        }
        fields = names.join(QLatin1Char(','));
    }
    // The rows come from this table's own source; a query text is a sub-query with its parameters bound,
    // rather than a stored query with the values pasted into it.
    QString source;
    JetParameters parameters;
    if (!m_tableName.isEmpty()) {
        source = QLatin1Char('[') + m_tableName + QLatin1Char(']');
    } else if (!m_queryDefName.isEmpty()) {
        source = QLatin1Char('[') + m_queryDefName + QLatin1Char(']');
    } else {
        QString text = m_sql.join(QStringLiteral("\r\n"));
        parameters = BoundParams(text);
        source = QStringLiteral("(%1) AS [RudaviSource]").arg(WithoutFinalSemicolons(text));
    }
    QString statement =
        QStringLiteral("Select %1 INTO [%2].[%3] FROM %4").arg(fields, databaseName, tableName, source);
    if (m_filtered && !m_filter.trimmed().isEmpty()) statement += QStringLiteral("\r\n WHERE ") + m_filter;
    m_recordsAffected = m_database->Execute(statement, parameters);
}

void TDaoTable::CreateTable() {
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot create new Table while Table is Active!"), 65478);
    if (m_tableName.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot create new Table - TableName is missing!"), 65479);
    TDaoTableManager manager(m_database);
    manager.TableName = m_tableName;
    manager.FieldDefs().Assign(FieldDefs);
    manager.IndexDefs().Assign(IndexDefs);
    manager.BuildTable();
}

// ---- Engine information ----

QString TDaoTable::QueryDefType() {
    m_queryDefTypeCode = 0;
    if (!m_database || !m_database->Connected() || m_queryDefName.isEmpty()) return {};
    QString sql;
    try {
        if (!m_database->QueryDefNames().contains(m_queryDefName, Qt::CaseInsensitive)) return {};
        sql = m_database->GetQueryDefSQL(m_queryDefName).trimmed();
    } catch (const EDatabaseError&) {
        return {};
    }
    // The engine classes a stored query by its statement.
    static const QRegularExpression into(QStringLiteral("^select\\b.*\\binto\\b"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression unionWord(QStringLiteral("\\bunion\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString first = sql.section(QRegularExpression(QStringLiteral("[\\s(]+")), 0, 0,
                                      QString::SectionSkipEmpty)
                              .toLower();
    struct Kind {
        int code;
        const char* name;
    };
    Kind kind{0, "dbQSelect"};
    if (first == QLatin1String("select")) {
        if (into.match(sql).hasMatch())
            kind = {80, "dbQMakeTable"};
        else if (unionWord.match(sql).hasMatch())
            kind = {128, "dbQSetOperation"};
    } else if (first == QLatin1String("transform")) {
        kind = {16, "dbQCrosstab"};
    } else if (first == QLatin1String("delete")) {
        kind = {32, "dbQDelete"};
    } else if (first == QLatin1String("update")) {
        kind = {48, "dbQUpdate"};
    } else if (first == QLatin1String("insert")) {
        kind = {64, "dbQAppend"};
    } else if (first == QLatin1String("create") || first == QLatin1String("drop") ||
               first == QLatin1String("alter")) {
        kind = {96, "dbQDDL"};
    } else if (first == QLatin1String("procedure")) {
        kind = {224, "dbQProcedure"};
    }
    m_queryDefTypeCode = kind.code;
    return QString::fromLatin1(kind.name);
}

QString TDaoTable::ObjectDate(bool created) const {
    if (!Active() || !m_database || !m_database->Connected()) return {};
    QString name;
    if (m_tableType == DaoTableType::Table && !m_tableName.isEmpty())
        name = m_tableName;
    else if (!m_queryDefName.isEmpty())
        name = m_queryDefName;
    if (name.isEmpty()) return {};
    try {
        return created ? m_database->ObjectDateCreated(name) : m_database->ObjectLastUpdated(name);
    } catch (const EDatabaseError&) {
        return {};
    }
}

QString TDaoTable::TableDateCreated() const {
    return ObjectDate(true);
}

QString TDaoTable::TableLastUpdated() const {
    return ObjectDate(false);
}

void TDaoTable::GetLastDaoError(TDaoErrRec& record) const {
    record = TDaoErrRec{};
    if (m_database && m_database->Connected()) m_database->GetLastDaoError(record);
}

bool TDaoTable::DaoFieldExists(const QString& name) const {
    if (!m_recordset) return false;
    for (const DaoRecordsetColumn& column : m_recordset->Columns())
        if (column.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString TDaoTable::StripSingleQuotes(const QString& text) {
    return rudavi::StripSingleQuotes(text);
}

bool TDaoTable::ParamDataStored(const TDaoTable* ancestor) const {
    if (!ancestor) return Params.Count() > 0;
    return !Params.SameAs(ancestor->Params);
}

bool TDaoTable::LockEdits() const {
    return Active() && m_database && m_database->DatabaseType() != QLatin1String("ODBC") && !ReadOnly() &&
           (m_tableType == DaoTableType::Table || m_tableType == DaoTableType::Dynaset) && m_lockType == 2;
}

// ---- Index services ----

void TDaoTable::GetIndexNames(QStringList& list) {
    list.clear();
    if (!m_database || !m_database->Connected() || m_tableName.isEmpty()) return;
    try {
        m_database->RefreshDefinitionLists();
        for (const DaoIndexInfo& index : m_database->TableIndexes(m_tableName)) list << index.Name;
    } catch (const EDatabaseError&) {
        // The list ends where the engine failed.
    }
}

void TDaoTable::GetFieldNames(QStringList& list) {
    list.clear();
    try {
        const bool opened = !Active();
        if (opened) Open();
        for (int i = 0; i < FieldCount(); ++i) list << Fields(i).FieldName;
        if (opened) Close();
    } catch (const EDatabaseError&) {
    }
}

int TDaoTable::IndexFieldCount() {
    if (m_tableType != DaoTableType::Table || !m_database || !m_database->Connected() ||
        m_tableName.isEmpty() || m_indexName.isEmpty())
        return 0;
    try {
        for (const DaoIndexInfo& index : m_database->TableIndexes(m_tableName))
            if (index.Name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                return static_cast<int>(index.Fields.size());
    } catch (const EDatabaseError&) {
    }
    return 0;
}

void TDaoTable::UpdateIndexDefs() {
    if (m_tableName.isEmpty() || m_tableType != DaoTableType::Table || !m_database ||
        !m_database->Connected())
        return;
    IndexDefs.Clear();
    for (const DaoIndexInfo& index : m_database->TableIndexes(m_tableName)) {
        unsigned options = 0;
        if (index.Primary) options |= ixPrimary;
        if (index.Unique) options |= ixUnique;
        if (!index.DescFields.isEmpty()) options |= ixDescending;
        IndexDefs.Add(index.Name, index.Fields.join(QLatin1Char(';')), options,
                      index.DescFields.join(QLatin1Char(';')));
    }
}

void TDaoTable::SyncIndexDefs() {
    QStringList names;
    GetIndexNames(names);
    const std::vector<TIndexDef> wanted = IndexDefs.Items();
    for (const TIndexDef& index : wanted)
        if (!names.contains(index.Name, Qt::CaseInsensitive)) IndexDefs.AddIndex(index);
    for (const QString& name : names) {
        const bool kept = std::any_of(wanted.begin(), wanted.end(), [&name](const TIndexDef& index) {
            return index.Name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!kept) IndexDefs.DeleteIndex(name);
    }
    UpdateIndexDefs();
}

void TDaoTable::FindIndexForFields(const QString& fields, QString& indexName) const {
    if (IndexDefs.Count() == 0 || m_tableType != DaoTableType::Table || fields.trimmed().isEmpty()) return;
    QString wanted = fields.trimmed();
    const bool exact = wanted.startsWith(QLatin1Char('!'));
    if (exact) wanted.remove(0, 1);
    const QStringList requested = TIndexDef{QString(), wanted, 0, QString()}.FieldList();
    if (requested.isEmpty()) return;
    auto covers = [&requested](const QStringList& indexFields) {
        for (const QString& field : requested)
            if (!indexFields.contains(field, Qt::CaseInsensitive)) return false;
        return true;
    };
    for (const TIndexDef& index : IndexDefs.Items()) {
        const QStringList indexFields = index.FieldList();
        if (exact) {
            if (indexFields.size() == requested.size() && covers(indexFields)) {
                indexName = index.Name;
                return;
            }
        } else if (indexFields.size() >= requested.size() && covers(indexFields) &&
                   requested.contains(indexFields.first(), Qt::CaseInsensitive)) {
            indexName = index.Name;
            return;
        }
    }
}

int TDaoTable::NewUniqueNumber() {
    const qint64 tick = QDateTime::currentMSecsSinceEpoch() & 0x3fffffff;
    return static_cast<int>(QRandomGenerator::global()->bounded(10000) + tick);
}

// ---- BLOB streams ----

std::unique_ptr<TKBlobStream> TDaoTable::CreateBlobStream(TField& field, int mode) {
    return std::make_unique<TKBlobStream>(field, *this, mode);
}

} // namespace rudavi
