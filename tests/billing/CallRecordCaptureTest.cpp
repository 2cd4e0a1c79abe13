#include "billing/BillingFiles.h"
#include "billing/BillingTestSupport.h"
#include "billing/LastStoredCallRecord.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "link/DispatcherFixture.h"
#include "link/PabxLink.h"
#include "support/ManualIntervalTimer.h"
#include "support/PtyPair.h"

#include "support/BillingTable.h"
#include "support/DamagedYearFile.h"
#include "support/LocalZone.h"
#include "support/SmallDisk.h"
#include "support/Unprivileged.h"
#include <functional>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Outgoing call of extension 201 on trunk 3, 05/03/2009 14:07, 00:02:09, to 132.
const char kA[] = "00 01 03 FF 05 03 09 0E 07 00 02 09 00";
// Incoming call of 212 on trunk 1 with account code 7.
const char kB[] = "0A 0C 01 07 05 03 09 0F 00 00 00 30 05";

const std::string kRowA = "--------|201|3|2009-03-05 14:07:00|1899-12-30 00:02:09|0|132|---";
const std::string kRowB = "----X-X-|212|1|2009-03-05 15:00:00|1899-12-30 00:00:48|5|55|007";

// The newest record any year file of either kind remembers is the one taken, whatever else the folder
// holds: names of another case, a folder named as a year file, files of years without a record.
TEST(LastStoredCallRecordTest, TheNewestRecordOfAnyYearFileIsTaken) {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const auto remember = [&](const char* name, const QByteArray& payload, const QDateTime& when) {
        const auto db = SqliteConnection::Open(dir.filePath(QString::fromLatin1(name)),
                                               SqliteConnection::OpenMode::Create);
        RememberStoredCallRecord(db, payload, when);
    };
    EXPECT_TRUE(LastStoredCallRecord(folder.path()).isEmpty());
    const QDateTime day(QDate(2026, 3, 1), QTime(10, 0));
    remember("B2026.mdb", "older", day);
    remember("M2031.mdb", "newest", day.addSecs(60));
    remember("b2099.mdb", "another case", day.addDays(9));
    SqliteConnection::Open(dir.filePath("B2030.mdb"), SqliteConnection::OpenMode::Create);
    ASSERT_TRUE(dir.mkdir("M2040.mdb"));
    EXPECT_EQ(LastStoredCallRecord(folder.path()), "newest");
    remember("B2000.mdb", "first year, stored last", day.addDays(1));
    EXPECT_EQ(LastStoredCallRecord(folder.path()), "first year, stored last");
    // Names that are not year files, however close.
    remember("B20ab.mdb", "letters", day.addDays(5));
    remember("B2012.MDB", "capitals", day.addDays(5));
    remember("B20120.mdb", "too long", day.addDays(5));
    EXPECT_EQ(LastStoredCallRecord(folder.path()), "first year, stored last");
    // Of records stored at the same moment, the later year's, and of one year the "M" file's.
    remember("M2010.mdb", "modem 2010", day.addDays(2));
    remember("B2010.mdb", "direct 2010", day.addDays(2));
    EXPECT_EQ(LastStoredCallRecord(folder.path()), "modem 2010");
    remember("B2011.mdb", "direct 2011", day.addDays(2));
    EXPECT_EQ(LastStoredCallRecord(folder.path()), "direct 2011");
}

TEST(CaptureTest, RepeatsOfTheLastRecordAreIgnoredUntilAnotherComes) {
    CaptureFixture f;
    const QByteArray a = Payload(kA, "21 03"), b = Payload(kB, "55");
    EXPECT_TRUE(f.Take(a));
    EXPECT_TRUE(f.Take(a));
    EXPECT_THAT(f.Rows("B2009.mdb", "Marco"), ElementsAre(kRowA));
    ASSERT_EQ(f.clients.lines.size(), 1u);
    EXPECT_EQ(f.clients.lines[0], " 201  3     05/03/2009 14:07 00:02:09        132\n");
    EXPECT_TRUE(f.Take(b));
    EXPECT_TRUE(f.Take(a));
    EXPECT_THAT(f.Rows("B2009.mdb", "Marco"), ElementsAre(kRowA, kRowB, kRowA));
    // A new link object starts with no memory: the first record is never taken for a repeat.
    f.lastBilhete.clear();
    EXPECT_TRUE(f.Take(a));
    EXPECT_EQ(f.Rows("B2009.mdb", "Marco").size(), 4u);
    EXPECT_EQ(f.clients.lines.size(), 4u);
    EXPECT_FALSE(QFile::exists(f.Path("log.txt")));
    EXPECT_THAT(f.failures, IsEmpty());
    // The file stays connected after a record, the table closed.
    f.Take(b);
    EXPECT_TRUE(f.dbBilhete.Connected());
    EXPECT_FALSE(f.bilheteT.Active());
}

struct BadRecordCase {
    const char* name;
    QByteArray payload;
    const char* logLine;
};

class BadRecordTest : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(BadRecordTest, IsLoggedInItsBytesAndTheNextIsStored) {
    CaptureFixture f;
    EXPECT_TRUE(f.Take(GetParam().payload)); // safe: its bytes are in the log
    EXPECT_EQ(f.FileBytes("log.txt"), QByteArray(GetParam().logLine));
    EXPECT_THAT(f.clients.lines, IsEmpty());
    ASSERT_EQ(f.failures.size(), 1u);
    EXPECT_EQ(f.failures[0], std::make_pair(1, true));
    ASSERT_EQ(f.errorLines.size(), 1u);
    EXPECT_TRUE(f.errorLines[0].contains(QByteArray(GetParam().logLine).trimmed()))
        << f.errorLines[0].toStdString();
    // An identical repeat is the exchange's: ignored.
    EXPECT_TRUE(f.Take(GetParam().payload));
    EXPECT_EQ(f.failures.size(), 1u);
    EXPECT_TRUE(f.Take(Payload(kA, "21 03")));
    EXPECT_THAT(f.Rows("B2009.mdb", "Marco"), ElementsAre(kRowA));
}

