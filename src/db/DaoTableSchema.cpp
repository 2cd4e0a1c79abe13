/*
 * Builds SQLite DDL text from DAO field and index descriptions. DaoColumnDefinition turns one
 * field into a quoted column with a declared type and named CHECK constraints.
 * DaoCreateTableStatements checks the field list, makes primary-key fields NOT NULL and joins the
 * columns into one CREATE TABLE, then appends one DaoCreateIndexStatement per index. An index name
 * is stored prefixed with its table name, which DaoIndexNameFromSqlite strips again. A primary
 * index carries a comment mark in its SQL, and IsPrimaryIndexSql looks for that mark.
 */
#include "db/DaoTableSchema.h"

#include "db/DaoTypeMapping.h"
#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/TIndexDefs.h"

namespace rudavi {

namespace {
// An SQL comment does not change what the statement does, and SQLite keeps the CREATE text as
// written in its schema, so the mark can be found again later.
const QString kPrimaryMark = QStringLiteral("/*primary*/");

QString Constraint(const QString& field, const QString& what, const QString& check) {
    // The constraint name joins the field and the reason, for example Qty and "value out of range
    // 0..255", and is quoted as one identifier so that a failed write names both.
    return QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
        .arg(QuoteSqlIdentifier(field + QStringLiteral(": ") + what), check);
}
} // namespace

QString DaoColumnDefinition(const DaoFieldSpec& field) {
    // A name made only of blanks is refused as well.
    if (field.name.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("A field name is empty"));
    const QString column = QuoteSqlIdentifier(field.name);
    const bool autoIncrement = field.daoType == DaoType::AutoIncrement;
    int size = DaoFieldSize(field.daoType, field.size);
    if (field.daoType == DaoType::Text || field.daoType == DaoType::Char) {
        // A size of 0 or less means the default width of 255; a size such as 300 is refused.
        if (size <= 0) size = 255;
        if (size > 255)
            throw EDatabaseError(
                QStringLiteral("The size of the text field '%1' is beyond 255 characters").arg(field.name));
    }
    const QString declared = DeclaredTypeForDao(field.daoType, size);
    // An empty declared type means DeclaredTypeForDao knows no storage for that DAO type.
    if (declared.isEmpty())
        throw EDatabaseError(QStringLiteral("The field '%1' has a type that cannot be stored (%2)")
                                 .arg(field.name)
                                 .arg(field.daoType));
    QString sql = column + QLatin1Char(' ') + declared;
    // A counter returns early, so neither NOT NULL nor any CHECK is added to it.
    if (autoIncrement) return sql + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    if (field.required) sql += QStringLiteral(" NOT NULL");
    switch (field.daoType) {
    case DaoType::Text:
    case DaoType::Char:
        sql += QStringLiteral(" COLLATE NOCASE");
        // Example: a Text field of size 50 gets COLLATE NOCASE and CHECK (length(col) <= 50);
        // length counts characters, not bytes.
        sql += Constraint(field.name, QStringLiteral("text longer than %1 characters").arg(size),
                          QStringLiteral("length(%1) <= %2").arg(column).arg(size));
        break;
    case DaoType::Memo:
        sql += QStringLiteral(" COLLATE NOCASE");
        break;
    case DaoType::Boolean:
        // A Boolean column left out of an INSERT reads 0 rather than Null.
        sql += QStringLiteral(" DEFAULT 0");
        break;
    case DaoType::Byte:
        sql += Constraint(field.name, QStringLiteral("value out of range 0..255"),
                          QStringLiteral("%1 IS NULL OR (%1 BETWEEN 0 AND 255)").arg(column));
        break;
    case DaoType::Integer:
        sql += Constraint(field.name, QStringLiteral("value out of range -32768..32767"),
                          QStringLiteral("%1 IS NULL OR (%1 BETWEEN -32768 AND 32767)").arg(column));
        break;
    case DaoType::Long:
        sql +=
            Constraint(field.name, QStringLiteral("value out of range of a long integer"),
                       QStringLiteral("%1 IS NULL OR (%1 BETWEEN -2147483648 AND 2147483647)").arg(column));
        break;
    case DaoType::Date:
    case DaoType::Time:
    case DaoType::TimeStamp:
        // The GLOB checks only the shape of the text, digits in the 19-character layout, not
        // whether the month or day exists.
        sql += Constraint(
            field.name, QStringLiteral("not a date-time"),
            QStringLiteral("%1 IS NULL OR %1 GLOB "
                           "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'")
                .arg(column));
        break;
    default:
        break;
    }
    return sql;
}

QString SqliteIndexName(const QString& table, const QString& index) {
    return table + QLatin1Char('.') + index;
}

QString DaoIndexNameFromSqlite(const QString& table, const QString& sqliteName) {
    const QString prefix = table + QLatin1Char('.');
    // The prefix is compared without case: "Agenda.Idx1" for table "agenda" gives "Idx1", and a
    // name of another table gives the empty text.
    if (!sqliteName.startsWith(prefix, Qt::CaseInsensitive)) return {};
    return sqliteName.mid(prefix.size());
}

bool IsPrimaryIndexSql(const QString& createIndexSql) {
    return createIndexSql.contains(kPrimaryMark);
}

DaoIndexSpec DaoIndexOf(const TIndexDef& definition) {
    DaoIndexSpec index;
    index.name = definition.Name;
    index.fields = definition.IndexedFieldList();
    index.descFields = definition.DescFieldList();
    index.primary = (definition.Options & ixPrimary) != 0;
    index.unique = (definition.Options & ixUnique) != 0;
    return index;
}

QString DaoCreateIndexStatement(const QString& schema, const QString& table, const DaoIndexSpec& index) {
    if (index.fields.isEmpty())
        throw EDatabaseError(QStringLiteral("The index '%1' has no field").arg(index.name));
    QStringList columns;
    // Each field name is trimmed both where it is quoted and where it is looked up in descFields,
    // and that lookup ignores case.
    for (const QString& field : index.fields)
        columns << QuoteSqlIdentifier(field.trimmed()) +
                       (index.descFields.contains(field.trimmed(), Qt::CaseInsensitive)
                            ? QStringLiteral(" DESC")
                            : QString());
    return QStringLiteral("CREATE %1INDEX %2.%3 %4ON %5 (%6)")
        .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
             QuoteSqlIdentifier(schema), QuoteSqlIdentifier(SqliteIndexName(table, index.name)),
             index.primary ? kPrimaryMark + QLatin1Char(' ') : QString(), QuoteSqlIdentifier(table),
             columns.join(QStringLiteral(", ")));
}

