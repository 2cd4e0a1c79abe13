// The local databases the main window needs at start-up: "rudavi.mdb" with the phone book "agenda"
// and the account codes "cconta", created when missing, and the seeding of an empty network database
// "Net.mdb" (table "NetCfg") for an installation that has never been set up. One spelling per file:
// "rudavi.mdb" and "Net.mdb", always in the program folder. QtCore and the database components only.
#pragma once

#include "settings/ProgramFolder.h"

#include <QString>

namespace rudavi {

class TDaoDatabase;

// Field layouts of the main window's table components. The tables have no index definitions.
constexpr const char* kAgendaTableName = "agenda";
constexpr const char* kCContaTableName = "cconta";
constexpr const char* kLocalDatabaseName = "rudavi.mdb";
constexpr const char* kNetworkDatabaseName = "Net.mdb";
constexpr const char* kNetworkTableName = "NetCfg";

// Creates "rudavi.mdb" when missing, connects `database` to it, creates each of the two tables that
// it does not hold (an existing table is never re-created), disconnects, and removes the stale
// working images "pabx.e2p" and "Server.e2p" of the program folder. The database components'
// exceptions (EDatabaseError) pass to the caller; the working images are then left as they were.
void PrepareLocalDatabase(TDaoDatabase& database, const ProgramFolder& folder);

// Raises EDatabaseError naming the file when "Net.mdb" is there but is no database that opens (damaged,
// of another kind, unreadable). Its tables are the console network's business; only the file is
// checked, and it is opened read-only, so that nothing of it changes.
void CheckNetworkDatabase(const ProgramFolder& folder);

// Creates "Net.mdb" with an empty "NetCfg" table and no database password (its first login is "Admin"
// with an empty password). A file left half made by a failure is removed again; the database
// components' exceptions (EDatabaseError) pass to the caller.
void CreateNetworkDatabase(const ProgramFolder& folder);

// Creates "Net.mdb" as above when the program folder has neither it nor the settings file
// "ini/rudavi.ini" (a new installation). A folder that has its settings (set up, or prepared with a
// copied settings file) is left to the main window, which knows the station's role. True when it
// created one.
bool SeedNetworkDatabase(const ProgramFolder& folder);

} // namespace rudavi