INSTANTIATE_TEST_SUITE_P(
    FailedRecords, BadRecordTest,
    ::testing::Values(
        BadRecordCase{"TwentyTwoBytes",
                      Hex("01 2A FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
                      "Bilhete : 01 2A FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n"},
        BadRecordCase{"MonthThirteen", Payload("00 01 03 FF 05 0D 09 0E 07 00 02 09 00"),
                      "Bilhete : 00 01 03 FF 05 0D 09 0E 07 00 02 09 00 00 00 00 00 00 00 00 00 00 00 \r\n"},
        BadRecordCase{"HourTwentyFour", Payload("00 01 03 FF 05 03 09 18 07 00 02 09 00"),
                      "Bilhete : 00 01 03 FF 05 03 09 18 07 00 02 09 00 00 00 00 00 00 00 00 00 00 00 \r\n"},
        BadRecordCase{"DurationOfADay", Payload("00 01 03 FF 05 03 09 0E 07 18 00 00 00"),
                      "Bilhete : 00 01 03 FF 05 03 09 0E 07 18 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureTest, StorageOffWritesNoFileButSendsTheLine) {
    CaptureFixture f;
    f.settings.Bilhet = false;
    EXPECT_TRUE(f.Take(Payload(kA, "21 03")));
    EXPECT_FALSE(QFile::exists(f.Path("B2009.mdb")));
    ASSERT_EQ(f.clients.lines.size(), 1u);
    EXPECT_TRUE(f.clients.lines[0].endsWith(" 132\n"));
    EXPECT_FALSE(f.dbBilhete.Connected());
}

TEST(CaptureTest, FileAndTableFollowTheClockNotTheCall) {
    CaptureFixture f;
    f.now = QDateTime(QDate(2010, 1, 1), QTime(0, 3));
    EXPECT_TRUE(f.Take(Payload("00 01 03 FF 1F 0C 09 17 3A 00 02 09 00", "21 03")));
    EXPECT_THAT(f.Rows("B2010.mdb", "Janeiro"),
                ElementsAre("--------|201|3|2009-12-31 23:58:00|1899-12-30 00:02:09|0|132|---"));
    EXPECT_FALSE(QFile::exists(f.Path("B2009.mdb")));
    // Through the modem, before the modem station identified itself.
    f.modem = true;
    EXPECT_TRUE(f.Take(Payload(kA, "21 03")));
    EXPECT_THAT(f.Rows("M2010.mdb", "M255D01"), ElementsAre(kRowA));
    f.remoteId = 7;
    f.now = QDateTime(QDate(2010, 11, 30), QTime(9, 0));
    EXPECT_TRUE(f.Take(Payload(kB, "55")));
    EXPECT_THAT(f.Rows("M2010.mdb", "M07D11"), ElementsAre(kRowB));
}

// A call record gives the exchange's wall-clock date and time, in no zone: the call is stored at that date
// and time whatever the zone of this PC, even in the hour a change to summer time skips there (Brazil's
// began at midnight: 18/10/2009 00:00 to 00:59 never happened in Sao Paulo) or repeats.
TEST(CaptureTest, ACallIsStoredAtTheExchangesWallClockTimeInEveryZone) {
    const struct {
        const char* zone; // null: TZ unset, the system's zone
        int day, month, year, hour, minute;
        const char* stored;
    } cases[] = {
        {"America/Sao_Paulo", 18, 10, 9, 0, 30, "2009-10-18 00:30:00"},
        {"America/Sao_Paulo", 18, 10, 9, 0, 0, "2009-10-18 00:00:00"},
        {"America/Sao_Paulo", 18, 10, 9, 1, 0, "2009-10-18 01:00:00"},
        {"America/Sao_Paulo", 14, 2, 9, 23, 30, "2009-02-14 23:30:00"},
        {"America/Sao_Paulo", 5, 3, 9, 14, 7, "2009-03-05 14:07:00"},
        {"Europe/Lisbon", 29, 3, 9, 1, 30, "2009-03-29 01:30:00"},
        {"UTC", 18, 10, 9, 0, 30, "2009-10-18 00:30:00"},
        {nullptr, 5, 3, 9, 14, 7, "2009-03-05 14:07:00"},
    };
    for (const auto& c : cases) {
        const LocalZone zone(c.zone);
        CaptureFixture f;
        f.now = QDateTime(QDate(2000 + c.year, c.month, c.day), QTime(12, 0));
        const QByteArray head = QString::asprintf("00 01 03 FF %02X %02X %02X %02X %02X 00 02 09 00", c.day,
                                                  c.month, c.year, c.hour, c.minute)
                                    .toLatin1();
        const char* zoneName = c.zone ? c.zone : "(system)";
        EXPECT_TRUE(f.Take(Payload(head.constData(), "21 03"))) << zoneName << " " << c.stored;
        EXPECT_THAT(f.Rows(QStringLiteral("B%1.mdb").arg(2000 + c.year), TestMonthName(c.month)),
                    ElementsAre(std::string("--------|201|3|") + c.stored + "|1899-12-30 00:02:09|0|132|---"))
            << zoneName;
    }
}

TEST(CaptureTest, TheMonthTableHasTheEightFieldsInOrderAndAnIndexOnTheDate) {
    CaptureFixture f;
    f.Take(Payload(kA, "21 03"));
    std::vector<std::string> columns;
    for (const DaoColumnInfo& c : f.dbBilhete.TableColumns(QStringLiteral("Marco")))
        columns.push_back(
            QStringLiteral("%1 %2%3")
                .arg(c.Name, c.DeclaredType, c.Required ? QStringLiteral(" required") : QString())
                .toStdString());
    EXPECT_THAT(columns,
                ElementsAre("FLAG TEXT(8)", "RAMAL TEXT(3)", "TRONCO TEXT(2)", "DATA DATETIME",
                            "DURACAO DATETIME", "TEMPO SMALLINT", "NUMERO TEXT(20)", "CONTA TEXT(3)"));
    bool dateIndex = false;
    for (const DaoIndexInfo& index : f.dbBilhete.TableIndexes(QStringLiteral("Marco")))
        dateIndex = dateIndex || index.Fields == QStringList{QStringLiteral("DATA")};
    EXPECT_TRUE(dateIndex);
}

TEST(CaptureTest, AMonthTableNamedInAnotherCaseIsTheSameTable) {
    CaptureFixture f;
    {
        TDaoDatabase db;
        db.CreateMdbFile(f.Path("B2009.mdb"));
        db.SetDatabase(f.Path("B2009.mdb"));
        db.SetConnected(true);
        CreateBillingTable(db, QStringLiteral("MARCO"));
    }
    EXPECT_TRUE(f.Take(Payload(kA, "21 03")));
    EXPECT_THAT(f.failures, IsEmpty());
    EXPECT_THAT(f.Rows("B2009.mdb", "MARCO"), ElementsAre(kRowA));
}

// ---- one month, one table ------------------------------------------------------------------------

// The year files a folder holds before a record of March 2009 comes, and the table it goes to. The
// program's language names March "Marco" here (TestMonthName).
struct NamingCase {
    const char* name;
    std::vector<std::pair<const char*, QStringList>> files; // year file, its month tables
    const char* table;                                      // where the record goes
};

class MonthNamingTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(MonthNamingTest, TheRecordGoesToTheMonthsOneTable) {
    const NamingCase& k = GetParam();
    CaptureFixture f;
    for (const auto& [file, tables] : k.files) {
        TDaoDatabase db;
        db.CreateMdbFile(f.Path(QString::fromLatin1(file)));
        db.SetDatabase(f.Path(QString::fromLatin1(file)));
        db.SetConnected(true);
        for (const QString& table : tables) CreateBillingTable(db, table);
    }
    QStringList before;
    for (const auto& [file, tables] : k.files)
        if (QLatin1String(file) == QLatin1String("B2009.mdb")) before = tables;
    EXPECT_TRUE(f.Take(Payload(kA, "21 03")));
    EXPECT_THAT(f.failures, IsEmpty());
    const QString table = QString::fromUtf8(k.table);
    EXPECT_THAT(f.Rows("B2009.mdb", table), ElementsAre(kRowA));
    // No second table of the month.
    f.dbBilhete.SetConnected(true);
    QStringList after = f.dbBilhete.TableNames();
    f.dbBilhete.SetConnected(false);
    if (!before.contains(table)) before << table;
    before.sort();
    after.sort();
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MonthNamingTest,
    ::testing::Values(
        NamingCase{"AFreshFolderTakesTheProgramsLanguage", {}, "Marco"},
        NamingCase{"TheProgramsLanguageInAnotherCase", {{"B2009.mdb", {"marco"}}}, "marco"},
        NamingCase{"PortugueseWithItsAccent", {{"B2009.mdb", {"Fevereiro", "março"}}}, "março"},
        NamingCase{"EnglishAsTheCLocaleWroteIt", {{"B2009.mdb", {"February", "March"}}}, "March"},
        NamingCase{"AMonthSplitBeforeKeepsToTheLanguagesTable", {{"B2009.mdb", {"March", "março"}}}, "março"},
        NamingCase{
            "ANewMonthTakesTheFoldersEnglishNaming", {{"B2009.mdb", {"January", "February"}}}, "March"},
        NamingCase{"ANewYearTakesTheNamingOfTheYearBefore",
                   {{"B2007.mdb", {"dezembro"}}, {"B2008.mdb", {"November", "December"}}},
                   "March"},
        NamingCase{"AnOlderInstallationsCapitalisedPortuguese", {{"B2008.mdb", {"Dezembro"}}}, "Marco"},
        NamingCase{"OtherTablesSayNothingOfTheNaming", {{"B2008.mdb", {"TBL", "M01D12"}}}, "Marco"}),
    [](const auto& info) { return std::string(info.param.name); });

// The import of an older installation appends a month to the table the year file has for it, under
// whatever known naming.
TEST(MonthNamingTest, AnImportedMonthJoinsTheMonthsTableOfAnotherNaming) {
    QTemporaryDir dir;
    TDaoDatabase db;
    db.CreateMdbFile(QDir(dir.path()).filePath("B2003.mdb"));
    db.SetDatabase(QDir(dir.path()).filePath("B2003.mdb"));
    db.SetConnected(true);
    CreateBillingTable(db, QStringLiteral("January"));
    TDaoTable table;
    table.SetDatabase(&db);
    OpenBillingTableForAppend(db, table, QStringLiteral("Janeiro"));
    EXPECT_EQ(table.TableName(), "January");
    table.Close();
    OpenBillingTableForAppend(db, table, QStringLiteral("Fevereiro"));
    EXPECT_EQ(table.TableName(), "Fevereiro"); // a month not there keeps the older name
    table.Close();
    QStringList tables = db.TableNames();
    tables.sort();
    EXPECT_EQ(tables, QStringList({"Fevereiro", "January"}));
}

TEST(CaptureTest, NamesAreResolvedInTheProgramFolderNotTheCurrentOne) {
    CaptureFixture f;
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    EXPECT_TRUE(f.Take(Payload(kA, "21 03")));
    EXPECT_TRUE(f.Take(Payload(kB, "55")));
    QDir::setCurrent(before);
    EXPECT_THAT(f.Rows("B2009.mdb", "Marco"), ElementsAre(kRowA, kRowB));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// A year file that is not a database: no try will ever store a record in it.
void PutDamagedYearFile(const CaptureFixture& f) {
    QFile file(f.Path(QStringLiteral("B2009.mdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
}

// A record that cannot be decoded is kept in its bytes in log.txt; where the log cannot be written either,
// it is kept nowhere and refused, so that the exchange sends it again, and its repeat is taken.
TEST(CaptureFaultTest, ARecordKeptNowhereIsRefusedAndItsRepeatIsLoggedOnce) {
    CaptureFixture f;
    // A folder where the log should be: it cannot be opened for writing (also not by root).
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("log.txt")));
    const QByteArray bad = Payload("00 01 03 FF 05 0D 09 0E 07 00 02 09 00", "21 03");
    EXPECT_EQ(f.TakeAs(bad), CallRecordOutcome::Refused);
    EXPECT_TRUE(f.lastBilhete.isEmpty()); // the repeat will be taken
    ASSERT_EQ(f.failures.size(), 1u);
    EXPECT_EQ(f.failures[0], std::make_pair(1, false));
    ASSERT_EQ(f.errorLines.size(), 1u);
    EXPECT_TRUE(f.errorLines[0].contains(
        "Bilhete : 00 01 03 FF 05 0D 09 0E 07 00 02 09 00 21 03 00 00 00 00 00 00 00 00"));
    EXPECT_TRUE(f.errorLines[0].contains("log.txt not written"));
    EXPECT_THAT(f.clients.lines, IsEmpty());

    // The log mended, the exchange repeats the record: logged once.
    ASSERT_TRUE(QDir(f.dir.path()).rmdir(QStringLiteral("log.txt")));
    EXPECT_TRUE(f.Take(bad));
    EXPECT_TRUE(f.Take(bad));
    EXPECT_EQ(f.FileBytes("log.txt"),
              "Bilhete : 00 01 03 FF 05 0D 09 0E 07 00 02 09 00 21 03 00 00 00 00 00 00 00 00 \r\n");
    EXPECT_EQ(f.failures.size(), 2u);
    EXPECT_TRUE(f.Take(Payload(kA, "21 03")));
    EXPECT_THAT(f.Rows("B2009.mdb", "Marco"), ElementsAre(kRowA));
}

// Nothing is written into a year file the program has called damaged: the record meant for it is held
// (answered NotNow, for the link's spool) - not written into it, nor to log.txt - until a sound file is
// there. The capture finds a file that is no database of ours itself, and has it named once; a damaged
// page or a file cut short it learns from the program's checks (CallDamaged). A file restored from a
// backup takes records once its pages are found sound; one moved out is made anew.
struct DamagedYearCase {
    const char* name;
    std::function<bool(const QString& path)> damage;
    bool foundByTheCapture; // else called damaged by the program's check

    friend void PrintTo(const DamagedYearCase& c, std::ostream* out) { *out << c.name; }
};

class DamagedYearFileTest : public ::testing::TestWithParam<DamagedYearCase> {};

TEST_P(DamagedYearFileTest, NothingIsWrittenIntoItAndTheRecordsAreStoredOnceASoundFileIsThere) {
    const DamagedYearCase& k = GetParam();
    for (const bool restored : {true, false}) {
        SCOPED_TRACE(restored ? "restored from a backup" : "moved out of the folder");
        CaptureFixture f;
        const QString file = f.Path("B2009.mdb");
        // The backup: the year file as it was before the damage, with one call.
        ASSERT_TRUE(f.Take(Payload(kB, "55")));
        f.dbBilhete.SetConnected(false);
        const QString backup = f.Path("B2009.backup");
        ASSERT_TRUE(QFile::copy(file, backup));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(k.damage(file));
        const QByteArray damaged = f.FileBytes("B2009.mdb");
        if (!k.foundByTheCapture) f.capture->CallDamaged(QStringLiteral("B2009.mdb"));

        const QByteArray a = Payload(kA, "21 03");
        EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::NotNow);
        EXPECT_EQ(f.capture->Fault(), StorageFault::Damaged);
        EXPECT_TRUE(f.capture->CalledDamaged(QStringLiteral("B2009.mdb")));
        EXPECT_TRUE(f.lastBilhete != a) << "not the last record taken: its replay is stored";
        EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::NotNow);
        EXPECT_EQ(f.FileBytes("B2009.mdb"), damaged);
        EXPECT_FALSE(QFile::exists(f.Path("B2009.mdb-journal")));
        EXPECT_FALSE(QFile::exists(f.Path("log.txt")));
        EXPECT_THAT(f.failures, IsEmpty());
        EXPECT_EQ(f.clients.lines.size(), 1u); // the line of the backup's call only
        EXPECT_EQ(f.named, k.foundByTheCapture ? QStringList{"B2009.mdb"} : QStringList());

        ASSERT_TRUE(QFile::remove(file));
        if (restored) {
            ASSERT_TRUE(QFile::copy(backup, file));
            // A file put in its place is taken once its pages are found sound, never before.
            EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::NotNow);
            EXPECT_EQ(f.checks, QStringList{"B2009.mdb"});
            EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::NotNow);
            EXPECT_EQ(f.checks.size(), 1) << "asked once";
            f.capture->FileChecked(QStringLiteral("B2009.mdb"), true);
        }
        EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::Taken);
        EXPECT_FALSE(f.capture->CalledDamaged(QStringLiteral("B2009.mdb")));
        EXPECT_EQ(f.capture->Fault(), StorageFault::None);
        const std::vector<std::string> rows =
            restored ? std::vector<std::string>{kRowB, kRowA} : std::vector<std::string>{kRowA};
        EXPECT_EQ(f.Rows("B2009.mdb", "Marco"), rows);
        EXPECT_FALSE(QFile::exists(f.Path("log.txt")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedYearFileTest,
    ::testing::Values(
        DamagedYearCase{"NotADatabase",
                        [](const QString& path) {
                            QFile file(path);
                            return file.open(QIODevice::WriteOnly) &&
                                   file.write(QByteArray(4096, 'x')) == 4096;
                        },
                        true},
        DamagedYearCase{
            "HeaderOverwritten",
            [](const QString& path) { return WriteDamagedYearFile(path, YearFileDamage::Header); }, true},
        DamagedYearCase{"APageOfOtherBytes",
                        [](const QString& path) { return WriteDamagedYearFile(path, YearFileDamage::Page); },
                        false},
        DamagedYearCase{"CutShort",
                        [](const QString& path) { return WriteDamagedYearFile(path, YearFileDamage::Cut); },
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

// A billing file that cannot be written now - something else in its place, the files held by the
// import - is not a failure of the record: it is answered NotNow, nothing goes to the log, and the
// record is not the last one taken, so that the next try stores it.
TEST(CaptureFaultTest, AFileThatCannotBeWrittenNowAnswersNotNowAndTheNextTryStoresIt) {
    CaptureFixture f;
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("B2009.mdb")));
    const QByteArray a = Payload(kA, "21 03");
    EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::NotNow);
    EXPECT_TRUE(f.lastBilhete.isEmpty());
    ASSERT_TRUE(QDir(f.dir.path()).rmdir(QStringLiteral("B2009.mdb")));
    {
        // The import holds the files and works through the capture's components: neither is touched.
        const BillingFilesHold hold(*f.capture);
        SqliteConnection::Open(f.Path("B2003.mdb"), SqliteConnection::OpenMode::Create)
            ->Exec("CREATE TABLE t (a)");
        f.dbBilhete.SetDatabase(f.Path("B2003.mdb"));
        f.dbBilhete.SetConnected(true);
        EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::NotNow);
        EXPECT_FALSE(QFile::exists(f.Path("B2009.mdb"))); // not even created
        EXPECT_TRUE(f.dbBilhete.Connected());
        EXPECT_EQ(f.dbBilhete.CoreDatabase()->FileName(), f.Path("B2003.mdb"));
    }
    EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::Taken);
    EXPECT_THAT(f.Rows("B2009.mdb", "Marco"), ElementsAre(kRowA));
    EXPECT_FALSE(QFile::exists(f.Path("log.txt")));
    EXPECT_THAT(f.failures, IsEmpty());
    EXPECT_EQ(f.clients.lines.size(), 1u);
}

// Each cause the year file cannot take a record for now is named as itself, never as another: the record
// is held (NotNow) and the operator told what to mend. Run as an ordinary user, as the program is (under
// root the body runs as "nobody": root writes any file whatever its mode). A process without descriptors
// is the program's own test (AppCallCaptureTest): under the undefined-behaviour sanitizer every check of
// an object's type needs a descriptor of its own.
struct CauseCase {
    const char* name;
    StorageFault fault;
    const char* faultFile; // the file or folder named, in the program folder ("" for the folder itself)
    // Puts the fault in place and returns what takes it away again.
    std::function<std::function<void()>(CaptureFixture& f)> cause;
};

const CauseCase kCauses[] = {
    {"AnotherProgramWritesTheYearFile", StorageFault::HeldByAnother, "B2009.mdb",
     [](CaptureFixture& f) -> std::function<void()> {
         auto other = SqliteConnection::Open(f.Path("B2009.mdb"), SqliteConnection::OpenMode::ReadWrite);
         other->Exec("BEGIN EXCLUSIVE");
         return [other] { other->Exec("COMMIT"); };
     }},
    {"TheImportHoldsTheFiles", StorageFault::HeldByImport, "B2009.mdb",
     [](CaptureFixture& f) -> std::function<void()> {
         auto hold = std::make_shared<BillingFilesHold>(*f.capture);
         return [hold]() mutable { hold.reset(); };
     }},
    {"TheYearFileIsReadOnly", StorageFault::NoPermission, "B2009.mdb",
     [](CaptureFixture& f) -> std::function<void()> {
         const QByteArray path = QFile::encodeName(f.Path("B2009.mdb"));
         EXPECT_EQ(::chmod(path.constData(), 0444), 0);
         return [path] { ::chmod(path.constData(), 0644); };
     }},
    {"TheFolderTakesNoJournal", StorageFault::NoPermission, "",
     [](CaptureFixture& f) -> std::function<void()> {
         const QByteArray folder = QFile::encodeName(f.folder);
         EXPECT_EQ(::chmod(folder.constData(), 0555), 0);
         return [folder] { ::chmod(folder.constData(), 0755); };
     }},
};

TEST(CaptureFaultTest, EachCauseIsNamedAsItselfAndTheRecordHeldUntilItIsMended) {
    for (const CauseCase& k : kCauses) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir;
        RunUnprivileged(
            [&] {
                CaptureFixture f(dir.path());
                ASSERT_TRUE(f.Take(Payload(kB, "55")));
                f.dbBilhete.SetConnected(false);
                std::function<void()> mend = k.cause(f);
                const QByteArray a = Payload(kA, "21 03");
                const CallRecordOutcome outcome = f.TakeAs(a);
                const StorageFault fault = f.capture->Fault();
                const QString path = f.capture->FaultPath();
                mend();
                EXPECT_EQ(outcome, CallRecordOutcome::NotNow);
                EXPECT_EQ(fault, k.fault) << StorageFaultName(fault);
                EXPECT_EQ(QFileInfo(path).absoluteFilePath(),
                          QFileInfo(*k.faultFile ? f.Path(QString::fromLatin1(k.faultFile)) : f.folder)
                              .absoluteFilePath())
                    << Str(path);
                // Nothing said of a damaged file, nothing in the log: the record is not the fault.
                EXPECT_THAT(f.errorLines, IsEmpty());
                EXPECT_FALSE(QFile::exists(f.Path("log.txt")));
                EXPECT_THAT(f.named, IsEmpty());
                EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::Taken);
                EXPECT_EQ(f.capture->Fault(), StorageFault::None);
                EXPECT_THAT(f.Rows("B2009.mdb", "Marco"), ElementsAre(kRowB, kRowA));
            },
            dir.path());
    }
}

