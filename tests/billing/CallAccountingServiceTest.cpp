// Call accounting's object on a link to the fake exchange, with no main window: the parts it is given
// are the test's. A record the exchange sends is stored in the year's billing file and its line goes to
// the tariff programs; one that cannot be kept anywhere is refused, and the operator's indication comes
// from the event loop, not from inside the receive path.
#include "billing/CallAccountingService.h"
#include "billing/BillingFileCheck.h"
#include "billing/BillingFiles.h"
#include "billing/BillingTableCopy.h"
#include "billing/BillingTestSupport.h"
#include "billing/ReaderScript.h"
#include "billing/TImportBil.h"
#include "config/ScriptedPrompts.h"
#include "link/DispatcherFixture.h"
#include "settings/LangText.h"
#include "support/CategoryLog.h"
#include "support/ManualIntervalTimer.h"
#include "support/NullLinkHost.h"
#include "support/Wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kRunLimitMs = 30000;

QByteArray Numbered(int n) {
    return Payload(
        QStringLiteral("00 01 03 FF 05 03 09 0E %1 00 02 09 00").arg(n, 2, 16, QLatin1Char('0')).toLatin1());
}

struct AccountingOnTheLink {
    DispatcherFixture f;
    StationSettings settings;
    TDaoDatabase mainDatabase;
    ScriptedPrompts prompts;
    RecordingClients clients;
    LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    NullNetwork network;
    std::vector<QString> indications;
    // How a modal window is run: shown for real unless a test scripts it.
    std::function<int(QDialog&)> onModal;
    // How the object's checks read a billing file's pages (empty: from the file).
    BillingFileChecks::PageReader pageReader;
    std::unique_ptr<CallAccountingService> accounting;

