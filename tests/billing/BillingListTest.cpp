// The billing list's walk, group filters, totals, header line, printed rows and saved file.
#include "billing/BillingList.h"
#include "billing/BillingListModel.h"
#include "billing/BillingTestSupport.h"
#include "billing/CallRecordLine.h"
#include "billing/PhoneBookNames.h"
#include "billing/WorkingTableFixture.h"
#include "support/WriteFaults.h"

#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;
using Call = WorkingTableFixture::Call;

// The record the walk should make of a fixture row.
TConvBilhete Record(const Call& c) {
    TConvBilhete r;
    r.Label = QStringLiteral("Vigia");
    r.FLAG = QString::fromLatin1(c.flag);
    r.RAMAL = QString::fromLatin1(c.ramal);
    r.TRONCO = QString::fromLatin1(c.tronco);
    r.DATA = QDateTime::fromString(QStringLiteral("2009-03-") + QString::fromLatin1(c.when),
                                   QStringLiteral("yyyy-MM-dd HH:mm"));
    r.DURACAO = QDateTime(QDate(1899, 12, 30).addDays(c.days),
                          QTime::fromString(QString::fromLatin1(c.duracao), QStringLiteral("hh:mm:ss")));
    r.TEMPO = static_cast<uint8_t>(std::min(c.tempo, 255));
    r.NUMERO = QString::fromLatin1(c.numero);
    r.CONTA = QString::fromLatin1(c.conta);
    return r;
}

struct ListFixture : WorkingTableFixture {
    PabxConfig config;
    ListFixture() { BillingImage(config); }

    struct Listed {
        QStringList lines;
        BillingListTotals totals;
        QString Count() const { return QString::number(totals.count); }
        QString Total() const {
            return FormatTotalDuration(totals.total.hours, totals.total.minutes, totals.total.seconds);
        }
    };
    Listed List(BillingListOptions options = {}) {
        if (options.label.isEmpty()) options.label = QStringLiteral("Vigia");
        Listed listed;
        ReadBillingList(
            {cDatabase, cQuery, database, config}, options,
            [&listed](const TConvBilhete& record, const QString& name) {
                listed.lines.append(FormatCallRecordLine(record, name));
            },
            listed.totals);
        return listed;
    }
};

// Six calls, stored out of date order: the list follows the query's sort.
const Call kSix[] = {
    {.flag = "--------",
     .ramal = "201",
     .tronco = "1",
     .when = "05 10:00",
     .duracao = "00:02:10",
     .numero = "32145566"},
    {.flag = "-----X--",
     .ramal = "202",
     .tronco = "",
     .when = "02 23:10",
     .duracao = "00:00:00",
     .numero = "---"}, // night service
    {.flag = "------X-",
     .ramal = "203",
     .tronco = "2",
     .when = "03 09:00",
     .duracao = "00:00:00",
     .tempo = 255,
     .numero = "1132145566"}, // incoming, not answered
    {.flag = "-X------",
     .ramal = "T12",
     .tronco = "12",
     .when = "04 11:30",
     .duracao = "00:10:00",
     .numero = "08001234"}, // booked on a trunk
    {.flag = "----X---",
     .ramal = "201",
     .tronco = "3",
     .when = "06 08:00",
     .duracao = "01:00:59",
     .numero = "0215566",
     .conta = "007"},
    {.flag = "------X-",
     .ramal = "204",
     .tronco = "1",
     .when = "07 16:45",
     .duracao = "00:59:01",
     .tempo = 7,
     .numero = "5566"},
};

void AddSix(ListFixture& f) {
    for (const Call& c : kSix) f.Add(c);
    f.SelectMarch();
}

TEST(BillingListTest, LinesAreTheCallRecordLinesInQueryOrderWithCountAndTotal) {
    ListFixture f;
    AddSix(f);
    const auto listed = f.List();
    QStringList expected;
    for (int i : {1, 2, 3, 0, 4, 5}) expected << FormatCallRecordLine(Record(kSix[i]), false);
    EXPECT_EQ(listed.lines, expected);
    EXPECT_EQ(listed.Count(), "6");
    EXPECT_EQ(listed.Total(), "0002:12:10");
    // The night-service line shows the label; the unanswered call its mark.
    EXPECT_TRUE(listed.lines[0].endsWith("Vigia"));
    EXPECT_TRUE(listed.lines[1].contains("nAtend"));
    EXPECT_FALSE(f.cDatabase.Connected());
    EXPECT_FALSE(f.database.Connected());
    EXPECT_FALSE(f.cQuery.Active());
}

