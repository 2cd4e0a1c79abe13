#pragma once
// A billing table with the eight fields of a call record, as the yearly billing files hold them: for the
// database tests and the benchmarks.
#include "db/TDaoDatabase.h"
#include "db/TDaoTableManager.h"

namespace rudavi::test {

inline void CreateBillingTable(TDaoDatabase& db, const QString& table) {
    TDaoTableManager manager(&db);
    manager.TableName = table;
    manager.FieldDefs().Add(QStringLiteral("FLAG"), ftString, 8);
    manager.FieldDefs().Add(QStringLiteral("RAMAL"), ftString, 3);
    manager.FieldDefs().Add(QStringLiteral("TRONCO"), ftString, 2);
    manager.FieldDefs().Add(QStringLiteral("DATA"), ftDateTime);
    manager.FieldDefs().Add(QStringLiteral("DURACAO"), ftDateTime);
    manager.FieldDefs().Add(QStringLiteral("TEMPO"), ftSmallint);
    manager.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
    manager.FieldDefs().Add(QStringLiteral("CONTA"), ftString, 3);
    manager.BuildTable();
}

} // namespace rudavi::test
