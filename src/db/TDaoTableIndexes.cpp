// TDaoTable: index services - the stored table's index and field names, picking an index for a list of
// fields, and keeping IndexDefs in step with the stored indexes.
#include "db/TDaoTable.h"

#include "db/EDatabaseError.h"
#include "db/TDaoDatabase.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>

namespace rudavi {

// ---- Index services ----

void TDaoTable::GetIndexNames(QStringList& list) {
    // The list is cleared first, so a missing, disconnected or unnamed table leaves it empty, and
    // an engine error partway leaves only the names read before the failure.
    list.clear();
    if (!database_ || !database_->Connected() || tableName_.isEmpty()) return;
    try {
        database_->RefreshDefinitionLists();
        for (const DaoIndexInfo& index : database_->TableIndexes(tableName_)) list << index.Name;
    } catch (const EDatabaseError&) {
        // The list ends where the engine failed.
    }
}

void TDaoTable::GetFieldNames(QStringList& list) {
    list.clear();
    try {
        // A closed table is opened only to read its field names and is closed again afterwards; a
        // table that is already active stays open.
        const bool opened = !Active();
        if (opened) Open();
        for (int i = 0; i < FieldCount(); ++i) list << Fields(i).FieldName;
        if (opened) Close();
    } catch (const EDatabaseError&) {
    }
}

// Returns 0 for a non-Table type, a disconnected database, an empty table or index name, an index
// name that matches no stored index (names compare case-insensitively) or an engine error.
int TDaoTable::IndexFieldCount() {
    if (tableType_ != DaoTableType::Table || !database_ || !database_->Connected() || tableName_.isEmpty() ||
        indexName_.isEmpty())
        return 0;
    try {
        for (const DaoIndexInfo& index : database_->TableIndexes(tableName_))
            if (index.Name.compare(indexName_, Qt::CaseInsensitive) == 0)
                return static_cast<int>(index.Fields.size());
    } catch (const EDatabaseError&) {
    }
    return 0;
}

void TDaoTable::UpdateIndexDefs() {
    if (tableName_.isEmpty() || tableType_ != DaoTableType::Table || !database_ || !database_->Connected())
        return;
    IndexDefs.Clear();
    for (const DaoIndexInfo& index : database_->TableIndexes(tableName_)) {
        // Field lists are joined with ';', so stored fields {A, B} become "A;B"; Descending is set
        // as soon as any field is descending.
        unsigned options = 0;
        if (index.Primary) options |= ixPrimary;
        if (index.Unique) options |= ixUnique;
        if (!index.DescFields.isEmpty()) options |= ixDescending;
        IndexDefs.Add(index.Name, index.Fields.join(QLatin1Char(';')), options,
                      index.DescFields.join(QLatin1Char(';')));
    }
}

// A copy of IndexDefs is taken before any change. Definitions with no stored index are added, and
// stored indexes with no definition are deleted, with names compared case-insensitively. IndexDefs
// is then reloaded from storage. Example: definitions {PK, ByName} against stored {PK, Old} adds
// ByName and deletes Old.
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

// A leading '!' asks for an index with exactly the requested fields, in any order. Otherwise the
// index must contain every requested field and start with one of them. For "Name;City", index
// "City;Name;Zip" matches but "Zip;Name;City" does not. The first match in IndexDefs order wins,
// and indexName is left untouched when nothing matches.
void TDaoTable::FindIndexForFields(const QString& fields, QString& indexName) const {
    if (IndexDefs.Count() == 0 || tableType_ != DaoTableType::Table || fields.trimmed().isEmpty()) return;
    QString wanted = fields.trimmed();
    const bool exact = wanted.startsWith(QLatin1Char('!'));
    if (exact) wanted.remove(0, 1);
    // Splitting through a temporary TIndexDef parses the requested text the same way the index
    // field lists below are parsed.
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
    // The tick keeps its low 30 bits (at most 1073741823); adding up to 9999 keeps the sum below
    // 2^31, so the cast to int cannot overflow.
    const qint64 tick = QDateTime::currentMSecsSinceEpoch() & 0x3fffffff;
    return static_cast<int>(QRandomGenerator::global()->bounded(10000) + tick);
}

} // namespace rudavi