TEST(BillingListTest, AnEmptyQueryCountsNothing) {
    ListFixture f;
    f.SelectMarch();
    const auto listed = f.List();
    EXPECT_TRUE(listed.lines.isEmpty());
    EXPECT_EQ(listed.Count(), "0");
    EXPECT_EQ(listed.Total(), "0000:00:00");
}

TEST(BillingListTest, ThirtyOneHourCallsMakeThirtyHoursAndWholeDaysCount) {
    ListFixture f;
    f.Begin();
    for (int i = 0; i < 30; ++i) f.Add({.duracao = "01:00:00"});
    f.Add({.duracao = "00:00:30", .days = 1}); // a day and 30 s, as an import can store it
    f.Commit();
    f.SelectMarch();
    EXPECT_EQ(f.List().Total(), "0054:00:30");
}

TEST(BillingListTest, HoursWidenPastNineThousandNineHundredNinetyNine) {
    EXPECT_EQ(FormatTotalDuration(12345, 6, 7), "12345:06:07");
}

TEST(BillingListTest, AStoredTempoAboveAByteReadsAsNotAnswered) {
    ListFixture f;
    f.Add({.flag = "------X-", .tempo = 300, .numero = "5566"});
    f.Add({.flag = "------X-", .when = "05 11:00", .tempo = 256 + 12, .numero = "5566"});
    f.SelectMarch();
    const auto listed = f.List();
    ASSERT_EQ(listed.lines.size(), 2);
    EXPECT_TRUE(listed.lines[0].contains("nAtend"));
    EXPECT_TRUE(listed.lines[1].contains("nAtend")); // not 12 s, as a wrapped byte would say
}

TEST(BillingListTest, TrunkGroupKeepsItsTrunksAndDropsTrunkZeroAndTrunksBeyondTheModel) {
    ListFixture f;
    for (int t = 0; t < 34; ++t) f.config.SetTrunkAssociatedGroup(t, t < 2 ? 0 : 1);
    for (const char* tronco : {"1", "2", "3", "0", "35", "99", "ab", "", " 2"})
        f.Add({.tronco = tronco, .numero = tronco});
    f.SelectMarch();
    const auto listed = f.List({.TrunkGroupFilter = QStringLiteral("0")});
    EXPECT_EQ(listed.Count(), "3");
    QStringList numbers;
    for (const QString& line : listed.lines) numbers << line.mid(45);
    EXPECT_EQ(numbers, (QStringList{"1", "2", " 2"}));
    EXPECT_EQ(f.List({.TrunkGroupFilter = QStringLiteral("1")}).Count(), "1");
}

TEST(BillingListTest, HuntGroupDropsTrunkBookedAndUnknownExtensionsWithoutError) {
    ListFixture f;
    for (int s = 0; s < 40; ++s) f.config.SetExtensionGroup(s, 15);
    f.config.SetExtensionGroup(1, 1); // 201
    f.config.SetExtensionGroup(3, 1); // 203
    f.config.SetExtensionGroup(2, 2); // 202
    AddSix(f);
    f.Add({.ramal = "---", .when = "08 10:00"});
    f.Add({.ramal = "999", .when = "08 11:00"});
    f.SelectMarch();
    const auto listed = f.List({.HuntGroupFilter = QStringLiteral("1")});
    QStringList expected;
    for (int i : {2, 0, 4}) expected << FormatCallRecordLine(Record(kSix[i]), false);
    EXPECT_EQ(listed.lines, expected);
    EXPECT_EQ(listed.Total(), "0001:03:09");
    EXPECT_EQ(f.List({.HuntGroupFilter = QStringLiteral("2")}).Count(), "1");
}

TEST(BillingListTest, NamesReplaceNumbersWithTheSameCountAndTotal) {
    ListFixture f;
    f.Name("32145566", "Padaria", false);
    f.Name("5566", "Ramal de casa", true); // an internal entry names nothing here
    AddSix(f);
    const auto plain = f.List();
    const auto named = f.List({.withNames = true});
    EXPECT_EQ(named.Count(), plain.Count());
    EXPECT_EQ(named.Total(), plain.Total());
    EXPECT_TRUE(named.lines[3].endsWith("Padaria"));
    EXPECT_TRUE(named.lines[5].endsWith("5566"));
    EXPECT_EQ(named.lines[4], plain.lines[4]);
}

