// The SQL that creates a table of the program's databases from DAO field descriptions, with the rules
// Jet keeps on its own and SQLite does not: text columns compare without case (COLLATE NOCASE) and refuse
// a text longer than the declared width; dates must be in the stored text form; byte and integer columns
// refuse values beyond their range; a required field refuses Null; an auto-increment field is numbered by
// the engine. Each rule is a named constraint, so a refused write says which field and why.
//
// Index names are per table in Jet but per file in SQLite: the index "PrimaryKey" of table "agenda" is
// stored as "agenda.PrimaryKey", and a primary index carries the mark /*primary*/ in its SQL.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace rudavi {

struct TIndexDef;

struct DaoFieldSpec {
    QString name;
    int daoType = 0; // DAO type code; DaoType::AutoIncrement for a counter
    int size = 0;
    bool required = false;
};

struct DaoIndexSpec {
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
    QStringList descFields; // those of fields kept in descending order
};

// The column definition: quoted name, declared type and constraints. Raises EDatabaseError for a type
// that cannot be stored or a text width beyond 255.
QString DaoColumnDefinition(const DaoFieldSpec& field);

// CREATE TABLE for schema.table ("main" for the open database) followed by one CREATE INDEX per index.
QStringList DaoCreateTableStatements(const QString& schema, const QString& table,
                                     const std::vector<DaoFieldSpec>& fields,
                                     const std::vector<DaoIndexSpec>& indexes);
QString DaoCreateIndexStatement(const QString& schema, const QString& table, const DaoIndexSpec& index);
// The index a table component's index definition describes (its fields, their order, primary, unique).
DaoIndexSpec DaoIndexOf(const TIndexDef& definition);

QString SqliteIndexName(const QString& table, const QString& index);
// The index name of the table that a stored SQLite index name stands for; empty when it is not one.
QString DaoIndexNameFromSqlite(const QString& table, const QString& sqliteName);
bool IsPrimaryIndexSql(const QString& createIndexSql);

} // namespace rudavi
