// What kind of file a database name points at, read from its first bytes, so that a file that is not one
// of our SQLite databases (an Access file of an older installation, a half-received copy) is refused with
// a text naming the file instead of the engine's raw "file is not a database".
#pragma once

#include <QString>

namespace rudavi {

enum class DatabaseFileKind { Missing, Sqlite, Jet, Other };

DatabaseFileKind ProbeDatabaseFile(const QString& fileName);
// Raises EDatabaseError naming the file unless it is an SQLite database.
void RequireSqliteDatabaseFile(const QString& fileName);
// Raises EDatabaseError naming the file unless its pages are whole: a file whose header is right can be
// damaged further in (a copy cut short, a disk error), which the engine would report only when a damaged
// page is read, in the middle of some later work. SQLite's quick check reads every page once.
void RequireIntactDatabaseFile(const QString& fileName);

} // namespace rudavi
