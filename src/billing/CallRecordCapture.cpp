#include "billing/CallRecordCapture.h"

#include "billing/BillingFiles.h"
#include "billing/BillingMonthNames.h"
#include "billing/CallRecordDecoder.h"
#include "billing/CallRecordLine.h"
#include "billing/CallRecordLog.h"
#include "billing/LastStoredCallRecord.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "settings/DurableAppend.h"
#include "settings/StationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcCapture, "rudavi.billing.capture")

namespace rudavi {

namespace {

const char kLogFileName[] = "log.txt";
// How long a record waits for a file another program holds before it is held instead.
constexpr int kCaptureBusyWaitMs = 100;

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

bool CallRecordCapture::TakeLastStoredBeforeStart(QByteArray& lastBilhete) {
    if (seedPending_ && settings_.Bilhet && (filesHeld_ > 0 || !ReadStartSeed())) return false;
    seedPending_ = false;
    if (lastBilhete.isEmpty() && !startSeed_.isEmpty()) lastBilhete = startSeed_;
    startSeed_.clear();
    return true;
}

bool CallRecordCapture::ReadStartSeed() {
    // Read when the first record comes, not at start: a year file that was held, damaged or missing at
    // start and is back by then is read, and the start never waits for another program.
    QStringList damaged;
    for (const auto& [name, file] : damaged_) damaged << name;
    const LastStoredLookup last = ReadLastStoredCallRecord(programDir_, kCaptureBusyWaitMs, damaged);
    if (!last.known) return false;
    startSeed_ = last.payload;
    seedPending_ = false;
    if (holdingForSeed_) qCInfo(lcCapture) << "the last record stored before this start is known again";
    holdingForSeed_ = false;
    return true;
}

CallRecordOutcome CallRecordCapture::OnCallRecord(QByteArray& lastBilhete, const QByteArray& payload,
                                                  const HeldLine* held) {
    // The first record of the run is compared with the last one stored before it: the run that stored
    // it may have died before it was acknowledged or marked done. Until that one is known (its file is
    // held by another program) no record is stored: each is held, and the first is compared when the
    // file can be read. With storage off nothing is stored, and a repeat costs nothing.
    if (!TakeLastStoredBeforeStart(lastBilhete)) {
        if (!holdingForSeed_)
            qCWarning(lcCapture) << "call records are held until the last record stored before this "
                                    "start can be read";
        holdingForSeed_ = true;
        fault_ = filesHeld_ > 0 ? StorageFault::HeldByImport : StorageFault::HeldByAnother;
        faultPath_ = programDir_;
        return CallRecordOutcome::NotNow;
    }
    // The exchange repeats a record whose acknowledgement it did not see.
    if (payload == lastBilhete) return CallRecordOutcome::Taken;
    const QByteArray previous = lastBilhete;
    lastBilhete = payload;

    bool posted = false;
    bool writing = false;
    QString reason;
    fault_ = StorageFault::None;
    try {
        Capture(payload, held, posted, writing);
        if (holding_) qCInfo(lcCapture) << "the billing file takes call records again";
        holding_ = false;
        faultPath_.clear();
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
    if (!posted && writing && fault_ == StorageFault::None) {
        fault_ = FaultOfFailure(&faultPath_);
        // The engine met a damaged page: the file is called damaged, and told once.
        if (fault_ == StorageFault::Damaged) FoundDamaged(QFileInfo(faultPath_).fileName());
    }
    if (!posted && writing && fault_ != StorageFault::None) {
        // The file will take it later: the caller holds it, and it is not the last record taken until
        // then. Said once for each cause, not for every record and every try.
        if (!holding_ || fault_ != heldFor_)
            qCWarning(lcCapture).noquote()
                << "call records are held until the billing file can be written:" << StorageFaultName(fault_)
                << "-" << faultPath_ << "-" << reason;
        holding_ = true;
        heldFor_ = fault_;
        if (filesHeld_ == 0) dbBilhete_.SetConnected(false);
        lastBilhete = previous;
        return CallRecordOutcome::NotNow;
    }
    fault_ = StorageFault::None;
    const bool logged = LogFailedCallRecord(payload, reason);
    if (logged || posted) return CallRecordOutcome::Taken;
    // Nowhere safe: the exchange must send it again, and the repeat must not be taken for this one.
    lastBilhete = previous;
    return CallRecordOutcome::Refused;
}

StorageFault CallRecordCapture::FaultOfFailure(QString* path) const {
    if (filesHeld_ > 0) return StorageFault::HeldByImport;
    const std::shared_ptr<SqliteConnection> db = dbBilhete_.CoreDatabase();
    if (db && db->IsOpen()) {
        switch (db->LastError().Number & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StorageFault::HeldByAnother;
        case SQLITE_FULL:
            return StorageFault::DiskFull;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return StorageFault::Damaged;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            // The engine's words do not say which: the file, its folder (the journal is made there), the
            // descriptors or the disk.
            return DiagnoseStorage(*path, path);
        default:
            // A value the table refuses: trying again changes nothing.
            return StorageFault::None;
        }
    }
    // The file could not be created or opened: another program that holds it for itself refuses the
    // open's first read, else the system says what kept it closed.
    if (HeldByAnotherProgram(*path)) return StorageFault::HeldByAnother;
    return DiagnoseStorage(*path, path);
}

void CallRecordCapture::CannotStore(StorageFault fault, const QString& path, const QString& why) {
    fault_ = fault;
    faultPath_ = path;
    throw EDatabaseError(why);
}

void CallRecordCapture::CallDamaged(const QString& fileName) {
    DamagedFile& file = damaged_[fileName];
    file.checking = false;
    if (!StampOf(QDir(programDir_).filePath(fileName), &file.stamp)) file.stamp = {};
}

void CallRecordCapture::FileChecked(const QString& fileName, bool sound) {
    const auto it = damaged_.find(fileName);
    if (it == damaged_.end()) return;
    if (sound) {
        qCInfo(lcCapture).noquote() << "the year file" << fileName << "is sound again: it takes call records";
        damaged_.erase(it);
        return;
    }
    // Not known (another program held it): the next record asks again.
    it->second.checking = false;
}

void CallRecordCapture::FoundDamaged(const QString& fileName) {
    const bool named = CalledDamaged(fileName);
    CallDamaged(fileName);
    if (!named && host_.NameDamaged) host_.NameDamaged(fileName);
}

bool CallRecordCapture::TakesNothing(const QString& fileName) {
    const auto it = damaged_.find(fileName);
    if (it == damaged_.end()) return false;
    FileStamp now;
    if (!StampOf(QDir(programDir_).filePath(fileName), &now)) {
        // Moved out of the folder: a new one is made.
        qCInfo(lcCapture).noquote() << "the damaged year file" << fileName << "is gone: a new one is made";
        damaged_.erase(it);
        return false;
    }
    if (now != it->second.stamp && !it->second.checking) {
        // Restored or replaced: taken once its pages are found sound, never before.
        it->second.checking = true;
        it->second.stamp = now;
        if (host_.CheckAgain) host_.CheckAgain(fileName);
    }
    return true;
}

void CallRecordCapture::RefuseDamagedFile(const QString& fileName, const QString& path) {
    if (!TakesNothing(fileName)) return;
    CannotStore(
        StorageFault::Damaged, path,
        QStringLiteral("the billing file \"%1\" was found damaged: nothing is written into it").arg(path));
}

bool CallRecordCapture::StampOf(const QString& path, FileStamp* stamp) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *stamp = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
              static_cast<qint64>(st.st_size), static_cast<qint64>(st.st_mtim.tv_sec),
              static_cast<qint64>(st.st_mtim.tv_nsec)};
    return true;
}

void CallRecordCapture::Capture(const QByteArray& payload, const HeldLine* held, bool& posted,
                                bool& writing) {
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
        // The program folder, never the current one.
        const QString path = QDir(programDir_).filePath(fileName);
        faultPath_ = path;
        if (filesHeld_ > 0)
            CannotStore(StorageFault::HeldByImport, path,
                        QStringLiteral("the billing files are held by the import"));
        RefuseDamagedFile(fileName, path);
        int error = 0;
        switch (ProbeYearFile(path, &error)) {
        case YearFileKind::Missing:
            dbBilhete_.CreateMdbFile(path);
            break;
        case YearFileKind::Unopenable:
            // Not opened, so not known to be damaged: what kept it closed is the cause (no descriptor
            // left, no permission), and it will take the record once that is mended.
            CannotStore(StorageFaultOfErrno(error), path,
                        QStringLiteral("cannot open \"%1\": %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        case YearFileKind::NotOurs:
            // Damaged (its header overwritten, empty) or an older installation's: it will never take a
            // record, and nothing is written into it.
            FoundDamaged(fileName);
            CannotStore(
                StorageFault::Damaged, path,
                QStringLiteral("the billing file \"%1\" is not a database of this program").arg(path));
        case YearFileKind::Ours:
            break;
        }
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
        // A held line stored by an earlier run whose done mark never reached the spool: not again, nor
        // its line to the tariff programs.
        if (held && HeldRecordStored(dbBilhete_.CoreDatabase(), held->spool, held->offset, payload)) {
            writing = false;
            return;
        }
        OpenBillingTableForAppend(dbBilhete_, bilheteT_, TableNameFor(today, modem));
        bilheteT_.Append();

        // The row and the file's memory of the last record stored are committed together.
        SqliteTransaction transaction(dbBilhete_.CoreDatabase());
        SetBillingRow(bilheteT_, record);
        bilheteT_.Post();
        RememberStoredCallRecord(dbBilhete_.CoreDatabase(), payload, now);
        if (held && !held->spool.isEmpty() && held->offset >= 0)
            RememberHeldRecordStored(dbBilhete_.CoreDatabase(), held->spool, held->offset, payload);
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
