// Call capture in the main window on line with the fake exchange over a pseudo-terminal, while another
// program (a database tool) holds a read transaction on the year's billing file, and while a PC of the
// site holds a thousand connections to the server station.
#include "GrabPictures.h"
#include "OnLineMainWindowFixture.h"
#include "billing/BillingFiles.h"
#include "billing/CallAccountingService.h"
#include "billing/StorageFault.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "link/DescriptorBudget.h"
#include "link/PabxDispatcher.h"
#include "link/PabxFrame.h"
#include "network/ConnectionGate.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkTestSupport.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowSockets.h"
#include "support/DamagedYearFile.h"
#include "support/Descriptors.h"
#include "support/Unwritable.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <algorithm>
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
    // The server on line with its call records stored; the tries at the records held are the test's to
    // fire (`retry`).
    TMainForm& StoringServer() {
        TMainForm& form = StartServer({}, [](TMainForm& f) { f.Settings().Bilhet = true; });
        LinkUp(form);
        retry = new ManualIntervalTimer;
        form.Dispatcher().SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer>(retry));
        return form;
    }
    ManualIntervalTimer* retry = nullptr;
    // Held records are stored a run at a time off the window's thread: the event loop runs until the
    // last run has ended and what it queued for the window has run.
    static bool HeldRunsEnded(TMainForm& form) {
        return WaitUntil([&] { return !form.Dispatcher().StoringHeldBilhetes(); }, kWindowLimitMs) &&
               RunQueuedCalls();
    }

    QByteArray Bytes(const QString& file) const {
        QFile f(Path(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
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
    TMainForm& form = StoringServer();
    ASSERT_FALSE(HasFatalFailure());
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
    EXPECT_EQ(form.Dispatcher().PendingBilhetes().size(), 3u);
    EXPECT_TRUE(retry->Enabled());
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
    EXPECT_EQ(form.Accounting().CallCapture().FailureCount(), 0);

    reader->Exec("COMMIT");
    reader.reset();
    retry->Fire();
    ASSERT_TRUE(HeldRunsEnded(form));
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes().empty());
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
    TMainForm& form = StoringServer();
    ASSERT_FALSE(HasFatalFailure());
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
              "Bilhetes retidos: 2 (arquivo em uso por outro programa)\nBilhetes recusados: disco cheio");
    GrabMainWindow(form, "held-and-refused");
    // Both marks within a window of an ordinary desktop, each whole.
    form.resize(1280, 800);
    QApplication::processEvents();
    EXPECT_LE(mark->mapTo(&form, QPoint(mark->width(), 0)).x(), form.width());
    EXPECT_GE(mark->width(), mark->sizeHint().width());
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
    ASSERT_TRUE(HeldRunsEnded(form));
    EXPECT_TRUE(mark->isHidden()) << mark->text().toStdString();
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes().empty());
    EXPECT_EQ(StoredRows(file), 4);
    EXPECT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
}

// The exchange sends a call record to one station's address instead of to every station. The server
// station is the only one that keeps call records (a client station keeps none): it acknowledges the
// record and stores it once, whatever station the frame was for, and relays it there as it relays any
// frame for another address. The exchange's repeat of a record it saw unacknowledged is not stored twice.
TEST_F(CallCaptureOnLineTest, ARecordToOneStationsAddressIsStoredOnceByTheServer) {
    TMainForm& form = StoringServer();
    ASSERT_FALSE(HasFatalFailure());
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
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes().empty());
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
}

