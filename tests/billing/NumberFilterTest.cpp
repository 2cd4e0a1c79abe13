// The number and call-type filter's texts: every case of the builder as a table, then the texts run as
// the billing query's number-filter line on a small table.
#include "billing/NumberFilter.h"
#include "billing/BillingList.h"
#include "billing/WorkingTableFixture.h"
#include "db/TField.h"
#include "settings/TIniFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;

// The flag tests the expected texts share: a '-' in the seventh FLAG character means outgoing and
// an 'X' incoming, as the Incoming and Outgoing cases show.
const QString kOut = QStringLiteral("UCASE(MID(FLAG, 7, 1)) = '-'");
const QString kIn = QStringLiteral("UCASE(MID(FLAG, 7, 1)) = 'X'");

// One builder case: the settings chosen, and the filter text, sort text, Ok result and area-code
// flag BuildNumberFilter must give; badAreaCode is off unless stated.
struct FilterCase {
    const char* name;
    BillingFilterSettings choice;
    QString filterSql;
    QString sortOrder;
    bool ok;
    bool badAreaCode = false;
};

// Builds settings by position. op switches numbers, direction, origin, call type and order. fil
// holds up to six number patterns. loc 1 is local and 2 or 3 long distance; dir 1 is incoming and
// 0 or 2 outgoing; tip 1 to 4 pick the FLAG character 6, 8, 3 or 4, and 0 or 5 not answered. or1
// picks the sort direction (1 ASC, 2 DESC) and or2 the column (1 DATA, 2 DURACAO, 3 TEMPO), giving
// TEMPO DESC when both are 0. ddd is the area code.
BillingFilterSettings Choice(std::array<bool, 5> op, std::array<QString, 6> fil = {}, int loc = 0,
                             int dir = 0, int tip = 0, int or1 = 0, int or2 = 0, QString ddd = {}) {
    BillingFilterSettings s;
    s.Op = op;
    s.Fil = fil;
    s.loc = loc;
    s.dir = dir;
    s.tip = tip;
    s.or1 = or1;
    s.or2 = or2;
    s.ddd = ddd;
    return s;
}

// Op: numbers, direction, origin, call type, order.
const FilterCase kCases[] = {
    {"AllOffIsCancel", Choice({}, {"3214"}, 1, 1, 1, 1, 1, "11"), "", "", false},
    {"OrderOnlyTempoAscending", Choice({false, false, false, false, true}, {}, 0, 0, 0, 1, 3), "",
     "[TEMPO] ASC", true},
    {"OrderDuracaoDescending", Choice({false, false, false, false, true}, {}, 0, 0, 0, 2, 2), "",
     "[DURACAO] DESC", true},
    {"OrderDataAscending", Choice({false, false, false, false, true}, {}, 0, 0, 0, 1, 1), "", "[DATA] ASC",
     true},
    {"OrderWithNothingChosenIsTempoDescending", Choice({false, false, false, false, true}), "",
     "[TEMPO] DESC", true},
    {"TypeWithNothingChosenIsNotAnswered", Choice({false, false, false, true, false}), "and (TEMPO >= 255) ",
     "", true},
    {"TypeNightService", Choice({false, false, false, true, false}, {}, 0, 0, 1),
     "and (UCASE(MID(FLAG, 6, 1)) = 'X') ", "", true},
    {"TypeTransfer", Choice({false, false, false, true, false}, {}, 0, 0, 2),
     "and (UCASE(MID(FLAG, 8, 1)) = 'X') ", "", true},
    {"TypeTrunkToTrunk", Choice({false, false, false, true, false}, {}, 0, 0, 3),
     "and (UCASE(MID(FLAG, 3, 1)) = 'X') ", "", true},
    {"TypePrivateLine", Choice({false, false, false, true, false}, {}, 0, 0, 4),
     "and (UCASE(MID(FLAG, 4, 1)) = 'X') ", "", true},
    {"TypeNotAnswered", Choice({false, false, false, true, false}, {}, 0, 0, 5), "and (TEMPO >= 255) ", "",
     true},
    {"TwoNumbers", Choice({true, false, false, false, false}, {"3214", "0800*"}),
     "and (NUMERO like '3214' or NUMERO like '0800*' ) ", "", true},
    {"EmptyEntriesAddNothing", Choice({true, false, false, false, false}, {"", "5", "", "", "", "77"}),
     "and (NUMERO like '5' or NUMERO like '77' ) ", "", true},
    {"NumbersOnWithEmptyListIsCancel", Choice({true, false, false, false, false}), "", "", false},
    {"Incoming", Choice({false, true, false, false, false}, {}, 0, 1), "and (" + kIn + ") ", "", true},
    {"Outgoing", Choice({false, true, false, false, false}, {}, 0, 2),
     "and (" + kOut + " and UCASE(MID(FLAG, 6, 1)) = '-') ", "", true},
    {"DirectionWithNothingChosenIsOutgoing", Choice({false, true, false, false, false}),
     "and (" + kOut + " and UCASE(MID(FLAG, 6, 1)) = '-') ", "", true},
    {"Local", Choice({false, false, true, false, false}, {}, 1, 0, 0, 0, 0, "11"),
     "and (((" + kOut + ") and NUMERO not like \"0*\") or ((" + kIn + ") and NUMERO like \"11*\")) ", "",
     true},
    {"LongDistance", Choice({false, false, true, false, false}, {}, 2, 0, 0, 0, 0, "11"),
     "and (((" + kOut + ") and NUMERO like \"0*\") or ((" + kIn + ") and NUMERO not like \"11*\")) ", "",
     true},
    {"OriginWithNothingChosenIsLongDistance",
     Choice({false, false, true, false, false}, {}, 3, 0, 0, 0, 0, "19"),
     "and (((" + kOut + ") and NUMERO like \"0*\") or ((" + kIn + ") and NUMERO not like \"19*\")) ", "",
     true},
    {"OneDigitAreaCodeBuildsNothing", Choice({true, false, true, false, true}, {"5"}, 1, 0, 0, 1, 1, "1"), "",
     "", false, true},
    {"EmptyAreaCodeBuildsNothing", Choice({false, false, true, false, false}, {}, 1), "", "", false, true},
    {"AllOnInTheFixedOrder", Choice({true, true, true, true, true}, {"0800*"}, 1, 1, 2, 2, 2, "11"),
     "and (NUMERO like '0800*' ) "
     "and (((" +
         kOut + ") and NUMERO not like \"0*\") or ((" + kIn +
         ") and NUMERO like \"11*\")) "
         "and (" +
         kIn +
         ") "
         "and (UCASE(MID(FLAG, 8, 1)) = 'X') ",
     "[DURACAO] DESC", true},
};

