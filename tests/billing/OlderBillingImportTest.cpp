/*
 * Tests the copy of older Access billing tables into the program's yearly billing files, using the
 * in-memory reader and the capture fixture's folder. Each choice is a "file:table" text. CountRows
 * adds up their rows beforehand, and Copy converts and appends them, reports progress through a
 * callback and reports any stop through an OlderImportFailure naming file, table, row and reason.
 * The cases cover converted rows and indexes, appending, rollback of one table, refused names and
 * unreadable files, wall-clock dates in several time zones, and a file called damaged being left
 * alone.
 */
#include "billing/OlderBillingImport.h"
#include "billing/BillingTestSupport.h"
#include "billing/FakeOlderDatabaseReader.h"
#include "support/DamagedYearFile.h"
#include "support/LocalZone.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

const QStringList kAllThree{"Bil2009.mdb:janeiro", "Bil2009.mdb:fevereiro", "Mod2009.mdb:M255D01"};

// A fresh capture fixture for each test, whose reader holds TwoOlderFiles' tables from the start.
struct ImportFixture : CaptureFixture {
    FakeOlderDatabaseReader reader;
    OlderBillingImport import{reader, folder, dbBilhete, bilheteT};
    std::vector<qint64> progress;
    OlderImportFailure failure;

    ImportFixture() { TwoOlderFiles(reader); }
    // Each value the import reports is appended to progress, so progress.back() is the last count
    // shown; failure keeps the details of the last stop.
    bool Run(const QStringList& chosen) {
        return import.Copy(
            chosen, [this](qint64 n) { progress.push_back(n); }, &failure);
    }
    int IndexesOn(const QString& file, const QString& table, const QString& column) {
        dbBilhete.SetConnected(false);
        auto db = SqliteConnection::Open(Path(file), SqliteConnection::OpenMode::ReadOnly);
        SqliteStatement select(db, QStringLiteral("SELECT count(*) FROM pragma_index_list('%1') AS l, "
                                                  "pragma_index_info(l.name) AS i WHERE i.name = '%2'")
                                       .arg(table, column));
        return select.Step() ? select.Text(0).toInt() : -1;
    }
};

TEST(OlderBillingImport, CountsTheRowsOfTheChosenTables) {
    ImportFixture f;
    // 6 is 3 + 2 + 1; a file the reader lacks gives -1 and a failure that names it.
    EXPECT_EQ(f.import.CountRows(kAllThree, &f.failure), 6);
    EXPECT_EQ(f.import.CountRows({"Bil2009.mdb:fevereiro"}, &f.failure), 2);
    EXPECT_EQ(f.import.CountRows({"Bil2010.mdb:janeiro"}, &f.failure), -1);
    EXPECT_EQ(f.failure.file, QStringLiteral("Bil2010.mdb"));
    EXPECT_TRUE(f.failure.reason.contains(QStringLiteral("Bil2010.mdb")));
}

TEST(OlderBillingImport, CreatesTheFilesAndTablesAndConvertsTheRows) {
    ImportFixture f;
    ASSERT_TRUE(f.Run(kAllThree)) << f.failure.reason.toStdString();
    ASSERT_FALSE(f.progress.empty());
    EXPECT_EQ(f.progress.back(), 6);
    // TEMPO texts 12s, empty and Nao become 12, 0 and 255; the second row, extension - and number
    // 45, comes out with 45 in RAMAL, - in NUMERO and X as its flag's sixth character.
    EXPECT_EQ(f.Rows("B2009.mdb", "janeiro"),
              (std::vector<std::string>{
                  "X---X-X-|201|01|2009-03-01 10:00:00|1899-12-30 00:01:01|12|33224455|",
                  "-----X--|45|01|2009-03-02 10:00:00|1899-12-30 00:01:02|0|-|",
                  "------X-|202|01|2009-03-03 10:00:00|1899-12-30 00:01:03|255|9|",
              }));
    EXPECT_EQ(f.Rows("B2009.mdb", "fevereiro").size(), 2u);
    // Flag 1 of the Mod2009.mdb row comes out as -------X.
    EXPECT_EQ(f.Rows("M2009.mdb", "M255D01"),
              (std::vector<std::string>{"-------X|205|01|2009-03-06 10:00:00|1899-12-30 00:01:06|0|3|"}));
    // The views select a period of DATA: the new tables are indexed on it as the capture's are.
    EXPECT_EQ(f.IndexesOn("B2009.mdb", "janeiro", "DATA"), 1);
    EXPECT_EQ(f.IndexesOn("M2009.mdb", "M255D01", "DATA"), 1);
    // The older files were only read.
    EXPECT_FALSE(QFile::exists(f.Path("Bil2009.mdb")));
}

