// What kind of file a database name points at, read from its first bytes, so that a file that is not one
// of our SQLite databases (an Access file of an older installation, a half-received copy) is refused with
// a text naming the file instead of the engine's raw "file is not a database".
#pragma once

#include "db/EDatabaseError.h"

#include <QString>

namespace rudavi {

enum class DatabaseFileKind { Missing, Sqlite, Jet, Other };

// The refusal of a database file by the checks below: the component's text, and apart from it what the
// engine itself said of the file ("database disk image is malformed"), empty when the file is no
// database at all, so that a window can say the rest in the program's language.
class EDatabaseFileError : public EDatabaseError {
public:
    EDatabaseFileError(const QString& message, QString engineText)
        : EDatabaseError(message), engineText_(std::move(engineText)) {}
    const QString& EngineText() const { return engineText_; }

private:
    QString engineText_;
};

DatabaseFileKind ProbeDatabaseFile(const QString& fileName);
// Raises EDatabaseFileError naming the file unless it is an SQLite database.
void RequireSqliteDatabaseFile(const QString& fileName);
// Raises EDatabaseFileError naming the file unless its pages are whole: a file whose header is right can be
// damaged further in (a copy cut short, a disk error), which the engine would report only when a damaged
// page is read, in the middle of some later work. SQLite's quick check reads every page once.
void RequireIntactDatabaseFile(const QString& fileName);

} // namespace rudavi