QStringList DaoCreateTableStatements(const QString& schema, const QString& table,
                                     const std::vector<DaoFieldSpec>& fields,
                                     const std::vector<DaoIndexSpec>& indexes) {
    if (fields.empty()) throw EDatabaseError(QStringLiteral("The table '%1' has no field").arg(table));
    // Counts the auto-increment fields; the second one raises before any SQL is built.
    int counters = 0;
    QStringList columns;
    // Each field is taken by value, so setting required changes only the copy that goes into the
    // SQL and never the caller's list.
    for (DaoFieldSpec field : fields) {
        if (field.daoType == DaoType::AutoIncrement && ++counters > 1)
            throw EDatabaseError(
                QStringLiteral("The table '%1' has more than one auto-increment field").arg(table));
        // The fields of a primary key never hold Null.
        for (const DaoIndexSpec& index : indexes)
            if (index.primary && index.fields.contains(field.name, Qt::CaseInsensitive))
                field.required = true;
        columns << DaoColumnDefinition(field);
    }
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1.%2 (%3)")
                      .arg(QuoteSqlIdentifier(schema), QuoteSqlIdentifier(table),
                           columns.join(QStringLiteral(", ")));
    // The index statements follow the table statement, since CREATE INDEX needs the table to exist
    // when the statements run in this order.
    for (const DaoIndexSpec& index : indexes) statements << DaoCreateIndexStatement(schema, table, index);
    return statements;
}

} // namespace rudavi
