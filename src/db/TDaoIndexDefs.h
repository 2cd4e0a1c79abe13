// The index definitions of a table component, able to add and delete the indexes of the stored table
// they describe (the table is closed meanwhile and opened again when it was open).
#pragma once

#include "db/TIndexDefs.h"

namespace rudavi {

class TDaoTable;

class TDaoIndexDefs : public TIndexDefs {
public:
    explicit TDaoIndexDefs(TDaoTable& dataSet) : dataSet_(&dataSet) {}
    TDaoIndexDefs(const TDaoIndexDefs&) = delete;
    TDaoIndexDefs& operator=(const TDaoIndexDefs&) = delete;

    // Adds the index to the stored table. Nothing happens (false) without a TableName the database
    // holds, or when a field of the index is not a field of the table.
    bool AddIndex(const TIndexDef& definition);
    // Deletes the stored index; false without a TableName.
    bool DeleteIndex(const QString& name);

private:
    TDaoTable* dataSet_;
};

} // namespace rudavi
