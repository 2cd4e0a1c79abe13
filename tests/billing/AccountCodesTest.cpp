// The account codes' logic: the feature code the operator position dials for each choice, packed as the
// exchange reads it, the codes a choice may name, and the register's writes on a real "cconta" table -
// one row per code, the grid's query in name order after every write.
#include "billing/AccountCodes.h"
#include "billing/WorkingTableFixture.h"
#include "config/ImageLayout.h"
#include "config/PabxConfig.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// An image whose first-digit table is the identity, or sends the internal digit 1 out as `dialledOne`.
PabxConfig Image(int dialledOne = 1) {
    PabxConfig config;
    // The image is a zeroed byte array, so every field outside the first-digit table reads as
    // zero.
    config.SetImageBytes(QByteArray(7312, '\0'));
    for (int i = 0; i < layout::kFirstDigitMapEntries; ++i)
        config.Image()[layout::kFirstDigitMap + i] = static_cast<uint8_t>(i + 1);
    // Swapping the two entries keeps the table one-to-one. With Image(5), entry 0 becomes 5 and
    // entry 4 becomes 1, so internal 1 is dialled as 5 and internal 5 as 1.
    if (dialledOne != 1) {
        config.Image()[layout::kFirstDigitMap + dialledOne - 1] = 1;
        config.Image()[layout::kFirstDigitMap + 0] = static_cast<uint8_t>(dialledOne);
    }
    return config;
}

// Each case gives the expected command text and its packed bytes as hex, so a failure shows which
// half diverged. `name` only labels the trace.
struct CommandCase {
    const char* name;
    AccountCodeChoice choice;
    const char* text;
    const char* packed;
};

TEST(AccountCodesTest, EveryChoiceDialsItsFeatureCode) {
    const CommandCase cases[] = {
        {"code 7 on", {true, false, "7", ""}, "1*4007", "1B 4A A7"},
        {"code 7 off", {false, false, "7", ""}, "1*5007", "1B 5A A7"},
        {"code 249 on", {true, false, "249", ""}, "1*4249", "1B 42 49"},
        {"empty box on", {true, false, "", ""}, "1*4000", "1B 4A AA"},
        {"range 5-10 on", {true, true, "5", "10"}, "1*1005010", "1B 1A A5 A1 A0"},
        {"range 5-10 off", {false, true, "005", "010"}, "1*2005010", "1B 2A A5 A1 A0"},
        {"one-code mode ignores Max", {true, false, "12", "200"}, "1*4012", "1B 4A 12"},
    };
    const PabxConfig config = Image();
    // The expected bytes show two digits per byte, with '*' as nibble B and '0' as nibble A.
    // "1*4007" gives 1 B 4 A A 7. The nine digits of "1*1005010" fill nine nibbles, and the tenth
    // is 0.
    for (const CommandCase& row : cases) {
        SCOPED_TRACE(row.name);
        const QString text = AccountCodeCommandText(row.choice);
        EXPECT_EQ(text, QString::fromLatin1(row.text));
        EXPECT_EQ(ToHex(config.PackDigits(text, true)), row.packed);
    }
}

TEST(AccountCodesTest, TheFirstDigitTableRenumbersTheLeadingOneOnly) {
    // Internal 1 is dialled as 5 (and 5 as 1): only the first nibble changes, not the codes' digits.
    const PabxConfig config = Image(5);
    // Compared with the identity image, only the leading 1 turns into 5. The range's 5 still packs
    // as A5, even though the table maps internal 5 to 1.
    EXPECT_EQ(ToHex(config.PackDigits(AccountCodeCommandText({true, false, "7", ""}), true)), "5B 4A A7");
    EXPECT_EQ(ToHex(config.PackDigits(AccountCodeCommandText({true, true, "5", "10"}), true)),
              "5B 1A A5 A1 A0");
}

TEST(AccountCodesTest, CodesArePaddedToThreeDigits) {
    // Short or empty codes are zero-padded on the left, so an empty box names code 000.
    EXPECT_EQ(AccountCodeText("7"), "007");
    EXPECT_EQ(AccountCodeText("12"), "012");
    EXPECT_EQ(AccountCodeText(""), "000");
    EXPECT_EQ(AccountCodeText("249"), "249");
    EXPECT_EQ(AccountCodeNumber("007"), 7);
    // The number read from a code has no upper bound (250 passes here). The limit of 249 is left
    // to AccountCodeSpan.
    EXPECT_EQ(AccountCodeNumber("250"), 250);
    EXPECT_EQ(AccountCodeNumber("x"), -1);
}

