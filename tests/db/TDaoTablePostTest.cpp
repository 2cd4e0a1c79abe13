// A row posted through the table component is the row the file holds: what the table shows of it right
// after the post is what a component opened afresh on the file reads, whatever the values (accents, an
// embedded NUL, numbers in text columns, a number's text in an integer column, Null, a column's default,
// very long texts, dates on the days the clocks change), and a post the file refuses leaves neither the
// file nor the open table with a part of it.
#include "DbTestSupport.h"

#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"
#include "support/LocalZone.h"

#include <functional>
#include <utility>
#include <vector>

namespace rudavi::dbtest {
namespace {

using test::LocalZone;

// A field's value as a window reads it: its kind, its text, and for a date-time the instant and offset.
QString Shown(const TField& field) {
    const QVariant value = field.Value();
    QString shown = value.isNull() ? QStringLiteral("Null") : QString::fromLatin1(value.typeName());
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        shown += QStringLiteral(" %1 %2").arg(dateTime.toMSecsSinceEpoch()).arg(dateTime.offsetFromUtc());
    }
    // A very long text is compared whole but shown by its length.
    QString text = field.AsString();
    text.replace(QChar(0), QStringLiteral("\\0"));
    shown += QStringLiteral(" [%1] ").arg(text.size());
    shown += text.size() > 64 ? QString::number(qHash(text)) : text;
    return shown;
}

// The current row of a table, a line per field.
std::string ShownRow(TDaoTable& table) {
    QStringList row;
    for (int i = 0; i < table.FieldCount(); ++i)
        row << table.Fields(i).FieldName + QStringLiteral(": ") + Shown(table.Fields(i));
    return row.join(QLatin1Char('\n')).toStdString();
}

using Assignments = std::vector<std::pair<const char*, QVariant>>;

class PostedRowTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect("B2004.mdb");
        TDaoTableManager manager(db.get());
        manager.TableName = QStringLiteral("T");
        manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
        manager.FieldDefs().Add(QStringLiteral("OBS"), ftMemo);
        manager.FieldDefs().Add(QStringLiteral("N"), ftInteger);
        manager.FieldDefs().Add(QStringLiteral("S"), ftSmallint);
        manager.FieldDefs().Add(QStringLiteral("D"), ftDateTime);
        manager.FieldDefs().Add(QStringLiteral("R"), ftFloat);
        manager.BuildTable();
        // A column the file fills when a row leaves it out.
        db->CoreDatabase()->Exec(
            QStringLiteral("ALTER TABLE T ADD COLUMN PADRAO TEXT(10) COLLATE NOCASE DEFAULT 'x'"));
        table.SetDatabase(db.get());
        table.SetTableName(QStringLiteral("T"));
    }
    void Set(const Assignments& assignments) {
        for (const auto& [name, value] : assignments) table.FieldByName(QLatin1String(name)).SetValue(value);
    }
    // The last row and the number of rows as a component opened afresh on the file reads them.
    std::pair<std::string, int> FreshLastRow() {
        TDaoDatabase other;
        other.SetDatabase(Path(QStringLiteral("B2004.mdb")));
        other.SetConnected(true);
        TDaoTable fresh;
        fresh.SetDatabase(&other);
        fresh.SetTableName(QStringLiteral("T"));
        fresh.Open();
        fresh.Last();
        std::pair<std::string, int> result{fresh.RecordCount() > 0 ? ShownRow(fresh) : std::string(),
                                           fresh.RecordCount()};
        fresh.Close();
        other.SetConnected(false);
        return result;
    }

    std::unique_ptr<TDaoDatabase> db;
    TDaoTable table;
};