class NumberFilterBuilder : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NumberFilterBuilder, Texts) {
    const FilterCase& c = GetParam();
    // All four outputs are compared, so a case checks empty texts as well as filled ones: in
    // AllOffIsCancel, with every switch off, the other settings give no text and Ok is false.
    const NumberFilterResult r = BuildNumberFilter(c.choice);
    EXPECT_EQ(r.FilterSql, c.filterSql);
    EXPECT_EQ(r.SortOrder, c.sortOrder);
    EXPECT_EQ(r.Ok(), c.ok);
    EXPECT_EQ(r.badAreaCode, c.badAreaCode);
}

// The name lambda turns each case's name into the test's suffix, so a failure reads as
// Cases/NumberFilterBuilder.Texts/TwoNumbers.
INSTANTIATE_TEST_SUITE_P(Cases, NumberFilterBuilder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The numbers the filtered query lists, in its order.
std::vector<std::string> Numbers(WorkingTableFixture& f, const NumberFilterResult& r) {
    // Limits the query to March first, then adds the built filter and order. The database is
    // connected only while the query is open and disconnected again before returning, so each call
    // starts from the same state.
    f.SelectMarch();
    ApplyNumberFilter(f.cQuery, r.FilterSql, r.SortOrder);
    f.cDatabase.SetConnected(true);
    f.cQuery.Open();
    std::vector<std::string> numbers;
    // Walks the result from First to Eof and collects NUMERO as text in the query's order.
    for (f.cQuery.First(); !f.cQuery.Eof(); f.cQuery.Next())
        numbers.push_back(f.cQuery.FieldByName(QStringLiteral("NUMERO")).AsString().toStdString());
    f.cQuery.Close();
    f.cDatabase.SetConnected(false);
    return numbers;
}

TEST(NumberFilterQuery, PatternsMatchFromTheStartAndStarIsAnyRun) {
    WorkingTableFixture f;
    f.Add({.when = "01 08:00", .numero = "08001234"});
    f.Add({.when = "01 09:00", .numero = "1080"});
    f.Add({.when = "01 10:00", .numero = "3214"});
    f.Add({.when = "01 11:00", .numero = "32145"});
    // Patterns go through SQL like with Access's star: 0800* keeps 08001234 but not 1080, and 3214
    // without a star keeps 3214 but not 32145.
    const auto r = BuildNumberFilter(Choice({true, false, false, false, false}, {"0800*", "3214"}));
    EXPECT_THAT(Numbers(f, r), ElementsAre("08001234", "3214"));
}

TEST(NumberFilterQuery, LocalOriginKeepsLocalOutgoingAndIncomingFromTheArea) {
    WorkingTableFixture f;
    f.Add({.flag = "--------", .when = "01 08:00", .numero = "32145566"});    // local outgoing
    f.Add({.flag = "--------", .when = "01 09:00", .numero = "01155667788"}); // long-distance outgoing
    f.Add({.flag = "------X-", .when = "01 10:00", .numero = "1132145566"});  // incoming from the area
    f.Add({.flag = "------x-", .when = "01 11:00", .numero = "1198887766"});  // the same, lower case
    f.Add({.flag = "------X-", .when = "01 12:00", .numero = "2132145566"});  // incoming from afar
    // Local with area 11 keeps outgoing numbers not starting with 0 and incoming ones starting
    // with 11: 32145566, 1132145566 and 1198887766, the last only because the flag is upper-cased.
    const auto local = BuildNumberFilter(Choice({false, false, true, false, false}, {}, 1, 0, 0, 0, 0, "11"));
    EXPECT_THAT(Numbers(f, local), ElementsAre("32145566", "1132145566", "1198887766"));
    // Long distance keeps the other two rows here: 01155667788 starts with 0, and 2132145566 comes
    // from outside area 11.
    const auto far = BuildNumberFilter(Choice({false, false, true, false, false}, {}, 2, 0, 0, 0, 0, "11"));
    EXPECT_THAT(Numbers(f, far), ElementsAre("01155667788", "2132145566"));
}

TEST(NumberFilterQuery, DirectionTypeAndOrderRunTogether) {
    WorkingTableFixture f;
    f.Add({.flag = "------X-", .when = "01 08:00", .tempo = 255, .numero = "1"}); // incoming, not answered
    f.Add({.flag = "------X-", .when = "01 09:00", .tempo = 12, .numero = "2"});  // incoming, answered
    f.Add({.flag = "-----X--", .when = "01 10:00", .numero = "3"});               // night service
    f.Add({.flag = "--------", .when = "01 11:00", .duracao = "00:09:00", .numero = "4"});
    f.Add({.flag = "--------", .when = "01 12:00", .duracao = "00:03:00", .numero = "5"});
    // Incoming and not answered (dir 1, tip 5) leaves only number 1; number 2 is incoming too but
    // has tempo 12.
    EXPECT_THAT(Numbers(f, BuildNumberFilter(Choice({false, true, false, true, false}, {}, 0, 1, 5))),
                ElementsAre("1"));
    // Outgoing (dir 2) sorted by duration descending (or1 2, or2 2) gives 4 with nine minutes
    // before 5 with three; 3 is left out because its sixth flag character is X.
    EXPECT_THAT(Numbers(f, BuildNumberFilter(Choice({false, true, false, false, true}, {}, 0, 2, 0, 2, 2))),
                ElementsAre("4", "5"));
    // Night service alone (tip 1) matches only the sixth flag character X, which row 3 alone has.
    EXPECT_THAT(Numbers(f, BuildNumberFilter(Choice({false, false, false, true, false}, {}, 0, 0, 1))),
                ElementsAre("3"));
}

// A settings file edited by hand cannot change the query's text: the numbers read back pass the typing
// filter of the number box.
TEST(NumberFilterQuery, AHostileSavedNumberLoadsFilteredAndTheQueryStillRuns) {
    WorkingTableFixture f;
    f.Add({.when = "01 08:00", .numero = "111"});
    f.Add({.when = "01 09:00", .numero = "222"});
    TIniFile file(QDir(f.dir.path()).filePath(QStringLiteral("rudavi.ini")));
    file.WriteString(QStringLiteral("Filtro"), QStringLiteral("Op1"), QStringLiteral("1"));
    file.WriteString(QStringLiteral("Filtro"), QStringLiteral("Fil0"), QStringLiteral("1' or '1'='1"));
    // The saved pattern has quotes and an or clause, yet it loads as 111, only what the number
    // box's filter lets through, so the built filter matches number 111 and not both rows.
    const BillingFilterSettings loaded = BillingFilterSettings::Load(file);
    EXPECT_EQ(loaded.Fil[0], QStringLiteral("111"));
    EXPECT_THAT(Numbers(f, BuildNumberFilter(loaded)), ElementsAre("111"));
}

} // namespace
} // namespace rudavi::test
