#include "db/JetSqlTranslator.h"
#include "db/EDatabaseError.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

TEST(JetSqlTranslator, Rules) {
    const struct {
        const char* jet;
        const char* sqlite;
    } cases[] = {
        {"select * from agenda where INTERNO = false or INTERNO = true",
         "select * from agenda where INTERNO = 0 or INTERNO = 1"},
        {"and TRONCO like \"12\"", "and TRONCO like '12'"},
        {"and NOME like \"O'Hara\"", "and NOME like 'O''Hara'"},
        {"x = \"say \"\"hi\"\"\"", "x = 'say \"hi\"'"},
        {"x = 'it''s'", "x = 'it''s'"},
        {"DATA >= #01/31/2004#", "DATA >= '2004-01-31 00:00:00'"},
        {"DATA <= #02/29/2004 23:59:00#", "DATA <= '2004-02-29 23:59:00'"},
        {"DATA = #1/5/2004 3:04:05 PM#", "DATA = '2004-01-05 15:04:05'"},
        {"DURACAO > #00:05:00#", "DURACAO > '1899-12-30 00:05:00'"},
        {"Select * From [Net Cfg] Where [RAMAL] = \"201\"",
         "Select * From \"Net Cfg\" Where \"RAMAL\" = '201'"},
        {"select NOME & \"x\" from t", "select NOME || 'x' from t"},
        {"where x = 1 --1", "where x = 1 - -1"},
        {"select a/*b from t", "select a/ *b from t"},
        {"select t.[true] from t", "select t.\"true\" from t"},
        {"select 'true', \"false\" from t", "select 'true', 'false' from t"},
        {"select * from t;\r\n", "select * from t"},
        {"SELECT DISTINCTROW a FROM t", "SELECT DISTINCT a FROM t"},
    };
    for (const auto& c : cases) {
        const JetTranslation t = TranslateJetSql(QString::fromUtf8(c.jet));
        EXPECT_EQ(t.kind, JetTranslation::Kind::Statement) << c.jet;
        EXPECT_EQ(t.sql, QString::fromUtf8(c.sqlite)) << c.jet;
    }
}

TEST(JetSqlTranslator, ABracketedNameHoldsAClosingBracketDoubled) {
    // The names the components bracket themselves: "]" doubled inside, as BracketJetName writes it.
    const struct {
        const char* name;
        const char* bracketed;
    } names[] = {
        {"NOME", "[NOME]"}, {"a]b", "[a]]b]"}, {"]", "[]]]"}, {"x]]", "[x]]]]]"}, {"Net Cfg", "[Net Cfg]"}};
    for (const auto& n : names) {
        EXPECT_EQ(BracketJetName(QString::fromUtf8(n.name)), QString::fromUtf8(n.bracketed)) << n.name;
        const JetTranslation t = TranslateJetSql(
            QStringLiteral("select %1 from t").arg(BracketJetName(QString::fromUtf8(n.name))));
        EXPECT_EQ(t.sql,
                  QStringLiteral("select %1 from t").arg(QuoteSqlIdentifier(QString::fromUtf8(n.name))))
            << n.name;
    }
    const JetTranslation into =
        TranslateJetSql(QStringLiteral("Select [a]]b] INTO [C]]B.MDB].[t]]x] FROM [y]]z]"));
    EXPECT_EQ(into.kind, JetTranslation::Kind::SelectInto);
    EXPECT_EQ(into.targetFile, QStringLiteral("C]B.MDB"));
    EXPECT_EQ(into.targetTable, QStringLiteral("t]x"));
    EXPECT_EQ(into.sql, QStringLiteral("Select \"a]b\"   FROM \"y]z\""));
    const JetTranslation drop = TranslateJetSql(QStringLiteral("DROP TABLE [C.MDB].[t]]x];"));
    EXPECT_EQ(drop.kind, JetTranslation::Kind::DropTable);
    EXPECT_EQ(drop.targetTable, QStringLiteral("t]x"));
}

TEST(JetSqlTranslator, ParametersNumberedByNameWithoutCase) {
    const JetTranslation t = TranslateJetSql(QStringLiteral(
        "where (DATA >= :Ini) and (DATA <= :Fim) and NOME = ':Ini' or X = :ini and :Inicio=1"));
    EXPECT_EQ(t.sql,
              QStringLiteral("where (DATA >= ?1) and (DATA <= ?2) and NOME = ':Ini' or X = ?1 and ?3=1"));
    EXPECT_EQ(t.parameterNames,
              (QStringList{QStringLiteral("Ini"), QStringLiteral("Fim"), QStringLiteral("Inicio")}));
    // A colon inside a word or a time is no parameter.
    EXPECT_TRUE(TranslateJetSql(QStringLiteral("select a:b from t")).parameterNames.isEmpty());
}

