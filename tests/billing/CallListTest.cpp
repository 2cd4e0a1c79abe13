// The call list's logic apart from its windows: the durations, the 40-character lines, the drill-down's
// condition for every kind of row, the guard that puts the billing query back, the chart's slices and
// their percentages.
#include "billing/CallList.h"
#include "billing/WorkingTableFixture.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// Each case checks that hours get at least two digits and are never cut. For example, 123 h 5 m 9
// s gives "123:05:09", and minutes and seconds stay padded to two digits however wide the hours
// grow.
TEST(CallListTest, DurationsShowTwoHourDigitsAtLeastAndWidenPastThem) {
    struct Case {
        uint32_t h, m, s;
        const char* shown;
    };
    for (const Case& c : {Case{0, 0, 0, "00:00:00"}, Case{1, 2, 3, "01:02:03"}, Case{99, 59, 59, "99:59:59"},
                          Case{123, 5, 9, "123:05:09"}, Case{10000, 0, 1, "10000:00:01"}}) {
        // Tags any failure inside the loop with the expected text, so the failing case can be
        // named.
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(FormatDuration(c.h, c.m, c.s), QString::fromLatin1(c.shown));
    }
}

// Column zero is padded with blanks or cut to exactly 40 characters, and the duration is appended
// right after it with no separator.
TEST(CallListTest, LinesHoldColumnZeroInExactlyFortyCharacters) {
    // "201 (" is 5 characters, 39 letters and ")" make 45 in all, so CallListLine must drop the
    // last five.
    const QString long45 = QStringLiteral("201 (") + QString(39, u'a') + u')';
    ASSERT_EQ(long45.size(), 45);
    EXPECT_EQ(CallListLine(long45, "00:01:00"), long45.left(40) + "00:01:00");
    // "202" is 3 characters, so 37 blanks fill the first column out to 40.
    EXPECT_EQ(CallListLine("202", "00:01:00"), "202" + QString(37, u' ') + "00:01:00");
    // Two empty texts still give the full 40 blanks of the first column.
    EXPECT_EQ(CallListLine("", ""), QString(40, u' '));
    // The header row: "Ramal / Conta" padded to 40, plus the 7 QChars of "Duração", makes 47.
    EXPECT_EQ(CallListLine("Ramal / Conta", "Duração").size(), 47);
}

// Each case gives the kept selection, a grid label and the operator's digit, and the condition
// DrillDownSelection must build from them.
TEST(CallListTest, TheDrillDownNarrowsToTheRowsExtensionOrAccountCode) {
    struct Case {
        const char* name;
        const char* kept;
        const char* label;
        const char* op;
        const char* selection;
    };
    // The cases show the rules. A leading C picks CONTA, otherwise RAMAL. The key is three
    // characters, so "4501" narrows to "450". A key holding a blank, quote or apostrophe gives "(1
    // = 0)", which matches no call: "12 (Bia)" yields "12 ". A label starting with the operator's
    // digit narrows to that digit alone, and "901" is kept whole once the operator is 5.
    const Case cases[] = {
        {"an account-code row", "", "C012 (Acme)", "9", R"(and CONTA like "012")"},
        {"an extension row", "", "201 (Ana)", "9", R"(and RAMAL like "201")"},
        {"an extension without a name", "", "4501", "9", R"(and RAMAL like "450")"},
        {"the operator position", "", "9 (Telefonista)", "9", R"(and RAMAL like "9")"},
        {"the operator's digit renumbered to 5", "", "5", "5", R"(and RAMAL like "5")"},
        {"9 is not the operator once renumbered", "", "901", "5", R"(and RAMAL like "901")"},
        {"an empty label", "", "", "9", R"(and RAMAL like "")"},
        {"a quote in the number", "", "2\"1 (x)", "9", "and (1 = 0)"},
        {"an apostrophe in the code", "", "C0'1", "9", "and (1 = 0)"},
        {"a blank in the key", "", "12 (Bia)", "9", "and (1 = 0)"},
        {"the kept direction joined with no blank", "and UCASE(MID(FLAG, 7, 1)) = '-'", "201", "9",
         R"(and UCASE(MID(FLAG, 7, 1)) = '-'and RAMAL like "201")"},
        {"the kept direction before no call", "and UCASE(MID(FLAG, 7, 1)) = 'X'", "C'", "9",
         "and UCASE(MID(FLAG, 7, 1)) = 'X'and (1 = 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kept text comes first and the row's condition is appended to it as it stands, as the
        // last two cases show.
        EXPECT_EQ(DrillDownSelection(QString::fromUtf8(c.kept), QString::fromUtf8(c.label),
                                     QString::fromUtf8(c.op)),
                  QString::fromUtf8(c.selection));
    }
}

// KeptBillingQuery is a scoped guard. The SQL lines and sort order changed while it lives all come
// back when it is destroyed, and so do the two date parameters SelectMarch set.
TEST(CallListTest, TheKeptQueryComesBackWithItsParameters) {
    WorkingTableFixture f;
    f.SelectMarch(QStringLiteral("and UCASE(MID(FLAG, 7, 1)) = '-'"));
    const QStringList before = f.cQuery.SQL();
    {
        KeptBillingQuery kept(f.cQuery);
        // The guard reports the selection line that SelectMarch wrote, before the block overwrites
        // that line.
        EXPECT_EQ(kept.SelectionLine(), "and UCASE(MID(FLAG, 7, 1)) = '-'");
        f.cQuery.SetSQLLine(2, "and RAMAL like \"201\"");
        f.cQuery.SetSQLLine(3, "and (NUMERO like '0800*' ) ");
        f.cQuery.SetSortedByLine(0, "[DURACAO] DESC");
    }
    EXPECT_EQ(f.cQuery.SQL(), before);
    EXPECT_EQ(f.cQuery.SortedBy(), QStringList{"[DATA] ASC"});
    // The restored query is left closed, so whoever uses it next must open it.
    EXPECT_FALSE(f.cQuery.Active());
    ASSERT_EQ(f.cQuery.Params.Items().size(), 2u);
    // The first parameter is the start of March, and the second is its last second, 23:59:59 on
    // the 31st.
    EXPECT_EQ(f.cQuery.Params.Items()[0].Value().toDateTime(), QDateTime(QDate(2009, 3, 1), QTime(0, 0)));
    EXPECT_EQ(f.cQuery.Params.Items()[1].Value().toDateTime(),
              QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59)));
}