    explicit AccountingOnTheLink(BillingFileChecks::PageReader reader = {}) : pageReader(std::move(reader)) {
        BillingImage(f.config);
        settings.Bilhet = true;
        TDaoDatabase::SetProgramDir(f.dir.path());
        Start();
    }
    // The program ends, without running what it queued for its event loop (as a crash or a kill would),
    // and starts again on the same folder.
    void Restart() {
        f.services.currentLink = nullptr;
        f.link.reset();
        f.dispatcher.reset();
        accounting.reset();
        Start();
        // The start's check of the billing files: a file is written into once its pages are known.
        accounting->NameDamagedBillingFiles();
        accounting->WaitForBillingFileChecks();
    }
    void Start() {
        accounting = std::make_unique<CallAccountingService>(CallAccountingService::Parts{
            .config = f.config,
            .settings = settings,
            .folder = ProgramFolder(f.dir.path()),
            .mainDatabase = mainDatabase,
            .prompts = prompts,
            .clients = clients,
            .lang = lang,
            .runModal = [this](QDialog& dialog) { return onModal ? onModal(dialog) : dialog.exec(); },
            .shell = f.services,
            .network = network,
            .showIndication =
                [this](const QString& text) {
                    indications.push_back(text);
                    f.host.log.push_back("indication");
                },
            .pageReader = pageReader,
        });
        // The dispatcher hands the link's call records to the object itself.
        RecordingLinkServices& s = f.services;
        f.link.reset();
        f.dispatcher = std::make_unique<PabxDispatcher>(
            f.config, f.tables, f.flags, LinkServices{s, s, s, s, *accounting, s, s}, f.dir.path());
        f.link = std::make_unique<PabxLink>(f.host, *f.dispatcher, f.services, &f.port, kServerStationAddress,
                                            false);
        f.link->GoOnLine();
        f.services.currentLink = f.link.get();
        f.flags.billingCapture = 1; // the configuration read is over: records are taken at once
    }
    // The exchange sends a record and waits for its answer: a record stored off the window's thread is
    // answered from the event loop.
    void Send(const QByteArray& payload) {
        const auto answered = [this] {
            return std::count_if(f.host.log.begin(), f.host.log.end(),
                                 [](const std::string& e) { return e == "write FB" || e == "write FC"; });
        };
        const auto before = answered();
        f.exchange.SendFrame(27, 255, payload);
        f.Pump();
        WaitUntil([&] { return answered() > before; }, kRunLimitMs);
    }
    // The link's answers to the exchange since the last call.
    std::vector<std::string> Answers() {
        std::vector<std::string> answers;
        for (const std::string& e : f.TakeLog()) {
            if (e == "write FB") answers.push_back("ACK");
            if (e == "write FC") answers.push_back("NAK");
        }
        return answers;
    }
    QString BillingFile() const { return BillingFileName(QDate::currentDate(), false); }
    QString Path(const QString& name) const { return QDir(f.dir.path()).filePath(name); }
    // The calls stored in a billing file: the rows of its tables with billing fields.
    int StoredCalls(const QString& name) const {
        if (!QFileInfo::exists(Path(name))) return 0;
        auto db = SqliteConnection::Open(Path(name), SqliteConnection::OpenMode::ReadOnly);
        QStringList tables;
        SqliteStatement list(
            db, QStringLiteral(
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND instr(sql, 'NUMERO') > 0"));
        while (list.Step()) tables << list.Text(0);
        int calls = 0;
        for (const QString& table : tables) {
            SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
            if (count.Step()) calls += count.Text(0).toInt();
        }
        return calls;
    }
    bool Exists(const QString& name) const { return QFileInfo::exists(QDir(f.dir.path()).filePath(name)); }
};

TEST(CallAccountingServiceTest, ARecordFromTheLinkIsStoredAndGoesToTheTariffProgramsOnce) {
    AccountingOnTheLink t;
    t.Send(Numbered(1));
    // The exchange repeats a record whose acknowledgement it missed: the object's memory of the last
    // record taken on that link, which it hands to the capture, keeps it from being stored twice.
    t.Send(Numbered(1));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK", "ACK"));
    EXPECT_TRUE(t.Exists(t.BillingFile()));
    EXPECT_EQ(t.accounting->LastBilhete(t.f.link->Serial()), Numbered(1));
    EXPECT_TRUE(t.accounting->LastBilhete(t.f.link->Serial() + 1).isEmpty())
        << "another link starts with none";
    ASSERT_EQ(t.clients.lines.size(), 1u);
    EXPECT_TRUE(t.clients.lines[0].contains("05/03/2009 14:01 00:02:09")) << t.clients.lines[0].toStdString();
    EXPECT_TRUE(t.clients.lines[0].endsWith('\n'));
    EXPECT_EQ(t.accounting->CallCapture().FailureCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(t.indications.empty());
}

// The year's file the records go to is read whole only when somebody else changed it: the file the
// capture makes, and each record it stores, leave it known sound to the checks, so that the chooser
// opened after every record does not read years of calls again.
TEST(CallAccountingServiceTest, TheRecordsStoredLeaveTheYearsFileKnownAndUnread) {
    // The quick readings of pages, and the thorough ones that follow them.
    std::atomic<int> reads{0}, thoroughReads{0};
    // While false, a read of pages waits.
    std::atomic<bool> pagesRead{true};
    AccountingOnTheLink t([&](const QString& path, BillingPageCheck depth, const ReadingConnection& reading,
                              bool* interrupted) {
        while (!pagesRead) QThread::msleep(1);
        ++(depth == BillingPageCheck::Quick ? reads : thoroughReads);
        return ReadBillingFilePages(path, kBillingFileCheckWaitMs, reading, interrupted, depth);
    });
    BillingFileChecks& checks = t.accounting->FileChecks();
    const QString year = t.Path(t.BillingFile());
    for (int n = 1; n <= 3; ++n) {
        t.Send(Numbered(n));
        EXPECT_EQ(checks.Look(year).state, BillingFileState::Sound) << n;
    }
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 3);
    checks.Wait();
    EXPECT_EQ(reads + thoroughReads, 0);
    // A row another program adds is read.
    {
        auto other = SqliteConnection::Open(year, SqliteConnection::OpenMode::ReadWrite);
        other->Exec(QStringLiteral("CREATE TABLE outro (x INTEGER)"));
    }
    // The record waits for the verdict: nothing goes into a file another program changed before its
    // pages are read.
    auto* retry = new ManualIntervalTimer;
    t.f.dispatcher->SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer>(retry));
    t.Answers();
    pagesRead = false;
    t.Send(Numbered(4));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes().size(), 1u);
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 3);
    pagesRead = true;
    checks.Wait();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(thoroughReads, 1);
    EXPECT_EQ(checks.Look(year).state, BillingFileState::Sound);
    retry->Fire();
    ASSERT_TRUE(WaitUntil([&] { return t.f.dispatcher->PendingBilhetes().empty(); }, kRunLimitMs));
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 4);
    checks.Wait();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(thoroughReads, 1);
}

