// Arbitrary Jet SQL through the one translation into SQLite's SQL, and what it gives onto a connection that
// holds a billing month: a refusal is an EDatabaseError, a read runs to its end, and the statement is
// never anything SQLite takes for more than one statement. Then the input as a name and as a text: a
// double-quoted Jet string comes back from the database as itself, and a bracketed name names its column
// exactly, whatever characters either holds (the filters and the components build both from what users
// type and from the names of files and tables that come from outside).
#include "FuzzSupport.h"
#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace rudavi;
using fuzz::Check;

namespace {

// A billing month of three calls, and the phone book's table, in memory.
std::shared_ptr<SqliteConnection> Database() {
    static const std::shared_ptr<SqliteConnection> connection = [] {
        auto db = SqliteConnection::Open(QStringLiteral(":memory:"), SqliteConnection::OpenMode::Create);
        db->Exec(QStringLiteral(
            "CREATE TABLE \"Marco\" (FLAG TEXT(8) COLLATE NOCASE, RAMAL TEXT(3) COLLATE NOCASE, TRONCO "
            "TEXT(2) COLLATE NOCASE, DATA DATETIME, DURACAO DATETIME, TEMPO SMALLINT, NUMERO TEXT(20) "
            "COLLATE NOCASE, CONTA TEXT(3) COLLATE NOCASE);"
            "CREATE INDEX \"Marco_DATA\" ON \"Marco\" (DATA);"
            "INSERT INTO \"Marco\" VALUES ('--------', '201', '3', '2009-03-05 14:07:00', "
            "'1899-12-30 00:02:09', 0, '132', '---');"
            "INSERT INTO \"Marco\" VALUES ('----X-X-', '212', '1', '2009-03-05 15:00:00', "
            "'1899-12-30 00:00:48', 5, '55', '007');"
            "INSERT INTO \"Marco\" VALUES ('--------', '2ç1', '12', '2009-03-31 23:59:59', "
            "'1899-12-30 01:00:00', 0, 'São Paulo*?#[', '---');"
            "CREATE TABLE agenda (NOME TEXT(40) COLLATE NOCASE, NUMERO TEXT(20) COLLATE NOCASE, "
            "INTERNO BOOLEAN);"
            "INSERT INTO agenda VALUES ('João', '3214', 1);"));
        return db;
    }();
    return connection;
}

// Runs a translated statement when it only reads; a refusal anywhere is the database's error.
void Run(const JetTranslation& translation, const QString& parameterValue) {
    if (translation.kind != JetTranslation::Kind::Statement) return;
    try {
        SqliteStatement statement(Database(), translation.sql, translation.parameterNames);
        Check(statement.ParameterCount() <= translation.parameterNames.size() + 64);
        if (!statement.IsReadOnly()) return;
        for (int p = 0; p < statement.ParameterCount(); ++p) statement.Bind(p, parameterValue);
        for (int row = 0; row < 64 && statement.Step(); ++row)
            for (int c = 0; c < statement.ColumnCount(); ++c) statement.Value(c);
    } catch (const EDatabaseError&) {
    }
}

QString SelectOne(const QString& jetSql, bool columnName) {
    const JetTranslation translation = TranslateJetSql(jetSql);
    Check(translation.kind == JetTranslation::Kind::Statement && translation.parameterNames.isEmpty());
    SqliteStatement statement(Database(), translation.sql);
    Check(statement.Step());
    return columnName ? statement.ColumnName(0) : statement.Text(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const JetTranslation translation = TranslateJetSql(text);
        // Parameters are numbered by name without regard to case: no name twice.
        for (qsizetype i = 0; i < translation.parameterNames.size(); ++i)
            for (qsizetype j = i + 1; j < translation.parameterNames.size(); ++j)
                Check(translation.parameterNames[i].compare(translation.parameterNames[j],
                                                            Qt::CaseInsensitive) != 0);
        if (translation.kind != JetTranslation::Kind::Statement) Check(!translation.targetTable.isEmpty());
        Run(translation, text);
    } catch (const EDatabaseError&) {
    }

    // SQLite ends a text at its first NUL; the program's texts hold none.
    if (text.contains(QChar(0))) return 0;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    Check(SelectOne(QStringLiteral("select \"%1\"").arg(quoted), false) == text);
    Check(SelectOne(QStringLiteral("select %1").arg(QuoteSqlText(text)), false) == text);
    if (!text.isEmpty())
        Check(SelectOne(QStringLiteral("select 1 as %1").arg(BracketJetName(text)), true) == text);
    return 0;
}