// A table without the billing fields (a sample database's "Customers") is no older billing table: it is
// left out, named with the fields it lacks, none of it is written, and the tables around it are copied.
// What was copied is told table by table, and the staging file of the rows is gone afterwards.
TEST(OlderBillingImport, ATableWithoutTheBillingFieldsIsLeftOutByName) {
    ImportFixture f;
    auto& bil = f.reader.files[QStringLiteral("Bil2009.mdb")];
    // Customers sits between janeiro and fevereiro; of the billing fields it has only NUMERO, so
    // the other seven are reported missing.
    bil.insert(bil.begin() + 1,
               FakeOlderTable{QStringLiteral("Customers"),
                              {"ID", "NUMERO", "Name"},
                              {{qlonglong(1), QStringLiteral("33"), QStringLiteral("Ana")}}});
    const QStringList chosen{"Bil2009.mdb:janeiro", "Bil2009.mdb:Customers", "Bil2009.mdb:fevereiro"};
    // Its one row still counts, 3 + 1 + 2 = 6, and the gauge must end at 6 too, though only five
    // rows are written.
    ASSERT_EQ(f.import.CountRows(chosen, &f.failure), 6);
    ASSERT_TRUE(f.Run(chosen)) << f.failure.reason.toStdString();
    ASSERT_EQ(f.import.LeftOut().size(), 1u);
    EXPECT_EQ(f.import.LeftOut()[0].table, QStringLiteral("Customers"));
    EXPECT_EQ(f.import.LeftOut()[0].missingFields,
              (QStringList{"FLAG", "RAMAL", "TRONCO", "DATA", "DURACAO", "TEMPO", "CONTA"}));
    ASSERT_EQ(f.import.Imported().size(), 2u);
    EXPECT_EQ(f.import.Imported()[0].table, QStringLiteral("janeiro"));
    EXPECT_EQ(f.import.Imported()[0].rows, 3);
    EXPECT_EQ(f.import.Imported()[1].table, QStringLiteral("fevereiro"));
    EXPECT_EQ(f.import.Imported()[1].rows, 2);
    EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 3u);
    EXPECT_EQ(f.Rows("B2009.mdb", "fevereiro").size(), 2u);
    f.dbBilhete.SetDatabase(f.Path("B2009.mdb"));
    f.dbBilhete.SetConnected(true);
    EXPECT_FALSE(f.dbBilhete.TableNames().contains(QStringLiteral("Customers")));
    f.dbBilhete.SetConnected(false);
    EXPECT_EQ(f.progress.back(), 6) << "the gauge ends at its end";
    // The staging file is looked for as *.tmp in the billing folder.
    EXPECT_TRUE(QDir(f.folder).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
}

TEST(OlderBillingImport, AppendsToExistingTablesASecondRunDoublesTheRows) {
    ImportFixture f;
    ASSERT_TRUE(f.Run(kAllThree));
    ASSERT_TRUE(f.Run(kAllThree)) << f.failure.reason.toStdString();
    // The second run appends the same rows again, so 3, 2 and 1 become 6, 4 and 2, while progress
    // counts only that run's six.
    EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 6u);
    EXPECT_EQ(f.Rows("B2009.mdb", "fevereiro").size(), 4u);
    EXPECT_EQ(f.Rows("M2009.mdb", "M255D01").size(), 2u);
    EXPECT_EQ(f.progress.back(), 6);
}

TEST(OlderBillingImport, AppendsToATableTheCaptureCreatedInAnotherCase) {
    ImportFixture f;
    f.now = QDateTime(QDate(2009, 1, 10), QTime(9, 0)); // the capture's "Janeiro" of B2009.mdb
    ASSERT_TRUE(f.Take(Payload("00 01 03 FF 05 03 09 0E 07 00 02 09 00", "21 03")));
    ASSERT_EQ(f.Rows("B2009.mdb", "Janeiro").size(), 1u);
    // The older janeiro must land in the capture's Janeiro of B2009.mdb: its one row plus three
    // makes 4.
    ASSERT_TRUE(f.Run({"Bil2009.mdb:janeiro"})) << f.failure.reason.toStdString();
    EXPECT_EQ(f.Rows("B2009.mdb", "Janeiro").size(), 4u);
}

