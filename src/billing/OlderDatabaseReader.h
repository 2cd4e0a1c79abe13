// Read-only access to the Access (Jet) databases of an older installation: a file, its user tables in the
// order of its catalogue, a table's row count and its rows as typed values. Nothing is ever written to an
// older file. The program reads them through the reader program (ChildOlderDatabaseReader); the tests
// also use a fake in memory.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace rudavi {

class OlderDatabaseReader {
public:
    virtual ~OlderDatabaseReader() = default;

    // Whether Access files can be read at all here (the reader program and the library it reads them
    // with); false with *why, the user's words naming what is missing and what to do.
    virtual bool Ready(QString* why) {
        (void)why;
        return true;
    }

    // Opens the file for reading, closing any file open before; false with *error when it is not an
    // Access file that can be read.
    virtual bool Open(const QString& path, QString* error) = 0;
    virtual void Close() = 0;
    // The user tables, in catalogue order; empty when no file is open.
    virtual QStringList TableNames() const = 0;
    // The number of rows of a table; -1 with *error when it cannot be read.
    virtual qint64 RowCount(const QString& table, QString* error) = 0;

    // Receives one row: the values in column order. Integers come as qlonglong, date-times as QDateTime,
    // texts and memos as QString, a null field as a null QVariant. Returns false to stop the reading.
    using RowSink = std::function<bool(const QVariantList& values)>;
    // Reads every row of a table from the first; *columns receives the column names before the first row.
    // False with *error when the table cannot be read (not when the sink stops it).
    virtual bool ReadRows(const QString& table, QStringList* columns, const RowSink& sink,
                          QString* error) = 0;
    // Stops the question in hand, if any (called from an event while a reader processes events).
    virtual void Cancel() {}
};

} // namespace rudavi
