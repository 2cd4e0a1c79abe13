#include "billing/HeldRecordStore.h"

#include "billing/BackgroundJob.h"
#include "billing/BillingFiles.h"
#include "billing/CallRecordDecoder.h"
#include "billing/CallRecordLine.h"
#include "billing/LastStoredCallRecord.h"
#include "db/SqliteConnection.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "link/CallRecordSpool.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <exception>
#include <memory>

namespace rudavi {

namespace {

// Off the window's thread a file another program holds may be waited for longer than the capture waits
// on the window's thread; past this the record goes to the capture, which holds it.
constexpr int kRunBusyWaitMs = 1000;

QString WhatWasRaised() {
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

// The year file of a run, opened on the first record that must be written.
class RunFile {
public:
    RunFile(const HeldRecordsWork& work, QString path) : work_(work), path_(std::move(path)) {
        table_.SetDatabase(&db_);
    }
    ~RunFile() {
        transaction_.reset();
        try {
            table_.Close();
            db_.SetConnected(false);
        } catch (...) {
        }
    }

    // False (with the reason) when the file is not one to write into here.
    bool Open(QString* why) {
        if (transaction_) return true;
        int error = 0;
        switch (ProbeYearFile(path_, &error)) {
        case YearFileKind::Missing:
            db_.CreateMdbFile(path_);
            break;
        case YearFileKind::Ours:
            break;
        case YearFileKind::Unopenable:
            *why = QStringLiteral("cannot open: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
            return false;
        case YearFileKind::NotOurs:
            *why = QStringLiteral("not a database of this program");
            return false;
        }
        db_.SetDatabase(path_);
        db_.SetBusyTimeout(kRunBusyWaitMs);
        db_.SetConnected(true);
        // The rows are on the disk before the spool's lines are marked done.
        db_.CoreDatabase()->Exec(QStringLiteral("PRAGMA synchronous=FULL"));
        transaction_ = std::make_unique<SqliteTransaction>(db_.CoreDatabase());
        return true;
    }

    // The line of the spool was stored here, or (a spool read again after the new year) in last year's
    // file of the same kind.
    bool KnowsHeldLine(const HeldCallRecord& record, const QDate& today) {
        if (HeldRecordStored(db_.CoreDatabase(), work_.spool.identity, record.spoolOffset, record.payload))
            return true;
        if (!lastYearLooked_) {
            lastYearLooked_ = true;
            const QString last =
                QDir(work_.folder).filePath(BillingFileName(today.addYears(-1), work_.modem));
            int error = 0;
            if (ProbeYearFile(last, &error) == YearFileKind::Ours) {
                try {
                    lastYear_ = SqliteConnection::Open(last, SqliteConnection::OpenMode::ReadOnly, 0);
                    lastYear_->SetBusyTimeout(kRunBusyWaitMs);
                } catch (...) {
                    lastYear_.reset();
                }
            }
        }
        try {
            return lastYear_ &&
                   HeldRecordStored(lastYear_, work_.spool.identity, record.spoolOffset, record.payload);
        } catch (...) {
            return false;
        }
    }

    void Append(const HeldCallRecord& held, const TConvBilhete& record, const QDate& today) {
        const QString name = TableName(today);
        if (name != openTable_) {
            table_.Close();
            OpenBillingTableForAppend(db_, table_, name);
            openTable_ = name;
        }
        // A record the table refuses takes back only its own row and line.
        SqliteTransaction one(db_.CoreDatabase());
        table_.Append();
        SetBillingRow(table_, record);
        table_.Post();
        if (!work_.spool.identity.isEmpty() && held.spoolOffset >= 0)
            RememberHeldRecordStored(db_.CoreDatabase(), work_.spool.identity, held.spoolOffset,
                                     held.payload);
        one.Commit();
    }

    // The rows, the last record stored and the spool's lines, on the disk together.
    void Commit(const QByteArray& lastStored, const QDateTime& when) {
        RememberStoredCallRecord(db_.CoreDatabase(), lastStored, when);
        // A record that came live has no line in a spool: the lines remembered stay.
        if (!work_.spool.identity.isEmpty()) ForgetOtherSpools(db_.CoreDatabase(), work_.spool.identity);
        table_.Close();
        openTable_.clear();
        transaction_->Commit();
        transaction_.reset();
    }

    bool Opened() const { return transaction_ != nullptr; }

private:
    QString TableName(const QDate& today) {
        if (work_.modem) return BillingTableName(today, true, work_.remoteIdByte, {});
        const QString stored = work_.months->Find(db_.TableNames(), today.month());
        return stored.isEmpty() ? work_.months->NameInFolder(work_.folder, today.month()) : stored;
    }

    const HeldRecordsWork& work_;
    const QString path_;
    TDaoDatabase db_;
    TDaoTable table_;
    std::unique_ptr<SqliteTransaction> transaction_;
    QString openTable_;
    bool lastYearLooked_ = false;
    std::shared_ptr<SqliteConnection> lastYear_;
};

} // namespace

HeldRecordsRun StoreHeldRecords(const HeldRecordsWork& work, BackgroundJob& job) {
    HeldRecordsRun run;
    QByteArray last = work.lastBilhete;
    QByteArray lastStored;
    QDateTime lastStoredAt;
    std::vector<qint64> done; // the spool lines of the records taken
    std::vector<QByteArray> lines;
    int taken = 0;
    const int count = static_cast<int>(work.records.size());
    {
        RunFile file(work, QDir(work.folder).filePath(work.fileName));
        for (int i = 0; i < count && !job.Cancelled(); ++i) {
            const HeldCallRecord& held = work.records[static_cast<size_t>(i)];
            job.SetProgress(static_cast<int>(qint64{i} * 1000 / count));
            // The exchange repeats a record whose acknowledgement it did not see, also before the
            // record was held.
            if (held.payload == last) {
                ++taken;
                if (held.spoolOffset >= 0) done.push_back(held.spoolOffset);
                continue;
            }
            const QDateTime now = work.now();
            const QDate today = now.date();
            // The clock has moved on to another year file: the window checks it before a record goes in.
            if (BillingFileName(today, work.modem) != work.fileName) break;
            try {
                const TConvBilhete record = DecodeCallRecord(held.payload, work.config, work.nightLabel);
                if (work.store) {
                    if (!file.Open(&run.why)) {
                        run.stored.oneByOne = true;
                        break;
                    }
                    if (file.KnowsHeldLine(held, today)) {
                        // Stored by an earlier run whose done mark never reached the spool: not again,
                        // nor its line to the tariff programs.
                        ++taken;
                        last = held.payload;
                        if (held.spoolOffset >= 0) done.push_back(held.spoolOffset);
                        continue;
                    }
                    file.Append(held, record, today);
                    lastStored = held.payload;
                    lastStoredAt = now;
                    ++run.rows;
                }
                lines.push_back(FormatCallRecordLine(record, false).toUtf8() + '\n');
            } catch (...) {
                run.why = WhatWasRaised();
                run.stored.oneByOne = true;
                break;
            }
            ++taken;
            last = held.payload;
            if (held.spoolOffset >= 0) done.push_back(held.spoolOffset);
        }
        if (file.Opened() && run.rows > 0) {
            try {
                file.Commit(lastStored, lastStoredAt);
            } catch (...) {
                // Nothing of the run is stored: the first goes to the capture, which says why.
                run.why = WhatWasRaised();
                run.stored.oneByOne = true;
                run.rows = 0;
                taken = 0;
                done.clear();
                lines.clear();
                last.clear();
            }
        }
    }
    run.stored.taken = taken;
    run.lines = std::move(lines);
    if (taken > 0) run.stored.lastBilhete = last;
    run.stored.marked = MarkSpoolLinesDone(work.spool.path, work.spool.identity, done);
    run.stored.remembered = work.store && !work.spool.identity.isEmpty();
    job.SetProgress(1000);
    return run;
}

} // namespace rudavi
