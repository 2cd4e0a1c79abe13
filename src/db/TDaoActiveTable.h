// What the database component needs of a table component that is open on it: a way to close it when
// the database disconnects. The table component adds itself to the database's ActiveTables when it opens.
#pragma once

namespace rudavi {

class TDaoActiveTable {
public:
    virtual ~TDaoActiveTable() = default;
    // The database is disconnecting: mark the table as closed by its database, then close it (its
    // AfterClose handlers run before the database closes).
    virtual void CloseByDatabase() = 0;
    // The database component is being destroyed: forget it (a table that refers to a database
    // registers with AddClient).
    virtual void DatabaseDestroyed() {}
};

} // namespace rudavi
