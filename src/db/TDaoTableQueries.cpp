// TDaoTable: action queries, the statement text with its parameters, export to another database file,
// table creation, and what the engine tells of the source (errors, query type, dates, locking).
#include "db/TDaoTable.h"

#include "db/DaoTableText.h"
#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTableManager.h"
#include "db/TDaoTablePrivate.h"

#include <QLocale>
#include <QRegularExpression>

namespace rudavi {

using daotable::WithoutFinalSemicolons;

// ---- Queries ----

int TDaoTable::ExecSQL(const QStringList& sql) {
    // The count is cleared before the checks, so a call that raises leaves 0 rather than the
    // previous count.
    recordsAffected_ = 0;
    if (!database_ || !database_->Connected())
        throw EDatabaseError(QStringLiteral(
            "TDaoTable.ExecSQL: Cannot execute SQL query while Database is not Assigned or Connected!"));
    QString text = sql.join(QStringLiteral("\r\n"));
    // With paramCheck_ on, BoundParams rewrites the text in place: a Null parameter becomes " IS
    // NULL" in the text and stays out of the bound list. With it off, ":name" is sent as written.
    const JetParameters parameters = paramCheck_ ? BoundParams(text) : JetParameters{};
    recordsAffected_ = database_->Execute(WithoutFinalSemicolons(text), parameters);
    return recordsAffected_;
}

QString TDaoTable::SubstituteParams(const QStringList& sql) const {
    QString text;
    // Unlike ExecSQL, every line, the last one too, gets CR-LF: {"SELECT *", "FROM T"} gives
    // "SELECT *\r\nFROM T\r\n".
    for (const QString& line : sql) text += line + QStringLiteral("\r\n");
    if (!paramCheck_) return text;
    // Each parameter is pasted into the text as a Jet literal rather than bound, in the order of
    // Params.
    for (const TParam& param : Params.Items()) {
        QString value;
        if (param.IsNull()) {
            // A Null value is written the same way as in BoundParams.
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
                // The number is written in the default locale's form with up to 15 significant
                // digits, then passed through NormalizeNumberText.
                value = NormalizeNumberText(QLocale().toString(v.toDouble(), 'g', 15));
                break;
            case ftDate:
                value =
                    QLatin1Char('#') + v.toDate().toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#');
                break;
            case ftTime:
                // A time of 9:05 becomes #09:05:00#; dates use month/day/year order.
                value = QLatin1Char('#') + v.toTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('#');
                break;
            case ftDateTime:
                value = QLatin1Char('#') + v.toDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) +
                        QLatin1Char('#');
                break;
            case ftBytes: {
                // Jet reads a GUID literal as {guid {...}}.
                const QByteArray bytes =
                    v.typeId() == QMetaType::QByteArray ? v.toByteArray() : GuidBytesFromText(v.toString());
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
    // An index out of range gives false instead of raising as Fields does.
    return fieldIndex >= 0 && fieldIndex < FieldCount() && Fields(fieldIndex).Visible;
}

void TDaoTable::ExportToDatabase(const QString& databaseName, const QString& tableName, bool dropFirst,
                                 bool includeBlobs) {
    if (!Active()) throw EDatabaseError(QStringLiteral("Table must be open in order to export data!"));
    // The drop goes through ExecSQL, so it needs a connected database; its count is overwritten by
    // the export's.
    if (dropFirst)
        ExecSQL({QStringLiteral("DROP TABLE %1.%2;")
                     .arg(BracketJetName(databaseName), BracketJetName(tableName))});
    QString fields;
    // AllFields copies every column, hidden fields and BLOBs too. Otherwise each visible field is
    // taken, and a BLOB field only with includeBlobs. The names are joined so that [A] and [B]
    // give " [A], [B]".
    if (ExportMethod == AllFields) {
        fields = QStringLiteral("*");
    } else {
        QStringList names;
        for (int i = 0; i < FieldCount(); ++i) {
            if (!IsExportField(i) || (Fields(i).DataType == ftBlob && !includeBlobs)) continue;
            const QString& name = Fields(i).FieldName;
            names << QLatin1Char(' ') + (UseBrackets ? BracketJetName(name) : name);
        }
        fields = names.join(QLatin1Char(','));
    }
    // The rows come from this table's own source; a query text is a sub-query with its parameters bound,
    // rather than a stored query with the values pasted into it.
    QString source;
    JetParameters parameters;
    // The table name comes first, then the stored query, then the query text.
    if (!tableName_.isEmpty()) {
        source = BracketJetName(tableName_);
    } else if (!queryDefName_.isEmpty()) {
        source = BracketJetName(queryDefName_);
    } else {
        QString text = sql_.join(QStringLiteral("\r\n"));
        parameters = BoundParams(text);
        source = QStringLiteral("(%1) AS %2")
                     .arg(WithoutFinalSemicolons(text), BracketJetName(daotable::kSourceAlias));
    }
    QString statement = QStringLiteral("Select %1 INTO %2.%3 FROM %4")
                            .arg(fields, BracketJetName(databaseName), BracketJetName(tableName), source);
    // Only the filter text is added, when filtering is on and the text is not blank. The sort,
    // index order, record filter handler and master condition do not reach the copy.
    if (filtered_ && !filter_.trimmed().isEmpty()) statement += QStringLiteral("\r\n WHERE ") + filter_;
    // recordsAffected_ ends holding what Execute returns for the copy.
    recordsAffected_ = database_->Execute(statement, parameters);
}

void TDaoTable::CreateTable() {
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot create new Table while Table is Active!"), 65478);
    if (tableName_.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot create new Table - TableName is missing!"), 65479);
    // The table is built from this component's FieldDefs and IndexDefs, which are copied into the
    // manager.
    TDaoTableManager manager(database_);
    manager.TableName = tableName_;
    manager.FieldDefs().Assign(FieldDefs);
    manager.IndexDefs().Assign(IndexDefs);
    manager.BuildTable();
}

// ---- Engine information ----

QString TDaoTable::QueryDefType() {
    // The code is cleared first, so every early return leaves 0 with an empty name.
    queryDefTypeCode_ = 0;
    if (!database_ || !database_->Connected() || queryDefName_.isEmpty()) return {};
    QString sql;
    try {
        // The name is matched without regard to case, and an engine error while reading it counts
        // as no query.
        if (!database_->QueryDefNames().contains(queryDefName_, Qt::CaseInsensitive)) return {};
        sql = database_->GetQueryDefSQL(queryDefName_).trimmed();
    } catch (const EDatabaseError&) {
        return {};
    }
    // The engine classes a stored query by its statement.
    static const QRegularExpression kIntoClause(QStringLiteral("^select\\b.*\\binto\\b"),
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression kUnionWord(QStringLiteral("\\bunion\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The first word is the text up to the first run of blanks or "(", empty parts skipped, in
    // lower case. "(SELECT a INTO b FROM c)" gives "select".
    const QString first =
        sql.section(QRegularExpression(QStringLiteral("[\\s(]+")), 0, 0, QString::SectionSkipEmpty).toLower();
    struct Kind {
        int code;
        const char* name;
    };
    Kind kind{0, "dbQSelect"};
    if (first == QLatin1String("select")) {
        // INTO is tested before UNION, so a union with INTO is classed as a make-table query (80).
        // A first word not listed keeps the select code 0.
        if (kIntoClause.match(sql).hasMatch())
            kind = {80, "dbQMakeTable"};
        else if (kUnionWord.match(sql).hasMatch())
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
    queryDefTypeCode_ = kind.code;
    return QString::fromLatin1(kind.name);
}

QString TDaoTable::ObjectDate(bool created) const {
    if (!Active() || !database_ || !database_->Connected()) return {};
    QString name;
    // Only a Table source is dated by its table name; other sources use the stored query name. A
    // query text has neither, so it gives an empty string, as does an engine error.
    if (tableType_ == DaoTableType::Table && !tableName_.isEmpty())
        name = tableName_;
    else if (!queryDefName_.isEmpty())
        name = queryDefName_;
    if (name.isEmpty()) return {};
    try {
        return created ? database_->ObjectDateCreated(name) : database_->ObjectLastUpdated(name);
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
    // The record is cleared first, so a missing or closed database gives an empty record.
    record = TDaoErrRec{};
    if (database_ && database_->Connected()) database_->GetLastDaoError(record);
}

bool TDaoTable::DaoFieldExists(const QString& name) const {
    // The recordset's columns are searched, not the fields; a closed table has none and gives
    // false.
    if (!recordset_) return false;
    for (const DaoRecordsetColumn& column : recordset_->Columns())
        if (column.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString TDaoTable::StripSingleQuotes(const QString& text) {
    return rudavi::StripSingleQuotes(text);
}

bool TDaoTable::ParamDataStored(const TDaoTable* ancestor) const {
    // With no ancestor, any parameter counts as stored; otherwise only parameters that differ from
    // the ancestor's.
    if (!ancestor) return Params.Count() > 0;
    return !Params.SameAs(ancestor->Params);
}

bool TDaoTable::LockEdits() const {
    // Every condition must hold: open, not ODBC, not read-only, a Table or Dynaset source, and a
    // lock type of 2.
    return Active() && database_ && database_->DatabaseType() != QLatin1String("ODBC") && !ReadOnly() &&
           (tableType_ == DaoTableType::Table || tableType_ == DaoTableType::Dynaset) && lockType_ == 2;
}

} // namespace rudavi