// While the chooser's copy reads this year's file on its own thread, a record is held in the spool and
// acknowledged at once - the window's thread does not wait on the copy's lock - and stored once the copy
// has ended; a copy of another year's file holds nothing.
TEST(CallAccountingServiceTest, ARecordDuringTheChoosersCopyOfTheYearsFileIsHeldAndStoredAfterIt) {
    AccountingOnTheLink t;
    auto* retry = new ManualIntervalTimer;
    t.f.dispatcher->SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer>(retry));
    t.Send(Numbered(1));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    ASSERT_EQ(t.StoredCalls(t.BillingFile()), 1);
    const QString month = BillingTableName(QDate::currentDate(), false, 0, {});
    QString error;
    std::unique_ptr<BillingTableCopy> copy = t.accounting->StartBillingCopy(t.BillingFile(), month, &error);
    ASSERT_TRUE(copy) << error.toStdString();
    EXPECT_TRUE(t.accounting->CallCapture().BillingFilesHeld());
    t.Send(Numbered(2));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes().size(), 1u);
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 1);
    copy->Finish();
    copy.reset();
    t.accounting->EndBillingCopy(true);
    EXPECT_FALSE(t.accounting->CallCapture().BillingFilesHeld());
    retry->Fire();
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 2);
    EXPECT_TRUE(t.f.dispatcher->PendingBilhetes().empty());
    // The working copy holds the month as it was when copied.
    EXPECT_EQ(t.StoredCalls(QStringLiteral("TMPBIL.MDB")), 1);
    // Another year's file: nothing held.
    const QString older = QStringLiteral("B2001.mdb");
    ASSERT_TRUE(QFile::copy(t.Path(t.BillingFile()), t.Path(older)));
    copy = t.accounting->StartBillingCopy(older, month, &error);
    ASSERT_TRUE(copy) << error.toStdString();
    EXPECT_FALSE(t.accounting->CallCapture().BillingFilesHeld());
    copy->Finish();
    t.accounting->EndBillingCopy(true);
}

// A record that comes live is stored off the window's thread, its row's commit and sync included: the
// receive path hands it over and returns without an answer, which goes on the line once the row is on
// the disk. When the link that owes the answer is closed meanwhile, nothing is said on the one that
// replaces it, and the exchange's repeat there is known as stored.
TEST(CallAccountingServiceTest, ALiveRecordIsAnsweredOnceStoredOffTheWindowsThread) {
    AccountingOnTheLink t;
    t.Send(Numbered(1));
    ASSERT_THAT(t.Answers(), ElementsAre("ACK"));
    const auto handOver = [&](const QByteArray& record) {
        t.f.exchange.SendFrame(27, 255, record);
        t.f.Pump();
    };
    handOver(Numbered(2));
    EXPECT_THAT(t.Answers(), IsEmpty()) << "answered inside the receive path, after waiting for the disk";
    EXPECT_TRUE(t.f.dispatcher->StoringHeldBilhetes());
    // The exchange found the answer slow and sends the record again: one answer for both, once stored.
    handOver(Numbered(2));
    EXPECT_THAT(t.Answers(), IsEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !t.f.dispatcher->StoringHeldBilhetes(); }, kRunLimitMs));
    ASSERT_TRUE(RunQueuedCalls());
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    EXPECT_TRUE(t.f.dispatcher->PendingBilhetes().empty());
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 2);
    EXPECT_EQ(t.clients.lines.size(), 2u);

    handOver(Numbered(3));
    // The link is closed and opened again before the row is stored.
    t.f.link = std::make_unique<PabxLink>(t.f.host, *t.f.dispatcher, t.f.services, &t.f.port,
                                          kServerStationAddress, false);
    t.f.link->GoOnLine();
    t.f.services.currentLink = t.f.link.get();
    ASSERT_TRUE(WaitUntil([&] { return !t.f.dispatcher->StoringHeldBilhetes(); }, kRunLimitMs));
    EXPECT_THAT(t.Answers(), IsEmpty()) << "answered on a link that never received it";
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 3);
    t.Send(Numbered(3));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 3) << "the repeat stored again";
    t.Send(Numbered(4));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 4);
}