TEST(AccountCodesTest, OnlySpansOfPossibleCodesAreAccepted) {
    struct Row {
        const char* name;
        AccountCodeChoice choice;
        bool accepted;
        // Bounds are expected even for rejected choices, since the span is written before it is
        // judged.
        int first, last;
    };
    const Row rows[] = {
        {"one code", {true, false, "7", "100"}, true, 7, 7},
        {"empty box is 000", {true, false, "", ""}, true, 0, 0},
        {"range", {true, true, "5", "10"}, true, 5, 10},
        {"range of one", {true, true, "9", "9"}, true, 9, 9},
        {"last code", {true, false, "249", ""}, true, 249, 249},
        {"backwards range", {true, true, "10", "5"}, false, 10, 5},
        {"above 249", {true, false, "300", ""}, false, 300, 300},
        {"range to 250", {true, true, "240", "250"}, false, 240, 250},
        {"range from 300 with an empty Max", {true, true, "300", ""}, false, 300, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The -2 start shows whether AccountCodeSpan wrote both bounds. In one-code mode, last
        // copies first and Max is ignored ("7" with Max "100" gives 7..7), and an empty Max reads
        // as 0.
        int first = -2, last = -2;
        EXPECT_EQ(AccountCodeSpan(row.choice, &first, &last), row.accepted);
        EXPECT_EQ(first, row.first);
        EXPECT_EQ(last, row.last);
    }
}

class AccountCodeTablesTest : public ::testing::Test {
protected:
    // The database is connected before the table and the query open. The destructor undoes this in
    // reverse order.
    AccountCodeTablesTest() {
        data.database.SetConnected(true);
        tables.CContaT.Open();
        tables.CContaQuery.Open();
    }
    ~AccountCodeTablesTest() override {
        tables.CContaQuery.Close();
        tables.CContaT.Close();
        data.database.SetConnected(false);
    }
    // A row written behind the components' backs.
    void Insert(const char* code, const char* name) {
        // The row goes straight into cconta through bound parameters, so FirstUnregistered and
        // Registered see codes the component never added.
        data.database.Execute(QStringLiteral("insert into cconta (NOME, CONTA) values (:n, :c)"),
                              {{QStringLiteral("n"), QString::fromUtf8(name)},
                               {QStringLiteral("c"), QString::fromLatin1(code)}});
    }
    // The grid's rows, "NAME=CODE", in the query's order.
    QStringList Grid() {
        QStringList rows;
        TDaoTable& query = tables.CContaQuery;
        // Every write must leave the grid's query open, otherwise the walk below would read
        // nothing.
        EXPECT_TRUE(query.Active()) << "the grid's query is open again";
        for (query.First(); !query.Eof(); query.Next())
            rows << query.FieldValues(QStringLiteral("NOME")).toString() + u'=' +
                        query.FieldValues(QStringLiteral("CONTA")).toString();
        return rows;
    }

    // `data` is declared before `tables`, so its database exists when `tables` is built with it.
    // Members are initialised in declaration order.
    WorkingTableFixture data;
    AccountCodeTables tables{data.database};
};

TEST_F(AccountCodeTablesTest, AddingKeepsOneRowPerCodeAndTheGridInNameOrder) {
    tables.Add("Vendas", "007");
    tables.Add("Compras", "003");
    tables.Add("Almoxarifado", "120");
    EXPECT_EQ(Grid(), (QStringList{"Almoxarifado=120", "Compras=003", "Vendas=007"}));
    // A second Add of 007 replaces "Vendas" rather than adding a row, leaving exactly three rows.
    tables.Add("Diretoria", "007");
    EXPECT_EQ(Grid(), (QStringList{"Almoxarifado=120", "Compras=003", "Diretoria=007"}));
}

TEST_F(AccountCodeTablesTest, ChangingToATakenCodeLeavesOneRowWithTheChangedName) {
    tables.Add("Compras", "003");
    tables.Add("Vendas", "007");
    tables.Add("Zelador", "100");
    // Changing 003 to the taken code 007 drops both old rows, "Compras" and "Vendas", and leaves
    // one 007 row under the new name.
    EXPECT_TRUE(tables.Change("003", "Compras e vendas", "007"));
    EXPECT_EQ(Grid(), (QStringList{"Compras e vendas=007", "Zelador=100"}));
    // The same code: only the name changes.
    EXPECT_TRUE(tables.Change("100", "Portaria", "100"));
    EXPECT_EQ(Grid(), (QStringList{"Compras e vendas=007", "Portaria=100"}));
}

TEST_F(AccountCodeTablesTest, AChangeWhoseOldRowVanishedLosesNothing) {
    tables.Add("Compras", "003");
    tables.Add("Vendas", "007");
    data.database.Execute(QStringLiteral("delete from cconta where CONTA = '003'"));
    // With the 003 row gone, Change reports false and leaves the existing 007 row untouched.
    EXPECT_FALSE(tables.Change("003", "Compras e vendas", "007"));
    EXPECT_EQ(Grid(), (QStringList{"Vendas=007"}));
}

TEST_F(AccountCodeTablesTest, DeletingRemovesTheCodesRowOnly) {
    tables.Add("Compras", "003");
    tables.Add("Vendas", "007");
    EXPECT_TRUE(tables.Delete("003"));
    // The second Delete finds no row for 003 and returns false.
    EXPECT_FALSE(tables.Delete("003"));
    EXPECT_EQ(Grid(), (QStringList{"Vendas=007"}));
}

TEST_F(AccountCodeTablesTest, TheFirstUnregisteredCodeOfASpanIsFound) {
    for (const char* code : {"005", "006", "007", "008", "009"}) Insert(code, "Conta");
    // When every code in 5..9 is registered, the result is -1. Spans 5..10 and 4..9 show that the
    // lowest free code is returned: 10 and 4.
    EXPECT_EQ(tables.FirstUnregistered(5, 9), -1);
    EXPECT_EQ(tables.FirstUnregistered(5, 10), 10);
    EXPECT_EQ(tables.FirstUnregistered(4, 9), 4);
    EXPECT_TRUE(tables.Registered("007"));
    EXPECT_FALSE(tables.Registered("070"));
}

} // namespace
} // namespace rudavi::test
