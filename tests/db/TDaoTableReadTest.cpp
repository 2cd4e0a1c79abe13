// Values read through an open table's fields as a billing view reads them, row after row: the dates of
// the rows in the local zone (daylight-saving days, a zone changed between two opens) and the texts as
// stored (accents, an embedded NUL, Null, texts longer than a short one).
#include "DbTestSupport.h"

#include "db/SqliteStatement.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"
#include "support/LocalZone.h"

namespace rudavi::dbtest {
namespace {

using test::LocalZone;

// The local date-time Qt itself makes of a stored text.
QDateTime LocalOf(const QString& text) {
    return QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")));
}

class DaoTableReadTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect("B2004.mdb");
        CreateBillingTable(*db, "TBL");
        table.SetDatabase(db.get());
        table.SetTableName("TBL");
    }
    // Rows of the billing table with these DATA texts as stored; NUMERO holds the row's text.
    void InsertRows(const QStringList& dates, const QStringList& numbers = {}) {
        SqliteStatement insert(
            db->CoreDatabase(),
            "INSERT INTO TBL (FLAG, RAMAL, DATA, DURACAO, NUMERO) VALUES (?1, ?2, ?3, ?4, ?5)");
        for (qsizetype i = 0; i < std::max(dates.size(), numbers.size()); ++i) {
            insert.Bind(0, QStringLiteral("------X-"));
            insert.Bind(1, QStringLiteral("201"));
            insert.Bind(2, i < dates.size() ? QVariant(dates[i]) : QVariant());
            insert.Bind(3, QStringLiteral("1899-12-30 00:01:05"));
            insert.Bind(4, i < numbers.size() ? QVariant(numbers[i]) : QVariant());
            insert.Execute();
            insert.Reset();
        }
    }
    std::unique_ptr<TDaoDatabase> db;
    TDaoTable table;
};

