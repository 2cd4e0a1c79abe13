/*
 * Adds and deletes the indexes of the stored table behind a TDaoTable. Each change closes an open
 * table first and opens it again afterwards. AddIndex checks every indexed field against the
 * table's columns before it changes anything.
 */
#include "db/TDaoIndexDefs.h"

#include "db/DaoTableSchema.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"

namespace rudavi {

bool TDaoIndexDefs::AddIndex(const TIndexDef& definition) {
    TDaoDatabase* database = dataSet_->Database();
    const QString tableName = dataSet_->TableName();
    if (!database || !database->Connected() || tableName.isEmpty() || !database->TableExists(tableName))
        return false;
    QStringList columns;
    // Column names are gathered once so each indexed field can be matched without regard to case.
    for (const DaoColumnInfo& column : database->TableColumns(tableName)) columns << column.Name;
    const QStringList fields = definition.IndexedFieldList();
    if (fields.isEmpty()) return false;
    for (const QString& field : fields)
        if (!columns.contains(field, Qt::CaseInsensitive)) return false;
    const bool wasActive = dataSet_->Active();
    // The table is closed before the index statement runs and is reopened only after the
    // definition lists are refreshed.
    if (wasActive) dataSet_->Close();
    database->RefreshDefinitionLists();
    const DaoIndexSpec index = DaoIndexOf(definition);
    QString stored;
    // The table name is taken as the database spells it; when several names match, the last one
    // wins.
    for (const QString& name : database->TableNames())
        if (name.compare(tableName, Qt::CaseInsensitive) == 0) stored = name;
    SqliteStatement(database->CoreDatabase(), DaoCreateIndexStatement(QStringLiteral("main"), stored, index))
        .Execute();
    // The design change is recorded before the second refresh so that the lists read it back.
    database->RecordDesignChange(stored);
    database->RefreshDefinitionLists();
    if (wasActive) dataSet_->Open();
    return true;
}

bool TDaoIndexDefs::DeleteIndex(const QString& name) {
    TDaoDatabase* database = dataSet_->Database();
    if (dataSet_->TableName().isEmpty() || !database) return false;
    const bool wasActive = dataSet_->Active();
    if (wasActive) dataSet_->Close();
    database->DeleteIndex(dataSet_->TableName(), name);
    if (wasActive) dataSet_->Open();
    return true;
}

} // namespace rudavi
