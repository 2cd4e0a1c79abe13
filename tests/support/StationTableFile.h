#pragma once
// The station table NetCfg as a fresh install makes it in the network database "Net.mdb": the host of a
// PC, its extension and its three rights. `numberFirst` puts an integer field before them, as some
// older installations have it.
#include "db/TDaoDatabase.h"
#include "db/TDaoTableManager.h"

namespace rudavi::test {

inline void BuildStationTable(TDaoDatabase& db, bool numberFirst = false) {
    TDaoTableManager table(&db);
    table.TableName = QStringLiteral("NetCfg");
    if (numberFirst) table.FieldDefs().Add(QStringLiteral("NUMERO"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("HOST"), ftString, 50);
    table.FieldDefs().Add(QStringLiteral("RAMAL"), ftString, 3);
    table.FieldDefs().Add(QStringLiteral("BILHETE"), ftBoolean);
    table.FieldDefs().Add(QStringLiteral("AGENDA"), ftBoolean);
    table.FieldDefs().Add(QStringLiteral("PRIV"), ftBoolean);
    table.BuildTable();
}

} // namespace rudavi::test
