// An older installation's Access billing database as the user may pick it: a genuine Jet 4 file
// (tests/data/access) damaged anywhere, in its header, its catalogue, its table definitions or its data
// pages, through the reader of older databases (the tables, their row counts, every row) and the import
// of its tables into a yearly billing file. Whatever the file holds, the reader answers or refuses and a
// row has as many values as the table has columns.
//
// Input: one byte of flags (bit 0: the import runs too), then patches of the file:
// [page][offset low][offset high][length][bytes ...], the page taken modulo the file's pages, the offset
// modulo the page size, the length cut to what remains of the input and of the page. No patch leaves the
// file as it is. Patches are small, so that each input is a few bytes whatever the file's size.
//
// The reader runs libmdb inside this process: a file that libmdb itself cannot survive (it trusts the
// offsets and counts of a damaged file) ends the run with a crash in libmdb. Such a crash is why the
// program is to read older files in a child process; until then this target is left out of the CI's
// fuzz stage (scripts/test) and run by hand.
#include "FuzzSupport.h"
#include "billing/MdbOlderDatabaseReader.h"
#include "billing/OlderBillingImport.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <memory>

using namespace rudavi;
using fuzz::Check;

namespace {

constexpr int kPageSize = 4096; // Jet 4

// The reader the program reads older files with. The one place that names it, so that another reader
// (one that reads in a child process) takes its place here alone.
OlderDatabaseReader& Reader() {
    static MdbOlderDatabaseReader reader;
    return reader;
}

QByteArray GenuineFile() {
    QFile file(QStringLiteral(RUDAVI_SOURCE_DIR "/tests/data/access/DateTestDatabase.mdb"));
    Check(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    Check(bytes.size() >= kPageSize && bytes.size() % kPageSize == 0);
    return bytes;
}

// Everything the reader says of the file: its tables, their row counts and rows.
void ReadEverything(OlderDatabaseReader& reader, const QString& path) {
    QString error;
    if (!reader.Open(path, &error)) {
        Check(!error.isEmpty());
        return;
    }
    for (const QString& table : reader.TableNames()) {
        reader.RowCount(table, &error);
        QStringList columns;
        qint64 rows = 0;
        reader.ReadRows(
            table, &columns,
            [&](const QVariantList& values) {
                Check(values.size() == columns.size());
                return ++rows < 100000;
            },
            &error);
    }
    reader.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString folder = fuzz::FuzzFolder(QStringLiteral("fuzz_older_database"));
    static const QByteArray genuine = GenuineFile();
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const uint8_t flags = data[0];

    QByteArray file = genuine;
    const int pages = int(file.size() / kPageSize);
    for (size_t at = 1; at + 4 <= size;) {
        const int page = data[at] % pages;
        const int offset = (data[at + 1] | data[at + 2] << 8) % kPageSize;
        const size_t length = std::min<size_t>({data[at + 3], size - at - 4, size_t(kPageSize - offset)});
        file.replace(page * kPageSize + offset, qsizetype(length),
                     reinterpret_cast<const char*>(data + at + 4), qsizetype(length));
        at += 4 + length;
    }

    fuzz::EmptyFolder(folder);
    const QString name = QStringLiteral("Bil2009.mdb");
    const QString path = QDir(folder).filePath(name);
    {
        QFile out(path);
        Check(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(out.write(file) == file.size());
    }

    OlderDatabaseReader& reader = Reader();
    ReadEverything(reader, path);

    // The import of every table the file lists into "B2009.mdb" of the same folder.
    if (flags & 1) {
        QString error;
        QStringList chosen;
        if (reader.Open(path, &error))
            for (const QString& table : reader.TableNames()) chosen << name + QLatin1Char(':') + table;
        reader.Close();
        TDaoDatabase database;
        TDaoTable table;
        table.SetDatabase(&database);
        OlderBillingImport importer(reader, folder, database, table);
        OlderImportFailure failure;
        importer.CountRows(chosen, &failure);
        // The count goes up a row at a time, and back to what the tables before had copied when a table
        // fails (its rows are rolled back).
        qint64 last = 0;
        importer.Copy(
            chosen,
            [&](qint64 copied) {
                Check(copied == last + 1 || (copied >= 0 && copied <= last));
                last = copied;
            },
            &failure);
        table.Close();
        database.SetConnected(false);
        reader.Close();
    }
    return 0;
}
