/*
 * Tests the writers of key, lookup and master/detail conditions. Each writer runs through Written,
 * which turns either the finished text or the raised error's number and message into one string to
 * compare. The cases cover quoting, Null, the lookup modes, numbers and dates typed under a given
 * locale, GUIDs and unsupported types. Later tests check the bound form and its parameters,
 * joining a filter with a condition, reading master-field lines, and the matcher that tests stored
 * values against a condition's terms.
 */
#include "db/DaoKeySql.h"

#include "db/DaoTableText.h"
#include "db/EDatabaseError.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace rudavi {
namespace {

// The text the writer gives, or the message and number it raises.
QString Written(const std::function<DaoKeyCondition()>& write) {
    // The writer is called inside the try, so an error raised while building the condition is
    // caught as well as one raised by Text.
    try {
        return write().Text();
    } catch (const EDatabaseError& error) {
        // The number goes first: a refused value reads "0 Data type mismatch…", while an
        // unsupported key type reads "65500 Unable to build Key SQL!".
        return QStringLiteral("%1 %2").arg(error.Number()).arg(error.Message());
    }
}

// Under this locale typed input is read day first with a comma for the fraction, so "31/01/2004"
// is 31 January and "1.234,5" is 1234.5.
const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);
const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);

// The expected texts show the lookup modes: 0 is an exact match, 1 compares to the lower-cased
// key, 2 uses LIKE with a trailing *, and 3 uses LIKE on the lower-cased key. Inside a pattern a #
// or * is wrapped in brackets; in any text a double quote is doubled.
TEST(DaoKeySql, KeyAndLookupConditions) {
    const DaoKeyField nome{"NOME", ftString};
    const DaoKeyField numero{"NUMERO", ftInteger};
    const DaoKeyField data{"DATA", ftDateTime};
    const DaoKeyField dia{"DIA", ftDate};
    const DaoKeyField hora{"HORA", ftTime};
    const DaoKeyField ativo{"ATIVO", ftBoolean};
    const DaoKeyField foto{"FOTO", ftGraphic};
    // The braced GUID text is turned into its bytes here, and the condition writes those bytes
    // back as {guid {…}}.
    const QByteArray guid = GuidBytesFromText("{12345678-9ABC-DEF0-1234-56789ABCDEF0}");
    const struct Case {
        const char* name;
        std::function<DaoKeyCondition()> write;
        QString expected;
    } cases[] = {
        {"a double quote is doubled", [&] { return KeyCondition({nome}, {QString(R"(O"Neil)")}, true); },
         R"(([NOME] = "O""Neil"))"},
        {"Null is IS NULL after one blank",
         [&] {
             // The expected spacing is exact: a Null value leaves one blank before IS NULL, but an
             // empty text for a number field (below) leaves two.
             return KeyCondition({{"X", ftString}}, {QVariant()}, true);
         },
         "([X] IS NULL)"},
        {"the text NULL is Null too", [&] { return KeyCondition({nome}, {QString("NULL")}, true); },
         "([NOME] IS NULL)"},
        {"an empty number is IS NULL after two blanks",
         [&] {
             return KeyCondition({{"N", ftInteger}}, {QString("")}, true);
         },
         "([N]  IS NULL)"},
        {"partial, case-insensitive, with a hash",
         [&] { return LookupKeyCondition({nome}, {QString("a#b")}, 3, true); },
         R"(([NOME] LIKE LCASE("a[#]b*")))"},
        {"partial with case", [&] { return LookupKeyCondition({nome}, {QString("Ab*")}, 2, true); },
         R"(([NOME] LIKE "Ab[*]*"))"},
        {"case-insensitive, lower-cased",
         [&] { return LookupKeyCondition({nome}, {QString("ÉLIO")}, 1, true); },
         R"(([NOME] = LCASE("élio")))"},
        {"exact lookup", [&] { return LookupKeyCondition({nome}, {QString("Ana")}, 0, true); },
         R"(([NOME] = "Ana"))"},
        {"two terms without brackets",
         [&] {
             // With false, the names are written bare, without brackets.
             return KeyCondition({nome, numero}, {QString("Ana"), 201}, false);
         },
         R"((NOME = "Ana") AND (NUMERO = 201))"},
        {"a qualified name is bracketed part by part",
         [&] {
             return KeyCondition({{"agenda.NOME", ftString}}, {QString("Ana")}, true);
         },
         R"(([agenda].[NOME] = "Ana"))"},
        {"a number typed in Brazil",
         [&] {
             // The dot groups thousands and the comma starts the fraction; the condition always
             // writes the number with a dot.
             return KeyCondition({{"V", ftFloat}}, {QString("1.234,5")}, true, kBrazil);
         },
         "([V] = 1234.5)"},
        {"a number that is no number is refused",
         [&] { return KeyCondition({numero}, {QString("1) OR (1=1")}, true); },
         "0 Data type mismatch in criteria expression."},
        {"a boolean", [&] { return KeyCondition({ativo}, {true}, true); }, "([ATIVO] = True)"},
        {"a date-time typed in Brazil",
         [&] { return KeyCondition({data}, {QString("31/01/2004 23:59:00")}, true, kBrazil); },
         "([DATA] = #01/31/2004 23:59:00#)"},
        {"a date-time typed in Brazil with words around",
         [&] { return KeyCondition({data}, {QString("31/01/2004 às 23:59h")}, true, kBrazil); },
         "([DATA] = #01/31/2004 23:59:00#)"},
        {"a date-time typed in the United States",
         [&] { return KeyCondition({data}, {QString("1/31/2004 11:59 PM")}, true, kUnitedStates); },
         "([DATA] = #01/31/2004 23:59:00#)"},
        {"a date-time value",
         [&] { return KeyCondition({data}, {QDateTime(QDate(2004, 1, 31), QTime(23, 59))}, true, kBrazil); },
         "([DATA] = #01/31/2004 23:59:00#)"},
        {"a date", [&] { return KeyCondition({dia}, {QString("31/01/2004")}, true, kBrazil); },
         "([DIA] = #01/31/2004#)"},
        {"a time", [&] { return KeyCondition({hora}, {QString("10:20")}, true, kBrazil); },
         "([HORA] = #10:20:00#)"},
        {"a date that is no date is refused",
         [&] { return KeyCondition({data}, {QString("31/02/2004")}, true, kBrazil); },
         "0 Data type mismatch in criteria expression."},
        {"a GUID",
         [&] {
             // The third member marks the bytes field as a GUID, which changes how its value is
             // written.
             return KeyCondition({{"ID", ftBytes, true}}, {guid}, true);
         },
         "([ID] = {guid {12345678-9ABC-DEF0-1234-56789ABCDEF0}})"},
        {"an unsupported type in a key condition", [&] { return KeyCondition({foto}, {QString("x")}, true); },
         "65500 Unable to build Key SQL!"},
        {"an unsupported type in a lookup condition",
         [&] { return LookupKeyCondition({foto}, {QString("x")}, 0, true); },
         "65501 Unable to build Lookup Key SQL!"},
    };
    // The case name goes into the failure message, so a mismatch shows which writer failed.
    for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.expected) << c.name;
}

// Detail names pair with master fields by position. The detail name goes into the text, while the
// master field's type decides the format, so boolean INTERNO paired with INT gives "([INT] =
// False)". Lists of unequal length raise 65502.
TEST(DaoKeySql, MasterDetailConditions) {
    const struct Case {
        const char* name;
        QStringList detail;
        std::vector<DaoMasterValue> master;
        QString expected;
    } cases[] = {
        {"text", {"NOME"}, {{{"NOME", ftString}, QString(R"(O"Neil)")}}, R"(([NOME] = "O""Neil"))"},
        {"Null", {"NOME"}, {{{"NOME", ftString}, QVariant()}}, "([NOME] IS NULL)"},
        {"boolean", {"INT"}, {{{"INTERNO", ftBoolean}, false}}, "([INT] = False)"},
        {"number", {"COD"}, {{{"CODIGO", ftAutoInc}, 12}}, "([COD] = 12)"},
        {"date-time",
         {"DATA"},
         {{{"DATA", ftDateTime}, QDateTime(QDate(2004, 2, 29), QTime(8, 5, 1))}},
         "([DATA] = #02/29/2004 08:05:01#)"},
        {"two pairs",
         {"A", "B"},
         {{{"X", ftString}, QString("1")}, {{"Y", ftInteger}, 2}},
         R"(([A] = "1") AND ([B] = 2))"},
        {"counts differ",
         {"A", "B"},
         {{{"X", ftString}, QString("1")}},
         "65502 The number of Master and Detail fields must be equal!"},
        {"unsupported type",
         {"F"},
         {{{"FOTO", ftGraphic}, QByteArray("x")}},
         "65503 Unable to build Master/Detail SQL Relationship!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written([&] { return MasterDetailCondition(c.detail, c.master, true, kBrazil); }),
                  c.expected)
            << c.name;
}

TEST(DaoKeySql, BoundFormCarriesTheValues) {
    // Three terms: a lookup in mode 3 on NOME, an equality on NUMERO, and a Null on X.
    const DaoKeyCondition condition =
        LookupKeyCondition({{"NOME", ftString}, {"NUMERO", ftInteger}, {"X", ftString}},
                           {QString("o\"n*"), 7, QVariant()}, 3, true);
    // Filled by BoundText with one entry for each placeholder it writes.
    JetParameters parameters;
    // The values leave the text as :k1, :k2…, numbered from the given prefix. A Null term stays IS
    // NULL and takes no parameter, so three terms give two parameters.
    EXPECT_EQ(condition.BoundText("k", parameters),
              "([NOME] LIKE LCASE(:k1)) AND ([NUMERO] = :k2) AND ([X] IS NULL)");
    ASSERT_EQ(parameters.size(), 2);
    EXPECT_EQ(parameters[0].name, "k1");
    // The bound pattern is escaped and gets its trailing *, but its double quote is not doubled,
    // since it is no longer inside a quoted literal.
    EXPECT_EQ(parameters[0].value, QVariant(QString("o\"n[*]*")));
    // The integer key is carried as a 64-bit value.
    EXPECT_EQ(parameters[1].value, QVariant(qlonglong(7)));
}

TEST(DaoKeySql, CombinedFilter) {
    // When the flag is true and both parts are given, each part is wrapped in parentheses and
    // joined with AND. When the flag is false, the filter text is dropped.
    EXPECT_EQ(CombinedFilterText(true, "A = 1", "([B] = 2)"), "(A = 1) AND (([B] = 2))");
    EXPECT_EQ(CombinedFilterText(false, "A = 1", "([B] = 2)"), "([B] = 2)");
    EXPECT_EQ(CombinedFilterText(true, "", "([B] = 2)"), "([B] = 2)");
    EXPECT_EQ(CombinedFilterText(true, "A = 1", ""), "A = 1");
    EXPECT_EQ(CombinedFilterText(false, "A = 1", ""), "");
}

// One line of names separated by ";" links each name to itself, while "A -> B" lines give detail A
// and master B.
TEST(DaoKeySql, MasterFieldsParsing) {
    const struct Case {
        const char* name;
        QStringList lines;
        QStringList detail;
        QStringList master;
    } cases[] = {
        {"names separated by ;", {"NOME; NUMERO"}, {"NOME", "NUMERO"}, {"NOME", "NUMERO"}},
        {"pairs, one per line", {"RAMAL -> NUMERO", "CONTA -> COD"}, {"RAMAL", "CONTA"}, {"NUMERO", "COD"}},
        {"a single name links nothing", {"NOME"}, {}, {}},
        {"other lines are ignored", {"A->B", "C -> D", "junk"}, {"C"}, {"D"}},
    };
    for (const Case& c : cases) {
        const DaoMasterFieldPairs pairs = ParseMasterFields(c.lines);
        EXPECT_EQ(pairs.DetailNames, c.detail) << c.name;
        EXPECT_EQ(pairs.MasterNames, c.master) << c.name;
    }
}

TEST(DaoKeySql, MatcherComparesAsTheEngine) {
    // Mode 2 on NOME, an integer term on N, and a key "a[" on P.
    const DaoKeyCondition condition =
        LookupKeyCondition({{"NOME", ftString}, {"N", ftInteger}, {"P", ftString}},
                           {QString("ÉLIO"), 3, QString("a[")}, 2, true);
    const DaoKeyMatcher matcher(condition);
    // The partial term matches a value that begins with the key even though the case differs, yet
    // an unaccented E does not match É. A Null never matches.
    EXPECT_TRUE(matcher.TermMatches(0, QString("élio Souza")));
    EXPECT_FALSE(matcher.TermMatches(0, QString("Elio")));
    EXPECT_FALSE(matcher.TermMatches(0, QVariant()));
    EXPECT_TRUE(matcher.TermMatches(1, 3));
    // A number term compares by value, so the real 3.0 matches the integer key 3.
    EXPECT_TRUE(matcher.TermMatches(1, 3.0));
    EXPECT_FALSE(matcher.TermMatches(1, 4));
    // A "[" in the key is a character, not the start of a list.
    EXPECT_TRUE(matcher.TermMatches(2, QString("a[b")));
    // The key is a prefix, so "ab" fails: it does not begin with "a[".
    EXPECT_FALSE(matcher.TermMatches(2, QString("ab")));
}

} // namespace
} // namespace rudavi
