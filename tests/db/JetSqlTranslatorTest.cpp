/*
 * Tests TranslateJetSql, which turns a Jet SQL text into SQLite SQL and reports its kind: a plain
 * statement, a SELECT INTO or a DROP TABLE of another file. It also reports the target file and
 * table, and the names of the parameters in the order of their numbers. Each case pairs a Jet text
 * with the exact SQLite text expected, so any change in spacing or parentheses shows.
 * BracketJetName, LikePrefixParameterName and JetDateLiteralToStored are checked alongside, and
 * refused texts must throw EDatabaseError with Jet's message.
 */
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
        {"and TRONCO like \"12\"", "and (TRONCO like '12' AND TRONCO LIKE '12%' ESCAPE '\\')"},
        {"and NOME like \"O'Hara\"", "and (NOME like 'O''Hara' AND NOME LIKE 'o''hara%' ESCAPE '\\')"},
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
    // Every text in this table is a plain statement.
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
    // A bracketed name, once translated, is the same identifier that QuoteSqlIdentifier writes,
    // whatever brackets it holds.
    for (const auto& n : names) {
        EXPECT_EQ(BracketJetName(QString::fromUtf8(n.name)), QString::fromUtf8(n.bracketed)) << n.name;
        const JetTranslation t = TranslateJetSql(
            QStringLiteral("select %1 from t").arg(BracketJetName(QString::fromUtf8(n.name))));
        EXPECT_EQ(t.sql,
                  QStringLiteral("select %1 from t").arg(QuoteSqlIdentifier(QString::fromUtf8(n.name))))
            << n.name;
    }
    // The INTO clause with its doubled brackets is cut out but its blanks stay, so three spaces
    // separate the column from FROM.
    const JetTranslation into =
        TranslateJetSql(QStringLiteral("Select [a]]b] INTO [C]]B.MDB].[t]]x] FROM [y]]z]"));
    EXPECT_EQ(into.kind, JetTranslation::Kind::SelectInto);
    // The doubled ] is undone in the file and table names.
    EXPECT_EQ(into.targetFile, QStringLiteral("C]B.MDB"));
    EXPECT_EQ(into.targetTable, QStringLiteral("t]x"));
    EXPECT_EQ(into.sql, QStringLiteral("Select \"a]b\"   FROM \"y]z\""));
    const JetTranslation drop = TranslateJetSql(QStringLiteral("DROP TABLE [C.MDB].[t]]x];"));
    EXPECT_EQ(drop.kind, JetTranslation::Kind::DropTable);
    EXPECT_EQ(drop.targetTable, QStringLiteral("t]x"));
}

TEST(JetSqlTranslator, ALikeWithAPrefixGetsAConditionAnIndexCanAnswer) {
    const struct {
        const char* jet;
        const char* sqlite;
    } cases[] = {
        {"where NOME like 'ana*'", "where (NOME like 'ana*' AND NOME LIKE 'ana%' ESCAPE '\\')"},
        {"where a.[NOME] LIKE \"Ana M?ria*\"",
         "where (a.\"NOME\" LIKE 'Ana M?ria*' AND a.\"NOME\" LIKE 'ana m%' ESCAPE '\\')"},
        // A prefix with "s" or "k" (which a long s or a Kelvin sign also meets) is searched as a range.
        {"where [NOME] like 'Silva*'", "where (\"NOME\" like 'Silva*' AND \"NOME\" >= 'silva' COLLATE NOCASE "
                                       "AND \"NOME\" < 'silvb' COLLATE "
                                       "NOCASE)"},
        {"where NOME like 'kz'",
         "where (NOME like 'kz' AND NOME >= 'kz' COLLATE NOCASE AND NOME < 'k{' COLLATE NOCASE)"},
        // One-character lists are literals; SQLite's own wildcards and its escape are escaped.
        {"where NUMERO like '0800[*]9[-]%_\\#'",
         "where (NUMERO like '0800[*]9[-]%_\\#' AND NUMERO LIKE '0800*9-\\%\\_\\\\%' ESCAPE '\\')"},
        {"where NOME like 'a[!b]*' or NUMERO like '08[0-9]*' and (RAMAL like '2?1')",
         "where (NOME like 'a[!b]*' AND NOME LIKE 'a%' ESCAPE '\\') or (NUMERO like '08[0-9]*' AND NUMERO "
         "LIKE "
         "'08%' ESCAPE '\\') and ((RAMAL like '2?1' AND RAMAL LIKE '2%' ESCAPE '\\'))"},
        {"select NOME like 'a*' as inicial from t",
         "select (NOME like 'a*' AND NOME LIKE 'a%' ESCAPE '\\') as inicial from t"},
        {"where not NOME like 'a*'", "where not (NOME like 'a*' AND NOME LIKE 'a%' ESCAPE '\\')"},
        // Left as they are: no prefix, no column, or something binding tighter on either side.
        {"where NOME like '*ana'", "where NOME like '*ana'"},
        {"where NOME like ''", "where NOME like ''"},
        {"where NOME like 'a[b'", "where NOME like 'a[b'"},
        {"where NOME not like 'ana*'", "where NOME not like 'ana*'"},
        {"where UCASE(NOME) like 'A*'", "where UCASE(NOME) like 'A*'"},
        {"where 'ana' like 'a*'", "where 'ana' like 'a*'"},
        {"where 12 like '1*'", "where 12 like '1*'"},
        {"where X = NOME like 'a*'", "where X = NOME like 'a*'"},
        {"where NOME like 'a' & 'b*'", "where NOME like 'a' || 'b*'"},
        {"where NOME like 'a*' = 1", "where NOME like 'a*' = 1"},
        {"where DATA between 1 and NOME like 'a*'", "where DATA between 1 and NOME like 'a*'"},
        {"where DATA between 1 and 2 and NOME like 'a*'",
         "where DATA between 1 and 2 and (NOME like 'a*' AND NOME LIKE 'a%' ESCAPE '\\')"},
    };
    // Literal patterns add no parameters.
    for (const auto& c : cases) {
        const JetTranslation t = TranslateJetSql(QString::fromUtf8(c.jet));
        EXPECT_EQ(t.sql, QString::fromUtf8(c.sqlite)) << c.jet;
        EXPECT_TRUE(t.parameterNames.isEmpty()) << c.jet;
    }
    // A bound pattern: its prefix pattern is a parameter of its own, bound from the same value.
    const JetTranslation bound = TranslateJetSql(QStringLiteral("where NOME like :Quem or NUMERO = :quem"));
    // :Quem and :quem share ?1, and the prefix pattern takes ?2.
    EXPECT_EQ(bound.sql, QStringLiteral("where (NOME like ?1 AND NOME LIKE ?2 ESCAPE '\\') or NUMERO = ?1"));
    // The second name comes from LikePrefixParameterName and is bound from the same value as Quem.
    EXPECT_EQ(bound.parameterNames, (QStringList{"Quem", LikePrefixParameterName("Quem")}));
}