// The window's list model keeps the calls and makes each line when it is shown: its lines are those
// the formatter makes of the records as they are read, with and without names, a name that starts with
// "-" or stands beside an empty number included.
TEST(BillingListTest, TheListModelShowsTheLinesTheRecordsMake) {
    ListFixture f;
    f.Name("32145566", "Padaria", false);
    f.Name("08001234", "-Loja", false);
    AddSix(f);
    f.Add({.flag = "--------",
           .ramal = "",
           .tronco = "4",
           .when = "08 12:00",
           .duracao = "00:00:09",
           .numero = ""});
    f.SelectMarch();
    for (const bool withNames : {false, true}) {
        SCOPED_TRACE(withNames ? "names" : "numbers");
        BillingListModel model;
        PhoneBookNames names(f.database, PhoneBookNames::Entries::External);
        QStringList expected;
        BillingListTotals totals;
        model.Begin(QStringLiteral("Vigia"));
        ReadBillingList(
            {f.cDatabase, f.cQuery, f.database, f.config},
            {.withNames = withNames, .label = QStringLiteral("Vigia")},
            [&](const TConvBilhete& record, const QString& name) {
                expected << FormatCallRecordLine(record, withNames, &names);
                model.Append(record, name);
            },
            totals);
        // Nothing read shows before the list is whole.
        EXPECT_EQ(model.rowCount(), 0);
        model.End();
        ASSERT_EQ(model.rowCount(), 7);
        EXPECT_EQ(model.Lines(), expected);
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.data(model.index(row)).toString(), expected[row]) << row;
        EXPECT_TRUE(expected[2].endsWith(withNames ? "-Loja" : "08001234"));
        EXPECT_TRUE(expected[3].endsWith(withNames ? "Padaria" : "32145566"));
        EXPECT_TRUE(expected[0].endsWith("Vigia"));
        EXPECT_EQ(totals.count, 7);
    }
}

// The lines of the list of the records the opened query's fields make of its rows, the way the list read
// them through the table component: the reference the walk straight from the engine is held against.
QStringList LinesThroughFields(ListFixture& f, bool withNames, BillingListTotals& totals) {
    f.cDatabase.SetConnected(true);
    f.database.SetConnected(true);
    PhoneBookNames names(f.database, PhoneBookNames::Entries::External);
    TDaoTable& q = f.cQuery;
    q.Open();
    BillingListModel model;
    model.Begin(QStringLiteral("Vigia"));
    for (q.First(); !q.Eof(); q.Next()) {
        TConvBilhete r;
        r.Label = QStringLiteral("Vigia");
        r.FLAG = q.FieldByName("FLAG").AsString();
        r.RAMAL = q.FieldByName("RAMAL").AsString();
        r.TRONCO = q.FieldByName("TRONCO").AsString();
        r.DATA = q.FieldByName("DATA").AsDateTime();
        r.DURACAO = q.FieldByName("DURACAO").AsDateTime();
        TField& tempo = q.FieldByName("TEMPO");
        r.TEMPO = static_cast<uint8_t>(std::clamp(tempo.IsNull() ? 0 : tempo.AsInteger(), 0, 255));
        r.NUMERO = q.FieldByName("NUMERO").AsString();
        r.CONTA = q.FieldByName("CONTA").AsString();
        AddDurationToTotal(totals.total, r.DURACAO);
        ++totals.count;
        model.Append(r, NameToShow(r, withNames, &names));
    }
    model.End();
    q.Close();
    f.database.SetConnected(false);
    f.cDatabase.SetConnected(false);
    return model.Lines();
}