void ExpectSameLocalDateTime(const QDateTime& value, const QDateTime& expected) {
    ASSERT_EQ(value.isValid(), expected.isValid());
    EXPECT_EQ(value.date(), expected.date());
    EXPECT_EQ(value.time(), expected.time());
    EXPECT_EQ(value.offsetFromUtc(), expected.offsetFromUtc());
    EXPECT_EQ(value.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
}

TEST_F(DaoTableReadTest, DatesOfTheRowsAreLocalDateTimesInEveryZoneAndOnDaylightSavingDays) {
    // Several rows a day, as a month of calls holds them, on days with and without a change of the
    // clocks. (The hour run twice when summer time ends is left out: the C library itself gives either of
    // its two offsets, by what it converted before.)
    const QStringList dates{
        "2004-03-27 23:59:59", "2004-03-28 00:30:00", "2004-03-28 02:30:00", "2004-03-28 03:30:00",
        "2004-03-28 23:00:00", "2004-06-15 10:20:05", "2004-06-15 10:21:05", "2004-10-31 01:30:00",
        "2004-10-31 23:00:00", "2004-11-02 00:30:00", "2004-11-02 12:00:00", "2004-12-15 10:20:05",
        "2005-02-19 10:00:00", "2005-02-19 22:00:00", "2005-02-20 10:00:00", "1899-12-30 01:02:03"};
    InsertRows(dates);
    const char* const zones[] = {"UTC", "America/Sao_Paulo", "Europe/Berlin", "Asia/Kolkata", nullptr};
    for (const char* zone : zones) {
        SCOPED_TRACE(zone ? zone : "TZ unset");
        const LocalZone local(zone);
        table.Open();
        TField& data = table.FieldByName("DATA");
        int row = 0;
        // Twice over the rows: the second walk reads days the table has met already.
        for (int pass = 0; pass < 2; ++pass) {
            row = 0;
            for (table.First(); !table.Eof(); table.Next(), ++row) {
                SCOPED_TRACE(dates[row].toStdString());
                const QDateTime expected = LocalOf(dates[row]);
                if (!expected.isValid()) {
                    // A local time that does not exist (the hour skipped) is no date-time: the stored
                    // text is the value.
                    EXPECT_FALSE(data.AsDateTime().isValid());
                    EXPECT_EQ(data.Value(), QVariant(dates[row]));
                    EXPECT_EQ(data.AsString(), dates[row]);
                    continue;
                }
                ExpectSameLocalDateTime(data.AsDateTime(), expected);
                ExpectSameLocalDateTime(data.Value().toDateTime(), expected);
                ExpectSameLocalDateTime(table.RowFieldValue(row, data.FieldNo - 1).toDateTime(), expected);
                EXPECT_EQ(data.AsString(), expected.toString("dd/MM/yyyy HH:mm:ss"));
            }
        }
        EXPECT_EQ(row, dates.size());
        table.Close();
    }
}

TEST_F(DaoTableReadTest, AZoneChangedBetweenTwoOpensIsTheZoneOfTheSecond) {
    const QStringList dates{"2004-06-15 10:20:05", "2004-12-15 10:20:05"};
    InsertRows(dates);
    const LocalZone restore("UTC");
    const char* const zones[] = {"UTC", "America/Sao_Paulo", nullptr, "Europe/Berlin", "UTC"};
    for (const char* zone : zones) {
        SCOPED_TRACE(zone ? zone : "TZ unset");
        LocalZone::Set(zone);
        table.Open();
        int row = 0;
        for (table.First(); !table.Eof(); table.Next(), ++row)
            ExpectSameLocalDateTime(table.FieldByName("DATA").AsDateTime(), LocalOf(dates[row]));
        table.Close();
    }
}

TEST_F(DaoTableReadTest, TextsAreReadAsStored) {
    TDaoTableManager manager(db.get());
    manager.TableName = "NOTAS";
    manager.FieldDefs().Add("NOME", ftString, 255);
    manager.FieldDefs().Add("OBS", ftMemo);
    manager.FieldDefs().Add("VAZIO", ftString, 10);
    manager.BuildTable();
    struct Case {
        const char* name;
        QVariant stored; // null: a Null
    };
    const Case cases[] = {
        {"empty", QString("")},
        {"null", QVariant()},
        {"plain", QString("033322211")},
        {"accents", QString::fromUtf8("Jo\xc3\xa3o Concei\xc3\xa7\xc3\xa3o")},
        {"outside the first plane", QString::fromUtf8("\xf0\x9f\x93\x9e ramal")},
        {"embedded NUL", QString::fromUtf8("ab\0cd", 5)},
        {"thirty bytes", QString(30, QLatin1Char('x'))},
        {"thirty-one bytes", QString(31, QLatin1Char('y'))},
        {"two hundred and fifty-five", QString(255, QChar(0xe7))},
    };
    const QString veryLong(100000, QChar(0xe7));
    SqliteStatement insert(db->CoreDatabase(), "INSERT INTO NOTAS (NOME, OBS) VALUES (?1, ?2)");
    for (const Case& c : cases) {
        insert.Bind(0, c.stored);
        insert.Bind(1, c.stored.isNull() ? QVariant() : QVariant(c.stored.toString() + veryLong));
        insert.Execute();
        insert.Reset();
    }
    // The memo held with the rows and left in the file.
    for (const bool cacheMemos : {true, false}) {
        SCOPED_TRACE(cacheMemos ? "memos cached" : "memos read from the file");
        TDaoTable notes;
        notes.SetDatabase(db.get());
        notes.SetTableName("NOTAS");
        notes.SetCacheMemos(cacheMemos);
        notes.Open();
        TField& nome = notes.FieldByName("NOME");
        TField& obs = notes.FieldByName("OBS");
        TField& vazio = notes.FieldByName("VAZIO");
        int row = 0;
        for (notes.First(); !notes.Eof(); notes.Next(), ++row) {
            const Case& c = cases[row];
            SCOPED_TRACE(c.name);
            const QString expected = c.stored.isNull() ? QString() : c.stored.toString();
            EXPECT_EQ(nome.AsString(), expected);
            EXPECT_EQ(nome.AsString().isNull(), c.stored.isNull());
            EXPECT_EQ(nome.IsNull(), c.stored.isNull());
            EXPECT_EQ(nome.Value(), c.stored.isNull() ? QVariant() : QVariant(expected));
            EXPECT_EQ(nome.DisplayText(), expected);
            EXPECT_EQ(notes.RowFieldValue(row, nome.FieldNo - 1), nome.Value());
            const QString memo = c.stored.isNull() ? QString() : expected + veryLong;
            EXPECT_EQ(obs.AsString(), memo);
            EXPECT_EQ(obs.Value(), c.stored.isNull() ? QVariant() : QVariant(memo));
            // A column left Null in every row.
            EXPECT_TRUE(vazio.AsString().isNull());
            EXPECT_TRUE(vazio.IsNull());
        }
        ASSERT_EQ(row, static_cast<int>(std::size(cases)));

        // A row being edited reads the values assigned, not those stored.
        notes.First();
        notes.Edit();
        nome.SetAsString(QString::fromUtf8("novo n\xc3\xbamero"));
        EXPECT_EQ(nome.AsString(), QString::fromUtf8("novo n\xc3\xbamero"));
        EXPECT_EQ(nome.OldValue(), QVariant(QString("")));
        nome.SetValue(QVariant());
        EXPECT_EQ(nome.AsString(), QString());
        notes.Cancel();
        notes.Next();
        EXPECT_TRUE(nome.IsNull());
        EXPECT_EQ(nome.AsString(), QString());
        notes.Close();
    }
}

} // namespace
} // namespace rudavi::dbtest
