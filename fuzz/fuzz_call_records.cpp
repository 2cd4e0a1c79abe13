// Arbitrary call records (the data of the exchange's command 27) through the real capture into the
// billing file of a temporary program folder: repeat detection, decoding, the row, the tariff programs'
// line and the failed-record log. Every record is safe when it returns (the folder can always be
// written); it becomes either one row and one line or one entry of "log.txt" (always the log when the
// decoder refuses it), and an identical repeat neither.
//
// Input: one byte of station flags (storage, modem, the clock's month), then records, each a length byte
// and that many bytes (cut to what remains).
#include "CaptureSupport.h"
#include "FuzzSupport.h"
#include "billing/BillingFiles.h"
#include "billing/CallRecordCapture.h"
#include "billing/CallRecordDecoder.h"
#include "config/PabxConfig.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "link/BillingClients.h"
#include "settings/StationSettings.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace rudavi;
using fuzz::Check;

namespace {

using fuzz::Image;
using fuzz::MonthName;

class Clients : public BillingClients {
public:
    void BroadcastToBillingClients(const QByteArray& line) override {
        Check(line.endsWith('\n') && line.count('\n') == 1);
        ++lines;
    }
    int lines = 0;
};

qint64 RowCount(const QString& file, const QString& table) {
    if (!QFile::exists(file)) return 0;
    auto db = SqliteConnection::Open(file, SqliteConnection::OpenMode::ReadOnly);
    SqliteStatement count(db,
                          QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(table));
    Check(count.Step());
    if (count.Int64(0) == 0) return 0;
    SqliteStatement rows(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    Check(rows.Step());
    return rows.Int64(0);
}

qint64 FileSize(const QString& path) {
    return QFileInfo(path).size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString folder = fuzz::FuzzFolder(QStringLiteral("fuzz_call_records"));
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    fuzz::EmptyFolder(folder);
    const QDir dir(folder);

    const uint8_t flags = data[0];
    StationSettings settings;
    settings.Bilhet = !(flags & 1);
    const bool modem = flags & 2;
    const QDateTime now(QDate(2009 + (flags >> 6), 1 + (flags >> 2) % 12, 28), QTime(23, 59));
    TDaoDatabase::SetProgramDir(folder);
    TDaoDatabase dbBilhete;
    TDaoTable bilheteT;
    Clients clients;
    int failures = 0;
    CallRecordCapture capture(Image(), settings, folder, dbBilhete, bilheteT, clients,
                              CallAccountingHost{
                                  .Now = [&] { return now; },
                                  .LongMonthName = MonthName,
                                  .ModemMode = [&] { return modem; },
                                  .RemoteIdByte = [&] { return uint32_t(flags >> 4); },
                                  .Text = [](int) { return QStringLiteral("Vigia"); },
                                  .ShowFailure =
                                      [&](int n, bool logged) {
                                          Check(logged && n == failures + 1);
                                          failures = n;
                                      },
                                  .ErrorOutput = [](const QByteArray&) {},
                              });
    const QString file = dir.filePath(BillingFileName(now.date(), modem));
    const QString table = BillingTableName(now.date(), modem, flags >> 4, MonthName);
    const QString log = dir.filePath(QStringLiteral("log.txt"));

    QByteArray lastBilhete;
    int rows = 0, lines = 0, logged = 0;
    for (size_t at = 1; at < size;) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        const QByteArray record(reinterpret_cast<const char*>(data + at + 1), qsizetype(length));
        at += 1 + length;
        const bool repeat = record == lastBilhete;
        bool decodes = true;
        try {
            DecodeCallRecord(record, Image(), QStringLiteral("Vigia"));
        } catch (const CallRecordError&) {
            decodes = false;
        }
        const qint64 logBefore = FileSize(log);
        const int linesBefore = clients.lines;
        Check(capture.OnCallRecord(lastBilhete, record) == CallRecordOutcome::Taken);
        Check(lastBilhete == record);
        const bool stored = clients.lines > linesBefore;
        const bool loggedNow = FileSize(log) > logBefore;
        if (repeat) {
            Check(!stored && !loggedNow);
        } else {
            // Stored and sent, or kept in the log: one of the two, never both, never neither. A record
            // the decoder takes can still be refused by its table (a trunk number wider than its two
            // columns, as Jet refuses it too) and is then logged.
            Check(stored != loggedNow);
            Check(decodes || loggedNow);
            rows += stored && settings.Bilhet;
            lines += stored;
            logged += loggedNow;
        }
        Check(clients.lines == lines && capture.FailureCount() == logged && failures == logged);
    }
    dbBilhete.SetConnected(false);
    Check(RowCount(file, table) == rows);
    return 0;
}
