// CallRecordCapture: what happens to each call record the exchange sends (command 27). It is stored as
// one row of the month's table of the year's billing file, and its line goes to the tariff programs.
//
// For each record, in order:
//   1. A record equal byte for byte to the last one taken on this link is the exchange repeating a
//      record whose acknowledgement it missed: ignored without a trace.
//   2. The billing file of the last record is closed (also when storage is off).
//   3. File and table are named from the PC clock (BillingFiles.h); the month's table is the one the
//      year file holds under any known naming, a new one takes the folder's naming
//      (BillingMonthNames.h).
//   4. With "Recebe bilhetagem" on, the file is created when missing, connected, and the month's table
//      created when missing; it is opened for appending only, so a record never reads the month.
//   5. The record is decoded; 6. with storage on, its row is written and committed;
//   7. its line, ended by a line feed, goes to the tariff programs; 8. the table is closed, the file
//      stays connected until the next record.
// A record that fails anywhere from step 2 on (too short, a date that does not exist, a database or
// disk error) is written to "log.txt" in its bytes, counted, said on the error output and shown to the
// operator through the host; the next record is processed normally.
//
// The exchange forgets a record once it is acknowledged, so OnCallRecord says whether the record is
// safe: committed to its table, or its bytes durably in "log.txt". When neither could be written it
// returns false, the link refuses the frame so that the exchange repeats it, and the record is not
// remembered as the last one, so that the repeat is taken.
//
// The row is committed together with the record's bytes as the file's last record stored
// (LastStoredCallRecord.h). A program that died after the commit and before the acknowledgement (or
// before a replayed record's done mark) starts with that record as the last one taken
// (SeedFromBillingFiles), so the exchange's repeat, or the replay, is not stored a second time.
//
// Owned by the main window's call-accounting object; the database and table components are the main
// window's, lent for the whole run. User-interface thread, inside the byte-receive path: never throws,
// never opens a box.
#pragma once

#include "billing/CallAccountingHost.h"
#include "link/BillingClients.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace rudavi {

class PabxConfig;
class TDaoDatabase;
class TDaoTable;
class StationSettings;

class CallRecordCapture {
public:
    CallRecordCapture(const PabxConfig& config, const StationSettings& settings, QString programDir,
                      TDaoDatabase& dbBilhete, TDaoTable& bilheteT, BillingClients& clients,
                      CallAccountingHost host);

    // `lastBilhete` is the link's memory of the last record taken. True when the record is safe.
    bool OnCallRecord(QByteArray& lastBilhete, const QByteArray& payload);

    // At start: the newest record the billing files remember stands for the last record taken until
    // the first record of this run has been looked at (a link object starts with an empty memory).
    void SeedFromBillingFiles();

    // Records not stored since the start.
    int FailureCount() const { return failures_; }

private:
    void Capture(const QByteArray& payload, bool& posted);
    bool LogFailedCallRecord(const QByteArray& payload, const QString& reason);
    QString TextOf(int number) const;
    QString TableNameFor(const QDate& today, bool modem) const;

    const PabxConfig& config_;
    const StationSettings& settings_;
    QString programDir_;
    TDaoDatabase& dbBilhete_;
    TDaoTable& bilheteT_;
    BillingClients& clients_;
    CallAccountingHost host_;
    int failures_ = 0;
    QByteArray startSeed_; // the last record stored before this run; empty once the first has come
};

} // namespace rudavi