// The disk of the program folder is full. The year file takes no record (held, and named as a full disk);
// the spool takes no line either, and a spool the full disk left empty is not left behind: the program
// removes the files it made.
TEST(CaptureFaultTest, AFullDiskIsNamedAsSuchAndLeavesNoEmptySpool) {
    SmallDisk disk(256);
    if (!disk.Mounted()) GTEST_SKIP() << "no disk of its own to fill here (mounting one needs root)";
    CaptureFixture f(disk.Path());
    ASSERT_TRUE(f.Take(Payload(kB, "55")));
    f.dbBilhete.SetConnected(false);
    ASSERT_TRUE(disk.Fill());
    EXPECT_EQ(f.TakeAs(Payload(kA, "21 03")), CallRecordOutcome::NotNow);
    EXPECT_EQ(f.capture->Fault(), StorageFault::DiskFull);
    EXPECT_THAT(f.named, IsEmpty()) << "a full disk is no damaged file";

    CallRecordSpool spool(f.Path("bilhetes.pend"));
    EXPECT_FALSE(spool.Append(Payload(kA, "21 03")));
    EXPECT_EQ(spool.LastAppendError(), ENOSPC);
    EXPECT_FALSE(QFile::exists(f.Path("bilhetes.pend")));
    EXPECT_FALSE(QFile::exists(f.Path("log.txt")));
}

