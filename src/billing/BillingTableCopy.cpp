#include "billing/BillingTableCopy.h"

#include "billing/BillingChooser.h"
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

} // namespace

std::unique_ptr<BillingTableCopy> BillingTableCopy::OfMonth(QString source, QString table, QString copy) {
    const QString made = copy;
    return std::make_unique<BillingTableCopy>(
        [source = std::move(source), table = std::move(table),
         copy = std::move(copy)](BillingTableCopy& self) { self.CopyTable(source, table, copy); },
        made);
}

BillingTableCopy::BillingTableCopy(std::function<void(BillingTableCopy&)> work, QString made)
    : work_(std::move(work)), made_(std::move(made)) {
    thread_ = std::thread([this] { Run(); });
}

BillingTableCopy::~BillingTableCopy() {
    if (!ended_) Cancel();
    if (thread_.joinable()) thread_.join();
}

void BillingTableCopy::Cancel() {
    cancel_ = true;
}

void BillingTableCopy::Finish() {
    if (thread_.joinable()) thread_.join();
    if (error_) std::rethrow_exception(error_);
}

void BillingTableCopy::WhenEnded(std::function<void()> told) {
    {
        const std::lock_guard lock(toldMutex_);
        if (!ended_) {
            told_ = std::move(told);
            return;
        }
    }
    told();
}

int BillingTableCopy::OnProgress(void* self) {
    auto* copy = static_cast<BillingTableCopy*>(self);
    copy->stepsDone_ += kStepsPerCall;
    const double share = std::min(1.0, copy->stepsDone_ / std::max(1.0, copy->stepsExpected_));
    copy->progress_ = copy->shareFrom_ + static_cast<int>(share * (copy->shareTo_ - copy->shareFrom_));
    // Non-zero breaks the statement off.
    return copy->cancel_ ? 1 : 0;
}

void BillingTableCopy::Run() {
    try {
        work_(*this);
    } catch (...) {
        error_ = std::current_exception();
    }
    // A copy that is not whole is no copy (its connections are closed by now).
    if (error_ && !made_.isEmpty()) QFile::remove(made_);
    std::function<void()> told;
    {
        const std::lock_guard lock(toldMutex_);
        ended_ = true;
        told = std::move(told_);
    }
    if (told) told();
}

void BillingTableCopy::CopyTable(const QString& sourceFile, const QString& monthTable,
                                 const QString& copyFile) {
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
    stepsExpected_ = static_cast<double>(rows) * kCopyStepsPerRow;
    stepsDone_ = 0;
    shareFrom_ = 0;
    shareTo_ = kCopyShare;
    sqlite3_progress_handler(source, kStepsPerCall, &BillingTableCopy::OnProgress, this);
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
    if (cancel_) throw EDatabaseError(QStringLiteral("interrupted"));

    // The copy is made by SELECT ... INTO, which takes the fields and no index; every view selects a
    // period of DATA, so the copy gets the index its billing file has. The copy is a new file with one
    // table and no index: each index is made by its statement alone, without the table component's
    // look at the stored schema before and after.
    TDaoDatabase index;
    index.SetDatabase(copyFile);
    index.SetConnected(true);
    // Nor does its index wait for the disk.
    index.CoreDatabase()->Exec(QStringLiteral("PRAGMA synchronous = OFF"));
    stepsExpected_ = static_cast<double>(rows) * kIndexStepsPerRow;
    stepsDone_ = 0;
    shareFrom_ = kCopyShare;
    shareTo_ = 1000;
    sqlite3_progress_handler(index.CoreDatabase()->Handle(), kStepsPerCall, &BillingTableCopy::OnProgress,
                             this);
    TIndexDefs indexes;
    AddBillingIndexDefs(indexes);
    for (const TIndexDef& definition : indexes.Items())
        index.CoreDatabase()->Exec(DaoCreateIndexStatement(
            QStringLiteral("main"), QString::fromLatin1(kWorkingTable), DaoIndexOf(definition)));
    sqlite3_progress_handler(index.CoreDatabase()->Handle(), 0, nullptr, nullptr);
    index.SetConnected(false);
    if (cancel_) throw EDatabaseError(QStringLiteral("interrupted"));
    progress_ = 1000;
}

} // namespace rudavi