// ---- a backlog of held records ---------------------------------------------------------------------

// Held record `n` of a long backlog: a minute after record n - 1, from 1 March 2009 00:00.
QByteArray Backlogged(int n) {
    return Payload(QStringLiteral("00 01 03 FF %1 03 09 %2 %3 00 02 09 00")
                       .arg(1 + n / 1440, 2, 16, QLatin1Char('0'))
                       .arg(n / 60 % 24, 2, 16, QLatin1Char('0'))
                       .arg(n % 60, 2, 16, QLatin1Char('0'))
                       .toLatin1());
}

// The spool as an earlier run left it, written into the file that is there (the same file, as a run that
// could not mark its lines leaves it), or a new one.
void LeaveSpool(AccountingOnTheLink& t, const QByteArray& lines) {
    QFile spool(t.Path(QStringLiteral("bilhetes.pend")));
    ASSERT_TRUE(spool.open(QIODevice::ReadWrite));
    ASSERT_TRUE(spool.resize(0));
    ASSERT_EQ(spool.write(lines), lines.size());
}

// The dates of the calls of the year file, in the order they were stored.
std::vector<QString> StoredDates(const AccountingOnTheLink& t) {
    auto db = SqliteConnection::Open(t.Path(t.BillingFile()), SqliteConnection::OpenMode::ReadOnly);
    SqliteStatement table(
        db,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND instr(sql, 'NUMERO') > 0"));
    std::vector<QString> dates;
    if (!table.Step()) return dates;
    SqliteStatement rows(db, QStringLiteral("SELECT DATA FROM \"%1\" ORDER BY rowid").arg(table.Text(0)));
    while (rows.Step()) dates.push_back(rows.Text(0));
    return dates;
}

// An earlier run left ten thousand records held. They are stored off the window's thread, a run at a
// time: the replay hands them over and returns, a record the exchange sends meanwhile is answered at once
// and held after them, and every one is stored once, in the order the exchange sent them.
TEST(CallAccountingServiceTest, ABacklogOfTenThousandIsStoredOffTheWindowsThreadWhileTheExchangeIsAnswered) {
    AccountingOnTheLink t;
    constexpr int kHeld = 10000;
    QByteArray lines;
    for (int n = 0; n < kHeld; ++n) lines += HeldLine(Backlogged(n));
    ASSERT_NO_FATAL_FAILURE(LeaveSpool(t, lines));
    t.f.flags.billingCapture = 0;
    t.f.dispatcher->LoadHeldBilhetes();
    ASSERT_EQ(t.f.dispatcher->PendingBilhetes().size(), size_t{kHeld});

    t.f.flags.billingCapture = 1;
    t.f.dispatcher->ReplayBilhetes(*t.f.link);
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes().size(), size_t{kHeld}) << "stored on the window's thread";
    EXPECT_TRUE(t.f.dispatcher->StoringHeldBilhetes());
    t.Send(Backlogged(kHeld));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    ASSERT_FALSE(t.f.dispatcher->PendingBilhetes().empty());
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes().back(), Backlogged(kHeld)) << "held after the backlog";

    ASSERT_TRUE(WaitUntil([&] { return t.f.dispatcher->PendingBilhetes().empty(); }, 300000));
    EXPECT_FALSE(t.f.dispatcher->StoringHeldBilhetes());
    const std::vector<QString> dates = StoredDates(t);
    ASSERT_EQ(dates.size(), size_t{kHeld + 1});
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
    EXPECT_EQ(std::adjacent_find(dates.begin(), dates.end()), dates.end()) << "a record stored twice";
    EXPECT_EQ(t.clients.lines.size(), size_t{kHeld + 1});
    EXPECT_FALSE(t.Exists(QStringLiteral("bilhetes.pend")));
    EXPECT_FALSE(t.Exists(QStringLiteral("log.txt")));
    // The exchange's repeat of the last record is known.
    t.Send(Backlogged(kHeld));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), kHeld + 1);
}

