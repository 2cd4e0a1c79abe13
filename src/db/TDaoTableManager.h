// The table builder: creates a table of a connected database from field and index definitions (the table
// component's CreateTable goes through it). The table, its constraints and its indexes are created in one
// transaction: a failure leaves nothing half-built.
#pragma once

#include "db/TDummyDataset.h"

#include <QString>
#include <memory>

namespace rudavi {

class TDaoDatabase;

class TDaoTableManager {
public:
    explicit TDaoTableManager(TDaoDatabase* database) : Database(database) {}

    TDaoDatabase* Database = nullptr; // not owned
    QString TableName;
    TFieldDefs& FieldDefs() { return dataset_->FieldDefs; }
    TIndexDefs& IndexDefs() { return dataset_->IndexDefs; }

    void BuildTable();

private:
    std::unique_ptr<TDummyDataset> dataset_ = std::make_unique<TDummyDataset>();
};

} // namespace rudavi
