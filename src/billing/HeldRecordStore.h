// HeldRecordStore: a run of held call records (those the link's spool kept while capture was off, the
// billing file could not take them, or a run before them was being stored) stored in the year file off
// the window's thread. A backlog can be tens of thousands of records, each of which the exchange was
// told is safe; stored one at a time on the window's thread, each with its own commit and sync, they held
// the window and the exchange's answers for as long as they took.
//
// A run is one transaction of the year file: every row, the file's memory of the last record stored
// (LastStoredCallRecord.h) and, for each record, its line of the spool (so that a record whose done mark
// never reached the spool is known as stored when the spool is read again), committed and synced
// together; then the lines are marked done in the spool and the spool synced, once. A record stops the
// run, before it is written, wherever the one-at-a-time capture (CallRecordCapture) has something to
// say of it: it cannot be decoded, the table refuses it, the file cannot be opened or written (held by
// another program, a full disk, no permission, damaged). The window then hands that record over alone,
// so that the capture's own rules (hold, log, refuse, name the cause) apply, and the rest as a new run.
// A run also stops where the PC clock names another year file than the one the window checked for it:
// year and month are those of the clock when a record is processed.
//
// QtCore and the SQLite layer; the job's thread, with its own connection. Nothing here touches the
// window's objects: the run gets copies of what it needs.
#pragma once

#include "billing/BillingMonthNames.h"
#include "config/PabxConfig.h"
#include "link/CallAccounting.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace rudavi {

class BackgroundJob;

// Everything a run needs, copied from the window's objects when it is handed out.
struct HeldRecordsWork {
    std::vector<HeldCallRecord> records;
    HeldRecordsFile spool;
    QString folder;
    // The image the extension numbers are read from, and the night-service label.
    PabxConfig config;
    QString nightLabel;
    // "Recebe bilhetagem": without it nothing is stored, and the lines still go to the tariff programs.
    bool store = true;
    bool modem = false;
    uint32_t remoteIdByte = 255;
    std::optional<BillingMonthNames> months;
    // The year file the window checked for the run (not called damaged, not held).
    QString fileName;
    // The link's memory of the last record taken: a record equal to it is the exchange's repeat.
    QByteArray lastBilhete;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

struct HeldRecordsRun {
    // What the dispatcher is told: how many were taken, whether the next goes to the capture alone, the
    // last taken, and whether their spool lines are marked done or remembered by the year file.
    HeldRecordsStored stored;
    // Why the next goes alone, for the log.
    QString why;
    // The line of each record taken (ended by a line feed), for the tariff programs.
    std::vector<QByteArray> lines;
    // Rows written.
    int rows = 0;
};

// Runs on the job's thread; looks at the job's cancel between records and tells its progress.
HeldRecordsRun StoreHeldRecords(const HeldRecordsWork& work, BackgroundJob& job);

} // namespace rudavi
