#include "billing/BillingChooser.h"

#include "billing/BillingFileCheck.h"
#include "billing/BillingFiles.h"
#include "billing/StorageFault.h"
#include "db/DaoTableSchema.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_LOGGING_CATEGORY(lcBillingChooser, "rudavi.billing.chooser")

namespace rudavi {

QStringList ListBillingFiles(const QString& folder) {
    QStringList entries;
    const QDir dir(folder);
    for (int year = 0; year < 100; ++year) {
        for (const char kind : {'B', 'M'}) {
            const QString name = QStringLiteral("%1%2.mdb").arg(QChar(kind)).arg(2000 + year);
            const QString path = dir.filePath(name);
            if (!QFile::exists(path)) continue;
            const BillingFileCheck check = CheckBillingFile(path);
            switch (check.state) {
            case BillingFileState::Missing:
                continue;
            case BillingFileState::Foreign:
                qCWarning(lcBillingChooser).noquote()
                    << "billing file" << name
                    << "left out of the chooser: an older installation's Access file";
                continue;
            case BillingFileState::Damaged:
                qCWarning(lcBillingChooser).noquote()
                    << "billing file" << name << "is damaged:" << check.engineText;
                entries << u'E' + name;
                continue;
            case BillingFileState::Held:
                entries << u'U' + name;
                continue;
            case BillingFileState::Sound:
                break;
            }
            QStringList tables;
            try {
                TDaoDatabase db;
                db.SetBusyTimeout(kBillingFileCheckWaitMs);
                db.SetDatabase(path);
                db.SetConnected(true);
                tables = db.TableNames();
                db.SetConnected(false);
            } catch (const std::exception& error) {
                qCWarning(lcBillingChooser).noquote()
                    << "the months of billing file" << name << "are not listed now:" << error.what();
                // Held by another program since it was checked: said so, not shown as a year without months.
                if (HeldByAnotherProgram(path)) {
                    entries << u'U' + name;
                    continue;
                }
            }
            entries << u'D' + name;
            for (const QString& table : tables) entries << u'T' + table;
        }
    }
    return entries;
}

QString BillingChoices::ParseBillingChoice(const QString& entry) {
    if (entry.isEmpty()) return {};
    const QString name = entry.mid(1);
    if (entry[0] == u'D' || entry[0] == u'E' || entry[0] == u'U') {
        files_.push_back({name, {}, entry[0] == u'E', entry[0] == u'U'});
        return name.isNull() ? QStringLiteral("") : name;
    }
    if (entry[0] == u'T' && !files_.empty() && !files_.back().damaged && !files_.back().held)
        files_.back().tables << name;
    return {};
}

QStringList BillingChoices::DamagedFiles() const {
    QStringList names;
    for (const S_DB& file : files_)
        if (file.damaged) names << file.name;
    return names;
}

const S_DB* BillingChoices::Find(const QString& name) const {
    for (const S_DB& file : files_)
        if (file.name == name) return &file;
    return nullptr;
}

void CloseWorkingCopy(TDaoDatabase& cDatabase, TDaoTable& cTable, TDaoTable& cQuery) {
    cQuery.Close();
    cTable.Close();
    cDatabase.SetConnected(false);
}

bool RemoveWorkingCopy(TDaoDatabase& cDatabase, TDaoTable& cTable, TDaoTable& cQuery, const QString& path,
                       QString* error) {
    CloseWorkingCopy(cDatabase, cTable, cQuery);
    QFile file(path);
    if (!file.exists()) return true;
    if (file.remove()) return true;
    if (error) *error = file.errorString();
    return false;
}

namespace {

// The copy is made by SELECT ... INTO, which takes the fields and no index; every view selects a period
// of DATA, so the copy gets the index its billing file has. The copy is a new file with one table and no
// index: each index is made by its statement alone, without the table component's look at the stored
// schema before and after.
void IndexWorkingCopy(const QString& copy) {
    TDaoDatabase db;
    db.SetDatabase(copy);
    db.SetConnected(true);
    // The engine sorts the month's dates in memory up to the page cache's size, and past it spills them
    // to a temporary file and grows its buffer a few bytes at a time, copying it whole each time: a cache
    // that holds a month of dates (a few megabytes; taken only as far as used, and given back when this
    // connection closes) keeps the sort in one growing buffer.
    db.CoreDatabase()->Exec(QStringLiteral("PRAGMA cache_size = -65536"));
    // The copy is the views' scratch file, made again whenever a month is chosen and never the only place
    // of a call: its index needs no wait for the disk (a power cut leaves at worst a copy to be made again).
    db.CoreDatabase()->Exec(QStringLiteral("PRAGMA synchronous = OFF"));
    TIndexDefs indexes;
    AddBillingIndexDefs(indexes);
    for (const TIndexDef& definition : indexes.Items()) {
        DaoIndexSpec index;
        index.name = definition.Name;
        index.fields = definition.IndexedFieldList();
        index.descFields = definition.DescFieldList();
        index.primary = (definition.Options & ixPrimary) != 0;
        index.unique = (definition.Options & ixUnique) != 0;
        db.CoreDatabase()->Exec(
            DaoCreateIndexStatement(QStringLiteral("main"), QString::fromLatin1(kWorkingTable), index));
    }
    db.SetConnected(false);
#ifdef __GLIBC__
    // The page cache and the sort were a month's size and are freed now, but a block the engine keeps
    // above them in the C library's heap would hold them in the process until the program ends: they go
    // back to the system here, before the month's list takes its own memory.
    malloc_trim(0);
#endif
}

} // namespace

bool CopyBillingTable(const QString& folder, const QString& file, const QString& table,
                      TDaoDatabase& dbBilhete, TDaoTable& bilheteT, TDaoDatabase& cDatabase,
                      TDaoTable& cTable, TDaoTable& cQuery, QString* error) {
    const QDir dir(folder);
    const QString source = dir.filePath(file);
    const QString copy = dir.filePath(QString::fromLatin1(kWorkingCopyFile));
    bilheteT.Close();
    dbBilhete.SetConnected(false);
    // A name that is not a billing file of the folder is refused before anything is touched.
    // (the engine would create an empty file in its place); the name typed is one of the folder's files,
    // never a path leading out of it.
    if (file.isEmpty() || QFileInfo(file).fileName() != file || file == u".." || !QFileInfo(source).isFile())
        throw EDatabaseError(QStringLiteral("Could not find file '%1'.").arg(source));
    // An older copy is replaced, never appended to.
    if (!RemoveWorkingCopy(cDatabase, cTable, cQuery, copy, error)) return false;
    dbBilhete.SetDatabase(source);
    bilheteT.SetTableName(table);
    try {
        dbBilhete.CreateMdbFile(copy);
        dbBilhete.SetConnected(true);
        // Opened for adding rows, as capture opens it: the month's rows go from file to file inside the
        // engine, and none of them is read into the table first.
        bilheteT.SetOpenOptions(dbAppendOnly);
        bilheteT.Open();
        bilheteT.ExportMethod = AllFields;
        bilheteT.ExportToDatabase(copy, QString::fromLatin1(kWorkingTable), false, false);
        bilheteT.Close();
        dbBilhete.SetConnected(false);
        IndexWorkingCopy(copy);
    } catch (...) {
        bilheteT.Close();
        dbBilhete.SetConnected(false);
        QFile::remove(copy);
        throw;
    }
    cDatabase.SetDatabase(copy);
    cTable.SetTableName(QString::fromLatin1(kWorkingTable));
    return true;
}

} // namespace rudavi
