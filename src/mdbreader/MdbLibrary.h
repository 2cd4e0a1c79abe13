// mdbtools' libmdb, loaded when an older installation's Access files are first read rather than at
// every start: only the import of older billing databases needs it, and a station that never imports
// starts without it (Debian's libmdb3, "libmdb.so.3", which mdbtools-dev installs). A library that
// cannot be loaded is reported with the loader's reason, and the program goes on without the import.
// One thread at a time.
#pragma once

#include <QString>
#include <mdbtools.h>

namespace rudavi {

// The functions of libmdb the older-database reader calls.
struct MdbFunctions {
    decltype(&mdb_open) open = nullptr;
    decltype(&mdb_close) close = nullptr;
    decltype(&mdb_read_catalog) readCatalog = nullptr;
    decltype(&mdb_is_user_table) isUserTable = nullptr;
    decltype(&mdb_read_table) readTable = nullptr;
    decltype(&mdb_free_tabledef) freeTableDef = nullptr;
    decltype(&mdb_read_columns) readColumns = nullptr;
    decltype(&mdb_bind_column) bindColumn = nullptr;
    decltype(&mdb_rewind_table) rewindTable = nullptr;
    decltype(&mdb_fetch_row) fetchRow = nullptr;
    decltype(&mdb_pg_get_double) pageDouble = nullptr;
};

// The functions of the library `file` (a name the dynamic loader looks up, or a path), loaded on the
// first call for that file and kept for the rest of the run; null with *error set (the file and the
// loader's reason) when it cannot be loaded or lacks one of them.
const MdbFunctions* LoadMdbLibrary(const QString& file, QString* error);

} // namespace rudavi
