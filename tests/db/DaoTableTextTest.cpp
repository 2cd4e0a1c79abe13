/*
 * Checks the text helpers used around Jet SQL: quoting and LIKE escaping, number normalising,
 * turning date text into a day-number-and-milliseconds stamp, and finding and replacing named
 * parameters, each by comparing the returned text with a literal.
 */
#include "db/DaoTableText.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

TEST(DaoTableText, QuotingAndEscaping) {
    EXPECT_EQ(QuoteText(R"(say "hi")"), QString(R"(say ""hi"")"));
    EXPECT_EQ(EscapeLikeText("a*b"), QString("a[*]b"));
    // Each of ? # [ ] ! - is wrapped in its own brackets, so a closing bracket becomes "[]]",
    // while plain letters pass through.
    EXPECT_EQ(EscapeLikeText("?#[]!-x"), QString("[?][#][[][]][!][-]x"));
    EXPECT_EQ(NormalizeNumberText("1.234,56", ".", ","), QString("1234.56"));
    EXPECT_EQ(NormalizeNumberText("1,234.5", ",", "."), QString("1234.5"));
    EXPECT_EQ(StripSingleQuotes("'abc'"), QString("abc"));
    EXPECT_EQ(StripSingleQuotes("abc'"), QString("abc"));
    EXPECT_EQ(StripSingleQuotes("''"), QString(""));
}

// A stamp is the day number and the milliseconds since midnight: 3:04:05 PM is (15*3600 + 4*60 +
// 5)*1000 = 54245000, and 12 AM counts as hour 0. Impossible dates, a PM hour above 12, non-digits
// or a missing part give empty text.
TEST(DaoTableText, DaoDateToStampText) {
    const struct {
        const char* text;
        const char* stamp;
    } cases[] = {
        {"12/30/1899", "693594 0"},
        {"1/31/2000", "730150 0"},
        {"1/31/2000 3:04:05 PM", "730150 54245000"},
        // Midnight and noon on a 12-hour clock.
        {"1/31/2000 12:00:00 AM", "730150 0"},
        {"1/31/2000 12:30:00 AM", "730150 1800000"},
        {"1/31/2000 12:00:00 PM", "730150 43200000"},
        {"1/31/2000 11:59:59 PM", "730150 86399000"},
        {"1/31/2000 23:10:00", "730150 83400000"},
        {"2/30/2000", ""},
        {"1/31/2000 13:00:00 PM", ""},
        {"x/1/2000", ""},
        {"2000", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DaoDateToStampText(c.text), QString(c.stamp)) << c.text;
    EXPECT_EQ(DateTimeToStampText(QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1))), QString("693594 1000"));
    EXPECT_EQ(DateTimeToStampText(QDateTime()), QString());
}

TEST(DaoTableText, ParameterReferences) {
    // Names are kept once, in first-seen order and compared without case, so ":ini" after ":Ini"
    // adds nothing.
    EXPECT_EQ(ParamNamesOfSql("select * from t where (DATA >= :Ini) and (DATA <= :fim) or X = :ini"),
              (QStringList{"Ini", "fim"}));
    // Colons inside literals, dates and brackets are no parameters.
    EXPECT_EQ(ParamNamesOfSql("select ':a', \":b\", #01/31/2004 10:20:00#, [c:d] from t where x=:e"),
              QStringList{"e"});
    // A closing bracket doubled inside a name does not end it.
    EXPECT_EQ(ParamNamesOfSql("select [a]]:b] from t where x = :c"), QStringList{"c"});
    // Whole names are replaced in any case, but ":Inicio" is untouched and a colon right after a
    // letter starts no reference.
    EXPECT_EQ(ReplaceParam("a = :Ini and b = :Inicio and c=:INI", ":ini", "#01/31/2004#"),
              QString("a = #01/31/2004# and b = :Inicio and c=#01/31/2004#"));
    EXPECT_EQ(ReplaceParam("x:ini", ":ini", "1"), QString("x:ini"));
}

} // namespace
} // namespace rudavi