// ---- through the link ------------------------------------------------------------------------------

// Call accounting as its object hands a record to the capture (with its memory of the last record taken
// on the link), noting in the link's event log when a record is safe.
class NotingAccounting : public CallAccounting {
public:
    NotingAccounting(CallRecordCapture& capture, EventLog& log) : inner_(capture), log_(log) {}
    CallRecordOutcome OnCallRecord(PabxLink& link, const QByteArray& record) override {
        QByteArray lastBilhete = last_.Of(link.Serial());
        const CallRecordOutcome outcome = inner_.OnCallRecord(lastBilhete, record);
        last_.Keep(link.Serial(), lastBilhete);
        const char* said = outcome == CallRecordOutcome::Taken    ? "safe "
                           : outcome == CallRecordOutcome::NotNow ? "not now "
                                                                  : "unsafe ";
        log_.push_back(said + ToHex(record.left(2)));
        return outcome;
    }

    void KeepLastBilhete(PabxLink& link, const QByteArray& record) override {
        last_.Keep(link.Serial(), record);
    }

private:
    CallRecordCapture& inner_;
    LastBilheteMemory last_;
    EventLog& log_;
};

struct LinkCapture {
    DispatcherFixture f;
    CaptureFixture c;
    NotingAccounting accounting{*c.capture, f.host.log};

    explicit LinkCapture(const QString& folder = {}) : c(folder) { Rewire(); }
    // A new dispatcher (as at a new start of the program) on the capture's folder, and a new link.
    void Rewire() {
        RecordingLinkServices& s = f.services;
        f.link.reset();
        f.dispatcher = std::make_unique<PabxDispatcher>(f.config, f.tables, f.flags,
                                                        LinkServices{s, s, s, s, accounting, s, s}, c.folder);
        f.link = std::make_unique<PabxLink>(f.host, *f.dispatcher, f.services, &f.port, kServerStationAddress,
                                            false);
        f.link->GoOnLine();
        f.services.currentLink = f.link.get();
    }
    void Send(const QByteArray& payload) {
        f.exchange.SendFrame(27, 255, payload);
        f.Pump();
    }
    std::vector<std::string> Events() {
        std::vector<std::string> events;
        for (const std::string& e : f.host.log) {
            if (e.rfind("safe", 0) == 0 || e.rfind("unsafe", 0) == 0 || e.rfind("not now", 0) == 0)
                events.push_back(e);
            if (e == "write FB") events.push_back("ACK");
            if (e == "write FC") events.push_back("NAK");
        }
        f.host.log.clear();
        return events;
    }
};

QByteArray Numbered(int n) {
    return Payload(
        QStringLiteral("00 01 03 FF 05 03 09 0E %1 00 02 09 00").arg(n, 2, 16, QLatin1Char('0')).toLatin1());
}

TEST(CaptureThroughLinkTest, HeldRecordsAreStoredInOrderBeforeALiveOne) {
    LinkCapture t;
    for (int n = 1; n <= 3; ++n) t.Send(Numbered(n));
    // Held while the configuration is read: acknowledged once on the disk, not stored yet.
    EXPECT_THAT(t.Events(), ElementsAre("ACK", "ACK", "ACK"));
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes().size(), 3u);
    EXPECT_TRUE(QFile::exists(t.c.Path("bilhetes.pend")));
    EXPECT_FALSE(QFile::exists(t.c.Path("B2009.mdb")));

    t.f.flags.billingCapture = 1;
    t.f.dispatcher->ReplayBilhetes(*t.f.link);
    t.Send(Numbered(4));
    // The live record is acknowledged after it is stored.
    EXPECT_THAT(t.Events(), ElementsAre("safe 00 01", "safe 00 01", "safe 00 01", "safe 00 01", "ACK"));
    std::vector<std::string> minutes;
    for (const std::string& row : t.c.Rows("B2009.mdb", "Marco")) minutes.push_back(row.substr(26, 5));
    EXPECT_THAT(minutes, ElementsAre("14:01", "14:02", "14:03", "14:04"));
    EXPECT_FALSE(QFile::exists(t.c.Path("bilhetes.pend")));
    EXPECT_EQ(t.c.clients.lines.size(), 4u);
}

