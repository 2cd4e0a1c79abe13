// Call accounting's object on a link to the fake exchange, with no main window: the parts it is given
// are the test's. A record the exchange sends is stored in the year's billing file and its line goes to
// the tariff programs; one that cannot be kept anywhere is refused, and the operator's indication comes
// from the event loop, not from inside the receive path.
#include "billing/CallAccountingService.h"
#include "billing/BillingFiles.h"
#include "billing/BillingTestSupport.h"
#include "config/ScriptedPrompts.h"
#include "link/DispatcherFixture.h"
#include "settings/LangText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;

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
    std::vector<QString> indications;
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
            .lang = [this] { return &lang; },
            .showIndication = [this](const QString& text) { indications.push_back(text); },
        });
        // The dispatcher hands the link's call records to the object itself.
        RecordingLinkServices& s = f.services;
        f.link.reset();
        f.dispatcher = std::make_unique<PabxDispatcher>(
            f.config, f.tables, f.flags, LinkServices{s, s, s, s, *accounting, s, s}, f.dir.path());
        f.link = std::make_unique<PabxLink>(f.host, *f.dispatcher, f.services, &f.port, kServerStationAddress,
                                            false);
        f.link->onLine = 1;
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
    EXPECT_EQ(t.f.link->LastBilhete, Numbered(1));
    ASSERT_EQ(t.clients.lines.size(), 1u);
    EXPECT_TRUE(t.clients.lines[0].contains("05/03/2009 14:01 00:02:09")) << t.clients.lines[0].toStdString();
    EXPECT_TRUE(t.clients.lines[0].endsWith('\n'));
    EXPECT_EQ(t.accounting->CallCapture().FailureCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(t.indications.empty());
}

TEST(CallAccountingServiceTest, ARecordKeptNowhereIsRefusedAndShownFromTheEventLoop) {
    AccountingOnTheLink t;
    // The year's billing file is damaged (no try will store in it) and the log cannot be written.
    {
        QFile damaged(QDir(t.f.dir.path()).filePath(t.BillingFile()));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(4096, 'x'));
    }
    ASSERT_TRUE(QDir(t.f.dir.path()).mkdir(QStringLiteral("log.txt")));
    t.Send(Numbered(1));
    EXPECT_THAT(t.Answers(), ElementsAre("NAK"));
    EXPECT_TRUE(t.clients.lines.empty());
    EXPECT_TRUE(t.indications.empty()) << "nothing is drawn inside the receive path";
    QCoreApplication::processEvents();
    EXPECT_THAT(t.indications, ElementsAre(QStringLiteral(
                                   "Bilhetes não gravados: 1 - log.txt inacessível, ver a saída de erro")));

    // Mended: the exchange's repeat is stored and acknowledged.
    ASSERT_TRUE(QFile::remove(QDir(t.f.dir.path()).filePath(t.BillingFile())));
    ASSERT_TRUE(QDir(t.f.dir.path()).rmdir(QStringLiteral("log.txt")));
    t.Send(Numbered(1));
    EXPECT_THAT(t.Answers(), ElementsAre("ACK"));
    EXPECT_EQ(t.clients.lines.size(), 1u);
}

// The library that reads the older installation's Access files is loaded when the import is chosen; a
// station without it is told which library is missing and why, in Portuguese, and no window opens.
TEST(CallAccountingServiceTest, TheOlderImportWithoutItsLibraryNamesItAndOpensNoWindow) {
    AccountingOnTheLink t;
    t.accounting->OlderDatabaseLibrary = QStringLiteral("libmdb-absent.so.3");
    bool windowOpened = false;
    // A window that opened in spite of it is closed again at once, and counted.
    QTimer::singleShot(0, qApp, [&] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            windowOpened = true;
            window->close();
        }
    });
    t.accounting->BilOld1Click();
    EXPECT_FALSE(windowOpened);
    ASSERT_EQ(t.prompts.boxes.size(), 1u);
    const ScriptedPrompts::Box& box = t.prompts.boxes[0];
    EXPECT_EQ(box.kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(box.caption, "Rudavi");
    EXPECT_TRUE(box.text.startsWith("Os bancos de dados do Access da instalação anterior são lidos pela "
                                    "biblioteca libmdb (pacote libmdb3), que não pôde ser carregada: "))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("libmdb-absent.so.3")) << box.text.toStdString();
}

} // namespace
} // namespace rudavi::test