// The walk reads the query's rows from the engine itself, not through the fields: for values a file
// written elsewhere may hold (Null in every field, numbers in text columns, texts and reals in the answer
// time, a date and a duration whose time of day is no time, a duration past a day, an accented number)
// its lines and totals are those the fields make; and the list keeps them whatever the count it was told
// to expect, none, fewer or far more than came.
TEST(BillingListTest, TheListReadsTheQuerysRowsAsItsFieldsReadThem) {
    ListFixture f;
    f.Name("32145566", "Padaria", false);
    AddSix(f);
    f.cDatabase.SetConnected(true);
    const char* const odd[] = {
        "NULL, NULL, NULL, '2009-03-06 08:00:00', NULL, NULL, NULL, NULL",
        "'--X-----', 201, 3, '2009-03-06 09:00:00', '1899-12-31 01:02:03', '300', 32145566, 7",
        "'X-------', '20', '', '2009-03-06 10:00:00', '1899-12-30 00:00:59', 2.6, 'Ligação', '1'",
        "'--------', '205', '16', '2009-03-06 24:30:00', '1899-12-30 23:59:59', -4, '', ''",
        "'--------', '206', '2', '2009-03-07 12:00:00', '1899-12-30 25:00:00', ' 12 ', '0', '---'",
    };
    for (const char* values : odd)
        SqliteStatement(f.cDatabase.CoreDatabase(),
                        QStringLiteral("INSERT INTO TBL (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, "
                                       "CONTA) VALUES (%1)")
                            .arg(QString::fromUtf8(values)))
            .Execute();
    f.SelectMarch();
    for (const bool withNames : {false, true}) {
        SCOPED_TRACE(withNames ? "names" : "numbers");
        BillingListTotals fieldTotals;
        const QStringList expected = LinesThroughFields(f, withNames, fieldTotals);
        ASSERT_EQ(expected.size(), 11);
        EXPECT_TRUE(expected.filter(QStringLiteral("Ligação")).size() == 1 || withNames);
        for (const qint64 told : {qint64{-1}, qint64{0}, qint64{1}, qint64{11}, qint64{1} << 40}) {
            SCOPED_TRACE(told);
            BillingListModel model;
            BillingListTotals totals;
            ReadBillingList(
                {f.cDatabase, f.cQuery, f.database, f.config},
                {.withNames = withNames, .label = QStringLiteral("Vigia")},
                [&](qint64 calls) {
                    EXPECT_GE(calls, 11); // the working copy's rows: at least those the query selects
                    model.Begin(QStringLiteral("Vigia"), told);
                },
                [&](const TConvBilhete& record, const QString& name) { model.Append(record, name); }, totals);
            model.End();
            ASSERT_EQ(model.rowCount(), expected.size());
            for (int row = 0; row < model.rowCount(); ++row)
                EXPECT_EQ(model.Line(row).toStdString(), expected[row].toStdString()) << row;
            EXPECT_EQ(totals.count, fieldTotals.count);
            EXPECT_EQ(FormatTotalDuration(totals.total.hours, totals.total.minutes, totals.total.seconds),
                      FormatTotalDuration(fieldTotals.total.hours, fieldTotals.total.minutes,
                                          fieldTotals.total.seconds));
        }
    }
    // Read without opening it: the query stays closed.
    EXPECT_FALSE(f.cQuery.Active());
}

// The texts a row shares with others are kept apart however alike: extensions, trunks and account codes
// of one to five characters that differ only in their length (a trailing NUL, an empty one), in one unit,
// or that are many enough to meet in the model's table of recent texts; each line shows its own.
TEST(BillingListTest, TheListModelKeepsEachRowsOwnTexts) {
    TConvBilhete record;
    record.Label = QStringLiteral("Vigia");
    record.FLAG = QStringLiteral("--------");
    record.DATA = QDateTime(QDate(2009, 3, 5), QTime(10, 0));
    record.DURACAO = QDateTime(QDate(1899, 12, 30), QTime(0, 1));
    record.NUMERO = QStringLiteral("32145566");
    QStringList texts{QString(),
                      QStringLiteral("2"),
                      QString(QChar(0)),
                      QStringLiteral("2") + QChar(0),
                      QStringLiteral("20"),
                      QStringLiteral("201"),
                      QStringLiteral("2010"),
                      QStringLiteral("20100"),
                      QStringLiteral("é01"),
                      QStringLiteral("---")};
    for (int n = 0; n < 2000; ++n) texts << QString::number(n);
    BillingListModel model;
    model.Begin(record.Label);
    QStringList expected;
    for (int pass = 0; pass < 2; ++pass)
        for (qsizetype i = 0; i < texts.size(); ++i) {
            record.RAMAL = texts[i];
            record.TRONCO = texts[(i * 7 + pass) % texts.size()];
            record.CONTA = texts[(i * 13 + 3 * pass) % texts.size()];
            model.Append(record, QString());
            expected << FormatCallRecordLine(record, QString());
        }
    model.End();
    EXPECT_EQ(model.Lines(), expected);
}