TEST(CaptureThroughLinkTest, ALiveRecordWhileRecordsAreHeldComesAfterThem) {
    LinkCapture t;
    t.Send(Numbered(1));
    t.Send(Numbered(2));
    t.f.flags.billingCapture = 1; // no replay yet
    t.Send(Numbered(3));
    std::vector<std::string> minutes;
    for (const std::string& row : t.c.Rows("B2009.mdb", "Marco")) minutes.push_back(row.substr(26, 5));
    EXPECT_THAT(minutes, ElementsAre("14:01", "14:02", "14:03"));
    EXPECT_TRUE(t.f.dispatcher->PendingBilhetes().empty());
}

// The year file takes nothing (it is damaged) and the spool cannot hold the record (a folder in its
// place): it is kept nowhere, refused, and its repeat stored once both are mended.
TEST(CaptureThroughLinkTest, ARecordKeptNowhereIsRefusedAndTheRepeatIsStored) {
    LinkCapture t;
    t.f.flags.billingCapture = 1;
    PutDamagedYearFile(t.c);
    ASSERT_TRUE(QDir(t.c.folder).mkdir(QStringLiteral("bilhetes.pend")));
    t.Send(Numbered(1));
    EXPECT_THAT(t.Events(), ElementsAre("not now 00 01", "NAK"));
    ASSERT_TRUE(QFile::remove(t.c.Path(QStringLiteral("B2009.mdb"))));
    ASSERT_TRUE(QDir(t.c.folder).rmdir(QStringLiteral("bilhetes.pend")));
    t.Send(Numbered(1)); // the exchange repeats what it saw refused
    EXPECT_THAT(t.Events(), ElementsAre("safe 00 01", "ACK"));
    EXPECT_EQ(t.c.Rows("B2009.mdb", "Marco").size(), 1u);
}

TEST(CaptureThroughLinkTest, AHeldRecordThatCannotBeKeptIsRefused) {
    LinkCapture t;
    ASSERT_TRUE(QDir(t.c.folder).mkdir(QStringLiteral("bilhetes.pend")));
    t.Send(Numbered(1));
    EXPECT_THAT(t.Events(), ElementsAre("NAK"));
    EXPECT_TRUE(t.f.dispatcher->PendingBilhetes().empty());
}

// Another program (a database tool browsing the year file) holds a read transaction while three records
// arrive. Each is held in the spool and acknowledged at once - the capture waits for the file only
// briefly, and the tries go on from the event loop's timer - none goes to log.txt, and once the other
// program lets go the next try stores all three, in order, once.
TEST(CaptureThroughLinkTest, RecordsThatComeWhileAnotherProgramReadsTheFileAreHeldThenStored) {
    LinkCapture t;
    auto* retry = new ManualIntervalTimer;
    t.f.dispatcher->SetHeldRecordsRetryTimer(std::unique_ptr<IntervalTimer>(retry));
    t.f.flags.billingCapture = 1;
    t.Send(Numbered(1));
    EXPECT_THAT(t.Events(), ElementsAre("safe 00 01", "ACK"));

    auto reader = SqliteConnection::Open(t.c.Path("B2009.mdb"), SqliteConnection::OpenMode::ReadOnly);
    reader->Exec("BEGIN; SELECT count(*) FROM Marco");
    for (int n = 2; n <= 4; ++n) t.Send(Numbered(n));
    // The first is tried, then each later one first tries those held before it.
    EXPECT_THAT(t.Events(),
                ElementsAre("not now 00 01", "ACK", "not now 00 01", "ACK", "not now 00 01", "ACK"));
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes().size(), 3u);
    EXPECT_TRUE(QFile::exists(t.c.Path("bilhetes.pend")));
    EXPECT_FALSE(QFile::exists(t.c.Path("log.txt")));
    EXPECT_THAT(t.c.failures, IsEmpty());
    // The receive path never waits long for the file: a short busy wait, and a try from the event loop.
    EXPECT_TRUE(retry->Enabled());
    // A try while the other program still reads changes nothing.
    retry->Fire();
    EXPECT_THAT(t.Events(), ElementsAre("not now 00 01"));
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes().size(), 3u);

    reader->Exec("COMMIT");
    retry->Fire();
    EXPECT_THAT(t.Events(), ElementsAre("safe 00 01", "safe 00 01", "safe 00 01"));
    EXPECT_FALSE(retry->Enabled());
    retry->Fire();
    std::vector<std::string> minutes;
    for (const std::string& row : t.c.Rows("B2009.mdb", "Marco")) minutes.push_back(row.substr(26, 5));
    EXPECT_THAT(minutes, ElementsAre("14:01", "14:02", "14:03", "14:04"));
    EXPECT_FALSE(QFile::exists(t.c.Path("bilhetes.pend")));
    EXPECT_FALSE(QFile::exists(t.c.Path("log.txt")));
    EXPECT_EQ(t.c.clients.lines.size(), 4u);
}

// Another program in the middle of writing the year file holds it exclusively: the record is answered
// NotNow (opening the file waits only briefly too), and taken once the other program has committed.
TEST(CaptureFaultTest, AFileAnotherProgramWritesAnswersNotNow) {
    CaptureFixture f;
    ASSERT_TRUE(f.Take(Payload(kA, "21 03")));
    f.dbBilhete.SetConnected(false);
    auto writer = SqliteConnection::Open(f.Path("B2009.mdb"), SqliteConnection::OpenMode::ReadWrite);
    writer->Exec("BEGIN EXCLUSIVE");
    EXPECT_EQ(f.TakeAs(Payload(kB, "55")), CallRecordOutcome::NotNow);
    EXPECT_EQ(f.dbBilhete.BusyTimeout(), SqliteConnection::kBusyTimeoutMs); // for its other users
    writer->Exec("COMMIT");
    EXPECT_EQ(f.TakeAs(Payload(kB, "55")), CallRecordOutcome::Taken);
    EXPECT_THAT(f.Rows("B2009.mdb", "Marco"), ElementsAre(kRowA, kRowB));
    EXPECT_FALSE(QFile::exists(f.Path("log.txt")));
}

// The exchange repeats the last record stored before a restart (its acknowledgement was lost). Whatever
// state the year file was in when the program started - held by another program, damaged and then
// restored from a copy, missing and then put back - the repeat is known for the record already stored:
// the key is read when the first record comes, and while the file is held the records are held too.
TEST(CaptureRestartTest, TheRepeatOfTheLastStoredRecordIsNeverStoredTwice) {
    enum class AtStart { Held, DamagedThenRestored, MissingThenPutBack, AnEarlierYearHeld };
    for (const AtStart state : {AtStart::Held, AtStart::DamagedThenRestored, AtStart::MissingThenPutBack,
                                AtStart::AnEarlierYearHeld}) {
        SCOPED_TRACE(static_cast<int>(state));
        CaptureFixture f;
        const QByteArray a = Payload(kA, "21 03"), b = Payload(kB, "55");
        ASSERT_TRUE(f.Take(a));
        f.dbBilhete.SetConnected(false);
        const QString file = f.Path("B2009.mdb"), copy = f.Path("B2009.copy");
        std::shared_ptr<SqliteConnection> other;
        // The program stops, the file is as `state` says, and the program starts again.
        switch (state) {
        case AtStart::Held:
            other = SqliteConnection::Open(file, SqliteConnection::OpenMode::ReadWrite);
            break;
        case AtStart::AnEarlierYearHeld:
            other = SqliteConnection::Open(f.Path("B2008.mdb"), SqliteConnection::OpenMode::Create);
            other->Exec("CREATE TABLE t (a)");
            break;
        case AtStart::DamagedThenRestored:
            ASSERT_TRUE(QFile::rename(file, copy));
            ASSERT_TRUE(WriteDamagedYearFile(file, YearFileDamage::Header));
            break;
        case AtStart::MissingThenPutBack:
            ASSERT_TRUE(QFile::rename(file, copy));
            break;
        }
        if (other) other->Exec("BEGIN EXCLUSIVE");
        f.lastBilhete.clear();
        f.capture->SeedFromBillingFiles();
        if (state == AtStart::Held) {
            // Not known yet: held (and acknowledged by the link), compared once the file can be read.
            EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::NotNow);
            EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::NotNow);
            EXPECT_TRUE(f.capture->HoldingForLastStored());
        }
        if (other) {
            other->Exec("COMMIT");
            other.reset();
        }
        if (QFile::exists(copy)) {
            QFile::remove(file);
            ASSERT_TRUE(QFile::rename(copy, file));
        }
        EXPECT_EQ(f.TakeAs(a), CallRecordOutcome::Taken);
        EXPECT_FALSE(f.capture->HoldingForLastStored());
        EXPECT_THAT(f.Rows("B2009.mdb", "Marco"), ElementsAre(kRowA));
        EXPECT_TRUE(f.Take(b));
        EXPECT_THAT(f.Rows("B2009.mdb", "Marco"), ElementsAre(kRowA, kRowB));
        EXPECT_FALSE(QFile::exists(f.Path("log.txt")));
    }
}

