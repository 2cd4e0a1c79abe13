// Call capture in the main window on line with the fake exchange over a pseudo-terminal, while another
// program (a database tool) holds a read transaction on the year's billing file, and while a PC of the
// site holds a thousand connections to the server station.
#include "OnLineMainWindowFixture.h"
#include "billing/BillingFiles.h"
#include "billing/CallAccountingService.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "link/DescriptorBudget.h"
#include "link/PabxDispatcher.h"
#include "link/PabxFrame.h"
#include "network/ConnectionGate.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowSockets.h"
#include "support/Descriptors.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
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

// Records that wait are on view while they wait, with why. Another program holds the year file for
// itself: the records are held, "Bilhetes retidos: N (arquivo em uso por outro programa)". Then the disk is
// full (the spool's writes fail for want of space): the next record is refused so that the exchange keeps it,
// the mark says so, and one box says what to free. Room again and the file free: the exchange's repeat and
// the held records are stored and the mark goes.
TEST_F(CallCaptureOnLineTest, RecordsThatWaitAreShownInTheStatusBarUntilTheyAreStored) {
    TMainForm& form = StartServer({}, [](TMainForm& f) { f.Settings().Bilhet = true; });
    ASSERT_NO_FATAL_FAILURE(LinkUp(form));
    auto* retry = new ManualIntervalTimer;
    form.Dispatcher().SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer>(retry));
    const QString file = BillingFileName(QDate::currentDate(), false);
    ASSERT_TRUE(line.ExchangeSends(27, Call(1), kWindowLimitMs));
    QApplication::processEvents();
    EXPECT_EQ(form.CallRecordWaitingIndication(), nullptr);

    auto other = SqliteConnection::Open(Path(file), SqliteConnection::OpenMode::ReadWrite);
    other->Exec("BEGIN EXCLUSIVE");
    for (int n = 2; n <= 3; ++n) ASSERT_TRUE(line.ExchangeSends(27, Call(n), kWindowLimitMs)) << n;
    EXPECT_EQ(exchange.Controls().back(), kLinkAck);
    QApplication::processEvents();
    QLabel* mark = form.CallRecordWaitingIndication();
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isHidden());
    // Why they wait: another program holds the file.
    EXPECT_EQ(mark->text().toStdString(), "Bilhetes retidos: 2 (arquivo em uso por outro programa)");
    EXPECT_TRUE(prompts_.boxes.empty()) << "a lock is no full disk";

    // The spool's disk is full: its writes fail as on a full disk.
    const QByteArray held = [&] {
        QFile spool(Path("bilhetes.pend"));
        return spool.open(QIODevice::ReadOnly) ? spool.readAll() : QByteArray();
    }();
    ASSERT_FALSE(held.isEmpty());
    ASSERT_TRUE(QFile::remove(Path("bilhetes.pend")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), Path("bilhetes.pend")));
    ASSERT_TRUE(line.ExchangeSends(27, Call(4), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkNak);
    ASSERT_TRUE(line.ExchangeSends(27, Call(4), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkNak);
    QApplication::processEvents();
    EXPECT_EQ(mark->text().toStdString(),
              "Bilhetes retidos: 2 (arquivo em uso por outro programa) - Bilhetes recusados: disco cheio");
    ASSERT_EQ(prompts_.boxes.size(), 1u) << "one box, not one per record";
    EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Warning);
    EXPECT_TRUE(prompts_.boxes[0].text.startsWith(
        QStringLiteral("O disco da pasta %1 está cheio").arg(QDir::toNativeSeparators(root_))))
        << prompts_.boxes[0].text.toStdString();
    EXPECT_TRUE(prompts_.boxes[0].text.contains(QStringLiteral("Libere espaço nesse disco")));

    // Room again, and the file free: the exchange's repeat comes after the held records.
    ASSERT_TRUE(QFile::remove(Path("bilhetes.pend")));
    {
        QFile spool(Path("bilhetes.pend"));
        ASSERT_TRUE(spool.open(QIODevice::WriteOnly));
        spool.write(held);
    }
    other->Exec("COMMIT");
    other.reset();
    ASSERT_TRUE(line.ExchangeSends(27, Call(4), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkAck);
    QApplication::processEvents();
    EXPECT_TRUE(mark->isHidden()) << mark->text().toStdString();
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes.empty());
    EXPECT_EQ(StoredRows(file), 4);
    EXPECT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
}

