#include "billing/CallRecordCapture.h"

#include "billing/BillingFiles.h"
#include "billing/BillingMonthNames.h"
#include "billing/CallRecordDecoder.h"
#include "billing/CallRecordLine.h"
#include "billing/CallRecordLog.h"
#include "billing/LastStoredCallRecord.h"
#include "db/DatabaseFileCheck.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "settings/DurableAppend.h"
#include "settings/StationSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStorageInfo>
#include <cstdio>
#include <exception>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcCapture, "rudavi.billing.capture")

namespace rudavi {

namespace {

const char kLogFileName[] = "log.txt";
// How long a record waits for a file another program holds before it is held instead.
constexpr int kCaptureBusyWaitMs = 100;
// Less room than this on the folder's disk when a record cannot be written is a full disk: a billing
// file grows by pages, and the engine needs room for its journal beside it.
constexpr qint64 kFullDiskBytes = 1024 * 1024;

void WriteErrorLine(const QByteArray& line) {
    std::fputs(line.constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

CallRecordCapture::CallRecordCapture(const PabxConfig& config, const StationSettings& settings,
                                     QString programDir, TDaoDatabase& dbBilhete, TDaoTable& bilheteT,
                                     BillingClients& clients, CallAccountingHost host)
    : config_(config), settings_(settings), programDir_(std::move(programDir)), dbBilhete_(dbBilhete),
      bilheteT_(bilheteT), clients_(clients), host_(std::move(host)) {
    bilheteT_.SetDatabase(&dbBilhete_);
}

QString CallRecordCapture::TextOf(int number) const {
    return host_.Text ? host_.Text(number) : QString();
}

void CallRecordCapture::SeedFromBillingFiles() {
    seedPending_ = true;
    startSeed_.clear();
}

bool CallRecordCapture::ReadStartSeed() {
    // Read when the first record comes, not at start: a year file that was held, damaged or missing at
    // start and is back by then is read, and the start never waits for another program.
    const LastStoredLookup last = ReadLastStoredCallRecord(programDir_, kCaptureBusyWaitMs);
    if (!last.known) return false;
    startSeed_ = last.payload;
    seedPending_ = false;
    if (holdingForSeed_) qCInfo(lcCapture) << "the last record stored before this start is known again";
    holdingForSeed_ = false;
    return true;
}

CallRecordOutcome CallRecordCapture::OnCallRecord(QByteArray& lastBilhete, const QByteArray& payload) {
    // The first record of the run is compared with the last one stored before it: the run that stored
    // it may have died before it was acknowledged or marked done. Until that one is known (its file is
    // held by another program) no record is stored: each is held, and the first is compared when the
    // file can be read. With storage off nothing is stored, and a repeat costs nothing.
    if (seedPending_ && settings_.Bilhet) {
        if (filesHeld_ > 0 || !ReadStartSeed()) {
            if (!holdingForSeed_)
                qCWarning(lcCapture) << "call records are held until the last record stored before this "
                                        "start can be read";
            holdingForSeed_ = true;
            return CallRecordOutcome::NotNow;
        }
    }
    seedPending_ = false;
    if (lastBilhete.isEmpty() && !startSeed_.isEmpty()) lastBilhete = startSeed_;
    startSeed_.clear();
    // The exchange repeats a record whose acknowledgement it did not see.
    if (payload == lastBilhete) return CallRecordOutcome::Taken;
    const QByteArray previous = lastBilhete;
    lastBilhete = payload;

    bool posted = false;
    bool writing = false;
    QString reason;
    try {
        Capture(payload, posted, writing);
        if (holding_) qCInfo(lcCapture) << "the billing file takes call records again";
        holding_ = false;
        diskFull_ = false;
        return CallRecordOutcome::Taken;
    } catch (const EDatabaseError& e) {
        reason = e.Message();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = QStringLiteral("an unknown error");
    }
    // Whatever the failed record left half done is dropped; the next record starts clean. Components
    // lent to the import while it holds the files are not touched.
    if (filesHeld_ == 0) {
        try {
            bilheteT_.Close();
        } catch (...) {
        }
    }
    if (!posted && writing && CannotWriteNow()) {
        // The file will take it later: the caller holds it, and it is not the last record taken until
        // then. Said once, not for every record and every try.
        if (!holding_)
            qCWarning(lcCapture).noquote()
                << "call records are held until the billing file can be written:" << reason;
        holding_ = true;
        diskFull_ = filesHeld_ == 0 && DiskIsFull();
        if (filesHeld_ == 0) dbBilhete_.SetConnected(false);
        lastBilhete = previous;
        return CallRecordOutcome::NotNow;
    }
    const bool logged = LogFailedCallRecord(payload, reason);
    if (logged || posted) return CallRecordOutcome::Taken;
    // Nowhere safe: the exchange must send it again, and the repeat must not be taken for this one.
    lastBilhete = previous;
    return CallRecordOutcome::Refused;
}

bool CallRecordCapture::CannotWriteNow() const {
    if (filesHeld_ > 0) return true;
    const std::shared_ptr<SqliteConnection> db = dbBilhete_.CoreDatabase();
    // The file could not be created or opened: a folder that cannot be written, a full disk, a name
    // taken by something that is not a file.
    if (!db || !db->IsOpen()) return true;
    // Otherwise a damaged file or a value the table refuses: trying again changes nothing.
    return db->LastErrorIsWriteFault();
}

bool CallRecordCapture::DiskIsFull() const {
    const std::shared_ptr<SqliteConnection> db = dbBilhete_.CoreDatabase();
    if (db && db->IsOpen() && (db->LastError().Number & 0xFF) == SQLITE_FULL) return true;
    // The file could not even be made: a folder whose disk has no room left.
    const QStorageInfo disk(programDir_);
    return disk.isValid() && disk.bytesAvailable() < kFullDiskBytes;
}

void CallRecordCapture::Capture(const QByteArray& payload, bool& posted, bool& writing) {
    // While the import holds the billing files it works through the same components: they are its.
    if (filesHeld_ == 0) {
        dbBilhete_.SetConnected(false);
        bilheteT_.Close();
    }

    const QDateTime now = host_.Now ? host_.Now() : QDateTime::currentDateTime();
    const QDate today = now.date();
    const bool modem = host_.ModemMode && host_.ModemMode();
    const QString fileName = BillingFileName(today, modem);

    // Decoded first: a record that cannot be decoded fails the same way at every try.
    const TConvBilhete record = DecodeCallRecord(payload, config_, TextOf(kTextNightServiceLabel));

    const bool store = settings_.Bilhet;
    if (store) {
        writing = true;
        if (filesHeld_ > 0) throw EDatabaseError(QStringLiteral("the billing files are held by the import"));
        // The program folder, never the current one.
        const QString path = QDir(programDir_).filePath(fileName);
        const QFileInfo file(path);
        if (!file.exists()) dbBilhete_.CreateMdbFile(path);
        // A file there that can be read and is not one of our databases (damaged, an older
        // installation's) will never take the record: that failure is the record's, not of this moment.
        if (file.isFile() && file.isReadable() && ProbeDatabaseFile(path) != DatabaseFileKind::Sqlite)
            writing = false;
        dbBilhete_.SetDatabase(path);
        // Another program that holds the file is waited for only briefly, from the open on: the record
        // is held instead, and the receive path goes on. The component's other users (the chooser's
        // copy) connect again with its usual wait.
        const int usualWait = dbBilhete_.BusyTimeout();
        dbBilhete_.SetBusyTimeout(kCaptureBusyWaitMs);
        try {
            dbBilhete_.SetConnected(true);
        } catch (...) {
            dbBilhete_.SetBusyTimeout(usualWait);
            throw;
        }
        dbBilhete_.SetBusyTimeout(usualWait);
        // Each row is on the disk when the record is acknowledged.
        dbBilhete_.CoreDatabase()->Exec(QStringLiteral("PRAGMA synchronous=FULL"));
        OpenBillingTableForAppend(dbBilhete_, bilheteT_, TableNameFor(today, modem));
        bilheteT_.Append();

        // The row and the file's memory of the last record stored are committed together.
        SqliteTransaction transaction(dbBilhete_.CoreDatabase());
        bilheteT_.SetFieldValues(QStringLiteral("FLAG"), record.FLAG);
        bilheteT_.SetFieldValues(QStringLiteral("RAMAL"), record.RAMAL);
        bilheteT_.SetFieldValues(QStringLiteral("TRONCO"), record.TRONCO);
        bilheteT_.SetFieldValues(QStringLiteral("CONTA"), record.CONTA);
        bilheteT_.SetFieldValues(QStringLiteral("DATA"), record.DATA);
        bilheteT_.SetFieldValues(QStringLiteral("DURACAO"), record.DURACAO);
        bilheteT_.SetFieldValues(QStringLiteral("TEMPO"), static_cast<int>(record.TEMPO));
        bilheteT_.SetFieldValues(QStringLiteral("NUMERO"), record.NUMERO);
        bilheteT_.Post();
        RememberStoredCallRecord(dbBilhete_.CoreDatabase(), payload, now);
        transaction.Commit();
        posted = true;
        writing = false;
    }

    clients_.BroadcastToBillingClients(FormatCallRecordLine(record, false).toUtf8() + '\n');
    bilheteT_.Close();
}

QString CallRecordCapture::TableNameFor(const QDate& today, bool modem) const {
    if (modem) return BillingTableName(today, true, host_.RemoteIdByte ? host_.RemoteIdByte() : 255, {});
    // The month's table as the year file holds it, under whatever known naming; a new month in the
    // naming the folder already has.
    const BillingMonthNames months(host_.LongMonthName);
    const QString stored = months.Find(dbBilhete_.TableNames(), today.month());
    return stored.isEmpty() ? months.NameInFolder(programDir_, today.month()) : stored;
}

bool CallRecordCapture::LogFailedCallRecord(const QByteArray& payload, const QString& reason) {
    const QByteArray line = FailedCallRecordLine(payload);
    QString error;
    const bool logged =
        AppendDurably(QDir(programDir_).filePath(QString::fromLatin1(kLogFileName)), line, &error);
    ++failures_;
    // One line on the error output, with the bytes, so that a record is never lost even when the log
    // cannot be written.
    QByteArray text = "Call record not stored (" + reason.toUtf8() + "): " + line.trimmed();
    if (!logged) text += " - log.txt not written: " + error.toUtf8();
    if (host_.ErrorOutput)
        host_.ErrorOutput(text);
    else
        WriteErrorLine(text);
    if (host_.ShowFailure) host_.ShowFailure(failures_, logged);
    return logged;
}

} // namespace rudavi