// A replay asked for when nothing can be handed over alone - the billing files held by the import and no
// link open to take a record on - returns, the records still held, rather than asking again and again.
TEST(CallAccountingServiceTest, AReplayThatCanHandNothingOverReturnsWithTheRecordsHeld) {
    AccountingOnTheLink t;
    QByteArray lines;
    for (int n = 0; n < 3; ++n) lines += HeldLine(Backlogged(n));
    ASSERT_NO_FATAL_FAILURE(LeaveSpool(t, lines));
    t.f.flags.billingCapture = 0;
    t.f.dispatcher->LoadHeldBilhetes();
    t.f.flags.billingCapture = 1;
    BillingFilesHold held(t.accounting->CallCapture());
    t.f.services.currentLink = nullptr;
    t.f.dispatcher->ReplayBilhetes(*t.f.link);
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes().size(), 3u);
    EXPECT_EQ(t.f.FileBytes(QStringLiteral("bilhetes.pend")), lines);
}

// The held records' lines come back unmarked at every start: the spool is another user's in a folder the
// program may write but not remove it from (a sticky one), or the program died after storing them and
// before their done marks reached the disk. Each record is stored once, however many starts there are.
TEST(CallAccountingServiceTest, HeldRecordsWhoseDoneMarksNeverReachTheSpoolAreStoredOnce) {
    AccountingOnTheLink t;
    QByteArray held;
    for (int n = 0; n < 5; ++n) held += HeldLine(Backlogged(n));
    const auto allMarked = [&] {
        const QByteArray now = t.f.FileBytes(QStringLiteral("bilhetes.pend"));
        return now.size() == held.size() && !now.contains("\nH") && now.startsWith('D');
    };
    for (int start = 1; start <= 3; ++start) {
        ASSERT_NO_FATAL_FAILURE(LeaveSpool(t, held));
        t.Restart();
        t.f.flags.billingCapture = 0;
        t.f.dispatcher->LoadHeldBilhetes();
        ASSERT_EQ(t.f.dispatcher->PendingBilhetes().size(), 5u) << "start " << start;
        t.f.flags.billingCapture = 1;
        t.f.dispatcher->ReplayBilhetes(*t.f.link);
        // The run's rows and marks are on the disk; the program dies before it learns so, and its marks
        // are lost.
        for (int waited = 0; !allMarked() && waited < 30000; waited += 10) QThread::msleep(10);
        ASSERT_TRUE(allMarked()) << "start " << start;
        EXPECT_EQ(t.StoredCalls(t.BillingFile()), 5) << "start " << start;
    }
    // The last start runs on: the spool goes once its records are known as stored.
    ASSERT_TRUE(WaitUntil([&] { return t.f.dispatcher->PendingBilhetes().empty(); }, kRunLimitMs));
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 5);
    EXPECT_TRUE(t.clients.lines.empty()) << "a record known as stored went to the tariff programs again";
    EXPECT_FALSE(t.Exists(QStringLiteral("bilhetes.pend")));
    t.Send(Backlogged(5));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 6);
}

TEST(CallAccountingServiceTest, ARecordKeptNowhereIsRefusedAndShownFromTheEventLoop) {
    AccountingOnTheLink t;
    // A record that cannot be decoded (month 13) is kept in its bytes in the log, which cannot be written.
    QByteArray bad = Numbered(1);
    bad[5] = 13;
    ASSERT_TRUE(QDir(t.f.dir.path()).mkdir(QStringLiteral("log.txt")));
    t.Send(bad);
    QCoreApplication::processEvents();
    // Drawn from the event loop, once the record was answered.
    const EventLog said = t.f.host.log;
    const auto answer = std::find(said.begin(), said.end(), "write FC");
    EXPECT_LT(answer, std::find(said.begin(), said.end(), "indication")) << "drawn before the answer";
    EXPECT_THAT(t.Answers(), ElementsAre("NAK"));
    EXPECT_TRUE(t.clients.lines.empty());
    EXPECT_THAT(t.indications, ElementsAre(QStringLiteral(
                                   "Bilhetes não gravados: 1 - log.txt inacessível, ver a saída de erro")));

    // Mended: the exchange's repeat is kept in the log and acknowledged.
    ASSERT_TRUE(QDir(t.f.dir.path()).rmdir(QStringLiteral("log.txt")));
    t.Send(bad);
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    EXPECT_TRUE(t.Exists(QStringLiteral("log.txt")));
    EXPECT_TRUE(t.clients.lines.empty());
}