TEST(JetSqlTranslator, SelectIntoAnotherFile) {
    const JetTranslation t =
        TranslateJetSql(QStringLiteral("Select * INTO [TMPBIL.MDB].[TBL] FROM [janeiro]\r\n;\r\n"));
    EXPECT_EQ(t.kind, JetTranslation::Kind::SelectInto);
    EXPECT_EQ(t.targetFile, QStringLiteral("TMPBIL.MDB"));
    EXPECT_EQ(t.targetTable, QStringLiteral("TBL"));
    EXPECT_EQ(t.sql, QStringLiteral("Select *   FROM \"janeiro\""));
    const JetTranslation local =
        TranslateJetSql(QStringLiteral("select a, b into copia from t where a like \"x*\""));
    EXPECT_EQ(local.kind, JetTranslation::Kind::SelectInto);
    EXPECT_TRUE(local.targetFile.isEmpty());
    EXPECT_EQ(local.targetTable, QStringLiteral("copia"));
    EXPECT_EQ(TranslateJetSql(QStringLiteral("INSERT INTO t SELECT * FROM u")).kind,
              JetTranslation::Kind::Statement);
}

TEST(JetSqlTranslator, DropTableOfAnotherFile) {
    const JetTranslation t = TranslateJetSql(QStringLiteral("DROP TABLE [CLIBIL.MDB].[TBL];"));
    EXPECT_EQ(t.kind, JetTranslation::Kind::DropTable);
    EXPECT_EQ(t.targetFile, QStringLiteral("CLIBIL.MDB"));
    EXPECT_EQ(t.targetTable, QStringLiteral("TBL"));
    const JetTranslation local = TranslateJetSql(QStringLiteral("drop table [a b]"));
    EXPECT_EQ(local.kind, JetTranslation::Kind::Statement);
    EXPECT_EQ(local.sql, QStringLiteral("drop table \"a b\""));
}

TEST(JetSqlTranslator, RefusedTexts) {
    const struct {
        const char* jet;
        const char* message;
    } cases[] = {
        {"select * from t where a = 'open", "Syntax error in string in query expression"},
        {"select * from t where a = \"open", "Syntax error in string in query expression"},
        {"select * from t where d = #13/45/2004#", "Syntax error in date in query expression"},
        {"select * from t where d = #01/01/2004", "Syntax error in date in query expression"},
        {"select * from t; drop table t", "Characters found after end of SQL statement."},
        {"select * from [t", "Invalid bracketing of name"},
    };
    for (const auto& c : cases) {
        try {
            TranslateJetSql(QString::fromUtf8(c.jet));
            ADD_FAILURE() << "accepted: " << c.jet;
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8(c.message))) << error.what();
        }
    }
}

TEST(JetSqlTranslator, DateLiterals) {
    EXPECT_EQ(JetDateLiteralToStored(QStringLiteral("12/31/99")), QStringLiteral("1999-12-31 00:00:00"));
    EXPECT_EQ(JetDateLiteralToStored(QStringLiteral("1/1/05")), QStringLiteral("2005-01-01 00:00:00"));
    EXPECT_EQ(JetDateLiteralToStored(QStringLiteral("2004-01-31 10:20")),
              QStringLiteral("2004-01-31 10:20:00"));
    EXPECT_EQ(JetDateLiteralToStored(QStringLiteral("12:00:00 AM")), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_TRUE(JetDateLiteralToStored(QStringLiteral("25:00")).isEmpty());
    EXPECT_TRUE(JetDateLiteralToStored(QStringLiteral("02/30/2004")).isEmpty());
    // Only a four-digit year has a stored form.
    EXPECT_EQ(JetDateLiteralToStored(QStringLiteral("9999-12-31")), QStringLiteral("9999-12-31 00:00:00"));
    EXPECT_TRUE(JetDateLiteralToStored(QStringLiteral("20041-01-31 10:20:30")).isEmpty());
    EXPECT_TRUE(JetDateLiteralToStored(QStringLiteral("1/31/10000")).isEmpty());
    EXPECT_TRUE(JetDateLiteralToStored(QStringLiteral("0-01-31")).isEmpty());
}

} // namespace
} // namespace rudavi
