// DaoRowWalk: the rows of a table component's source (its table, query text or stored query, with its
// sort, filter, parameters and master condition) read once, in order, straight from the engine's
// statement. It is for a reader that keeps its own form of each row, such as the billing list: no
// recordset copies the rows first, no field object stands between, and a value is converted only when
// asked for, by the rules the component's fields follow (a text from its stored bytes, a date from its
// stored text, a number as AsInteger reads it). Made by TDaoTable::WalkRows; the statement holds the
// engine's read lock until the walk ends or is destroyed. Made on the user-interface thread; it may be
// read to its end on another thread while nobody else uses the connection (a long list read off the
// window's thread), and broken off from the thread that made it.
#pragma once

#include "db/DaoTypeMapping.h"
#include "db/JetSqlRunner.h"
#include "db/SqliteStatement.h"

#include <QDateTime>
#include <QString>
#include <string_view>
#include <vector>

namespace rudavi {

class DaoRowWalk {
public:
    // The statement of the source, its parameters bound here; the result columns from firstColumn on are
    // the fields (a column before them is the rowid the component reads for itself). expectedRows is what
    // the source may hold at most as far as it is known (0: unknown).
    DaoRowWalk(SqliteStatement statement, const JetParameters& parameters, int firstColumn,
               qint64 expectedRows);

    // The rows the source may hold, as far as known without reading them (0: unknown). An estimate: the
    // walk may give fewer or more.
    qint64 ExpectedRows() const { return expectedRows_; }
    // The field of that name, compared without regard to case; raises as FieldByName does.
    int Column(const QString& name) const;
    // Steps to the next row: false when the source has no more (the statement is let go then).
    bool Next();
    // Breaks off a step running on another thread (its Next raises the interruption): a source in an order
    // no index gives sorts all its rows before its first.
    void Interrupt();

    bool IsNull(int column) const;
    // The UTF-8 bytes of a text cell, valid until the next step; false for any other cell.
    bool TextBytes(int column, std::string_view& bytes) const;
    QString AsString(int column) const;
    // AsString into `text`, whose storage is kept when it is not shared: a walk that reads the same
    // fields row after row writes them into the same buffers instead of making new texts.
    void ReadString(int column, QString& text) const;
    QDateTime AsDateTime(int column) const;
    // The date and the time of day a date-time cell holds, as written (the stored "YYYY-MM-DD HH:MM:SS"
    // read straight into its parts, without a date-time in a zone); false for an empty or unreadable cell.
    bool ReadDateParts(int column, QDate& date, QTime& time) const;
    int AsInteger(int column) const;

private:
    // The cell as SQLite stores it: null, qlonglong, double, QString or QByteArray.
    QVariant Stored(int column) const;
    // The cell as the field of its column reads it.
    QVariant FieldValue(int column) const;

    SqliteStatement statement_;
    int first_ = 0;
    qint64 expectedRows_ = 0;
    bool done_ = false;
    std::vector<QString> names_;
    // Per field, its field type; an expression's column (no declared type) takes the type of each value.
    std::vector<TFieldType> types_;
    std::vector<bool> typeOfValue_;
};

} // namespace rudavi