// The library that reads the older installation's Access files, and the reader program that loads it, are
// tried once the import's window is up; a station without either is told which, in Portuguese, and the
// window closes.
TEST(CallAccountingServiceTest, TheOlderImportWithoutItsLibraryOrReaderNamesItAndClosesTheWindow) {
    const struct {
        const char* program;
        const char* library;
        const char* text;
    } cases[] = {
        {RUDAVI_BIN_DIR "/rudavi-mdb-reader", "libmdb-absent.so.3",
         "Os bancos de dados do Access da instalação anterior são lidos pela biblioteca libmdb (pacote "
         "libmdb3), "
         "que não pôde ser carregada: "},
        {RUDAVI_BIN_DIR "/rudavi-mdb-reader-absent", "",
         "Os bancos de dados do Access da instalação anterior são lidos pelo programa rudavi-mdb-reader, "
         "instalado com o Rudavi: o programa " RUDAVI_BIN_DIR
         "/rudavi-mdb-reader-absent não pôde ser iniciado. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        AccountingOnTheLink t;
        t.accounting->OlderReader = {.program = QString::fromUtf8(c.program),
                                     .library = QString::fromUtf8(c.library)};
        ASSERT_TRUE(WriteReaderScript(t.Path(QStringLiteral("Bil2009.mdb")), "janeiro 5\n"));
        int result = -1;
        t.onModal = [&](QDialog& dialog) { return result = dialog.exec(); };
        t.accounting->BilOld1Click();
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_FALSE(t.accounting->ImportRunning());
        ASSERT_EQ(t.prompts.boxes.size(), 1u);
        const ScriptedPrompts::Box& box = t.prompts.boxes[0];
        EXPECT_EQ(box.kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(box.caption, "Rudavi");
        EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(c.text))) << box.text.toStdString();
        if (*c.library)
            EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.library))) << box.text.toStdString();
    }
}

// A file whose reader stalls while it lists the tables: the window is already up and modal, a second
// import cannot be started meanwhile, and Cancelar stops the listing and closes the window, with no box.
TEST(CallAccountingServiceTest, TheImportWindowIsUpAndModalWhileAStalledReaderListsTheTables) {
    AccountingOnTheLink t;
    ASSERT_TRUE(WriteReaderScript(t.Path(QStringLiteral("Bil2009.mdb")), "stall 0\n"));
    t.accounting->OlderReader = {.program = QStringLiteral(FAKE_MDB_READER)};
    int windows = 0, result = -1;
    struct {
        bool visible = false, modal = false, busy = false, running = false;
        QString file, label;
    } seen;
    t.onModal = [&](QDialog& dialog) {
        ++windows;
        auto* window = dynamic_cast<TImportBil*>(&dialog);
        EXPECT_NE(window, nullptr);
        if (!window) return int(QDialog::Rejected);
        QObject::connect(window, &TImportBil::Reading, window, [&, window](const QString& file) {
            seen.file = file;
            // Once the reader has the file in hand (its question never answered).
            QTimer::singleShot(0, window, [&, window] {
                seen.visible = window->isVisible();
                seen.modal = window->isModal() && QApplication::activeModalWidget() == window;
                seen.busy = window->Busy();
                seen.running = t.accounting->ImportRunning();
                seen.label = window->Label1->text();
                // A second import, as a menu item triggered again would ask: nothing opens.
                t.accounting->BilOld1Click();
                window->Button2->click();
            });
        });
        return result = dialog.exec();
    };
    t.accounting->BilOld1Click();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(seen.file, QStringLiteral("Bil2009.mdb"));
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.busy);
    EXPECT_TRUE(seen.running);
    EXPECT_TRUE(seen.label.endsWith(QStringLiteral("Lendo Bil2009.mdb..."))) << seen.label.toStdString();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(t.prompts.boxes.empty());
    EXPECT_FALSE(t.accounting->ImportRunning());
}

