#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"
#include "support/LocalZone.h"

#include <gtest/gtest.h>
#include <string>

namespace rudavi {
namespace {

TEST(StampTextToVariant, DayNumberAndMilliseconds) {
    EXPECT_EQ(StampTextToVariant(QStringLiteral("693594 0")).toDateTime(),
              QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(StampTextToVariant(QStringLiteral("1 0")).toDateTime(), QDateTime(QDate(1, 1, 1), QTime(0, 0)));
    // 31 January 2004 is day 731611; 10:20:30.5 is 37230500 ms.
    EXPECT_EQ(StampTextToVariant(QStringLiteral("731611 37230500")).toDateTime(),
              QDateTime(QDate(2004, 1, 31), QTime(10, 20, 30, 500)));
    EXPECT_TRUE(StampTextToVariant(QStringLiteral("693594")).isNull());
    EXPECT_TRUE(StampTextToVariant(QString()).isNull());
    EXPECT_THROW(StampTextToVariant(QStringLiteral("x y")), EDatabaseError);
    EXPECT_THROW(StampTextToVariant(QStringLiteral("693594 86400000")), EDatabaseError);
}

TEST(StampTextToVariant, ADayNumberPastTheLastDateIsRefused) {
    // Day 3652059 is 31 December 9999, the last day a date field holds.
    EXPECT_EQ(StampTextToVariant(QStringLiteral("3652059 86399999")).toDateTime(),
              QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    for (const char* text :
         {"3652060 0", "9223372036854775807 0", "9223372036854775806 86399999", "4611686018427387904 0",
          "-9223372036854775808 0", "0 0", "1 -1", "1 9223372036854775807"}) {
        try {
            StampTextToVariant(QString::fromLatin1(text));
            ADD_FAILURE() << text << " was taken";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("'%1' is not a valid time stamp").arg(text));
        }
    }
}

TEST(NormalizeDateTimeText, CleansUserText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},
                 {"31/01/2004 às 10:20h", "31/01/2004 10:20"},
                 {"31/01/2004", "31/01/2004"},
                 {" 31 / 01 / 2004 ", "31/01/2004"},
                 {"31/01/2004 10 : 20", "31/01/2004 10:20"},
                 {"10:20", "10:20"},
                 {"dia 31/01/2004 ã. 10:20:30 h", "31/01/2004 10:20:30"}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeDateTimeText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(BracketQualifiedName, BracketsEachPart) {
    EXPECT_EQ(BracketQualifiedName(QStringLiteral("a.b.c")), QStringLiteral("[a].[b].[c]"));
    EXPECT_EQ(BracketQualifiedName(QStringLiteral("NOME")), QStringLiteral("[NOME]"));
}

TEST(StoredDateText, Forms) {
    EXPECT_EQ(StoredDateTimeText(QDateTime(QDate(2004, 1, 31), QTime(10, 20, 5))),
              QStringLiteral("2004-01-31 10:20:05"));
    EXPECT_EQ(StoredDateText(QDate(2004, 2, 29)), QStringLiteral("2004-02-29 00:00:00"));
    EXPECT_EQ(StoredTimeText(QTime(1, 2, 3)), QStringLiteral("1899-12-30 01:02:03"));
    EXPECT_EQ(DateTimeFromStoredText(QStringLiteral("2004-01-31 10:20:05")),
              QDateTime(QDate(2004, 1, 31), QTime(10, 20, 5)));
    EXPECT_FALSE(DateTimeFromStoredText(QStringLiteral("2004-13-31 10:20:05")).isValid());
    EXPECT_FALSE(DateTimeFromStoredText(QStringLiteral("31/01/2004")).isValid());
}

using test::LocalZone;

TEST(DateTimeFromStoredText, GivesTheLocalDateTimeOfEveryDayAlsoAroundDaylightSavingChanges) {
    // A stored text is a local date-time: the value read has its date, time, offset and instant whatever
    // the zone and the day, daylight-saving changes and the days before 1970 (a duration) included. (The
    // hour run twice when summer time ends is left out: the C library itself gives either of its two
    // offsets, by what it converted before.)
    struct Case {
        const char* zone;
        const char* text;
    };
    const Case cases[] = {
        {"UTC", "2004-06-15 10:20:05"},
        {"UTC", "1899-12-30 00:03:25"},
        {"America/Sao_Paulo", "2004-06-15 10:20:05"},
        {"America/Sao_Paulo", "2004-06-16 23:59:59"},
        {"America/Sao_Paulo", "2004-12-15 10:20:05"}, // summer time
        {"America/Sao_Paulo", "2004-11-02 00:30:00"}, // the hour skipped when summer time began
        {"America/Sao_Paulo", "2004-11-02 12:00:00"}, // later that day
        {"America/Sao_Paulo", "2005-02-19 22:00:00"}, // the day summer time ended
        {"America/Sao_Paulo", "2005-02-19 10:00:00"},
        {"America/Sao_Paulo", "2005-02-20 10:00:00"},
        {"America/Sao_Paulo", "1899-12-30 01:02:03"},
        {"Europe/Berlin", "2004-03-28 02:30:00"},
        {"Europe/Berlin", "2004-03-28 03:30:00"},
        {"Europe/Berlin", "2004-10-31 01:30:00"},
        {"Europe/Berlin", "2004-10-31 23:00:00"},
        {"Europe/Berlin", "1899-12-30 00:00:00"},
        {"Asia/Kolkata", "2004-06-15 10:20:05"},
        {"Asia/Kolkata", "0001-01-01 00:00:00"},
        {"Asia/Kolkata", "9999-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.text);
        const LocalZone zone(c.zone);
        const QString text = QString::fromLatin1(c.text);
        const QDateTime expected(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                                 QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")));
        // Twice: the second value of a day comes from what the first one learnt about it.
        for (int pass = 0; pass < 2; ++pass) {
            const QDateTime value = DateTimeFromStoredText(text);
            ASSERT_EQ(value.isValid(), expected.isValid());
            EXPECT_EQ(value.date(), expected.date());
            EXPECT_EQ(value.time(), expected.time());
            EXPECT_EQ(value.offsetFromUtc(), expected.offsetFromUtc());
            EXPECT_EQ(value.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
            EXPECT_EQ(value, expected);
            EXPECT_EQ(StoredDateTimeText(value), StoredDateTimeText(expected));
        }
    }
}

} // namespace
} // namespace rudavi
