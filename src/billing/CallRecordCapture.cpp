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
#include <QFileInfo>
#include <cstdio>
#include <exception>

namespace rudavi {

namespace {

const char kLogFileName[] = "log.txt";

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
    startSeed_ = LastStoredCallRecord(programDir_);
}

bool CallRecordCapture::OnCallRecord(QByteArray& lastBilhete, const QByteArray& payload) {
    // The first record of the run is compared with the last one stored before it: the run that stored
    // it may have died before it was acknowledged or marked done.
    if (lastBilhete.isEmpty() && !startSeed_.isEmpty()) lastBilhete = startSeed_;
    startSeed_.clear();
    // The exchange repeats a record whose acknowledgement it did not see.
    if (payload == lastBilhete) return true;
    const QByteArray previous = lastBilhete;
    lastBilhete = payload;

    bool posted = false;
    QString reason;
    try {
        Capture(payload, posted);
        return true;
    } catch (const EDatabaseError& e) {
        reason = e.Message();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = QStringLiteral("an unknown error");
    }
    // Whatever the failed record left half done is dropped; the next record starts clean.
    try {
        bilheteT_.Close();
    } catch (...) {
    }
    const bool logged = LogFailedCallRecord(payload, reason);
    if (logged || posted) return true;
    // Nowhere safe: the exchange must send it again, and the repeat must not be taken for this one.
    lastBilhete = previous;
    return false;
}

void CallRecordCapture::Capture(const QByteArray& payload, bool& posted) {
    dbBilhete_.SetConnected(false);
    bilheteT_.Close();

    const QDateTime now = host_.Now ? host_.Now() : QDateTime::currentDateTime();
    const QDate today = now.date();
    const bool modem = host_.ModemMode && host_.ModemMode();
    const QString fileName = BillingFileName(today, modem);

    const bool store = settings_.Bilhet;
    if (store) {
        // The program folder, never the current one.
        const QString path = QDir(programDir_).filePath(fileName);
        if (!QFileInfo::exists(path)) dbBilhete_.CreateMdbFile(path);
        dbBilhete_.SetDatabase(path);
        dbBilhete_.SetConnected(true);
        // Each row is on the disk when the record is acknowledged.
        dbBilhete_.CoreDatabase()->Exec(QStringLiteral("PRAGMA synchronous=FULL"));
        OpenBillingTableForAppend(dbBilhete_, bilheteT_, TableNameFor(today, modem));
        bilheteT_.Append();
    }

    const TConvBilhete record = DecodeCallRecord(payload, config_, TextOf(kTextNightServiceLabel));

    if (store) {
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