TEST(OlderBillingImport, ABadRowRollsBackOnlyItsTableAndStops) {
    const struct {
        const char* name;
        QVariantList bad;
        const char* reason;
    } cases[] = {
        {"flag not a number", OlderRow(QStringLiteral("abc"), "204", "2", 5), "FLAG"},
        {"extension longer than its field", OlderRow(0, "20455", "2", 5), "too small"},
        {"night number longer than an extension", OlderRow(0, "-", "33224455", 5), "too small"},
    };
    for (const auto& c : cases) {
        ImportFixture f;
        // Index 1 is fevereiro and rows[1] its second row, which the failure reports as row 2,
        // counting from one.
        f.reader.files[QStringLiteral("Bil2009.mdb")][1].rows[1] = c.bad;
        EXPECT_FALSE(f.Run(kAllThree)) << c.name;
        EXPECT_EQ(f.failure.file, QStringLiteral("Bil2009.mdb")) << c.name;
        EXPECT_EQ(f.failure.table, QStringLiteral("fevereiro")) << c.name;
        EXPECT_EQ(f.failure.row, 2) << c.name;
        EXPECT_TRUE(f.failure.reason.contains(QLatin1String(c.reason)))
            << c.name << ": " << f.failure.reason.toStdString();
        // The table before stays; the failed one is not there at all; the import stopped.
        EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 3u) << c.name;
        // A failed run must leave the billing database disconnected.
        EXPECT_EQ(f.dbBilhete.Connected(), false) << c.name;
        auto db = SqliteConnection::Open(f.Path("B2009.mdb"), SqliteConnection::OpenMode::ReadOnly);
        SqliteStatement select(db,
                               QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'fevereiro'"));
        ASSERT_TRUE(select.Step());
        EXPECT_EQ(select.Text(0), QStringLiteral("0")) << c.name;
        // M2009.mdb is never made, because the import stops at the first failed table.
        EXPECT_FALSE(QFile::exists(f.Path("M2009.mdb"))) << c.name;
        // The last progress reported is 3, janeiro's rows.
        EXPECT_EQ(f.progress.back(), 3) << c.name;
    }
}

TEST(OlderBillingImport, AFailedRunLeavesAnExistingTableAsItWas) {
    ImportFixture f;
    ASSERT_TRUE(f.Run({"Bil2009.mdb:fevereiro"}));
    const auto before = f.Rows("B2009.mdb", "fevereiro");
    // The broken second row makes this run fail part way; the rows from the first run must stay as
    // they were.
    f.reader.files[QStringLiteral("Bil2009.mdb")][1].rows[1] = OlderRow(QStringLiteral("x"), "204", "2", 5);
    EXPECT_FALSE(f.Run({"Bil2009.mdb:fevereiro"}));
    EXPECT_EQ(f.Rows("B2009.mdb", "fevereiro"), before);
    // Mended, the next run copies it whole.
    f.reader.files[QStringLiteral("Bil2009.mdb")][1].rows[1] = OlderRow(0, "204", "2", 5);
    EXPECT_TRUE(f.Run({"Bil2009.mdb:fevereiro"})) << f.failure.reason.toStdString();
    // 2 from the first run plus 2 now: the failed run added none.
    EXPECT_EQ(f.Rows("B2009.mdb", "fevereiro").size(), 4u);
}

TEST(OlderBillingImport, AFileThatCannotBeReadIsReportedByName) {
    ImportFixture f;
    EXPECT_FALSE(f.Run({"Bil2009.mdb:janeiro", "Bil2010.mdb:janeiro"}));
    EXPECT_EQ(f.failure.file, QStringLiteral("Bil2010.mdb"));
    // Row 0 marks a failure of the whole file rather than of one row.
    EXPECT_EQ(f.failure.row, 0);
    EXPECT_TRUE(f.failure.reason.contains(QStringLiteral("Bil2010.mdb")));
    EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 3u);
    // janeiro, copied before Bil2010.mdb failed, stays in B2009.mdb, and no B2010.mdb is made.
    EXPECT_FALSE(QFile::exists(f.Path("B2010.mdb")));
}

TEST(OlderBillingImport, RefusesTableNamesThatCouldNotBeOurs) {
    // Each name must be refused before B2009.mdb is even created: an Access system prefix, a
    // SQLite internal table, a dot, a double quote, brackets and a blank.
    for (const char* name : {"MSysDatabase", "sqlite_sequence", "a.b", "x\"y", "[t]", " "}) {
        ImportFixture f;
        // Renames janeiro in place, so the reader offers the odd name with janeiro's rows.
        f.reader.files[QStringLiteral("Bil2009.mdb")][0].name = QString::fromLatin1(name);
        EXPECT_FALSE(f.Run({QStringLiteral("Bil2009.mdb:") + QString::fromLatin1(name)})) << name;
        EXPECT_EQ(f.failure.table, QString::fromLatin1(name));
        EXPECT_TRUE(f.failure.reason.contains(QStringLiteral("not accepted"))) << name;
        EXPECT_FALSE(QFile::exists(f.Path("B2009.mdb"))) << name;
    }
}