// A year file held by another program is not waited for the engine's usual seconds: the look-up of the
// last record stored says it is not known, at once.
TEST(LastStoredCallRecordTest, AFileAnotherProgramHoldsIsNotKnownAndNotWaitedFor) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("B2009.mdb"));
    RememberStoredCallRecord(SqliteConnection::Open(path, SqliteConnection::OpenMode::Create), "stored",
                             QDateTime(QDate(2009, 3, 5), QTime(14, 0)));
    auto other = SqliteConnection::Open(path, SqliteConnection::OpenMode::ReadWrite);
    other->Exec("BEGIN EXCLUSIVE");
    const LastStoredLookup held = ReadLastStoredCallRecord(folder.path(), 0);
    EXPECT_FALSE(held.known);
    other->Exec("COMMIT");
    const LastStoredLookup free = ReadLastStoredCallRecord(folder.path(), 0);
    EXPECT_TRUE(free.known);
    EXPECT_EQ(free.payload, "stored");
}

// The capture's own connection to the year file waits only briefly for a lock another program holds.
TEST(CaptureThroughLinkTest, TheCapturesConnectionWaitsOnlyBrieflyForALock) {
    CaptureFixture c;
    ASSERT_TRUE(c.Take(Payload(kA, "21 03")));
    ASSERT_TRUE(c.dbBilhete.Connected());
    SqliteStatement timeout(c.dbBilhete.CoreDatabase(), QStringLiteral("PRAGMA busy_timeout"));
    ASSERT_TRUE(timeout.Step());
    EXPECT_GT(timeout.Int64(0), 0);
    EXPECT_LT(timeout.Int64(0), 1000);
}

TEST(CaptureThroughLinkTest, RecordsHeldByARunThatDiedAreHeldAgainAtTheNextStart) {
    LinkCapture t;
    // A record taken while capture is on, then capture off.
    t.f.flags.billingCapture = 1;
    t.Send(Numbered(1));
    t.f.flags.billingCapture = 0;
    {
        QFile spool(t.c.Path("bilhetes.pend"));
        ASSERT_FALSE(spool.exists()); // all taken
    }
    t.Send(Numbered(3));
    t.Send(Numbered(4));
    // A spool cut inside its last line is kept aside; its whole held lines are held again.
    {
        QFile spool(t.c.Path("bilhetes.pend"));
        ASSERT_TRUE(spool.open(QIODevice::Append));
        spool.write("H 00 01 0");
    }
    t.Rewire();
    EXPECT_TRUE(t.f.dispatcher->PendingBilhetes().empty());
    t.f.dispatcher->LoadHeldBilhetes();
    ASSERT_EQ(t.f.dispatcher->PendingBilhetes().size(), 2u);
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes()[0], Numbered(3));
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes()[1], Numbered(4));
    t.f.flags.billingCapture = 1;
    t.f.dispatcher->ReplayBilhetes(*t.f.link);
    std::vector<std::string> minutes;
    for (const std::string& row : t.c.Rows("B2009.mdb", "Marco")) minutes.push_back(row.substr(26, 5));
    EXPECT_THAT(minutes, ElementsAre("14:01", "14:03", "14:04"));
    EXPECT_FALSE(QFile::exists(t.c.Path("bilhetes.pend")));
}

// Something else cuts the spool inside its last line while the program runs; the program then holds
// another record and dies. The next start keeps the cut file aside and holds that record again: it was
// not appended onto the cut line, where it would have been read as part of one damaged line.
TEST(CaptureThroughLinkTest, ARecordHeldAfterTheSpoolWasCutInsideItsLastLineIsHeldAgainAtTheNextStart) {
    LinkCapture t;
    t.Send(Numbered(1));
    t.Send(Numbered(2));
    {
        QFile spool(t.c.Path("bilhetes.pend"));
        ASSERT_TRUE(spool.open(QIODevice::ReadWrite));
        ASSERT_TRUE(spool.resize(spool.size() - 20));
    }
    t.Send(Numbered(3));
    EXPECT_EQ(t.Events().back(), "ACK");
    t.Rewire();
    EXPECT_FALSE(t.f.dispatcher->LoadHeldBilhetes().isEmpty()) << "the cut file is kept aside";
    ASSERT_EQ(t.f.dispatcher->PendingBilhetes().size(), 2u);
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes()[0], Numbered(1));
    EXPECT_EQ(t.f.dispatcher->PendingBilhetes()[1], Numbered(3));
}

// ---- a damaged spool ----------------------------------------------------------------------------------

// Records 1, 3 and 4 held, record 2 done: 71 bytes a line.
QByteArray SoundSpool() {
    QByteArray spool =
        HeldLine(Numbered(1)) + HeldLine(Numbered(2)) + HeldLine(Numbered(3)) + HeldLine(Numbered(4));
    spool[71] = 'D';
    return spool;
}

QByteArray Flipped(QByteArray bytes, qsizetype at, char bit) {
    bytes[at] = static_cast<char>(bytes[at] ^ bit);
    return bytes;
}

QByteArray RandomBytes() {
    QByteArray bytes;
    uint32_t x = 2463534242u;
    for (int i = 0; i < 300; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        bytes += static_cast<char>(x & 0xFF);
    }
    return bytes;
}

struct DamageCase {
    const char* name;
    QByteArray spool;
    bool earlierCopy;              // a copy of another damaged spool already has this day's name
    bool told;                     // kept aside and named to the operator
    std::vector<std::string> kept; // the minutes of the calls stored by the replay
};

class DamagedSpoolTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSpoolTest, IsKeptAsideNamedAndItsReadableRecordsAreReplayed) {
    const DamageCase& k = GetParam();
    LinkCapture t;
    QDir folder(t.c.folder);
    const QString today =
        QStringLiteral("bilhetes.pend.damaged-") + QDate::currentDate().toString(Qt::ISODate);
    const QString tomorrow =
        QStringLiteral("bilhetes.pend.damaged-") + QDate::currentDate().addDays(1).toString(Qt::ISODate);
    if (k.earlierCopy)
        for (const QString& name : {today, tomorrow}) {
            QFile older(folder.filePath(name));
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older");
        }
    {
        QFile spool(t.c.Path("bilhetes.pend"));
        ASSERT_TRUE(spool.open(QIODevice::WriteOnly));
        spool.write(k.spool);
    }

    const QString copy = t.f.dispatcher->LoadHeldBilhetes();
    if (k.told) {
        ASSERT_FALSE(copy.isEmpty());
        const QString name = QFileInfo(copy).fileName();
        EXPECT_TRUE(name.startsWith(k.earlierCopy ? today : QStringLiteral("bilhetes.pend.damaged-")));
        if (k.earlierCopy) EXPECT_TRUE(name == today + "-2" || name == tomorrow + "-2") << Str(name);
        EXPECT_EQ(t.c.FileBytes(name), k.spool); // whole, as it was
        // Until the replay, the readable held records are on the disk on their own.
        QByteArray held;
        for (const std::string& minute : k.kept) held += HeldLine(Numbered(std::stoi(minute.substr(3))));
        EXPECT_EQ(t.c.FileBytes("bilhetes.pend"), held);
    } else {
        EXPECT_TRUE(copy.isEmpty()) << Str(copy);
        EXPECT_TRUE(folder.entryList({QStringLiteral("bilhetes.pend.damaged-*")}).isEmpty());
    }
    if (k.earlierCopy) EXPECT_EQ(t.c.FileBytes(today), "older");

