#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace rudavi