// An older file holds the wall-clock date and time the exchange gave, in no zone: a call is stored at that
// date and time whatever the zone of this PC, even in the hour a change to summer time skips there
// (Brazil's began at midnight: 18/10/2009 00:00 to 00:59 never happened in Sao Paulo) or repeats.
TEST(OlderBillingImport, DatesAreStoredAtTheWallClockTimeTheFileHoldsInEveryZone) {
    // One minute as a fraction of Jet's day.
    constexpr double kMinute = 1.0 / 1440;
    const struct {
        const char* zone; // null: TZ unset, the system's zone
        double data;      // Jet's raw value: days since 30/12/1899
        const char* stored;
    } cases[] = {
        {"America/Sao_Paulo", 40104 + 30 * kMinute, "2009-10-18 00:30:00"},
        {"America/Sao_Paulo", 40104, "2009-10-18 00:00:00"},
        {"America/Sao_Paulo", 40104 + 60 * kMinute, "2009-10-18 01:00:00"},
        {"America/Sao_Paulo", 39858 + (23 * 60 + 30) * kMinute, "2009-02-14 23:30:00"},
        {"America/Sao_Paulo", 39877 + (14 * 60 + 7) * kMinute, "2009-03-05 14:07:00"},
        {"Europe/Lisbon", 39901 + 90 * kMinute, "2009-03-29 01:30:00"},
        {"UTC", 40104 + 30 * kMinute, "2009-10-18 00:30:00"},
        {nullptr, 39877 + (14 * 60 + 7) * kMinute, "2009-03-05 14:07:00"},
    };
    for (const auto& c : cases) {
        // The zone is set before the fixture, so the whole import runs under the case's zone; for
        // example 40104 + 30 minutes is 00:30 on 18/10/2009, inside the hour Sao Paulo skipped,
        // and must still be stored as 00:30:00.
        const LocalZone zone(c.zone);
        ImportFixture f;
        // Drops TwoOlderFiles' files, so only outubro is offered.
        f.reader.files.clear();
        f.reader.files[QStringLiteral("Bil2009.mdb")] = {
            {QStringLiteral("outubro"),
             OlderBillingColumns(),
             {{0, QStringLiteral("201"), QStringLiteral("01"), c.data, 90.0 / 86400, QString(),
               QStringLiteral("132"), QString()}}}};
        const char* zoneName = c.zone ? c.zone : "(system)";
        ASSERT_TRUE(f.Run({"Bil2009.mdb:outubro"})) << zoneName << " " << f.failure.reason.toStdString();
        EXPECT_EQ(f.Rows("B2009.mdb", "outubro"),
                  std::vector<std::string>{std::string("--------|201|01|") + c.stored +
                                           "|1899-12-30 00:01:30|0|132|"})
            << zoneName << " " << c.stored;
    }
}

// Nothing is written into a billing file the program has called damaged: the import stops before it,
// says which file and why, and leaves it as it was; a file moved out of the folder is made anew.
TEST(OlderBillingImport, NothingIsWrittenIntoABillingFileCalledDamaged) {
    ImportFixture f;
    // The import is given the capture, whose CallDamaged then marks B2009.mdb; the run must stop
    // at that mark and write nothing.
    f.import.SetCapture(f.capture.get());
    ASSERT_TRUE(WriteDamagedYearFile(f.Path("B2009.mdb"), YearFileDamage::Page));
    const QByteArray damaged = f.FileBytes("B2009.mdb");
    f.capture->CallDamaged(QStringLiteral("B2009.mdb"));
    EXPECT_FALSE(f.Run(kAllThree));
    EXPECT_EQ(f.failure.fault, OlderImportFault::Damaged);
    EXPECT_EQ(f.failure.file, QStringLiteral("Bil2009.mdb"));
    // The reason holds only the damaged file's path, in native form.
    EXPECT_EQ(f.failure.reason, QDir::toNativeSeparators(f.Path("B2009.mdb")));
    EXPECT_EQ(f.FileBytes("B2009.mdb"), damaged);
    EXPECT_TRUE(f.import.Imported().empty());

    // With the damaged file renamed away, the next run makes a new B2009.mdb.
    ASSERT_TRUE(QFile::rename(f.Path("B2009.mdb"), f.Path("B2009.danificado")));
    EXPECT_TRUE(f.Run(kAllThree)) << f.failure.reason.toStdString();
    EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 3u);
}

TEST(OlderBillingImport, SplitsAChoiceAtItsFirstColon) {
    QString file, table;
    // Only the first colon splits, so a table name may hold colons; a choice with no colon is
    // refused.
    ASSERT_TRUE(OlderBillingImport::SplitChoice(QStringLiteral("Bil2009.mdb:a:b"), &file, &table));
    EXPECT_EQ(file, QStringLiteral("Bil2009.mdb"));
    EXPECT_EQ(table, QStringLiteral("a:b"));
    EXPECT_FALSE(OlderBillingImport::SplitChoice(QStringLiteral("Bil2009.mdb"), &file, &table));
}

} // namespace
} // namespace rudavi::test