    t.f.flags.billingCapture = 1;
    t.f.dispatcher->ReplayBilhetes(*t.f.link);
    std::vector<std::string> minutes;
    for (const std::string& row : t.c.Rows("B2009.mdb", "Marco")) minutes.push_back(row.substr(26, 5));
    EXPECT_EQ(minutes, k.kept);
    EXPECT_FALSE(QFile::exists(t.c.Path("bilhetes.pend")));
    EXPECT_FALSE(QFile::exists(t.c.Path("log.txt")));
    if (k.told) EXPECT_EQ(t.c.FileBytes(QFileInfo(copy).fileName()), k.spool); // nor changes it
}

INSTANTIATE_TEST_SUITE_P(
    Spools, DamagedSpoolTest,
    ::testing::Values(
        DamageCase{"Sound", SoundSpool(), false, false, {"14:01", "14:03", "14:04"}},
        // A line is appended by one write, taken back when the write fails: the start of a line at the end
        // is a file cut short, and what came after the cut is not known.
        DamageCase{"TornLastLine", SoundSpool() + "H 00 01 0", false, true, {"14:01", "14:03", "14:04"}},
        DamageCase{"CrLfLineEnds",
                   QByteArray(SoundSpool()).replace("\n", "\r\n"),
                   false,
                   false,
                   {"14:01", "14:03", "14:04"}},
        DamageCase{"LastLineEndLost", SoundSpool().chopped(1), false, false, {"14:01", "14:03", "14:04"}},
        DamageCase{"LastCrLfLost",
                   QByteArray(SoundSpool()).replace("\n", "\r\n").chopped(2),
                   false,
                   false,
                   {"14:01", "14:03", "14:04"}},
        // The CR of a CR LF whose LF was lost, alone after the last line or as the whole file.
        DamageCase{"ALoneCrAfterTheLastLine", SoundSpool() + "\r", false, false, {"14:01", "14:03", "14:04"}},
        DamageCase{"ALoneCr", "\r", false, false, {}},
        DamageCase{"CutInTheFirstHalfOfALine", SoundSpool().left(71 * 2 + 20), false, true, {"14:01"}},
        DamageCase{
            "CutInsideTheLastHeldLine", SoundSpool().left(71 * 3 + 30), false, true, {"14:01", "14:03"}},
        DamageCase{"HeadCutOff", SoundSpool().mid(71 * 2 + 20), false, true, {"14:04"}},
        DamageCase{
            "FlippedMarkOfAHeldLine", Flipped(SoundSpool(), 71 * 2, 0x01), false, true, {"14:01", "14:04"}},
        DamageCase{"FlippedHexDigit", Flipped(SoundSpool(), 3, 0x40), false, true, {"14:03", "14:04"}},
        DamageCase{"FlippedLineEnd", Flipped(SoundSpool(), 71 * 3 - 1, 0x01), false, true, {"14:01"}},
        DamageCase{"DamagedLastLine", SoundSpool() + "H 00 01 0Z", false, true, {"14:01", "14:03", "14:04"}},
        DamageCase{"RandomBytes", RandomBytes(), false, true, {}},
        DamageCase{"AnEarlierCopyIsNeverOverwritten",
                   Flipped(SoundSpool(), 3, 0x40),
                   true,
                   true,
                   {"14:03", "14:04"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a spool the program cannot write -------------------------------------------------------------------

// The spool an earlier run left, when this run cannot open it for writing: another user's (a run under
// sudo leaves it root's), made read-only, in a folder this user cannot write, or not even readable. Its
// records were acknowledged to the exchange, so it is read as it can be, its records held and stored, and
// the file kept as it is until they are. The program runs as an ordinary user: under root (as in CI) the
// body runs as "nobody" (Unprivileged.h), since root opens any file whatever its mode.
struct ForeignSpoolCase {
    const char* name;
    mode_t spoolMode;
    bool ownedByRoot; // the spool is root's and the folder the user's (only when the tests run as root)
    mode_t folderMode;
    bool readable; // the records can be read
    bool storable; // the year file can be made in the folder

    friend void PrintTo(const ForeignSpoolCase& c, std::ostream* out) { *out << c.name; }
};

class ForeignSpoolTest : public ::testing::TestWithParam<ForeignSpoolCase> {};

TEST_P(ForeignSpoolTest, ItsRecordsAreHeldAndStoredAndTheFileKeptUntilThen) {
    const ForeignSpoolCase& k = GetParam();
    if (k.ownedByRoot && ::geteuid() != 0) GTEST_SKIP() << "a file of root's is made only by root";
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString spoolPath = QDir(folder).filePath(QStringLiteral("bilhetes.pend"));
    const QByteArray spool = HeldLine(Numbered(1)) + "D 00\n" + HeldLine(Numbered(2)) + HeldLine(Numbered(3));
    {
        QFile file(spoolPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(spool);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(spoolPath).constData(), k.spoolMode), 0);
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ChangeOwnerTree(folder, nobody->pw_uid, nobody->pw_gid);
        if (k.ownedByRoot) ASSERT_EQ(::lchown(QFile::encodeName(spoolPath).constData(), 0, 0), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), k.folderMode), 0);
    const auto modeOf = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(spoolPath).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const auto bytesOf = [&] {
        QFile file(spoolPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };

    RunUnprivileged([&] {
        LinkCapture t(folder);
        t.f.dispatcher->LoadHeldBilhetes();
        const CallRecordSpool& held = t.f.dispatcher->Spool();
        EXPECT_EQ(held.Unreadable(), !k.readable);
        EXPECT_EQ(held.ReadOnly(), k.readable);
        EXPECT_EQ(held.OpenError(), EACCES);
        EXPECT_EQ(t.f.dispatcher->PendingBilhetes().size(), k.readable ? 3u : 0u);
        // Kept as it was: not removed, not cut, not marked, its mode as the user left it.
        ASSERT_TRUE(QFile::exists(spoolPath));
        EXPECT_EQ(modeOf(), k.spoolMode);
        if (k.readable) EXPECT_EQ(bytesOf(), spool);

        t.f.flags.billingCapture = 1;
        t.f.dispatcher->ReplayBilhetes(*t.f.link);
        std::vector<std::string> minutes;
        for (const std::string& row : t.c.Rows("B2009.mdb", "Marco")) minutes.push_back(row.substr(26, 5));
        if (k.readable && k.storable) {
            EXPECT_THAT(minutes, ElementsAre("14:01", "14:02", "14:03"));
            EXPECT_FALSE(QFile::exists(spoolPath)); // every record stored: the spool goes
        } else {
            EXPECT_THAT(minutes, IsEmpty());
            EXPECT_TRUE(QFile::exists(spoolPath));
            EXPECT_EQ(modeOf(), k.spoolMode);
            if (k.readable) EXPECT_EQ(bytesOf(), spool);
            EXPECT_EQ(t.f.dispatcher->PendingBilhetes().size(), k.readable ? 3u : 0u);
        }

        // A record of this run: stored at once where the year file can be made; where it cannot, the
        // spool cannot hold it either (the folder takes no file, the spool takes no line), so it is
        // refused and the exchange keeps it.
        t.Events();
        t.Send(Numbered(4));
        if (k.storable) {
            EXPECT_THAT(t.Events(), ElementsAre("safe 00 01", "ACK"));
            EXPECT_EQ(t.c.Rows("B2009.mdb", "Marco").size(), k.readable ? 4u : 1u);
        } else {
            EXPECT_THAT(t.Events(), testing::Contains("NAK"));
            EXPECT_EQ(t.f.dispatcher->Spool().LastAppendError(), EACCES);
        }
        if (!k.readable) {
            // What could not be read is never touched.
            EXPECT_TRUE(QFile::exists(spoolPath));
            EXPECT_EQ(modeOf(), k.spoolMode);
        }
    });
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    if (::geteuid() == 0) ChangeOwnerTree(folder, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Spools, ForeignSpoolTest,
    ::testing::Values(ForeignSpoolCase{"ReadOnly", 0444, false, 0755, true, true},
                      ForeignSpoolCase{"LeftAsRootsByARunUnderSudo", 0644, true, 0755, true, true},
                      ForeignSpoolCase{"ReadOnlyInAFolderThatTakesNoFile", 0444, false, 0555, true, false},
                      ForeignSpoolCase{"Unreadable", 0000, false, 0755, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A record taken from a spool that cannot be written in place is not held again by the next start: the
// spool is replaced by one of the program's own, holding the records not taken yet, written whole before it
// takes the old one's place.
TEST(ForeignSpoolTest, ARecordTakenFromAReadOnlySpoolIsNotHeldAgainAtTheNextStart) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bilhetes.pend"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(HeldLine(Numbered(1)) + HeldLine(Numbered(2)) + HeldLine(Numbered(3)));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    RunUnprivileged(
        [&] {
            CallRecordSpool spool(path);
            EXPECT_THAT(spool.Load(), ElementsAre(Numbered(1), Numbered(2), Numbered(3)));
            EXPECT_TRUE(spool.ReadOnly());
            spool.MarkOldestDone();
            CallRecordSpool next(path);
            EXPECT_THAT(next.Load(), ElementsAre(Numbered(2), Numbered(3)));
            EXPECT_FALSE(next.ReadOnly()); // the program's own file now
            // A record held from now on goes after them.
            EXPECT_TRUE(next.Append(Numbered(4)));
            EXPECT_THAT(CallRecordSpool(path).Load(), ElementsAre(Numbered(2), Numbered(3), Numbered(4)));
        },
        dir.path());
}

// ---- a program killed around the acknowledgement ------------------------------------------------------

// The line as the program sees it: the slave side of a pseudo-terminal.
class PtyPort : public LinkPort {
public:
    explicit PtyPort(int fd) : fd_(fd) {}
    bool IsOpen() const override { return true; }
    void Open() override {}
    void ClearBuffers() override {}
    int ReadBytes(uint8_t*, int) override { return 0; }
    void WriteBytes(const QByteArray& bytes) override {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n =
                ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n > 0) done += n;
        }
    }

private:
    int fd_;
};

enum class StopAt { Never, BeforeTaking, AfterSafe };

// Call accounting that tells the test where it is and waits there to be killed: before its call number
// `stopCall` (from 1) takes the record, or after the record is safe (committed) and before the caller
// goes on (the acknowledgement of a live record, the done mark of a replayed one).
class StoppingAccounting : public CallAccounting {
public:
    StoppingAccounting(CallRecordCapture& capture, StopAt stop, int stopCall, int notifyFd)
        : inner_(capture), stop_(stop), stopCall_(stopCall), notifyFd_(notifyFd) {}
    CallRecordOutcome OnCallRecord(PabxLink& link, const QByteArray& record) override {
        const bool here = ++calls_ == stopCall_;
        if (here && stop_ == StopAt::BeforeTaking) WaitForTheEnd();
        QByteArray lastBilhete = last_.Of(link.Serial());
        const CallRecordOutcome outcome = inner_.OnCallRecord(lastBilhete, record);
        last_.Keep(link.Serial(), lastBilhete);
        if (here && stop_ == StopAt::AfterSafe) WaitForTheEnd();
        return outcome;
    }
    void KeepLastBilhete(PabxLink& link, const QByteArray& record) override {
        last_.Keep(link.Serial(), record);
    }

private:
    void WaitForTheEnd() {
        (void)!::write(notifyFd_, "!", 1);
        for (;;) ::pause();
    }
    CallRecordCapture& inner_;
    LastBilheteMemory last_;
    StopAt stop_;
    int stopCall_;
    int notifyFd_;
    int calls_ = 0;
};

// The program's side, in a child process: link, dispatcher and capture on the line, in `folder`. It
// holds again what an earlier run left held; with capture on, the configuration read has just finished
// and the held records are replayed. Then it takes the line until it is killed.
[[noreturn]] void RunProgram(const QString& folder, int lineFd, StopAt stop, int stopCall, bool captureOn,
                             int notifyFd) {
    CaptureFixture c(folder);
    DispatcherFixture f;
    StoppingAccounting accounting(*c.capture, stop, stopCall, notifyFd);
    RecordingLinkServices& s = f.services;
    PabxDispatcher dispatcher(f.config, f.tables, f.flags, LinkServices{s, s, s, s, accounting, s, s},
                              folder);
    dispatcher.LoadHeldBilhetes();
    PtyPort port(lineFd);
    PabxLink link(f.host, dispatcher, f.services, &port, kServerStationAddress, false);
    link.GoOnLine();
    if (captureOn) {
        f.flags.billingCapture = 1;
        dispatcher.ReplayBilhetes(link);
    }
    for (;;) {
        pollfd p{lineFd, POLLIN, 0};
        ::poll(&p, 1, -1);
        uint8_t buffer[64];
        const ssize_t n = ::read(lineFd, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) link.ReceiveLinkByte(buffer[i]);
    }
}

struct CrashCase {
    const char* name;
    int held;          // records 1..held that an earlier run left held (acknowledged, not stored)
    bool captureOn;    // capture is on: the held records are replayed at once
    StopAt stop;       // where the program is killed
    int stopCall;      // at which record handed to call accounting
    bool live;         // the exchange sends record 7
    bool acknowledged; // the program is killed once the acknowledgement is on the line
};

class KilledProgramTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(KilledProgramTest, EveryAcknowledgedRecordIsStoredExactlyOnceAfterTheNextStart) {
    const CrashCase& k = GetParam();
    QTemporaryDir folder;
    const QByteArray record = Numbered(7);
    if (k.held > 0) {
        QFile spool(QDir(folder.path()).filePath(QStringLiteral("bilhetes.pend")));
        ASSERT_TRUE(spool.open(QIODevice::WriteOnly));
        for (int n = 1; n <= k.held; ++n) spool.write(HeldLine(Numbered(n)));
    }
    {
        PtyPair line;
        const int slave = line.OpenSlave();
        int notify[2];
        ASSERT_EQ(::pipe(notify), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(notify[0]);
            RunProgram(folder.path(), slave, k.stop, k.stopCall, k.captureOn, notify[1]);
        }
        ::close(notify[1]);
        FakeExchange exchange([&line](const QByteArray& bytes) { line.Write(bytes); });
        if (k.live) exchange.SendFrame(27, 255, record);
        if (k.acknowledged) {
            EXPECT_EQ(ToHex(line.Read(2, 20000)), "FB FE");
        } else {
            pollfd p{notify[0], POLLIN, 0};
            ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the program never reached the point to be killed at";
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        ::close(notify[0]);
        if (!k.acknowledged) EXPECT_EQ(line.ReadAvailable(), QByteArray()); // no acknowledgement went out
    }

    // The next start: held records are held again and replayed after the configuration read; a live
    // record that was never acknowledged comes again from the exchange.
    LinkCapture next(folder.path());
    next.f.dispatcher->LoadHeldBilhetes();
    next.f.flags.billingCapture = 1;
    next.f.dispatcher->ReplayBilhetes(*next.f.link);
    if (k.live && !k.acknowledged) {
        next.Send(record);
        EXPECT_THAT(next.Events(), testing::Contains("ACK"));
    }
    std::vector<std::string> expected;
    for (int n = 1; n <= k.held; ++n) expected.push_back("14:0" + std::to_string(n));
    if (k.live) expected.push_back("14:07");
    std::vector<std::string> minutes;
    for (const std::string& row : next.c.Rows("B2009.mdb", "Marco")) minutes.push_back(row.substr(26, 5));
    EXPECT_EQ(minutes, expected);
    EXPECT_FALSE(QFile::exists(next.c.Path("log.txt")));
    EXPECT_FALSE(QFile::exists(next.c.Path("bilhetes.pend")));
}

INSTANTIATE_TEST_SUITE_P(
    CallRecords, KilledProgramTest,
    ::testing::Values(
        CrashCase{"LiveBeforeTheRecordIsTaken", 0, true, StopAt::BeforeTaking, 1, true, false},
        CrashCase{"LiveCommittedButNotAcknowledged", 0, true, StopAt::AfterSafe, 1, true, false},
        CrashCase{"LiveAfterTheAcknowledgement", 0, true, StopAt::Never, 0, true, true},
        CrashCase{"HeldAfterTheAcknowledgement", 0, false, StopAt::Never, 0, true, true},
        CrashCase{"ReplayBeforeTheFirstIsTaken", 2, true, StopAt::BeforeTaking, 1, false, false},
        CrashCase{"ReplayFirstCommittedButNotMarkedDone", 2, true, StopAt::AfterSafe, 1, false, false},
        CrashCase{"ReplayLastCommittedButNotMarkedDone", 2, true, StopAt::AfterSafe, 2, false, false},
        CrashCase{"ReplayDoneThenLiveCommittedButNotAcknowledged", 2, true, StopAt::AfterSafe, 3, true,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rudavi::test
