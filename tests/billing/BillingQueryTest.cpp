/*
 * Tests for the billing query. SelectMarch and SetBillingQuery fill the table query with four SQL
 * lines: the select, the period bounds bound to the :Ini and :Fim parameters, an optional
 * selection line and an empty last line. The sort is by DATA ascending. FlagTest builds the
 * selection text that compares one character of FLAG without regard to case. Ramais reads the
 * selected rows back as extension texts.
 */
#include "billing/BillingQuery.h"
#include "billing/WorkingTableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;

// Opens the query, collects each row's RAMAL in the query's order, then closes it, so each later
// SetBillingQuery starts from a closed query.
std::vector<std::string> Ramais(TDaoTable& query) {
    std::vector<std::string> ramais;
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        ramais.push_back(query.FieldByName(QStringLiteral("RAMAL")).AsString().toStdString());
    query.Close();
    return ramais;
}

TEST(BillingQueryTest, FourLinesWithTheParametersSetLast) {
    WorkingTableFixture f;
    // The period is all of March inclusive: Ini is 2009-03-01 00:00 and Fim is 2009-03-31
    // 23:59:59.
    f.SelectMarch(QStringLiteral("and ") + FlagTest(7, u'X'));
    EXPECT_THAT(f.cQuery.SQL(), ElementsAre("select * from TBL", "where (DATA >= :Ini) and (DATA <= :Fim)",
                                            "and UCASE(MID(FLAG, 7, 1)) = 'X'", ""));
    EXPECT_EQ(f.cQuery.SortedBy().value(0), QStringLiteral("[DATA] ASC"));
    ASSERT_EQ(f.cQuery.Params.Count(), 2);
    EXPECT_EQ(f.cQuery.Params[0].Value().toDateTime(), QDateTime(QDate(2009, 3, 1), QTime(0, 0)));
    EXPECT_EQ(f.cQuery.Params[1].Value().toDateTime(), QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59)));
    // Without a selection the third line is empty.
    f.SelectMarch();
    EXPECT_EQ(f.cQuery.SQL().size(), 4);
    EXPECT_EQ(f.cQuery.SQL()[2], QString());
}

TEST(BillingQueryTest, FlagTestTexts) {
    EXPECT_EQ(FlagTest(7, u'X'), QStringLiteral("UCASE(MID(FLAG, 7, 1)) = 'X'"));
    EXPECT_EQ(FlagTest(5, u'-'), QStringLiteral("UCASE(MID(FLAG, 5, 1)) = '-'"));
    // A lowercase character is written uppercase, because the stored flag is passed through UCASE
    // before the comparison.
    EXPECT_EQ(FlagTest(6, u'x'), QStringLiteral("UCASE(MID(FLAG, 6, 1)) = 'X'"));
}

TEST(BillingQueryTest, SelectsThePeriodAndTheFlagWithoutCase) {
    WorkingTableFixture f;
    const QDateTime minute(QDate(2009, 3, 5), QTime(14, 7));
    f.Row(QStringLiteral("------X-"), QStringLiteral("201"), QStringLiteral("---"), minute, QTime(0, 1));
    f.Row(QStringLiteral("------x-"), QStringLiteral("202"), QStringLiteral("---"), minute, QTime(0, 1));
    f.Row(QStringLiteral("--------"), QStringLiteral("203"), QStringLiteral("---"), minute, QTime(0, 1));
    f.Row(QStringLiteral("------X-"), QStringLiteral("204"), QStringLiteral("---"), minute.addSecs(60),
          QTime(0, 1));
    f.Row(QStringLiteral("------X-"), QStringLiteral("205"), QStringLiteral("---"), minute.addSecs(-60),
          QTime(0, 1));
    f.cDatabase.SetConnected(false);
    f.cDatabase.SetConnected(true);
    // With both bounds at the same minute, only rows stamped 14:07 qualify. The row for 202
    // matches through its lowercase x.
    SetBillingQuery(f.cQuery, QStringLiteral("TBL"), QStringLiteral("and ") + FlagTest(7, u'X'), minute,
                    minute);
    EXPECT_THAT(Ramais(f.cQuery), ElementsAre("201", "202"));
    SetBillingQuery(f.cQuery, QStringLiteral("TBL"), QStringLiteral("and ") + FlagTest(7, u'-'), minute,
                    minute);
    EXPECT_THAT(Ramais(f.cQuery), ElementsAre("203"));
    // Widening the period by a minute on each side takes in 205 (14:06) first and 204 (14:08)
    // last, so both bounds are inclusive.
    SetBillingQuery(f.cQuery, QStringLiteral("TBL"), QString(), minute.addSecs(-60), minute.addSecs(60));
    EXPECT_THAT(Ramais(f.cQuery), ElementsAre("205", "201", "202", "203", "204"));
}

} // namespace
} // namespace rudavi::test