// A number longer than a row's length field can say is kept whole, apart.
TEST(BillingListTest, TheListModelKeepsANumberOfAnyLength) {
    TConvBilhete record;
    record.Label = QStringLiteral("Vigia");
    record.FLAG = QStringLiteral("--------");
    record.RAMAL = QStringLiteral("201");
    record.DATA = QDateTime(QDate(2009, 3, 5), QTime(10, 0));
    record.DURACAO = QDateTime(QDate(1899, 12, 30), QTime(0, 1));
    BillingListModel model;
    model.Begin(record.Label, 2);
    record.NUMERO = QString(70000, u'7');
    model.Append(record, QString());
    const QString longLine = FormatCallRecordLine(record, QString());
    record.NUMERO = QStringLiteral("32145566");
    model.Append(record, QString());
    model.End();
    EXPECT_EQ(model.Lines(), (QStringList{longLine, FormatCallRecordLine(record, QString())}));
}

TEST(BillingListTest, NumberFilterSetsTheFourthLineAndSortAndCancelPutsThemBack) {
    ListFixture f;
    AddSix(f);
    ApplyNumberFilter(f.cQuery, QStringLiteral("and (NUMERO like '5566' ) "),
                      QStringLiteral("[DURACAO] DESC"));
    EXPECT_EQ(f.cQuery.SQL().value(3), "and (NUMERO like '5566' ) ");
    EXPECT_EQ(f.cQuery.SortedBy().value(0), "[DURACAO] DESC");
    EXPECT_EQ(f.List().Count(), "1");
    ApplyNumberFilter(f.cQuery, QString(), QString());
    EXPECT_EQ(f.cQuery.SQL(),
              (QStringList{"select * from TBL", "where (DATA >= :Ini) and (DATA <= :Fim)", "", ""}));
    EXPECT_EQ(f.cQuery.SortedBy().value(0), "[DATA] ASC");
    EXPECT_EQ(f.List().Count(), "6"); // the period survives the change of line
}

TEST(BillingListTest, HeaderLineSpacesTheSectionsOverTheirColumns) {
    const std::array<QString, 8> s{"R", "Tr", "CC", "Data", "Inicio", "Duração", "Tempo", "Numero"};
    EXPECT_EQ(BillingHeaderLine(s), " R   Tr CC Data       InicioDuração  Tempo  Numero");
}

TEST(BillingListTest, APageKeepsOneRowBackSoTheLastIsNeverCut) {
    EXPECT_EQ(PrintRowsPerPage(1000, 20), 49);
    EXPECT_EQ(PrintRowsPerPage(1019, 20), 49);
    EXPECT_EQ(PrintRowsPerPage(30, 20), 1);
    EXPECT_EQ(PrintRowsPerPage(100, 0), 1);
}

TEST(BillingListTest, SaveWritesCaptionHeaderAndLinesEndedByCrLf) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("Bilhetes.txt");
    QString error;
    ASSERT_TRUE(SaveListFile(path, "Bilhetagem", {" R   Tr", "a", "Ligação b"}, &error))
        << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Bilhetagem\r\n R   Tr\r\na\r\nLiga\xc3\xa7\xc3\xa3o b\r\n"));
}

// Root writes into read-only folders, so the failures are injected: the old file keeps its bytes
// through each of them.
TEST(BillingListTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("Bilhetes.txt");
    for (const auto& c : kWriteFaults) {
        SCOPED_TRACE(c.name);
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QString error;
        {
            FaultyFileSteps fault(c.step, c.afterBytes, c.error);
            EXPECT_FALSE(SaveListFile(path, "Bilhetagem", {"h", "a"}, &error, fault));
            EXPECT_EQ(fault.Hits(), 1);
        }
        EXPECT_TRUE(error.contains(ErrorReason(c.error))) << error.toStdString();
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Bilhetes.txt"});
    }
}

} // namespace
} // namespace rudavi::test