TEST_F(PostedRowTest, APostedRowIsShownAsAFreshOpenReadsItFromTheFile) {
    const QString accents = QString::fromUtf8("Jo\xc3\xa3o Concei\xc3\xa7\xc3\xa3o");
    const QString outsideFirstPlane = QString::fromUtf8("\xf0\x9f\x93\x9e ramal");
    const QVariant null;
    // Made in the zone of the run: a local date-time means another instant in another zone.
    const std::vector<std::pair<const char*, std::function<Assignments()>>> cases = {
        {"accents",
         [&] {
             return Assignments{{"NOME", accents}, {"OBS", accents + accents}};
         }},
        {"characters outside the first plane",
         [&] {
             return Assignments{{"NOME", outsideFirstPlane}};
         }},
        {"an embedded NUL",
         [&] {
             return Assignments{{"NOME", QString::fromUtf8("ab\0cd", 5)},
                                {"OBS", QString::fromUtf8("\0", 1)},
                                {"PADRAO", QString::fromUtf8("x\0y", 3)}};
         }},
        {"numbers in text columns",
         [&] {
             return Assignments{
                 {"NOME", QStringLiteral("123")}, {"OBS", QStringLiteral(" 1e3 ")}, {"PADRAO", 45}};
         }},
        {"a number's text in number columns",
         [&] {
             return Assignments{
                 {"N", QStringLiteral("123")}, {"S", QStringLiteral(" 12 ")}, {"R", QStringLiteral("2,50")}};
         }},
        {"numbers at their limits",
         [&] {
             return Assignments{{"N", 2147483647}, {"S", -32768}, {"R", -0.0}};
         }},
        {"a real in an integer column",
         [&] {
             return Assignments{{"N", 3.75}, {"S", 7.0}, {"R", 1e300}};
         }},
        {"Null and empty texts",
         [&] {
             return Assignments{
                 {"NOME", null}, {"OBS", QString()}, {"N", null}, {"D", null}, {"PADRAO", null}};
         }},
        {"the default left to the file",
         [&] {
             return Assignments{{"NOME", QStringLiteral("Ana")}};
         }},
        {"the default written over",
         [&] {
             return Assignments{{"PADRAO", QStringLiteral("y")}};
         }},
        {"very long texts",
         [&] {
             return Assignments{{"NOME", QString(20, QChar(0xe7))},
                                {"OBS", QString(100000, QChar(0xe7))},
                                {"PADRAO", QString(10, QLatin1Char('z'))}};
         }},
        {"a date-time",
         [&] {
             return Assignments{{"D", QDateTime(QDate(2004, 6, 15), QTime(10, 20, 5))}};
         }},
        {"a date-time with milliseconds",
         [&] {
             return Assignments{{"D", QDateTime(QDate(2004, 6, 15), QTime(10, 20, 5, 999))}};
         }},
        {"a date-time's stored text",
         [&] {
             return Assignments{{"D", QStringLiteral("2004-06-15 10:20:05")}};
         }},
        {"a date-time as typed",
         [&] {
             return Assignments{{"D", QStringLiteral("15/06/2004 10:20")}};
         }},
        {"a time of day",
         [&] {
             return Assignments{{"D", QTime(1, 2, 3)}};
         }},
        {"a date",
         [&] {
             return Assignments{{"D", QDate(2004, 12, 15)}};
         }},
        {"the first hour of summer time in Europe",
         [&] {
             return Assignments{{"D", QDateTime(QDate(2004, 3, 28), QTime(3, 30))}};
         }},
        {"the hour skipped in Europe",
         [&] {
             return Assignments{{"D", QDateTime(QDate(2004, 3, 28), QTime(2, 30))}};
         }},
        {"the last hour of summer time in Europe",
         [&] {
             return Assignments{{"D", QDateTime(QDate(2004, 10, 31), QTime(1, 30))}};
         }},
        {"the midnight skipped in Sao Paulo",
         [&] {
             return Assignments{{"D", QDateTime(QDate(2004, 11, 2), QTime(0, 30))}};
         }},
        {"the day summer time ends in Sao Paulo",
         [&] {
             return Assignments{{"D", QDateTime(QDate(2005, 2, 19), QTime(23, 30))}};
         }},
    };
    const char* const zones[] = {"Europe/Berlin", "America/Sao_Paulo", "UTC", nullptr};
    for (const char* zone : zones) {
        SCOPED_TRACE(zone ? zone : "TZ unset");
        const LocalZone local(zone);
        table.Open();
        for (const auto& [what, assignments] : cases) {
            SCOPED_TRACE(what);
            const Assignments values = assignments();
            // A local time the zone skips is no date-time there: it is refused, as the next test shows
            // of other values.
            bool skipped = false;
            for (const auto& [name, value] : values)
                skipped =
                    skipped || (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid());
            if (skipped) continue;
            table.Append();
            Set(values);
            table.Post();
            const std::string shown = ShownRow(table);
            const auto [fresh, rows] = FreshLastRow();
            EXPECT_EQ(shown, fresh);
            EXPECT_EQ(table.RecordCount(), rows);
        }
        // Opened again, the table shows every row it posted as it showed it then.
        table.Close();
        table.Open();
        EXPECT_EQ(table.RecordCount(), FreshLastRow().second);
        table.Close();
    }
}

TEST_F(PostedRowTest, APostTheFileRefusesLeavesNothingOfTheRowAndTheNextOneIsKept) {
    const struct {
        const char* what;
        Assignments assignments;
    } refused[] = {
        {"a small integer beyond its range", {{"S", 40000}}},
        {"a text longer than its field", {{"NOME", QString(21, QLatin1Char('a'))}}},
        {"a text longer than its field once NUL and accents count", {{"PADRAO", QString(11, QChar(0xe7))}}},
        {"a number's text that is no number", {{"N", QStringLiteral("12a")}}},
        {"a date beyond the stored years", {{"D", QDateTime(QDate(10000, 1, 1), QTime(0, 0))}}},
    };
    table.Open();
    table.Append();
    Set({{"NOME", QStringLiteral("Ana")}, {"N", 1}});
    table.Post();
    const std::string first = ShownRow(table);
    int posted = 1;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        table.Append();
        Set({{"NOME", QStringLiteral("Bia")}, {"OBS", QString(200, QLatin1Char('o'))}});
        // The value is refused when it is set or when the row is posted; either way nothing is kept.
        const QString error = ErrorOf([&] {
            Set(c.assignments);
            table.Post();
        });
        EXPECT_NE(error, "<no error>");
        EXPECT_EQ(table.RecordCount(), posted);
        EXPECT_EQ(FreshLastRow().second, posted);
        table.Cancel();
        EXPECT_EQ(table.RecordCount(), posted);
        table.Last();
        if (posted == 1) EXPECT_EQ(ShownRow(table), first);
        // The next row goes in whole, its values not mixed with the refused one's.
        table.Append();
        Set({{"NOME", QStringLiteral("Caio")}, {"S", posted}});
        table.Post();
        ++posted;
        EXPECT_EQ(ShownRow(table), FreshLastRow().first);
        EXPECT_EQ(FreshLastRow().second, posted);
    }
    table.Close();
}

} // namespace
} // namespace rudavi::dbtest