TEST(JetSqlTranslator, ParametersNumberedByNameWithoutCase) {
    const JetTranslation t = TranslateJetSql(QStringLiteral(
        "where (DATA >= :Ini) and (DATA <= :Fim) and NOME = ':Ini' or X = :ini and :Inicio=1"));
    // Numbers follow first appearance: :ini reuses ?1, and :Inicio is a name of its own, ?3.
    // ':Ini' in quotes stays a text.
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
    // The rest of the text runs as a SELECT, with the CRLF, semicolon and CRLF dropped.
    EXPECT_EQ(t.sql, QStringLiteral("Select *   FROM \"janeiro\""));
    const JetTranslation local =
        TranslateJetSql(QStringLiteral("select a, b into copia from t where a like \"x*\""));
    EXPECT_EQ(local.kind, JetTranslation::Kind::SelectInto);
    // A bare table name after INTO is a table of the same file, so targetFile stays empty.
    EXPECT_TRUE(local.targetFile.isEmpty());
    EXPECT_EQ(local.targetTable, QStringLiteral("copia"));
    // INSERT INTO ... SELECT is not a SELECT INTO.
    EXPECT_EQ(TranslateJetSql(QStringLiteral("INSERT INTO t SELECT * FROM u")).kind,
              JetTranslation::Kind::Statement);
}

TEST(JetSqlTranslator, DropTableOfAnotherFile) {
    const JetTranslation t = TranslateJetSql(QStringLiteral("DROP TABLE [CLIBIL.MDB].[TBL];"));
    EXPECT_EQ(t.kind, JetTranslation::Kind::DropTable);
    EXPECT_EQ(t.targetFile, QStringLiteral("CLIBIL.MDB"));
    EXPECT_EQ(t.targetTable, QStringLiteral("TBL"));
    const JetTranslation local = TranslateJetSql(QStringLiteral("drop table [a b]"));
    // Without a file part, DROP TABLE is a plain statement with its bracketed name quoted.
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
        // SQLite would take these for its own numbered parameters: "?1" the same slot as the first
        // named one, "?22004" twenty thousand slots.
        {"select * from t where NOME = :nome or NUMERO = ?1", "Syntax error in query expression"},
        {"select ?22004-02", "Syntax error in query expression"},
        {"select * from t where a = ?", "Syntax error in query expression"},
    };
    // Only the start of the message is compared, so the message may go on with details.
    for (const auto& c : cases) {
        try {
            TranslateJetSql(QString::fromUtf8(c.jet));
            ADD_FAILURE() << "accepted: " << c.jet;
        } catch (const EDatabaseError& error) {
            // The message must begin with Jet's text for the case.
            EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8(c.message))) << error.what();
        }
    }
}

TEST(JetSqlTranslator, DateLiterals) {
    // Two-digit years: 99 gives 1999 and 05 gives 2005.
    EXPECT_EQ(JetDateLiteralToStored(QStringLiteral("12/31/99")), QStringLiteral("1999-12-31 00:00:00"));
    EXPECT_EQ(JetDateLiteralToStored(QStringLiteral("1/1/05")), QStringLiteral("2005-01-01 00:00:00"));
    // An ISO date with hours and minutes gets zero seconds.
    EXPECT_EQ(JetDateLiteralToStored(QStringLiteral("2004-01-31 10:20")),
              QStringLiteral("2004-01-31 10:20:00"));
    // A time alone lies on 30 Dec 1899, and 12 AM is midnight.
    EXPECT_EQ(JetDateLiteralToStored(QStringLiteral("12:00:00 AM")), QStringLiteral("1899-12-30 00:00:00"));
    // An hour of 25 has no stored form, so the result is empty. The same holds for 30 Feb below.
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