// A record the exchange sends while the import reads a table is stored and acknowledged at once, not
// after the import; the reader then stalls, and the import ends with the box while the program goes on.
TEST(CallAccountingServiceTest, ACallRecordDuringAnOlderImportIsStoredAndAcknowledged) {
    AccountingOnTheLink t;
    ASSERT_TRUE(WriteReaderScript(t.Path(QStringLiteral("Bil2009.mdb")), "janeiro 100 stall 40\n"));
    ManualIntervalTimer* silence = nullptr;
    t.accounting->OlderReader = {.program = QStringLiteral(FAKE_MDB_READER), .silenceTimer = [&] {
                                     auto timer = std::make_unique<ManualIntervalTimer>();
                                     silence = timer.get();
                                     return timer;
                                 }};
    std::vector<std::string> answersDuringTheImport;
    t.onModal = [&](QDialog& dialog) {
        auto* window = dynamic_cast<TImportBil*>(&dialog);
        EXPECT_NE(window, nullptr);
        if (!window) return int(QDialog::Rejected);
        window->show();
        window->FormShow();
        QObject::connect(window->CGauge1, &QProgressBar::valueChanged, window,
                         [&, done = false](int v) mutable {
                             if (done || v < 40) return;
                             done = true;
                             QTimer::singleShot(0, window, [&] {
                                 t.Send(Numbered(1));
                                 answersDuringTheImport = t.Answers();
                                 silence->Fire();
                             });
                         });
        t.prompts.answers = {true};
        window->Button1Click();
        return window->result();
    };
    t.accounting->BilOld1Click();
    EXPECT_THAT(answersDuringTheImport, ElementsAre("ACK"));
    EXPECT_TRUE(t.Exists(t.BillingFile()));
    EXPECT_EQ(t.clients.lines.size(), 1u);
    EXPECT_EQ(t.accounting->CallCapture().FailureCount(), 0);
    ASSERT_EQ(t.prompts.Count(ScriptedPrompts::Kind::Error), 1);
    EXPECT_TRUE(t.prompts.boxes.back().text.contains(QStringLiteral("o leitor ficou 10 s sem responder")));
    EXPECT_FALSE(t.Exists(QStringLiteral("B2009.mdb")));
    // And after it, the next record as ever.
    t.Send(Numbered(2));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
}

// A record the exchange sends while the import writes a long table (here in slices of 10 rows) is
// acknowledged during the write, not after it: the import holds the billing files, so the record waits in
// the link's spool, never inside the import's transaction. A Cancel during the write rolls the table
// back whole, and once the files are let go the next try stores the record, once.
TEST(CallAccountingServiceTest, ARecordDuringTheWriteOfALongTableIsAcknowledgedThenStoredOnceAfterIt) {
    AccountingOnTheLink t;
    auto* retry = new ManualIntervalTimer;
    t.f.dispatcher->SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer>(retry));
    ASSERT_TRUE(WriteReaderScript(t.Path(QStringLiteral("Bil2009.mdb")), "janeiro 50\n"));
    t.accounting->OlderReader = {.program = QStringLiteral(FAKE_MDB_READER)};
    t.accounting->OlderImportRowsPerSlice = 10;
    struct {
        std::vector<std::string> answers;
        bool held = false;
        size_t spooled = 0, stored = 0;
    } duringTheWrite;
    t.onModal = [&](QDialog& dialog) {
        auto* window = dynamic_cast<TImportBil*>(&dialog);
        EXPECT_NE(window, nullptr);
        if (!window) return int(QDialog::Rejected);
        window->show();
        window->FormShow();
        // The gauge reaches the table's 50 rows once they are read, then runs over them again as they
        // are written.
        QObject::connect(window->CGauge1, &QProgressBar::valueChanged, window,
                         [&, read = false, done = false](int v) mutable {
                             if (v >= 50) read = true;
                             if (!read || done || v >= 50 || v < 20) return;
                             done = true;
                             QTimer::singleShot(0, window, [&] {
                                 t.Send(Numbered(1));
                                 duringTheWrite.answers = t.Answers();
                                 duringTheWrite.held = t.accounting->CallCapture().BillingFilesHeld();
                                 duringTheWrite.spooled = t.f.dispatcher->PendingBilhetes().size();
                                 duringTheWrite.stored = t.clients.lines.size();
                                 window->Button2->click();
                             });
                         });
        t.prompts.answers = {true};
        window->Button1Click();
        return window->result();
    };
    t.accounting->BilOld1Click();

    EXPECT_THAT(duringTheWrite.answers, ElementsAre("ACK"));
    EXPECT_TRUE(duringTheWrite.held);
    EXPECT_EQ(duringTheWrite.spooled, 1u);
    EXPECT_EQ(duringTheWrite.stored, 0u);
    // The table in hand is rolled back whole, and the box says so.
    EXPECT_FALSE(t.accounting->CallCapture().BillingFilesHeld());
    EXPECT_EQ(t.StoredCalls(QStringLiteral("B2009.mdb")), 0);
    ASSERT_EQ(t.prompts.boxes.size(), 2u);
    EXPECT_EQ(t.prompts.boxes[0].kind, ScriptedPrompts::Kind::Question);
    EXPECT_EQ(t.prompts.boxes[1].text,
              QStringLiteral("A importação foi cancelada.\n\nNenhuma tabela foi importada.\n\n"
                             "Ficaram de fora:\n  Bil2009.mdb, tabela janeiro: não foi "
                             "importada"));
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 0);

    // Let go: the next try stores the record, and a later one does not store it again.
    EXPECT_TRUE(retry->Enabled());
    retry->Fire();
    retry->Fire();
    EXPECT_THAT(t.Answers(), IsEmpty()) << "acknowledged once, while it was held";
    EXPECT_TRUE(t.f.dispatcher->PendingBilhetes().empty());
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 1);
    EXPECT_EQ(t.clients.lines.size(), 1u);
    EXPECT_EQ(t.accounting->CallCapture().FailureCount(), 0);
    // And after it, the next record as ever.
    t.Send(Numbered(2));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 2);
}