// A damaged year file of this year, found at start by its header: the box that names it waits for its OK
// as the user leaves it waiting, and meanwhile the link comes up and a call record is acknowledged and
// held (nothing is written into the damaged file). Then the damaged file is moved out of the folder, and
// the held record is stored in a new one.
TEST_F(CallCaptureOnLineTest, AStartBoxOnADamagedYearFileHoldsNeitherTheLinkNorTheCapture) {
    const QString file = BillingFileName(QDate::currentDate(), false);
    ASSERT_TRUE(WriteDamagedYearFile(Path(file), YearFileDamage::Header));
    const QByteArray damaged = Bytes(file);
    bool boxSeen = false, linkOpen = false, acknowledged = false;
    size_t held = 0;
    prompts_.whileShown = [&](const ScriptedPrompts::Box& box) {
        if (boxSeen || !box.text.contains(QStringLiteral("está danificado"))) return;
        boxSeen = true;
        // Made inside the window's making, the box would wait before the window, and the link, exist.
        if (!form_ || !form_->LinkControl().Link()) return;
        linkOpen = true;
        ReadImageAtLinkUp(form_->LinkControl(), line, image);
        IdentifyAtLinkUp(form_->LinkControl(), line);
        ASSERT_TRUE(line.ExchangeSends(27, Call(1), kWindowLimitMs));
        acknowledged = exchange.Controls().back() == kLinkAck;
        held = form_->Dispatcher().PendingBilhetes().size();
    };
    TMainForm& form = StartServer({}, [](TMainForm& f) {
        f.Settings().Bilhet = true;
        f.Settings().AbrirCom = true;
    });
    ASSERT_TRUE(boxSeen);
    EXPECT_TRUE(linkOpen) << "the box waited before the link was open";
    EXPECT_TRUE(acknowledged);
    EXPECT_EQ(held, 1u);
    EXPECT_EQ(Bytes(file), damaged);
    QApplication::processEvents();
    ASSERT_NE(form.CallRecordWaitingIndication(), nullptr);
    EXPECT_EQ(form.CallRecordWaitingIndication()->text().toStdString(),
              "Bilhetes retidos: 1 (arquivo de bilhetagem danificado)");
    GrabMainWindow(form, "damaged-header-held");
    GrabBox(prompts_.boxes.front(), "damaged-header-box");

    retry = new ManualIntervalTimer;
    form.Dispatcher().SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer>(retry));
    ASSERT_TRUE(QFile::rename(Path(file), Path(file + ".danificado")));
    retry->Fire();
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes().empty());
    EXPECT_EQ(StoredRows(file), 1);
    EXPECT_EQ(Bytes(file + ".danificado"), damaged);
    QApplication::processEvents();
    EXPECT_TRUE(form.CallRecordWaitingIndication()->isHidden());
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
}

// Nothing is written into a year file the program has called damaged - by its header at start, or by a
// page the start's reading of the pages found, quick or thorough - and the box says where the records go
// meanwhile. Records
// for it are acknowledged and held, shown held in the status bar, and stored once a sound file is there:
// the damaged one moved out of the folder (a new one is made), or a backup restored in its place (its
// pages read first).
struct DamagedYearCase {
    const char* name;
    YearFileDamage damage;
    bool restored; // else moved out

    friend void PrintTo(const DamagedYearCase& c, std::ostream* out) { *out << c.name; }
};

class DamagedYearFileOnLineTest : public CallCaptureOnLineTest,
                                  public ::testing::WithParamInterface<DamagedYearCase> {};

