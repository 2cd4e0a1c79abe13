// Runs the program's Jet SQL on one SQLite connection: translates it (JetSqlTranslator), binds the
// parameter values by name, and carries out what SQLite cannot say in one statement: SELECT ... INTO
// another file's table (ATTACH, CREATE TABLE keeping the declared types of the selected columns,
// INSERT ... SELECT, all in one transaction) and DROP TABLE of another file's table.
//
// Relative file names are taken in the program folder given at construction. The other file a query
// writes into or drops a table of must lie in that folder (a name with "..", an absolute name elsewhere
// or a link that leads out is refused): the text of a query can come from a user, a filter or a stored
// query of a file. SQLite's own file statements (ATTACH, DETACH, VACUUM) are not Jet SQL and are refused.
#pragma once

#include "db/SqliteStatement.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace rudavi {

class SqliteConnection;

struct JetParameter {
    QString name;
    QVariant value;
};
using JetParameters = QList<JetParameter>;

class JetSqlRunner {
public:
    // `durableTargets` false: a file written by SELECT ... INTO is a scratch copy, whose writes wait for
    // no sync of the disk (TDaoDatabase::SetDurable).
    JetSqlRunner(std::shared_ptr<SqliteConnection> connection, QString programDir,
                 bool durableTargets = true);

    // A statement to step through (a SELECT, or an action query run with Execute on the statement).
    // SELECT ... INTO and DROP TABLE of another file are refused here: they go through Execute.
    SqliteStatement Prepare(const QString& jetSql) const;

    // Runs an action query with the given parameter values; the number of rows it changed or copied.
    int Execute(const QString& jetSql, const JetParameters& parameters = {}) const;

    // Binds every parameter of the statement from the values by name (without regard to case); a
    // parameter without a value raises Jet's "Too few parameters. Expected n.".
    static void BindParameters(SqliteStatement& statement, const JetParameters& parameters);

    QString ResolveFile(const QString& fileName) const;
    // The resolved name of a file a query writes into; raises unless it lies in the program folder.
    QString ResolveTargetFile(const QString& fileName) const;

private:
    int SelectInto(const struct JetTranslation& translation, const JetParameters& parameters) const;
    int DropExternalTable(const struct JetTranslation& translation) const;

    std::shared_ptr<SqliteConnection> connection_;
    QString programDir_;
    bool durableTargets_ = true;
};

} // namespace rudavi
