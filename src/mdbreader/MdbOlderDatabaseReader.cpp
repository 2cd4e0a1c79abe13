/*
 * Reads the user tables of an Access file through libmdb's functions, loaded on demand. Open loads
 * the library, checks the Jet or ACE header itself, opens the file and reads its catalogue, then
 * keeps the handle, the path and the user-table names. RowCount and ReadRows find a table by its
 * exact name in that catalogue and read its definition, which TableDefPtr frees on every exit.
 * ReadRows then binds one buffer per column and turns each fetched field into a QVariant by its
 * column type before handing the row to the sink. Close releases the handle and forgets the names.
 */
#include "mdbreader/MdbOlderDatabaseReader.h"

#include <QDateTime>
#include <QFile>
#include <QVariant>
#include <mdbtools.h>
#include <memory>
#include <vector>

#include "mdbreader/MdbLibrary.h"

namespace rudavi {

namespace {

MdbHandle* Mdb(void* handle) {
    return static_cast<MdbHandle*>(handle);
}

// Frees through the loaded library, so mdb must be set whenever a non-null definition is held; a
// null definition is skipped.
struct TableDefDeleter {
    const MdbFunctions* mdb;
    void operator()(MdbTableDef* table) const {
        if (table) mdb->freeTableDef(table);
    }
};
using TableDefPtr = std::unique_ptr<MdbTableDef, TableDefDeleter>;

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// The catalogue entry of a user table, by its exact name.
MdbCatalogEntry* FindUserTable(const MdbFunctions& f, MdbHandle* mdb, const QString& name) {
    // With no file open (null handle) or no catalogue nothing is found, and RowCount and ReadRows
    // then report the table as unreadable.
    if (!mdb || !mdb->catalog) return nullptr;
    for (unsigned i = 0; i < mdb->catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // Only table entries that libmdb counts as user tables match, so a system table is never
        // found, even by its exact name; the comparison is case-sensitive.
        if (entry->object_type == MDB_TABLE && f.isUserTable(entry) &&
            QString::fromUtf8(entry->object_name) == name)
            return entry;
    }
    return nullptr;
}

} // namespace

bool HasAccessHeader(const QByteArray& firstBytes) {
    // Takes bytes 4 to 18; a header shorter than 19 bytes yields a shorter array and fails both
    // comparisons, so an empty file is refused.
    const QByteArray engine = firstBytes.mid(4, 15);
    return engine == "Standard Jet DB" || engine == "Standard ACE DB";
}

MdbOlderDatabaseReader::~MdbOlderDatabaseReader() {
    Close();
}

void MdbOlderDatabaseReader::Close() {
    // handle_ is set only by an Open that loaded the library, so mdb_ is always there when close
    // is called.
    if (handle_) mdb_->close(Mdb(handle_));
    handle_ = nullptr;
    path_.clear();
    tableNames_.clear();
}

bool MdbOlderDatabaseReader::LoadLibrary(QString* error) {
    // A loaded library is kept; a failed load leaves mdb_ null, so the next call tries again.
    if (!mdb_) mdb_ = LoadMdbLibrary(library_, error);
    return mdb_ != nullptr;
}

bool MdbOlderDatabaseReader::Open(const QString& path, QString* error, OlderReadRefusal* refusal) {
    // Closing first means a failed Open leaves no file open and TableNames empty.
    Close();
    auto refuse = [&](OlderReadRefusal what, const QString& text) {
        if (refusal) *refusal = what;
        SetError(error, text);
        return false;
    };
    QString missing;
    if (!LoadLibrary(&missing)) return refuse(OlderReadRefusal::Library, missing);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(OlderReadRefusal::NotAccess, QStringLiteral("%1: %2").arg(path, file.errorString()));
    const QByteArray header = file.read(32);
    file.close();
    if (!HasAccessHeader(header))
        return refuse(OlderReadRefusal::NotAccess, QStringLiteral("%1: not an Access database").arg(path));
    MdbHandle* mdb = mdb_->open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        return refuse(OlderReadRefusal::Unopenable,
                      QStringLiteral("%1: the Access database cannot be opened").arg(path));
    // handle_ is not yet set here, so Close would not release this handle; it is closed before
    // refusing.
    if (!mdb_->readCatalog(mdb, MDB_TABLE)) {
        mdb_->close(mdb);
        return refuse(OlderReadRefusal::Catalogue,
                      QStringLiteral("%1: the Access database's table list cannot be read").arg(path));
    }
    handle_ = mdb;
    path_ = path;
    // Uses the same filter as FindUserTable, so every listed name can be found again by RowCount
    // and ReadRows.
    for (unsigned i = 0; i < mdb->catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_->isUserTable(entry))
            tableNames_ << QString::fromUtf8(entry->object_name);
    }
    return true;
}