TEST_P(DamagedYearFileOnLineTest, RecordsForItAreHeldUntilASoundFileIsThere) {
    const DamagedYearCase& k = GetParam();
    const QString file = BillingFileName(QDate::currentDate(), false);
    const QString backup = Path("copia-" + file);
    {
        TDaoDatabase sound;
        sound.CreateMdbFile(backup);
    }
    ASSERT_TRUE(WriteDamagedYearFile(Path(file), k.damage));
    const QByteArray damaged = Bytes(file);
    TMainForm& form = StartServer({}, [](TMainForm& f) { f.Settings().Bilhet = true; });
    // The pages of the files are read after the start, on a thread: a damaged page is named from there.
    form.WaitForStartChecks();
    QApplication::processEvents();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(
        prompts_.boxes[0].text,
        QStringLiteral("O arquivo de bilhetagem %1 está danificado: as ligações gravadas nele não podem ser "
                       "lidas. Guarde uma cópia dele e restaure-o de uma cópia de segurança, ou retire-o da "
                       "pasta para que um novo seja criado.\n\nNada é gravado nele enquanto isso: os "
                       "bilhetes que chegarem da central ficam retidos em bilhetes.pend, na mesma pasta, e a "
                       "barra de estado mostra quantos são. Eles são gravados na bilhetagem assim que houver "
                       "ali um arquivo sadio, restaurado da cópia de segurança ou criado pelo programa "
                       "depois que o danificado for retirado.")
            .arg(QDir::toNativeSeparators(Path(file))));
    ASSERT_NO_FATAL_FAILURE(LinkUp(form));
    retry = new ManualIntervalTimer;
    form.Dispatcher().SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer>(retry));

    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(line.ExchangeSends(27, Call(n), kWindowLimitMs));
        EXPECT_EQ(exchange.Controls().back(), kLinkAck);
    }
    retry->Fire();
    QApplication::processEvents();
    EXPECT_EQ(form.Dispatcher().PendingBilhetes().size(), 2u);
    EXPECT_EQ(Bytes(file), damaged) << "written into a file called damaged";
    EXPECT_FALSE(QFile::exists(Path(file + "-journal")));
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
    QLabel* mark = form.CallRecordWaitingIndication();
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isHidden());
    EXPECT_EQ(mark->text().toStdString(), "Bilhetes retidos: 2 (arquivo de bilhetagem danificado)");
    EXPECT_EQ(prompts_.boxes.size(), 1u) << "named once";
    GrabMainWindow(form, QString("damaged-%1-held").arg(k.name));
    GrabBox(prompts_.boxes[0], QString("damaged-%1-box").arg(k.name));

    if (k.restored) {
        ASSERT_TRUE(QFile::remove(Path(file)));
        ASSERT_TRUE(QFile::copy(backup, Path(file)));
        // Its pages are read first, on a thread; the records wait for the verdict.
        retry->Fire();
        EXPECT_EQ(form.Dispatcher().PendingBilhetes().size(), 2u);
        ASSERT_TRUE(
            WaitUntil([&] { return !form.Accounting().CallCapture().CalledDamaged(file); }, kWindowLimitMs));
    } else {
        ASSERT_TRUE(QFile::rename(Path(file), Path(file + ".danificado")));
        EXPECT_EQ(Bytes(file + ".danificado"), damaged);
    }
    retry->Fire();
    ASSERT_TRUE(HeldRunsEnded(form));
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes().empty());
    EXPECT_EQ(StoredRows(file), 2);
    EXPECT_TRUE(mark->isHidden()) << mark->text().toStdString();
    EXPECT_FALSE(QFile::exists(Path("bilhetes.pend")));
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
    EXPECT_EQ(prompts_.boxes.size(), 1u);
}

// A copy put in the damaged file's place that is damaged too (another page) is not written into either:
// its pages are read first, and it is named once more - one box, however the verdict reaches the window -
// while the records stay held.
TEST_F(CallCaptureOnLineTest, ADamagedCopyPutInPlaceOfADamagedFileIsNamedOnceAndTakesNothing) {
    const QString file = BillingFileName(QDate::currentDate(), false);
    const QString otherCopy = Path("copia-" + file);
    ASSERT_TRUE(WriteDamagedYearFile(Path(file), YearFileDamage::Header));
    ASSERT_TRUE(WriteDamagedYearFile(otherCopy, YearFileDamage::Page));
    TMainForm& form = StartServer({}, [](TMainForm& f) { f.Settings().Bilhet = true; });
    form.WaitForStartChecks();
    QApplication::processEvents();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(LinkUp(form));
    retry = new ManualIntervalTimer;
    form.Dispatcher().SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer>(retry));
    ASSERT_TRUE(line.ExchangeSends(27, Call(1), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkAck);

    ASSERT_TRUE(QFile::remove(Path(file)));
    ASSERT_TRUE(QFile::copy(otherCopy, Path(file)));
    const QByteArray damaged = Bytes(file);
    retry->Fire();
    ASSERT_TRUE(WaitUntil([&] { return prompts_.boxes.size() >= 2; }, kWindowLimitMs));
    // Whatever else was on its way to the window arrives before the count.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(prompts_.boxes.size(), 2u) << "named once more";
    EXPECT_TRUE(form.Accounting().CallCapture().CalledDamaged(file));
    retry->Fire();
    QApplication::processEvents();
    EXPECT_EQ(form.Dispatcher().PendingBilhetes().size(), 1u);
    EXPECT_EQ(Bytes(file), damaged) << "written into a file called damaged";
}

