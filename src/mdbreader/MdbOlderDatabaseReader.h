// The reader of older Access files over mdbtools' libmdb (Debian's mdbtools-dev, version 1.0), opened
// read-only. A file counts as an Access file only when its header names the Jet or ACE engine and its
// catalogue can be read: libmdb itself accepts an empty or all-zero file and fails only later. Date-times
// are given as Jet's raw double, never through libmdb's formatted text (which has no dates before 1900 or
// after 9999-01-01). libmdb writes its own complaints to the error output; ours name the file. The library
// itself is loaded when the first file is opened (MdbLibrary.h). One thread at a time.
//
// libmdb trusts the file: a damaged one can crash it or keep it reading forever. Only the reader program
// (rudavi-mdb-reader) runs this class, never the program itself.
#pragma once

#include "mdbreader/OlderDatabaseFrames.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace rudavi {

struct MdbFunctions;

class MdbOlderDatabaseReader final {
public:
    // The library the program reads Access files with (Debian's libmdb3).
    static constexpr const char* kLibraryFile = "libmdb.so.3";

    // `library`: the libmdb to read with (a name the dynamic loader looks up, or a path).
    explicit MdbOlderDatabaseReader(QString library = QString::fromLatin1(kLibraryFile))
        : library_(std::move(library)) {}
    ~MdbOlderDatabaseReader();
    MdbOlderDatabaseReader(const MdbOlderDatabaseReader&) = delete;
    MdbOlderDatabaseReader& operator=(const MdbOlderDatabaseReader&) = delete;

    // Loads libmdb; false with *error (the library and the loader's reason) when it cannot be loaded.
    // Open does the same before the first file.
    bool LoadLibrary(QString* error);
    // Opens the file, closing any file open before; false with *error, and *refusal saying what failed.
    bool Open(const QString& path, QString* error, OlderReadRefusal* refusal = nullptr);
    void Close();
    // The user tables, in catalogue order; empty when no file is open.
    QStringList TableNames() const { return tableNames_; }
    // The number of rows the table's definition states; -1 with *error when it cannot be read.
    qint64 RowCount(const QString& table, QString* error);

    // One row: the values in column order. Integers come as qlonglong, date-times as double (Jet's
    // raw value), texts, memos and other numbers as QString, a null field as a null QVariant. False stops.
    using RowSink = std::function<bool(const QVariantList& values)>;
    // Reads every row of a table from the first; *columns receives the column names before the first row.
    // False with *error when the table cannot be read (not when the sink stops it).
    bool ReadRows(const QString& table, QStringList* columns, const RowSink& sink, QString* error);

private:
    QString library_;
    const MdbFunctions* mdb_ = nullptr;
    void* handle_ = nullptr; // MdbHandle*, kept out of this header with glib's
    QString path_;
    QStringList tableNames_;
};

// True when the first bytes of a file are those of a Jet 3/4 ("Standard Jet DB") or ACE ("Standard ACE
// DB") database: bytes 4 to 18 of the header.
bool HasAccessHeader(const QByteArray& firstBytes);

} // namespace rudavi
