#include "billing/TGeraLig.h"
#include "billing/WorkingTableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;

// "label total" per row, in the order handed out.
std::vector<std::string> Listed(const CallStatistics& rows) {
    std::vector<std::string> listed;
    for (const auto& row : rows)
        listed.push_back((row->label + u' ' + TGeraLig::FormatTotal(row->hours, row->minutes, row->seconds))
                             .toStdString());
    return listed;
}

TEST(TGeraLigTest, GroupsRankedByTotalWithTiesLaterMetFirst) {
    WorkingTableFixture f;
    f.Row("--------", "201", "---", "00:01:00");
    f.Row("--------", "202", "---", "00:01:00");
    f.Row("--------", "203", "---", "00:00:30");
    f.Row("--------", "203", "---", "00:00:31");
    f.SelectMarch();
    TGeraLig builder(f.cDatabase, f.cQuery, f.database);
    CallTotal total;
    const CallStatistics rows = builder.Build(&total);
    EXPECT_THAT(Listed(rows), ElementsAre("203 0000:01:01", "202 0000:01:00", "201 0000:01:00"));
    EXPECT_EQ(TGeraLig::FormatTotal(total.hours, total.minutes, total.seconds), QStringLiteral("0000:03:01"));
    // Ranks count up from the shortest; both chains reach every row.
    EXPECT_EQ(rows[0]->rank, 2u);
    EXPECT_EQ(rows[2]->rank, 0u);
    EXPECT_EQ(rows[0]->nextByRank, rows[1].get());
    EXPECT_EQ(rows[2]->nextByRank, nullptr);
    // First-met order: 201, 202, 203.
    EXPECT_EQ(rows[2]->next, rows[1].get());
    EXPECT_EQ(rows[1]->next, rows[0].get());
    EXPECT_EQ(rows[0]->next, nullptr);
    EXPECT_EQ(rows[0]->key, 203u);
    // The working copy and the main database are left as they were found: closed.
    EXPECT_FALSE(f.cDatabase.Connected());
    EXPECT_FALSE(f.database.Connected());
    EXPECT_FALSE(f.cQuery.Active());
}

TEST(TGeraLigTest, AccountCallsCountInTheirCodesGroupAndNamesComeFromTheRegisters) {
    WorkingTableFixture f;
    f.Name("201", "Sala", true);
    f.Name("202", "Externo com o mesmo numero", false);
    f.Account("007", "Vendas");
    f.Row("----X---", "201", "007", "00:05:00"); // account call of 201
    f.Row("--------", "201", "---", "00:01:00"); // 201's own
    f.Row("--------", "202", "", "00:02:00");    // no account: empty CONTA
    f.Row("-----X--", "201", "---", "01:00:00"); // night service: not a call
    f.Row("-X------", "T12", "---", "02:00:00"); // booked on a trunk
    f.Row("--------", "", "---", "03:00:00");    // no extension
    f.Row("--------", "ABC", "---", "00:00:10"); // not a number: the total only
    f.Row("----X---", "201", "0x7", "00:00:20"); // an account that is not a number: the total only
    f.Row("----x---", "203", "---", "00:00:01"); // a lower-case mark is no night service
    f.SelectMarch();
    TGeraLig builder(f.cDatabase, f.cQuery, f.database);
    CallTotal total;
    EXPECT_THAT(Listed(builder.Build(&total)), ElementsAre("C007 (Vendas) 0000:05:00", "202 0000:02:00",
                                                           "201 (Sala) 0000:01:00", "203 0000:00:01"));
    EXPECT_EQ(TGeraLig::FormatTotal(total.hours, total.minutes, total.seconds), QStringLiteral("0000:08:31"));
}

TEST(TGeraLigTest, NightServiceMarkIsReadWithoutCase) {
    WorkingTableFixture f;
    f.Row("-----x--", "201", "---", "00:01:00");
    f.Row("--------", "202", "---", "00:01:00");
    f.SelectMarch();
    TGeraLig builder(f.cDatabase, f.cQuery, f.database);
    EXPECT_THAT(Listed(builder.Build(nullptr)), ElementsAre("202 0000:01:00"));
}