// Rows are linked through nextByRank into a chain that starts at rows[0], and ChartSlices walks
// that chain. Each value is the row's duration in seconds, hours * 3600 + 2 * 60 + 3, so row i
// gives 3600 i + 123.
TEST(CallListTest, SeventeenRowsGiveSeventeenSlicesTheLastWhiteAgain) {
    std::vector<ligacao_t> rows(17);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].label = QString::number(201 + i);
        rows[i].hours = static_cast<uint32_t>(i);
        rows[i].minutes = 2;
        rows[i].seconds = 3;
        // The last row's link is left as constructed, which ends the chain after 17 rows.
        if (i + 1 < rows.size()) rows[i].nextByRank = &rows[i + 1];
    }
    const std::vector<ChartSlice> slices = ChartSlices(&rows[0]);
    ASSERT_EQ(slices.size(), 17u);
    // The first 16 slices take the palette in order, and the seventeenth comes round to the first
    // colour, white, again.
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(slices[i].rgb, kChartPalette[i]) << i;
    EXPECT_EQ(slices[0].rgb, 0xFFFFFFu);
    EXPECT_EQ(slices[1].rgb, 0x00FFFFu);
    EXPECT_EQ(slices[15].rgb, 0x000000u);
    EXPECT_EQ(slices[16].rgb, 0xFFFFFFu);
    EXPECT_EQ(slices[0].value, 123.0);
    // Row 16 has 16 hours, so 16 * 3600 + 123 = 57723 seconds.
    EXPECT_EQ(slices[16].value, 16 * 3600.0 + 123);
    // Slice 4 is row 4, labelled 201 + 4.
    EXPECT_EQ(slices[4].label, "205");
    // A null chain head gives no slices at all.
    EXPECT_TRUE(ChartSlices(nullptr).empty());
}

// PercentText rounds to two decimals and drops trailing zeros: 1/3 gives 33.33, 1/8 gives 12.5,
// and 3/4 gives 75. A zero whole gives "0%" and no division result.
TEST(CallListTest, PercentagesKeepAtMostTwoDecimals) {
    // The current default locale is saved, and the C locale fixes '.' as the decimal point for the
    // table.
    const QLocale was;
    QLocale::setDefault(QLocale::c());
    struct Case {
        double value, whole;
        const char* text;
    };
    for (const Case& c : {Case{3, 4, "75%"}, Case{1, 4, "25%"}, Case{1, 3, "33.33%"}, Case{2, 3, "66.67%"},
                          Case{1, 8, "12.5%"}, Case{5, 5, "100%"}, Case{0, 5, "0%"}, Case{0, 0, "0%"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PercentText(c.value, c.whole), QString::fromLatin1(c.text));
    }
    // The decimal point is the user's.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // In Brazilian Portuguese the same 1/3 is written with a comma.
    EXPECT_EQ(PercentText(1, 3), "33,33%");
    // Restores the default locale so later tests format numbers as before.
    QLocale::setDefault(was);
}

} // namespace
} // namespace rudavi::test
