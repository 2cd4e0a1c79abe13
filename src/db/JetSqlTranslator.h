// The one place where the Jet SQL that the program writes becomes SQLite SQL.
//
// Rules, applied outside string literals:
//   "text" (Jet's double-quoted string)      -> 'text'
//   #01/31/2004 10:20:00#, #01/31/2004#       -> '2004-01-31 10:20:00', '2004-01-31 00:00:00' (stored form)
//   #10:20:00#                                 -> '1899-12-30 10:20:00' (a time of day)
//   true / false                               -> 1 / 0
//   [name]                                     -> "name"   ("]]" inside the brackets is one "]")
//   :Name (a parameter)                        -> ?n, the same n for the same name in any case
//   &                                          -> || (text concatenation)
//   --, /*                                     -> kept as operators, never comments
// UCASE, LCASE, MID and Jet's LIKE are functions of the connection (JetFunctions). SQLite searches an
// index only for its own LIKE, so a LIKE on a column whose pattern begins with plain characters gets a
// condition on that prefix beside it, which SQLite answers from the column's index:
//   NOME LIKE 'ana*'                          -> (NOME LIKE 'ana*' AND NOME LIKE 'ana%' ESCAPE '\')
//   NOME LIKE 'silva*'                        -> (NOME LIKE 'silva*' AND NOME >= 'silva' COLLATE NOCASE
//                                                 AND NOME < 'silvb' COLLATE NOCASE)
//   NOME LIKE :p                              -> (NOME LIKE ?1 AND NOME LIKE ?2 ESCAPE '\'), ?2 bound to
//                                                 the prefix pattern of :p's value
// (SQLite's LIKE folds ASCII only; a prefix with "s" or "k", which a long s or a Kelvin sign also meets,
// is searched as a NOCASE range instead, see JetLikePattern::kLettersFoldedFromNonAscii.) A SELECT ... INTO
// [file].[table] and a DROP TABLE [file].[table] are recognised and handed back in parts, since SQLite
// reaches another file only through ATTACH (JetSqlRunner).
#pragma once

#include <QString>
#include <QStringList>

namespace rudavi {

struct JetTranslation {
    enum class Kind {
        Statement,  // runs as it is
        SelectInto, // sql is the SELECT without its INTO clause; the rows go into targetTable
        DropTable   // DROP TABLE of targetTable in targetFile
    };
    Kind kind = Kind::Statement;
    QString sql;
    // Names of the parameters ?1, ?2, ... as first written.
    QStringList parameterNames;
    // For SelectInto and DropTable: the other database file (empty: this database) and the table.
    QString targetFile;
    QString targetTable;
};

// Raises EDatabaseError for text Jet would refuse (an open string, a bad date literal, a second statement).
JetTranslation TranslateJetSql(const QString& jetSql);

// The Jet date literal (without its '#') in the stored text form; empty when it is not a date.
QString JetDateLiteralToStored(const QString& literal);

// A name bracketed for the Jet SQL the components write: [name] with every "]" inside doubled, which the
// translation reads back as one. Every name the components put into Jet SQL (a table, a field, an index's
// field, a database file, a stored query) goes through here, so that any name a table was created with
// can be used. (TDaoDatabase::QuotedTableName gives the SQLite form of a stored table's name.)
QString BracketJetName(const QString& name);
// An identifier quoted for SQLite: "name" with inner double quotes doubled.
QString QuoteSqlIdentifier(const QString& name);
// The name of the parameter that carries the SQLite prefix pattern of parameter name's LIKE pattern.
QString LikePrefixParameterName(const QString& name);
// A text quoted as an SQLite string literal.
QString QuoteSqlText(const QString& text);

} // namespace rudavi