// A staging file that an import of an earlier run left when the program ended in its middle goes at the
// start of the next import, with a line in the log; a file the user named alike stays, and so does the
// staging file of the import in hand when an import is asked for again meanwhile.
TEST(CallAccountingServiceTest, AStagingFileLeftByAnImportThatNeverEndedGoesAtTheNextImportsStart) {
    AccountingOnTheLink t;
    ASSERT_TRUE(WriteReaderScript(t.Path(QStringLiteral("Bil2009.mdb")), "janeiro 50\n"));
    // The import killed as its staging file was made left it empty; the user keeps a file of the older
    // version's naming.
    for (const char* name : {"rudavi-importacao-Crash1.tmp", "ImpBil-2008.tmp"}) {
        QFile file(t.Path(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    t.accounting->OlderReader = {.program = QStringLiteral(FAKE_MDB_READER)};
    t.accounting->OlderImportRowsPerSlice = 10;
    const QDir folder(t.f.dir.path());
    auto staged = [&] {
        return folder.entryList({QStringLiteral("rudavi-importacao-*"), QStringLiteral("ImpBil-*")},
                                QDir::Files, QDir::Name);
    };
    QStringList atTheStart, duringTheWrite, afterTheSecondAsk;
    t.onModal = [&](QDialog& dialog) {
        auto* window = dynamic_cast<TImportBil*>(&dialog);
        EXPECT_NE(window, nullptr);
        if (!window) return int(QDialog::Rejected);
        atTheStart = staged();
        window->show();
        window->FormShow();
        QObject::connect(window->CGauge1, &QProgressBar::valueChanged, window,
                         [&, read = false, done = false](int v) mutable {
                             if (v >= 50) read = true;
                             if (!read || done || v >= 50 || v < 20) return;
                             done = true;
                             duringTheWrite = staged();
                             t.accounting->BilOld1Click();
                             afterTheSecondAsk = staged();
                         });
        t.prompts.answers = {true};
        window->Button1Click();
        return window->result();
    };
    CategoryLog log("rudavi.billing.import");
    t.accounting->BilOld1Click();

    EXPECT_THAT(atTheStart, ElementsAre("ImpBil-2008.tmp"));
    ASSERT_EQ(duringTheWrite.size(), 2) << duringTheWrite.join(' ').toStdString();
    EXPECT_EQ(afterTheSecondAsk, duringTheWrite) << afterTheSecondAsk.join(QLatin1Char(' ')).toStdString();
    EXPECT_THAT(staged(), ElementsAre("ImpBil-2008.tmp"));
    EXPECT_EQ(t.StoredCalls(QStringLiteral("B2009.mdb")), 50);
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_EQ(log.Lines()[0], QStringLiteral("1 file(s) left by imports that never ended removed from %1")
                                  .arg(QDir::toNativeSeparators(t.f.dir.path())));
    ASSERT_EQ(t.prompts.boxes.size(), 2u);
    EXPECT_TRUE(t.prompts.boxes[1].text.startsWith(QStringLiteral("A importação terminou.")));
}

} // namespace
} // namespace rudavi::test
