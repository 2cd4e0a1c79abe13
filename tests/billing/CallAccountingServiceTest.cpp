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

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <atomic>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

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
    std::unique_ptr<CallAccountingService> accounting;

    AccountingOnTheLink() {
        BillingImage(f.config);
        settings.Bilhet = true;
        TDaoDatabase::SetProgramDir(f.dir.path());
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
            .showIndication = [this](const QString& text) { indications.push_back(text); },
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
    void Send(const QByteArray& payload) {
        f.exchange.SendFrame(27, 255, payload);
        f.Pump();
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
    // The exchange repeats a record whose acknowledgement it missed: the link's memory of the last
    // record taken, which the object hands to the capture, keeps it from being stored twice.
    t.Send(Numbered(1));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK", "ACK"));
    EXPECT_TRUE(t.Exists(t.BillingFile()));
    EXPECT_EQ(t.f.link->LastBilhete(), Numbered(1));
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
    std::atomic<int> reads{0};
    AccountingOnTheLink t;
    BillingFileChecks& checks = t.accounting->FileChecks();
    checks.SetPageReader([&](const QString& path, const ReadingConnection& reading, bool* interrupted) {
        ++reads;
        return ReadBillingFilePages(path, kBillingFileCheckWaitMs, reading, interrupted);
    });
    const QString year = t.Path(t.BillingFile());
    for (int n = 1; n <= 3; ++n) {
        t.Send(Numbered(n));
        EXPECT_EQ(checks.Look(year).state, BillingFileState::Sound) << n;
    }
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 3);
    checks.Wait();
    EXPECT_EQ(reads, 0);
    // A row another program adds is read.
    {
        auto other = SqliteConnection::Open(year, SqliteConnection::OpenMode::ReadWrite);
        other->Exec(QStringLiteral("CREATE TABLE outro (x INTEGER)"));
    }
    t.Send(Numbered(4));
    EXPECT_EQ(checks.Look(year).state, BillingFileState::Checking);
    checks.Wait();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(checks.Look(year).state, BillingFileState::Sound);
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
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes.size(), 1u);
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 1);
    copy->Finish();
    copy.reset();
    t.accounting->EndBillingCopy(true);
    EXPECT_FALSE(t.accounting->CallCapture().BillingFilesHeld());
    retry->Fire();
    EXPECT_EQ(t.StoredCalls(t.BillingFile()), 2);
    EXPECT_TRUE(t.f.dispatcher->PendingBilhetes.empty());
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

TEST(CallAccountingServiceTest, ARecordKeptNowhereIsRefusedAndShownFromTheEventLoop) {
    AccountingOnTheLink t;
    // A record that cannot be decoded (month 13) is kept in its bytes in the log, which cannot be written.
    QByteArray bad = Numbered(1);
    bad[5] = 13;
    ASSERT_TRUE(QDir(t.f.dir.path()).mkdir(QStringLiteral("log.txt")));
    t.Send(bad);
    EXPECT_THAT(t.Answers(), ElementsAre("NAK"));
    EXPECT_TRUE(t.clients.lines.empty());
    EXPECT_TRUE(t.indications.empty()) << "nothing is drawn inside the receive path";
    QCoreApplication::processEvents();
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
                                 duringTheWrite.spooled = t.f.dispatcher->PendingBilhetes.size();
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
    EXPECT_TRUE(t.f.dispatcher->PendingBilhetes.empty());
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
