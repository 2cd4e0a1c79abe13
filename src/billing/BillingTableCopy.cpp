#include "billing/BillingTableCopy.h"

#include "billing/BillingFiles.h"
#include "db/DaoTableSchema.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "db/TIndexDefs.h"

#include <QFile>
#include <algorithm>
#include <sqlite3.h>

namespace rudavi {

namespace {

// The engine is asked to call back every this many of its steps; a month's row takes about this many
// steps to be copied, and to be put into the index by date (the sort itself not counted).
constexpr int kStepsPerCall = 1000;
constexpr double kCopyStepsPerRow = 17;
constexpr double kIndexStepsPerRow = 9;
// The share of the whole, in thousandths, that the copy of the rows takes; the index the rest.
constexpr int kCopyShare = 700;

// The engine's steps expected in the step being done, those done, and the share of the whole it stands
// for: the state of one copy's work, on the job's thread, which the engine's progress calls count.
struct CopySteps {
    BackgroundJob& job;
    double expected = 1;
    double done = 0;
    int shareFrom = 0, shareTo = 0;

    void Begin(double steps, int from, int to) {
        expected = steps;
        done = 0;
        shareFrom = from;
        shareTo = to;
    }
    // The engine's progress call: the work done counted, and the statement broken off when cancelled.
    static int OnProgress(void* self) {
        auto* steps = static_cast<CopySteps*>(self);
        steps->done += kStepsPerCall;
        const double share = std::min(1.0, steps->done / std::max(1.0, steps->expected));
        steps->job.SetProgress(steps->shareFrom +
                               static_cast<int>(share * (steps->shareTo - steps->shareFrom)));
        // Non-zero breaks the statement off.
        return steps->job.Cancelled() ? 1 : 0;
    }
};

// A work that removes the file it was making when it fails, once its connections are closed (they are
// gone with the work's own scope by the time its error comes here).
BackgroundJob::Work RemovingWhatFailed(BackgroundJob::Work work, QString made) {
    if (made.isEmpty()) return work;
    return [work = std::move(work), made = std::move(made)](BackgroundJob& job) {
        try {
            work(job);
        } catch (...) {
            // A copy that is not whole is no copy.
            QFile::remove(made);
            throw;
        }
    };
}

void CopyTable(BackgroundJob& job, const QString& sourceFile, const QString& monthTable,
               const QString& copyFile) {
    CopySteps steps{job};
    TDaoDatabase db;
    TDaoTable table;
    table.SetDatabase(&db);
    // The copy is the views' scratch file, made again whenever a month is chosen and never the only
    // place of a call: neither its making nor the rows copied into it wait for the disk (a power cut
    // leaves at worst a copy to be made again). The billing file it is read from is not written.
    db.SetDurable(false);
    db.CreateMdbFile(copyFile);
    db.SetDatabase(sourceFile);
    db.SetConnected(true);
    sqlite3* source = db.CoreDatabase()->Handle();
    // The month's rows as far as its largest row number says (the capture only appends).
    qint64 rows = 0;
    {
        SqliteStatement largest(
            db.CoreDatabase(),
            QStringLiteral("SELECT max(rowid) FROM %1").arg(db.QuotedTableName(monthTable)));
        if (largest.Step()) rows = largest.Int64(0);
    }
    steps.Begin(static_cast<double>(rows) * kCopyStepsPerRow, 0, kCopyShare);
    sqlite3_progress_handler(source, kStepsPerCall, &CopySteps::OnProgress, &steps);
    // The rows were held to the table's rules (the form of a date, the length of a text) when they
    // were stored; their copy is not checked against them a second time.
    db.CoreDatabase()->Exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    // Opened for adding rows, as capture opens it: the month's rows go from file to file inside the
    // engine, and none of them is read into the table first.
    table.SetTableName(monthTable);
    table.SetOpenOptions(dbAppendOnly);
    table.Open();
    table.ExportMethod = AllFields;
    table.ExportToDatabase(copyFile, QString::fromLatin1(kWorkingTable), false, false);
    table.Close();
    sqlite3_progress_handler(source, 0, nullptr, nullptr);
    db.SetConnected(false);
    if (job.Cancelled()) throw EDatabaseError(QStringLiteral("interrupted"));

    // The copy is made by SELECT ... INTO, which takes the fields and no index; every view selects a
    // period of DATA, so the copy gets the index its billing file has. The copy is a new file with one
    // table and no index: each index is made by its statement alone, without the table component's
    // look at the stored schema before and after.
    TDaoDatabase index;
    index.SetDatabase(copyFile);
    index.SetConnected(true);
    // Nor does its index wait for the disk.
    index.CoreDatabase()->Exec(QStringLiteral("PRAGMA synchronous = OFF"));
    steps.Begin(static_cast<double>(rows) * kIndexStepsPerRow, kCopyShare, 1000);
    sqlite3_progress_handler(index.CoreDatabase()->Handle(), kStepsPerCall, &CopySteps::OnProgress, &steps);
    TIndexDefs indexes;
    AddBillingIndexDefs(indexes);
    for (const TIndexDef& definition : indexes.Items())
        index.CoreDatabase()->Exec(DaoCreateIndexStatement(
            QStringLiteral("main"), QString::fromLatin1(kWorkingTable), DaoIndexOf(definition)));
    sqlite3_progress_handler(index.CoreDatabase()->Handle(), 0, nullptr, nullptr);
    index.SetConnected(false);
    if (job.Cancelled()) throw EDatabaseError(QStringLiteral("interrupted"));
    job.SetProgress(1000);
}

} // namespace

std::unique_ptr<BillingTableCopy> BillingTableCopy::OfMonth(QString source, QString table, QString copy) {
    const QString made = copy;
    return std::make_unique<BillingTableCopy>(
        [source = std::move(source), table = std::move(table), copy = std::move(copy)](BackgroundJob& job) {
            CopyTable(job, source, table, copy);
        },
        made);
}

BillingTableCopy::BillingTableCopy(Work work, QString made)
    : BackgroundJob(RemovingWhatFailed(std::move(work), std::move(made))) {}

} // namespace rudavi
