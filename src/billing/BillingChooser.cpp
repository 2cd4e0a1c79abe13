/*
 * Lists the folder's billing files as chooser entries, reads those entries back into
 * BillingChoices, and builds the working copy of one month. ListBillingFiles takes each file's
 * state from `checks` as it stands, and connects briefly to a checking or sound file to read its
 * table names. The working copy is made in steps: StartWorkingCopy refuses a name outside the
 * folder, removes the older copy after closing its components and starts the background copy; once
 * that ends, UseWorkingCopy points the components at it. CopyBillingTable runs these steps with
 * the wait between them.
 */
#include "billing/BillingChooser.h"

#include "billing/BillingFileCheck.h"
#include "billing/BillingTableCopy.h"
#include "billing/StorageFault.h"
#include "db/EDatabaseError.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBillingChooser, "rudavi.billing.chooser")

namespace rudavi {

namespace {
// How long the chooser's listing waits for a file whose tables another program's lock keeps from being
// read now: the window is drawn at once, and such a file is listed without its months.
constexpr int kListingWaitMs = 20;
} // namespace

QStringList ListBillingFiles(const QString& folder, BillingFileChecks& checks, QStringList* checking) {
    QStringList entries;
    const QDir dir(folder);
    for (const QString& name : YearFileNames(folder)) {
        const QString path = dir.filePath(name);
        const BillingFileCheck check = checks.Look(path);
        // Missing files are skipped silently and foreign ones with a log line; damaged and held
        // files get an entry but no tables; checking and sound files go on to have their tables
        // read.
        switch (check.state) {
        case BillingFileState::Missing:
            continue;
        case BillingFileState::Foreign:
            qCWarning(lcBillingChooser).noquote()
                << "billing file" << name << "left out of the chooser: an older installation's Access file";
            continue;
        case BillingFileState::Damaged:
            qCWarning(lcBillingChooser).noquote()
                << "billing file" << name << "is damaged:" << check.engineText;
            entries << u'E' + name;
            continue;
        case BillingFileState::Held:
            entries << u'U' + name;
            continue;
        case BillingFileState::Checking:
            if (checking) *checking << name;
            break;
        case BillingFileState::Sound:
            break;
        }
        QStringList tables;
        try {
            TDaoDatabase db;
            // A file locked by another program is given up after 20 ms instead of holding up the
            // window.
            db.SetBusyTimeout(kListingWaitMs);
            db.SetDatabase(path);
            db.SetConnected(true);
            tables = db.TableNames();
            db.SetConnected(false);
        } catch (const std::exception& error) {
            qCWarning(lcBillingChooser).noquote()
                << "the months of billing file" << name << "are not listed now:" << error.what();
            // Held by another program: said so, not shown as a year without months.
            if (HeldByAnotherProgram(path)) {
                entries << u'U' + name;
                continue;
            }
        }
        entries << u'D' + name;
        // A file "X" with tables "A" and "B" gives the entries "DX", "TA", "TB".
        for (const QString& table : tables) entries << u'T' + table;
    }
    return entries;
}

QString BillingChoices::ParseBillingChoice(const QString& entry) {
    if (entry.isEmpty()) return {};
    const QString name = entry.mid(1);
    if (entry[0] == u'D' || entry[0] == u'E' || entry[0] == u'U') {
        files_.push_back({name, {}, entry[0] == u'E', entry[0] == u'U'});
        // A null string means that no file was opened, so a file entry with an empty name returns
        // an empty, non-null string.
        return name.isNull() ? QStringLiteral("") : name;
    }
    // Tables after a damaged or held file are dropped, matching ListBillingFiles, which lists none
    // for such files.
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

bool BillingChoices::FileChecked(const QString& name, BillingFileState state) {
    bool found = false;
    for (S_DB& file : files_) {
        if (file.name != name) continue;
        found = true;
        // Every state but Checking clears the mark; Damaged also drops the months already listed.
        file.checking = state == BillingFileState::Checking;
        if (state == BillingFileState::Damaged) {
            file.damaged = true;
            file.tables.clear();
        }
    }
    return found;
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
    // A copy that was never made counts as removed.
    if (!file.exists()) return true;
    if (file.remove()) return true;
    if (error) *error = file.errorString();
    return false;
}

std::unique_ptr<BillingTableCopy> StartWorkingCopy(const QString& folder, const QString& file,
                                                   const QString& table, TDaoDatabase& cDatabase,
                                                   TDaoTable& cTable, TDaoTable& cQuery, QString* error) {
    const QDir dir(folder);
    const QString source = dir.filePath(file);
    // A name that is not a billing file of the folder is refused before anything is touched (the engine
    // would create an empty file in its place); the name typed is one of the folder's files, never a path
    // leading out of it.
    if (file.isEmpty() || QFileInfo(file).fileName() != file || file == u".." || !QFileInfo(source).isFile())
        throw EDatabaseError(QStringLiteral("Could not find file '%1'.").arg(source));
    // An older copy is replaced, never appended to.
    const QString copy = dir.filePath(QString::fromLatin1(kWorkingCopyFile));
    if (!RemoveWorkingCopy(cDatabase, cTable, cQuery, copy, error)) return nullptr;
    // The copy has only begun; the caller must wait for it to end before UseWorkingCopy points the
    // components at the file.
    return BillingTableCopy::OfMonth(source, table, copy);
}

void UseWorkingCopy(const QString& folder, TDaoDatabase& cDatabase, TDaoTable& cTable) {
    // Only the path and the table name are set; nothing is connected or opened here.
    cDatabase.SetDatabase(QDir(folder).filePath(QString::fromLatin1(kWorkingCopyFile)));
    cTable.SetTableName(QString::fromLatin1(kWorkingTable));
}

bool CopyBillingTable(const QString& folder, const QString& file, const QString& table,
                      TDaoDatabase& cDatabase, TDaoTable& cTable, TDaoTable& cQuery, QString* error) {
    const std::unique_ptr<BillingTableCopy> copy =
        StartWorkingCopy(folder, file, table, cDatabase, cTable, cQuery, error);
    if (!copy) return false;
    // Waits for the copy and raises its error, so on failure the components are not pointed at the
    // new copy.
    copy->Finish();
    UseWorkingCopy(folder, cDatabase, cTable);
    return true;
}

} // namespace rudavi
