// Call capture in the main window on line with the fake exchange over a pseudo-terminal, while another
// program (a database tool) holds a read transaction on the year's billing file.
#include "OnLineMainWindowFixture.h"
#include "billing/BillingFiles.h"
#include "billing/CallAccountingService.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "link/PabxDispatcher.h"
#include "settings/StationSettings.h"

#include <QDate>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

class CallCaptureOnLineTest : public OnLineMainWindowFixture {
protected:
    // Outgoing call of the station's extension on trunk 3; `minute` tells the calls apart.
    QByteArray Call(int minute) const {
        const QByteArray text =
            QStringLiteral("00 %1 03 FF 05 03 09 0E %2 00 01 00 00 21 03 00 00 00 00 00 00 00 00")
                .arg(stationSlot, 2, 16, QLatin1Char('0'))
                .arg(minute, 2, 16, QLatin1Char('0'))
                .toLatin1();
        return Hex(text.constData());
    }
    qint64 StoredRows(const QString& file) {
        auto db = SqliteConnection::Open(Path(file), SqliteConnection::OpenMode::ReadOnly);
        qint64 rows = 0;
        SqliteStatement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                   "substr(name, 1, 4) <> 'MSys'");
        while (tables.Step()) {
            SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(tables.Text(0)));
            count.Step();
            rows += count.Int64(0);
        }
        return rows;
    }
};

// Three records arrive while the other program reads: each is acknowledged once held in the spool, none
// goes to log.txt, the window's event loop goes on (the tries at the file come from its timer), and the
// first try after the other program lets go stores all three.
TEST_F(CallCaptureOnLineTest, RecordsThatComeWhileAnotherProgramReadsTheYearFileAreStoredWhenItLetsGo) {
    TMainForm& form = StartServer({}, [](TMainForm& f) { f.Settings().Bilhet = true; });
    ASSERT_NO_FATAL_FAILURE(LinkUp(form));
    auto* retry = new ManualIntervalTimer;
    form.Dispatcher().SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer>(retry));
    const QString file = BillingFileName(QDate::currentDate(), false);

    ASSERT_TRUE(line.ExchangeSends(27, Call(1), kWindowLimitMs));
    ASSERT_EQ(StoredRows(file), 1);

    auto reader = SqliteConnection::Open(Path(file), SqliteConnection::OpenMode::ReadOnly);
    reader->Exec("BEGIN; SELECT count(*) FROM sqlite_master");
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start(0);
    for (int n = 2; n <= 4; ++n) ASSERT_TRUE(line.ExchangeSends(27, Call(n), kWindowLimitMs)) << n;
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    beat.stop();
    EXPECT_GT(turns, 0) << "the event loop went on while the records came";
    EXPECT_EQ(form.Dispatcher().PendingBilhetes.size(), 3u);
    EXPECT_TRUE(retry->Enabled());
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
    EXPECT_EQ(form.Accounting().CallCapture().FailureCount(), 0);

    reader->Exec("COMMIT");
    reader.reset();
    retry->Fire();
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes.empty());
    EXPECT_FALSE(retry->Enabled());
    EXPECT_EQ(StoredRows(file), 4);
    EXPECT_FALSE(QFile::exists(Path("bilhetes.pend")));
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
}

} // namespace
} // namespace rudavi::test
