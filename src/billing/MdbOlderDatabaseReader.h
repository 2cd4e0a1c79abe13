// The reader of older Access files over mdbtools' libmdb (Debian's mdbtools-dev, version 1.0), opened
// read-only. A file counts as an Access file only when its header names the Jet or ACE engine and its
// catalogue can be read: libmdb itself accepts an empty or all-zero file and fails only later. Date-times
// are taken as Jet's raw double and converted here, never through libmdb's formatted text (which has no
// dates before 1900 or after 9999-01-01). libmdb writes its own complaints to the error output; ours name
// the file. The library itself is loaded when the first file is opened (MdbLibrary.h). One thread at a
// time.
#pragma once

#include "billing/OlderDatabaseReader.h"

namespace rudavi {

struct MdbFunctions;

class MdbOlderDatabaseReader final : public OlderDatabaseReader {
public:
    // The library the program reads Access files with (Debian's libmdb3).
    static constexpr const char* kLibraryFile = "libmdb.so.3";

    // `library`: the libmdb to read with (a name the dynamic loader looks up, or a path).
    explicit MdbOlderDatabaseReader(QString library = QString::fromLatin1(kLibraryFile))
        : library_(std::move(library)) {}
    ~MdbOlderDatabaseReader() override;
    MdbOlderDatabaseReader(const MdbOlderDatabaseReader&) = delete;
    MdbOlderDatabaseReader& operator=(const MdbOlderDatabaseReader&) = delete;

    // Loads libmdb; false with *error (the library and the loader's reason) when it cannot be loaded.
    // Open does the same before the first file.
    bool LoadLibrary(QString* error);
    bool Open(const QString& path, QString* error) override;
    void Close() override;
    QStringList TableNames() const override { return tableNames_; }
    qint64 RowCount(const QString& table, QString* error) override;
    bool ReadRows(const QString& table, QStringList* columns, const RowSink& sink, QString* error) override;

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