TEST(TGeraLigTest, TotalsCarryIntoUnboundedHours) {
    CallTotal t{1, 59, 59};
    TGeraLig::AddDuration(t, QDateTime(QDate(1899, 12, 30), QTime(23, 0, 1)));
    EXPECT_EQ(TGeraLig::FormatTotal(t.hours, t.minutes, t.seconds), QStringLiteral("0025:00:00"));
    CallTotal u{0, 59, 59};
    TGeraLig::AddDuration(u, QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1)));
    EXPECT_EQ(TGeraLig::FormatTotal(u.hours, u.minutes, u.seconds), QStringLiteral("0001:00:00"));
    CallTotal v;
    TGeraLig::AddDuration(v, QDateTime(QDate(1900, 1, 1), QTime(1, 0, 0))); // two whole days and an hour
    EXPECT_EQ(v.hours, 49u);
    EXPECT_EQ(TGeraLig::FormatTotal(12345, 6, 7), QStringLiteral("12345:06:07"));
}

TEST(TGeraLigTest, ManyGroupsAndLongTotalsStayOrdered) {
    WorkingTableFixture f;
    f.Begin();
    const QDateTime when(QDate(2009, 3, 5), QTime(10, 0));
    // 1200 groups met in ascending order of total, the n-th with n seconds: extensions 100..999, then
    // account codes 000..299 of extension 201; then a group with the same total as the last.
    for (int n = 1; n <= 900; ++n)
        f.Row(QStringLiteral("--------"), QString::number(99 + n), QStringLiteral("---"), when,
              QTime(0, 0).addSecs(n));
    for (int n = 901; n <= 1200; ++n)
        f.Row(QStringLiteral("----X---"), QStringLiteral("201"),
              QStringLiteral("%1").arg(n - 901, 3, 10, QLatin1Char('0')), when, QTime(0, 0).addSecs(n));
    f.Row(QStringLiteral("----X---"), QStringLiteral("201"), QStringLiteral("300"), when, QTime(0, 20, 0));
    // One extension past 10000 hours: 416 days and 17 hours in one imported duration, and 2 hours more.
    f.Row(QStringLiteral("--------"), QStringLiteral("99"), QStringLiteral("---"), when, QTime(17, 0, 0),
          416);
    f.Row(QStringLiteral("--------"), QStringLiteral("99"), QStringLiteral("---"), when, QTime(2, 0, 0));
    f.Row(QStringLiteral("--------"), QStringLiteral("98"), QStringLiteral("---"), when, QTime(23, 0, 0));
    f.Commit();
    f.SelectMarch();
    TGeraLig builder(f.cDatabase, f.cQuery, f.database);
    const CallStatistics rows = builder.Build(nullptr);
    ASSERT_EQ(rows.size(), 1203u);
    EXPECT_EQ(rows[0]->label, QStringLiteral("99"));
    EXPECT_EQ(TGeraLig::FormatTotal(rows[0]->hours, rows[0]->minutes, rows[0]->seconds),
              QStringLiteral("10003:00:00"));
    EXPECT_EQ(rows[1]->label, QStringLiteral("98"));
    EXPECT_EQ(rows[2]->label, QStringLiteral("C300")); // 1200 s, met after C299
    EXPECT_EQ(rows[3]->label, QStringLiteral("C299"));
    EXPECT_EQ(rows[3]->key, 299u | 0x80000000u);
    EXPECT_EQ(rows.back()->label, QStringLiteral("100"));
    for (size_t i = 1; i < rows.size(); ++i) {
        const uint64_t before =
            uint64_t{rows[i - 1]->hours} * 3600 + rows[i - 1]->minutes * 60 + rows[i - 1]->seconds;
        const uint64_t after = uint64_t{rows[i]->hours} * 3600 + rows[i]->minutes * 60 + rows[i]->seconds;
        ASSERT_GE(before, after) << i;
        ASSERT_EQ(rows[i - 1]->nextByRank, rows[i].get());
        ASSERT_EQ(rows[i - 1]->rank, rows[i]->rank + 1);
    }
}

} // namespace
} // namespace rudavi::test