qint64 MdbOlderDatabaseReader::RowCount(const QString& table, QString* error) {
    // Without the library, entry and then def stay null, and the call ends with the error and -1.
    MdbCatalogEntry* entry = mdb_ ? FindUserTable(*mdb_, Mdb(handle_), table) : nullptr;
    TableDefPtr def(entry ? mdb_->readTable(entry) : nullptr, TableDefDeleter{mdb_});
    if (!def) {
        SetError(error, QStringLiteral("%1: table \"%2\" cannot be read").arg(path_, table));
        return -1;
    }
    return def->num_rows;
}

bool MdbOlderDatabaseReader::ReadRows(const QString& table, QStringList* columns, const RowSink& sink,
                                      QString* error) {
    MdbHandle* mdb = Mdb(handle_);
    MdbCatalogEntry* entry = mdb_ ? FindUserTable(*mdb_, mdb, table) : nullptr;
    TableDefPtr def(entry ? mdb_->readTable(entry) : nullptr, TableDefDeleter{mdb_});
    if (!def || !mdb_->readColumns(def.get())) {
        SetError(error, QStringLiteral("%1: table \"%2\" cannot be read").arg(path_, table));
        return false;
    }
    const unsigned count = def->num_cols;
    // Each bound buffer must hold the handle's bind size: libmdb copies up to that much into it.
    std::vector<std::vector<char>> buffers(count, std::vector<char>(mdb->bind_size + 1));
    // libmdb writes each bound field's length here at every fetch; these lengths drive the
    // conversions below.
    std::vector<int> lengths(count, 0);
    QStringList names;
    for (unsigned i = 0; i < count; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        names << QString::fromUtf8(column->name);
        // libmdb numbers columns from 1, hence i + 1.
        mdb_->bindColumn(def.get(), static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    }
    if (columns) *columns = names;
    mdb_->rewindTable(def.get());
    QVariantList values;
    while (mdb_->fetchRow(def.get())) {
        // One list is reused for every row; clearing it gives the sink exactly count values for
        // each row.
        values.clear();
        for (unsigned i = 0; i < count; ++i) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
            const int length = lengths[i];
            const char* text = buffers[i].data();
            switch (column->col_type) {
            case MDB_DATETIME:
                // The raw value, still in the page buffer after the fetch; a damaged row's offset that
                // points outside the page is no value.
                values << (column->cur_value_len == 8 && column->cur_value_start >= 0 &&
                                   column->cur_value_start <= MDB_PGSIZE - 8
                               ? QVariant(mdb_->pageDouble(mdb, column->cur_value_start))
                               : QVariant());
                break;
            case MDB_BOOL:
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT:
                // Integers arrive as text in the bound buffer; an empty field gives a null value.
                values << (length > 0 ? QVariant(QByteArray(text, length).toLongLong()) : QVariant());
                break;
            default:
                // Text and memo fields stay empty strings when empty, while any other type with
                // nothing bound becomes a null value.
                if (column->col_type != MDB_TEXT && column->col_type != MDB_MEMO && length == 0)
                    values << QVariant();
                else
                    values << QVariant(QString::fromUtf8(text, length));
                break;
            }
        }
        // A sink that returns false ends the reading early, and ReadRows still returns true.
        if (!sink(values)) break;
    }
    return true;
}

} // namespace rudavi
