// TDaoTable: opening and closing - the SQL of the source (a table, a stored query, a query text, with
// the sort, index order and filter around it), the recordset, the fields, and the table's place on its
// database's list of open tables.
#include "db/TDaoTable.h"

#include "db/DaoKeySql.h"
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

qint64 LargestRowId(const std::shared_ptr<SqliteConnection>& connection, const QString& table) {
    SqliteStatement largest(connection,
                            QStringLiteral("SELECT max(rowid) FROM main.%1").arg(QuoteSqlIdentifier(table)));
    return largest.Step() ? largest.Int64(0) : -1;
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

using daotable::kSourceAlias;
using daotable::LargestRowId;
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

QString TDaoTable::SourceSql(JetParameters& parameters, bool& identity, QString& updateTable,
                             std::optional<SqliteStatement>& prepared) {
    identity = false;
    updateTable.clear();
    prepared.reset();
    QString inner;
    bool storedQuery = false;
    if (!queryDefName_.isEmpty()) {
        const QString text = database_->GetQueryDefSQL(queryDefName_);
        queryDefSqlText_ = text.split(QStringLiteral("\r\n"));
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
    } else if (!sql_.join(QString()).trimmed().isEmpty()) {
        queryDefSqlText_.clear();
        QString text = sql_.join(QStringLiteral("\r\n"));
        parameters = BoundParams(text);
        inner = WithoutFinalSemicolons(text);
    } else {
        queryDefSqlText_.clear();
        QString stored;
        for (const QString& name : database_->TableNames())
            if (name.compare(tableName_, Qt::CaseInsensitive) == 0) stored = name;
        if (stored.isEmpty()) {
            // Not a table: a stored query opened by its name, or a name the database does not hold.
            // The look-up refuses, with the engine's own text, a name that is neither table nor query.
            // A stored query opened so is read-only; its sort, filter and master condition apply.
            database_->QuotedTableName(tableName_);
            inner = QStringLiteral("SELECT * FROM ") + BracketJetName(tableName_);
            storedQuery = true;
        } else {
            identity = true;
            updateTable = stored;
            inner = QStringLiteral("SELECT %1 AS %2, * FROM %3")
                        .arg(BracketJetName(QStringLiteral("rowid")), BracketJetName(kIdentityColumn),
                             BracketJetName(stored));
        }
    }
    if (!identity && !storedQuery) {
        // A query whose every column comes from one stored table can be written back by rowid.
        static const QRegularExpression kNotPlainQuery(
            QStringLiteral("\\b(DISTINCT|DISTINCTROW|TOP|GROUP|UNION|JOIN|INTO|HAVING)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (inner.startsWith(QLatin1String("select"), Qt::CaseInsensitive) && inner.size() > 6 &&
            inner[6].isSpace() && !kNotPlainQuery.match(inner).hasMatch()) {
            try {
                // The query with the rowid in front, prepared once: it is the one opened when every
                // column comes from the table whose rowid it is.
                const QString augmented =
                    QStringLiteral("SELECT %1 AS %2, ")
                        .arg(BracketJetName(QStringLiteral("rowid")), BracketJetName(kIdentityColumn)) +
                    inner.mid(7);
                SqliteStatement check = database_->PrepareSql(augmented);
                const QString table = check.ColumnTableName(0);
                bool single = check.ColumnCount() > 1 && !table.isEmpty();
                for (int c = 1; c < check.ColumnCount() && single; ++c)
                    single = check.ColumnTableName(c).compare(table, Qt::CaseInsensitive) == 0;
                if (single) {
                    inner = augmented;
                    identity = true;
                    updateTable = table;
                    prepared.emplace(std::move(check));
                }
            } catch (const EDatabaseError&) {
                // Not a plain query of one table: it opens read-only (or fails below with the engine's text).
            }
        }
    }
    QString order = sortText_;
    if (tableType_ == DaoTableType::Table && !indexName_.isEmpty() && !tableName_.isEmpty()) {
        QStringList terms;
        for (const DaoIndexInfo& index : database_->TableIndexes(tableName_))
            if (index.Name.compare(indexName_, Qt::CaseInsensitive) == 0)
                for (const QString& field : index.Fields)
                    terms << BracketJetName(field) +
                                 (index.DescFields.contains(field) ? QStringLiteral(" DESC") : QString());
        if (!terms.isEmpty()) order = terms.join(QStringLiteral(", "));
    }
    // A detail holds the rows of its master's current row: the master/detail condition joins the
    // user's filter, with the master's values bound.
    const QString where = CombinedFilterText(
        filtered_, filter_, MasterCondition().BoundText(QStringLiteral("RudaviMasterKey"), parameters));
    const bool filtered = !where.isEmpty();
    // A recordset opened only for adding rows shows none of the stored ones.
    const bool appendOnly = (openOptions_ & dbAppendOnly) != 0;
    if (order.trimmed().isEmpty() && !filtered && !appendOnly) return inner;
    prepared.reset();
    QString sql = QStringLiteral("SELECT * FROM (%1) AS %2").arg(inner, BracketJetName(kSourceAlias));
    if (appendOnly)
        sql += QStringLiteral(" WHERE 0");
    else if (filtered)
        sql += QStringLiteral(" WHERE (%1)").arg(where);
    if (!order.trimmed().isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

void TDaoTable::CheckSourceAndConnect(const char* who) {
    const QString caller = QString::fromLatin1(who);
    if (!database_)
        throw EDatabaseError(QStringLiteral("TDaoTable.%1: Missing Database Property").arg(caller));
    if (tableName_.isEmpty() && sql_.join(QString()).trimmed().isEmpty() && queryDefName_.isEmpty())
        throw EDatabaseError(
            QStringLiteral("TDaoTable.%1: Missing TableName or QueryDefName, or SQL is empty!").arg(caller));
    if (!database_->Connected()) {
        if (!DatabaseAutoActivate)
            throw EDatabaseError(QStringLiteral("TDaoTable.%1: Database is NOT connected").arg(caller));
        database_->SetConnected(true);
    }
}

TDaoTable::SourceStatement TDaoTable::PrepareSourceStatement(bool askLargestRowId) {
    // A detail needs its master open (when allowed to open it), and a query text of a detail takes the
    // master's values into its same-named parameters.
    OpenMasterWhenClosed();
    if (masterSource_ && !sql_.join(QString()).trimmed().isEmpty()) CopyMasterValuesToParams();
    sortText_.clear();
    if (!sortedBy_.isEmpty()) sortText_ = sortedBy_.join(QStringLiteral(", ")) + QLatin1Char(' ');
    JetParameters parameters;
    bool identity = false;
    QString updateTable;
    std::optional<SqliteStatement> prepared;
    const QString sql = SourceSql(parameters, identity, updateTable, prepared);
    // A source of one stored table holds at most as many rows as its largest rowid says (rowids are
    // positive and distinct).
    qint64 largestRowId = 0;
    if (askLargestRowId && identity && !(openOptions_ & dbAppendOnly))
        largestRowId = std::max<qint64>(LargestRowId(database_->CoreDatabase(), updateTable), 0);
    return {prepared ? std::move(*prepared) : database_->PrepareSql(sql), std::move(parameters), identity,
            std::move(updateTable), largestRowId};
}

DaoRowWalk TDaoTable::WalkRows() {
    if (encrypter_ || (filtered_ && onFilterRecord_))
        throw EDatabaseError(QStringLiteral(
            "TDaoTable.WalkRows: a record filter handler or an encrypter needs the table opened"));
    CheckSourceAndConnect("WalkRows");
    // The largest rowid lets a reader take its storage before the first row.
    SourceStatement source = PrepareSourceStatement(true);
    return DaoRowWalk(std::move(source.statement), source.parameters, source.identity ? 1 : 0,
                      source.largestRowId);
}

void TDaoTable::OpenDaoRecordset() {
    CheckSourceAndConnect("OpenDaoRecordset");
    if (tableType_ == DaoTableType::Dynamic && database_->DatabaseType() != QLatin1String("ODBC"))
        throw EDatabaseError(
            QStringLiteral("TDaoTable.OpenDaoRecordset: DynamicTables are for ODBC connections only!"));
    // Snapshots and forward-only recordsets are read-only, and so is a recordset opened dbReadOnly.
    if (database_->ReadOnly() || IsForwardOnly() || tableType_ == DaoTableType::Snapshot ||
        (openOptions_ & dbReadOnly))
        readOnly_ = true;
    recordset_.reset();
    recordsAffected_ = 0;
    queryDefReturnParams_ = QVariant();
    // A whole table's largest rowid lets its rows be stored without regrowing.
    SourceStatement source = PrepareSourceStatement(!tableName_.isEmpty());
    // BLOBs and memos that are not cached stay in the file until a field or a stream asks for them.
    recordset_ = std::make_unique<DaoRecordset>(*database_, std::move(source.statement), source.parameters,
                                                source.identity, source.updateTable, source.largestRowId,
                                                !cacheBlobs_, !cacheMemos_);
    if (!recordset_->Updatable()) readOnly_ = true;
}

void TDaoTable::BuildFields() {
    ClearFields();
    FieldDefs.Clear();
    captions_.clear();
    fieldColumn_.clear();
    defaults_.clear();
    const bool readOnly = ReadOnly();
    const auto& columns = recordset_->Columns();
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
        captions_ << column.Name;
        if (UseCaptions) field.DisplayLabel = captions_.last();
        fieldColumn_.push_back(c);
        defaults_.push_back(UseDaoProperties && !readOnly && type != ftBlob ? column.DefaultValue
                                                                            : QVariant());
    }
}

void TDaoTable::SetUpField(TField& field, const DaoRecordsetColumn& column) {
    if (field.DataType == ftFloat) field.Precision = 7;
    if (field.DataType == ftDateTime) field.DisplayWidth = 20;
    if (field.DataType == ftMemo && cacheMemos_) {
        field.DisplayWidth = 30;
        // A grid shows a memo's first line.
        field.OnGetText = [](const TField&, QString& text, bool) {
            const qsizetype cr = text.indexOf(QLatin1Char('\r'));
            if (cr >= 0) text.truncate(cr);
        };
    }
    if (column.DaoType == DaoType::Guid) {
        field.Precision = kGuidFieldMarker;
        field.ValidChars = QStringLiteral("-0123456789ABCDEFabcdef{}");
        if (showGuid_) {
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
    database_->AddActiveTable(Name, this);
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
        current_ = IsEmpty() ? -1 : 0;
        bof_ = true;
        eof_ = IsEmpty();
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
    hookActive_ = false;
    editValues_.clear();
    editChanged_.clear();
    recordset_.reset();
    ClearFields();
    fieldColumn_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    if (database_) {
        if (closedByDatabase_)
            closedByDatabase_ = false;
        else
            database_->RemoveActiveTable(this);
    }
}

void TDaoTable::CloseByDatabase() {
    closedByDatabase_ = true;
    Close();
    closedByDatabase_ = false;
    if (database_) database_->RemoveActiveTable(this);
}

void TDaoTable::DatabaseDestroyed() {
    // The database closed its tables before it went; a table still open (its close handler failed)
    // is closed here without touching the database.
    if (Active()) {
        closedByDatabase_ = true;
        InternalClose();
        closedByDatabase_ = false;
        SetState(dsInactive);
    }
    database_ = nullptr;
}

void TDaoTable::Reopen() {
    CheckBrowseMode();
    recordset_.reset();
    try {
        OpenDaoRecordset();
    } catch (...) {
        SetActive(false);
        throw;
    }
    if (recordset_->ColumnCount() != static_cast<int>(fieldColumn_.size())) BuildFields();
    ApplyRecordFilter();
    current_ = IsEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = IsEmpty();
    DataEvent(deDataSetChange);
}

} // namespace rudavi