// The exchange sends a call record to one station's address instead of to every station. The server
// station is the only one that keeps call records (a client station keeps none): it acknowledges the
// record and stores it once, whatever station the frame was for, and relays it there as it relays any
// frame for another address. The exchange's repeat of a record it saw unacknowledged is not stored twice.
TEST_F(CallCaptureOnLineTest, ARecordToOneStationsAddressIsStoredOnceByTheServer) {
    TMainForm& form = StartServer({}, [](TMainForm& f) { f.Settings().Bilhet = true; });
    ASSERT_NO_FATAL_FAILURE(LinkUp(form));
    const uint8_t own = form.LinkControl().Link()->OwnAddress();
    ASSERT_NE(own, kServerStationAddress) << "the link-up gave the server its extension's slot";
    const uint8_t other = own == 9 ? 10 : 9;
    const QString file = BillingFileName(QDate::currentDate(), false);
    const struct {
        uint8_t address;
        int minute;
    } records[] = {{other, 1}, {other, 1}, {own, 2}, {kBroadcastAddress, 3}, {other, 4}};
    for (const auto& r : records) {
        ASSERT_TRUE(line.ExchangeSendsTo(r.address, 27, Call(r.minute), kWindowLimitMs)) << int(r.address);
        EXPECT_EQ(exchange.Controls().back(), kLinkAck) << int(r.address);
    }
    EXPECT_EQ(StoredRows(file), 4);
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes.empty());
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
}

// A PC listed for the tariff service opens a thousand connections and never reads them, under a limit of
// open descriptors that the server would pass if it kept them all. The call records the exchange sends
// meanwhile are acknowledged and stored: the server keeps only the PC's share, and capture finds the
// descriptors its year file and its journal need.
TEST_F(CallCaptureOnLineTest, CallRecordsAreStoredWhileAPcHoldsAThousandConnections) {
    constexpr int kAttack = 1000;
    TMainForm& form = StartServer({}, [](TMainForm& f) {
        f.Settings().Bilhet = true;
        f.Settings().HostsTarifador = QStringLiteral("127.0.0.1,127.0.0.2");
    });
    ASSERT_NO_FATAL_FAILURE(LinkUp(form));
    const QString file = BillingFileName(QDate::currentDate(), false);
    ASSERT_TRUE(line.ExchangeSends(27, Call(1), kWindowLimitMs));
    ASSERT_EQ(StoredRows(file), 1);
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    form.NetworkPart().Sockets().OpenBillingServer(port);
    ASSERT_TRUE(form.NetworkPart().Sockets().BillingServerActive());

    // Room for the PC's sockets, the share the server keeps and the reserve it keeps out of, and a few
    // more; not for the thousand the server would hold if it kept every connection.
    const int base = LowestFreeDescriptor();
    SoftDescriptorLimit limit(base + kAttack + ConnectionGate::kPerHost + kDescriptorReserve + 32);
    std::vector<int> attack;
    for (int i = 0; i < kAttack; ++i) {
        const int fd = RawConnect("127.0.0.2", port);
        if (fd >= 0) attack.push_back(fd);
        // The server accepts as they come, as it would under a real attack (its backlog is short).
        if (i % 25 == 24) RunEventLoopFor(2);
    }
    EXPECT_EQ(int(attack.size()), kAttack);
    RunEventLoopFor(50);

    for (int n = 2; n <= 4; ++n) ASSERT_TRUE(line.ExchangeSends(27, Call(n), kWindowLimitMs)) << n;
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes.empty());
    EXPECT_EQ(StoredRows(file), 4);
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
    for (int fd : attack) ::close(fd);
}

} // namespace
} // namespace rudavi::test
