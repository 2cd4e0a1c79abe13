// One prepared statement on a SqliteConnection, with its parameters and its result columns.
//
// Parameters are bound by position or by name; names compare without regard to case, as the Jet SQL that
// the program writes uses them (":Ini" set as "ini"). Result columns carry the declared type of the
// column they come from, from which the DAO type, the size and the value conversion follow
// (booleans as bool, date-times as QDateTime, texts as QString, binary as QByteArray).
#pragma once

#include "db/DaoTypeMapping.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

struct sqlite3_stmt;

namespace rudavi {

class SqliteConnection;

class SqliteStatement {
public:
    // Prepares one statement; text after it other than blanks and ";" is refused. parameterNames names
    // the numbered parameters ?1, ?2, ... in order (the Jet translation gives them).
    SqliteStatement(std::shared_ptr<SqliteConnection> connection, const QString& sql,
                    QStringList parameterNames = {});
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    const std::shared_ptr<SqliteConnection>& Connection() const { return connection_; }
    sqlite3_stmt* Handle() const { return stmt_; }
    QString Sql() const;
    bool IsReadOnly() const;

    int ParameterCount() const;
    // Index (from 0) of a named parameter, compared without regard to case; -1 when there is none.
    int ParameterIndex(const QString& name) const;
    void Bind(int index, const QVariant& value);
    void Bind(const QString& name, const QVariant& value);

    // Runs to the next row: true when a row is ready, false when the statement is done.
    bool Step();
    // Runs to the end; the number of rows changed.
    int Execute();
    void Reset();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    QString ColumnDeclaredType(int column) const;
    DeclaredDaoType ColumnDaoType(int column) const;
    // The table and column a result column is read from; empty for an expression.
    QString ColumnTableName(int column) const;
    QString ColumnOriginName(int column) const;

    bool IsNull(int column) const;
    qint64 Int64(int column) const;
    QString Text(int column) const;
    QByteArray Blob(int column) const;
    // The value converted by the column's declared type (a null QVariant for NULL).
    QVariant Value(int column) const;

    // The SQL value a QVariant is stored as: bool as 1/0, date-times, dates and times as the stored date
    // text, QByteArray as binary, numbers as numbers, anything else as text.
    static QVariant StorageValue(const QVariant& value);

private:
    void CheckColumn(int column) const;
    void CheckUsable() const;

    std::shared_ptr<SqliteConnection> connection_;
    sqlite3_stmt* stmt_ = nullptr;
    QStringList parameterNames_;
};

} // namespace rudavi
