/*
 * Builds a table from the field and index definitions held in an internal dataset. Field types and
 * sizes are mapped to the database's own types. Every primary definition is merged into one
 * primary index. Other plainly optioned definitions become separate indexes, and everything goes
 * to Database in a single CreateTableWithIndexes call. Database must be set and connected, and
 * TableName filled, before BuildTable is called.
 */
#include "db/TDaoTableManager.h"

#include "db/DaoTableSchema.h"
#include "db/DaoTypeMapping.h"
#include "db/EDatabaseError.h"
#include "db/TDaoDatabase.h"

namespace rudavi {

void TDaoTableManager::BuildTable() {
    if (!Database) throw EDatabaseError(QStringLiteral("Database property not set!"));
    if (!Database->Connected()) throw EDatabaseError(QStringLiteral("Database is not connected!"));
    if (TableName.isEmpty()) throw EDatabaseError(QStringLiteral("Missing TableName!"));

    std::vector<DaoFieldSpec> fields;
    for (const TFieldDef& def : FieldDefs().Items()) {
        DaoFieldSpec field;
        field.name = def.Name;
        field.daoType = FieldTypeToDaoType(def.DataType);
        field.size = DaoFieldSize(field.daoType, def.Size);
        field.required = def.Required;
        fields.push_back(field);
    }

    // The primary index takes the name of the last primary definition (the table's name for Paradox) and
    // the fields of every primary definition; other definitions become indexes of their own when their
    // options are none, unique, or primary and unique.
    std::vector<DaoIndexSpec> indexes;
    const bool paradox = Database->DatabaseType().toLower().contains(QLatin1String("paradox"));
    DaoIndexSpec primary;
    primary.primary = true;
    primary.unique = true;
    // Example: primary definitions PK1 (A) and PK2 (A;B) give one primary index named PK2 on A and
    // B; fields are de-duplicated case-insensitively.
    for (const TIndexDef& def : IndexDefs().Items())
        if (def.Options & ixPrimary) {
            primary.name = def.Name;
            for (const QString& field : def.IndexedFieldList())
                if (!primary.fields.contains(field, Qt::CaseInsensitive)) primary.fields << field;
            primary.descFields << def.DescFieldList();
        }
    if (paradox) primary.name = TableName;
    if (primary.name.isEmpty()) primary.name = QStringLiteral("PrimaryKey");
    const bool primaryMade = !primary.fields.isEmpty();
    if (primaryMade) indexes.push_back(primary);
    for (const TIndexDef& def : IndexDefs().Items()) {
        const unsigned options = def.Options;
        // Definitions carrying any other flag are skipped, for example ixUnique with ixDescending.
        if (options != 0 && options != ixUnique && options != (ixPrimary | ixUnique)) continue;
        const QStringList fieldList = def.IndexedFieldList();
        if (fieldList.isEmpty()) continue;
        // An unnamed definition is named after its first field.
        const QString name = def.Name.isEmpty() ? fieldList.first() : def.Name;
        // A definition already merged into the primary index under the same name is not created a
        // second time.
        if (primaryMade && name.compare(primary.name, Qt::CaseInsensitive) == 0) continue;
        DaoIndexSpec index;
        index.name = name;
        index.fields = fieldList;
        index.descFields = def.DescFieldList();
        index.unique = (options & ixUnique) != 0;
        indexes.push_back(index);
    }
    Database->CreateTableWithIndexes(TableName, fields, indexes);
}

} // namespace rudavi