// Another program puts a copy with a damaged page in place of the sound year file the program is storing
// into, then the damaged file is moved out (a new one is made) and copied back later. Neither time is a
// record written into it: the file is not as the program's own last write left it, so its pages are read
// before the next record goes in, the records are held meanwhile, and it is named damaged each time.
TEST_F(CallCaptureOnLineTest, ADamagedCopyPutInPlaceOfTheSoundYearFileWhileRunningTakesNothing) {
    const QString file = BillingFileName(QDate::currentDate(), false);
    const QString damagedCopy = Path("copia-" + file);
    ASSERT_TRUE(WriteDamagedYearFile(damagedCopy, YearFileDamage::Page));
    TMainForm& form = StoringServer();
    form.WaitForStartChecks();
    ASSERT_TRUE(line.ExchangeSends(27, Call(1), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkAck);
    ASSERT_EQ(StoredRows(file), 1);
    ASSERT_TRUE(prompts_.boxes.empty());

    for (const char* how : {"copied over the sound file", "moved out, then copied back"}) {
        SCOPED_TRACE(how);
        const size_t boxes = prompts_.boxes.size();
        if (boxes > 0) {
            // Moved out: a new file takes the records held.
            ASSERT_TRUE(QFile::rename(Path(file), Path(file + ".danificado")));
            retry->Fire();
            ASSERT_TRUE(HeldRunsEnded(form));
            ASSERT_TRUE(form.Dispatcher().PendingBilhetes().empty());
        }
        // As cp does it: the bytes written over those of the file in its place.
        {
            QFile over(Path(file));
            ASSERT_TRUE(over.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(over.write(Bytes("copia-" + file)), QFileInfo(damagedCopy).size());
        }
        const QByteArray damaged = Bytes(file);
        ASSERT_TRUE(line.ExchangeSends(27, Call(boxes > 0 ? 3 : 2), kWindowLimitMs));
        EXPECT_EQ(exchange.Controls().back(), kLinkAck);
        EXPECT_EQ(form.Dispatcher().PendingBilhetes().size(), 1u);
        ASSERT_TRUE(WaitUntil([&] { return prompts_.boxes.size() > boxes; }, kWindowLimitMs));
        retry->Fire();
        ASSERT_TRUE(HeldRunsEnded(form));
        EXPECT_EQ(form.Dispatcher().PendingBilhetes().size(), 1u);
        EXPECT_EQ(Bytes(file), damaged) << "written into a damaged file";
        EXPECT_FALSE(QFile::exists(Path(file + "-journal")));
        EXPECT_TRUE(form.Accounting().CallCapture().CalledDamaged(file));
        EXPECT_TRUE(prompts_.boxes.back().text.contains(QDir::toNativeSeparators(Path(file))));
    }
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
}

INSTANTIATE_TEST_SUITE_P(YearFiles, DamagedYearFileOnLineTest,
                         ::testing::Values(DamagedYearCase{"page-moved-out", YearFileDamage::Page, false},
                                           DamagedYearCase{"page-restored", YearFileDamage::Page, true},
                                           DamagedYearCase{"header-restored", YearFileDamage::Header, true},
                                           DamagedYearCase{"cut-moved-out", YearFileDamage::Cut, false},
                                           DamagedYearCase{"date-letter-moved-out",
                                                           YearFileDamage::DateLetter, false}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The billing file cannot take a record now (another program holds it) and the spool cannot hold it: the
// record is refused, and the exchange keeps it. The status bar says why, each cause in its own words, and
// a box says what to do for the causes the operator mends; the exchange's repeat is stored once the
// spool can take it again.
struct RefusedCase {
    const char* name;
    // Puts the fault in the spool's place; false when this machine cannot.
    std::function<bool(const QString& spool)> fault;
    const char* mark;
    const char* box; // the start of the box's text, with {spool}, {folder}, {user}, {owner}, {mode}; "": none

    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};

class RefusedRecordOnLineTest : public CallCaptureOnLineTest,
                                public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRecordOnLineTest, TheStatusBarAndTheBoxNameTheRealCause) {
    const RefusedCase& k = GetParam();
    TMainForm& form = StoringServer();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = BillingFileName(QDate::currentDate(), false);
    ASSERT_TRUE(line.ExchangeSends(27, Call(1), kWindowLimitMs));
    auto other = SqliteConnection::Open(Path(file), SqliteConnection::OpenMode::ReadWrite);
    other->Exec("BEGIN EXCLUSIVE");
    const QString spool = Path("bilhetes.pend");
    if (!k.fault(spool)) GTEST_SKIP() << "this machine cannot put that fault in place";
    ASSERT_TRUE(line.ExchangeSends(27, Call(2), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkNak);
    QApplication::processEvents();
    QLabel* mark = form.CallRecordWaitingIndication();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text().toStdString(), k.mark);
    if (*k.box) {
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        const FileAccess access = AccessOf(spool);
        const QString start = QString::fromUtf8(k.box)
                                  .replace("{spool}", QDir::toNativeSeparators(spool))
                                  .replace("{folder}", QDir::toNativeSeparators(root_))
                                  .replace("{user}", ProgramUserName())
                                  .replace("{owner}", access.owner)
                                  .replace("{mode}", access.mode);
        EXPECT_TRUE(prompts_.boxes[0].text.startsWith(start)) << prompts_.boxes[0].text.toStdString();
        GrabBox(prompts_.boxes[0], QString("refused-%1-box").arg(k.name));
    } else {
        EXPECT_TRUE(prompts_.boxes.empty());
    }
    GrabMainWindow(form, QString("refused-%1").arg(k.name));

    MakeWritable(spool);
    if (QFileInfo(spool).isDir()) {
        ASSERT_TRUE(QDir(root_).rmdir("bilhetes.pend"));
    } else {
        ASSERT_TRUE(QFile::remove(spool));
    }
    other->Exec("COMMIT");
    other.reset();
    ASSERT_TRUE(line.ExchangeSends(27, Call(2), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkAck);
    QApplication::processEvents();
    EXPECT_TRUE(mark->isHidden()) << mark->text().toStdString();
    EXPECT_EQ(StoredRows(file), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Spools, RefusedRecordOnLineTest,
    ::testing::Values(
        RefusedCase{"disk_full", [](const QString& spool) { return QFile::link("/dev/full", spool); },
                    "Bilhetes recusados: disco cheio", "O disco da pasta {folder} está cheio"},
        RefusedCase{"no_permission",
                    [](const QString& spool) {
                        QFile file(spool);
                        return file.open(QIODevice::WriteOnly) && (file.close(), MakeUnwritable(spool));
                    },
                    "Bilhetes recusados: sem permissão de gravação",
                    "O programa, que roda como o usuário {user}, não pode gravar em {spool} (dono {owner}, "
                    "permissões {mode}): os "
                    "bilhetes da central que não puderem ser gravados na hora são recusados"},
        RefusedCase{"not_a_file", [](const QString& spool) { return QDir().mkdir(spool); },
                    "Bilhetes recusados: erro de gravação", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The year file is one this run cannot write (made read-only, or left as another user's): the records
// are held, the status bar says why, and a box names the file with its owner and permissions and what to
// do; once it can be written the held records are stored.
TEST_F(CallCaptureOnLineTest, AYearFileThisRunCannotWriteHoldsTheRecordsAndSaysWhy) {
    TMainForm& form = StoringServer();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = BillingFileName(QDate::currentDate(), false);
    ASSERT_TRUE(line.ExchangeSends(27, Call(1), kWindowLimitMs));
    if (!MakeUnwritable(Path(file))) GTEST_SKIP() << "no immutable mark on this file system";
    ASSERT_TRUE(line.ExchangeSends(27, Call(2), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkAck);
    QApplication::processEvents();
    QLabel* mark = form.CallRecordWaitingIndication();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text().toStdString(), "Bilhetes retidos: 1 (sem permissão de gravação)");
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    const FileAccess access = AccessOf(Path(file));
    EXPECT_EQ(
        prompts_.boxes[0].text.toStdString(),
        QStringLiteral(
            "O programa, que roda como o usuário %4, não pode gravar em %1 (dono %2, permissões "
            "%3), e os bilhetes da central ficam retidos em bilhetes.pend enquanto isso. Dê ao usuário %4 "
            "permissão de gravação nesse arquivo e na sua pasta, por exemplo com o comando %5; os "
            "bilhetes serão gravados em seguida.")
            .arg(QDir::toNativeSeparators(Path(file)), access.owner, access.mode, ProgramUserName())
            // What blocks it is the file's immutable mark, not its owner.
            .arg(QStringLiteral("chattr -i ") + QDir::toNativeSeparators(Path(file)))
            .toStdString());
    GrabMainWindow(form, "held-no-permission");
    GrabBox(prompts_.boxes[0], "held-no-permission-box");
    MakeWritable(Path(file));
    retry->Fire();
    QApplication::processEvents();
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes().empty());
    EXPECT_TRUE(mark->isHidden());
    EXPECT_EQ(StoredRows(file), 2);
}

// The process has no descriptor left when a call record comes (every open of a file fails with EMFILE:
// the stand-in for a full table, NoDescriptors.c, loaded by the test run link_up_tests.no_descriptors).
// The record is refused so that the exchange keeps it; the status bar says why, a box says what to do,
// and the exchange's repeat is stored once descriptors are there again.
TEST_F(CallCaptureOnLineTest, ARecordWithNoDescriptorLeftIsRefusedAndTheCauseNamed) {
    const QString shortage = qEnvironmentVariable("RUDAVI_NO_DESCRIPTORS");
    if (shortage.isEmpty()) GTEST_SKIP() << "run by link_up_tests.no_descriptors, with the stand-in loaded";
    TMainForm& form = StoringServer();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = BillingFileName(QDate::currentDate(), false);
    ASSERT_TRUE(line.ExchangeSends(27, Call(1), kWindowLimitMs));
    {
        QFile flag(shortage);
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    }
    const bool answered = line.ExchangeSends(27, Call(2), kWindowLimitMs);
    QApplication::processEvents();
    ASSERT_TRUE(QFile::remove(shortage));
    ASSERT_TRUE(answered);
    EXPECT_EQ(exchange.Controls().back(), kLinkNak);
    QLabel* mark = form.CallRecordWaitingIndication();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text().toStdString(), "Bilhetes recusados: arquivos abertos demais");
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_TRUE(prompts_.boxes[0].text.startsWith("O programa chegou ao limite de "))
        << prompts_.boxes[0].text.toStdString();
    GrabMainWindow(form, "refused-no-descriptors");
    GrabBox(prompts_.boxes[0], "refused-no-descriptors-box");
    ASSERT_TRUE(line.ExchangeSends(27, Call(2), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkAck);
    QApplication::processEvents();
    EXPECT_TRUE(mark->isHidden());
    EXPECT_EQ(StoredRows(file), 2);
}

// A console asks to upload its image and then sends nothing, its connection still up. The exchange's call
// records are acknowledged and stored meanwhile; once its silence has lasted the upload's bound the upload
// is undone, the console is told, and consoles are let in again.
TEST_F(CallCaptureOnLineTest, CallRecordsAreStoredWhileAConsolesUploadWaitsForItAndAfterItsSilence) {
    TMainForm& form = StoringServer();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = BillingFileName(QDate::currentDate(), false);
    ConsoleNetworkService& net = form.NetworkPart().Service();
    auto* watch = new ManualIntervalTimer;
    net.SetUploadSilenceWatch(std::unique_ptr<IntervalTimer>(watch));
    FakeConnection console;
    net.AddConnection(console);
    ASSERT_TRUE(net.StartUpload(console, 7));
    EXPECT_EQ(net.RefusalNow(), ServerRefusal::WritingImage);

    ASSERT_TRUE(line.ExchangeSends(27, Call(1), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkAck);
    EXPECT_EQ(StoredRows(file), 1);

    watch->Fire();
    EXPECT_EQ(net.RefusalNow(), ServerRefusal::None);
    EXPECT_EQ(form.Flags().e2pRelayActive, 0);
    EXPECT_TRUE(console.TakeSent().endsWith(QByteArray("ntSendE2p") + char(0xA5)));
    ASSERT_TRUE(line.ExchangeSends(27, Call(2), kWindowLimitMs));
    EXPECT_EQ(exchange.Controls().back(), kLinkAck);
    EXPECT_EQ(StoredRows(file), 2);
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes().empty());
    net.RemoveConnection(console);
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
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes().empty());
    EXPECT_EQ(StoredRows(file), 4);
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
    for (int fd : attack) ::close(fd);
}

} // namespace
} // namespace rudavi::test
