// Each rule of the Jet dialect on a small database, and the SQL texts the program writes, with the rows
// Jet gives for them.
#include "DbTestSupport.h"

#include "db/EDatabaseError.h"
#include "db/JetLikePattern.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rudavi::dbtest {
namespace {

// Builds a connected test database with a seven-name agenda and a billing table TBL of five calls,
// then runs Jet SQL texts against it and compares the rows that come back. Rows gives each row as
// one string with its fields joined by '|'. SetUp runs the base fixture's SetUp before it
// connects, and every test starts from this same data. Most tests only read. The export tests
// write into other files through SELECT INTO and DROP TABLE, with this fixture's database as the
// source, and one of them forks a child so that such a copy fails midway.
class JetDialect : public DbTest {
protected:
    // The names are chosen for case, accents, leading digits and underscores, and TBL's calls fix
    // which rows each filter below keeps. Changing any value here changes the expected lists of
    // the tests.
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect(QStringLiteral("rudavi.mdb"));
        CreateAgenda(*db);
        // Only Carlos and ana maria have interno set, and PhoneBookLines splits on that.
        const struct {
            const char* nome;
            const char* numero;
            bool interno;
        } entries[] = {{"Ana", "3214", false},    {"bia", "08001234", false}, {"Álvaro", "5551", false},
                       {"9 Rádio", "999", false}, {"_Sub", "1", false},       {"Carlos", "201", true},
                       {"ana maria", "202", true}};
        // The values are bound, so accented names go in as Unicode text and need no quoting.
        for (const auto& e : entries)
            db->Execute(
                QStringLiteral("INSERT INTO agenda (NOME, NUMERO, INTERNO) VALUES (:n, :u, :i)"),
                {{"n", QString::fromUtf8(e.nome)}, {"u", QString::fromUtf8(e.numero)}, {"i", e.interno}});
        CreateBillingTable(*db, QStringLiteral("TBL"));
        // Three calls fall on 31 Jan 2004, at 09:00, 10:00 and 23:59. One starts at 00:00 on 1 Feb
        // and one at 23:59 on 30 Jan, so a bound of 31 Jan 09:00 to 23:59 keeps exactly three.
        const QDate day(2004, 1, 31);
        // The X marks are in position 7 here, position 8 in the second call and position 5 in the
        // third, and the flag filters of BillingQueryLines pick these out.
        InsertCall(*db, "TBL", "------X-", "201", "1", QDateTime(day, QTime(9, 0)), QTime(0, 1, 5), 12,
                   "3214", "---");
        InsertCall(*db, "TBL", "-------X", "202", "2", QDateTime(day, QTime(10, 0)), QTime(0, 2, 0), 0,
                   "08001234", "---");
        InsertCall(*db, "TBL", "----X---", "201", "12", QDateTime(day, QTime(23, 59)), QTime(0, 0, 30), 0,
                   "0119876", "007");
        // This is the only call of 1 Feb. Filters bounded to January never see its X in position
        // 6, its lower-case x in position 7 or its TEMPO of 255.
        InsertCall(*db, "TBL", "-----Xx-", "9", "1", QDateTime(day.addDays(1), QTime(0, 0)), QTime(0, 10, 0),
                   255, "5551", "---");
        // This call has a RAMAL of three characters and the longest DURACAO, one hour, so it comes
        // first when sorted by duration descending. Its NUMERO '-' starts with no digit.
        InsertCall(*db, "TBL", "--------", "T12", "-1", QDateTime(day.addDays(-1), QTime(23, 59)),
                   QTime(1, 0, 0), 0, "-", "---");
    }

    // The fixture owns this connection to rudavi.mdb, one for each test.
    std::unique_ptr<TDaoDatabase> db;
};

TEST_F(JetDialect, EqualsAndLikeIgnoreCase) {
    // '=' ignores case but compares the whole text, so 'ANA' finds Ana and not ana maria.
    EXPECT_EQ(Rows(*db, "select NUMERO from agenda where NOME = 'ANA'"), QStringList{"3214"});
    // A double-quoted literal is a text, and case folding reaches accented letters: 'álvaro'
    // equals 'Álvaro'.
    EXPECT_EQ(Rows(*db, "select NUMERO from agenda where NOME = \"álvaro\""), QStringList{"5551"});
    // LIKE folds case but not accents. Álvaro does not start with a, so only the two Ana names
    // match.
    EXPECT_EQ(Rows(*db, "select NOME from agenda where NOME like 'a*' order by NOME"),
              (QStringList{"Ana", "ana maria"}));
    // Only names with no a in either case pass. '9 Rádio' holds an á, which is not an a.
    EXPECT_EQ(Rows(*db, "select NOME from agenda where NOME not like '*a*' order by NOME"),
              (QStringList{"9 Rádio", "_Sub"}));
}

TEST_F(JetDialect, WildcardsOfJet) {
    EXPECT_EQ(Rows(*db, "select NUMERO from agenda where NUMERO like '32?4'"), QStringList{"3214"});
    // Each # is one digit, so '###' takes 201, 202 and 999 and no longer number.
    EXPECT_EQ(Rows(*db, "select NUMERO from agenda where NUMERO like '###' order by NUMERO"),
              (QStringList{"201", "202", "999"}));
    // [!a-z] takes a first character outside a to z in either case: the digit, the underscore and
    // the accented Á.
    EXPECT_EQ(Rows(*db, "select NOME from agenda where NOME like '[!a-z]*' order by NOME"),
              (QStringList{"9 Rádio", "_Sub", "Álvaro"}));
    // bia sorts before Carlos, so ORDER BY on NOME also ignores case.
    EXPECT_EQ(Rows(*db, "select NOME from agenda where NOME like '[b-c]*' order by NOME"),
              (QStringList{"bia", "Carlos"}));
    // SQLite's own wildcards are plain characters in Jet.
    EXPECT_TRUE(Rows(*db, "select NOME from agenda where NOME like 'A%'").isEmpty());
    EXPECT_EQ(Rows(*db, "select NOME from agenda where NOME like '_Sub'"), QStringList{"_Sub"});
}

TEST_F(JetDialect, DoubleQuotedLiteralsAreText) {
    // A pattern without wildcards must match the whole text: '12' finds the one call on trunk 12,
    // and '1' would not take it.
    EXPECT_EQ(Rows(*db, "select RAMAL from TBL where TRONCO like \"12\""), QStringList{"201"});
    EXPECT_EQ(Rows(*db, "select count(*) from TBL where RAMAL like \"201\""), QStringList{"2"});
    // A double-quoted word that is also a column name stays a text.
    EXPECT_EQ(Rows(*db, "select count(*) from TBL where RAMAL = \"RAMAL\""), QStringList{"0"});
    // An empty pattern matches only an empty text, and no RAMAL is empty.
    EXPECT_EQ(Rows(*db, "select count(*) from TBL where RAMAL like \"\""), QStringList{"0"});
}

TEST_F(JetDialect, DateBoundsInclusiveAtTheSecond) {
    // :fim is written in lower case but bound as 'Fim', so parameter names match without case.
    const QString sql = "select RAMAL from TBL where (DATA >= :Ini) and (DATA <= :fim) order by DATA";
    const QDate day(2004, 1, 31);
    // Both bounds are inclusive, so the calls at exactly 09:00 and 23:59 are kept.
    EXPECT_EQ(Rows(*db, sql, {{"Ini", QDateTime(day, QTime(9, 0))}, {"Fim", QDateTime(day, QTime(23, 59))}}),
              (QStringList{"201", "202", "201"}));
    // Moving each bound one second inward drops both end calls and leaves only the 10:00 call.
    EXPECT_EQ(
        Rows(*db, sql, {{"Ini", QDateTime(day, QTime(9, 0, 1))}, {"Fim", QDateTime(day, QTime(23, 58, 59))}}),
        QStringList{"202"});
    // A date literal without a time is midnight. The upper bound 23:59:00 keeps the 23:59 call but
    // not the one at 00:00 on 1 Feb, which gives three rows.
    EXPECT_EQ(
        Rows(*db, "select count(*) from TBL where DATA >= #01/31/2004# and DATA <= #01/31/2004 23:59:00#"),
        QStringList{"3"});
    // A time-only literal compares with durations and takes the ten-minute and the one-hour calls.
    EXPECT_EQ(Rows(*db, "select RAMAL from TBL where DURACAO >= #00:10:00# order by RAMAL"),
              (QStringList{"9", "T12"}));
    // A duration is stored as that time on 30 Dec 1899 and comes back in that text form.
    EXPECT_EQ(Rows(*db, "select DURACAO from TBL where RAMAL = 'T12'"), QStringList{"1899-12-30 01:00:00"});
}

TEST_F(JetDialect, FlagTestMatchesLowerCaseFlag) {
    // Position 7 (incoming) of "-----Xx-" is a lower-case x: UCASE makes it count.
    EXPECT_EQ(Rows(*db, "select RAMAL from TBL where UCASE(MID(FLAG, 7, 1)) = 'X' order by DATA"),
              (QStringList{"201", "9"}));
    // Position 7 is '-' in the second, third and fifth calls.
    EXPECT_EQ(Rows(*db, "select count(*) from TBL where UCASE(MID(FLAG, 7, 1)) = '-'"), QStringList{"3"});
    // MID without a length runs to the end, so '5551' from position 2 gives '551'. It counts
    // characters, so 'Ál' is two characters and not two bytes.
    EXPECT_EQ(Rows(*db, "select LCASE(FLAG), MID(NUMERO, 2), MID('Álvaro', 1, 2) from TBL where RAMAL = '9'"),
              QStringList{"-----xx-|551|Ál"});
    // Positions start at 1, and a start of 0 is refused.
    EXPECT_THROW(Rows(*db, "select MID(FLAG, 0, 1) from TBL"), EDatabaseError);
}

TEST_F(JetDialect, PhoneBookLines) {
    // The query is put together line by line with CRLF, as the phone book writes it. An empty
    // second line and a blank line before ORDER BY must still parse.
    const QString head = "select * from agenda where\r\n";
    // Keeps the second field of each row, which holds the name.
    auto names = [&](const QString& line1, const QString& line2) {
        QStringList result;
        for (const QString& row :
             Rows(*db, head + line1 + "\r\n" + line2 + "\r\n\r\n" + " order by [NOME] ASC"))
            result << row.section('|', 1, 1);
        return result;
    };
    EXPECT_EQ(names("INTERNO = false or INTERNO = true", "").size(), 7);
    // These names have a first letter outside A to Z: '9' sorts below 'A', while '_' and 'Á' sort
    // above 'Z'.
    EXPECT_EQ(names("INTERNO = false", "AND (UCASE(MID(NOME,1,1))<'A' OR UCASE(MID(NOME,1,1))>'Z')"),
              (QStringList{"9 Rádio", "_Sub", "Álvaro"}));
    // Of the non-internal names only Ana starts with a plain A. ana maria is internal and Álvaro
    // is accented.
    EXPECT_EQ(names("INTERNO = false", "AND NOME LIKE 'A*'"), QStringList{"Ana"});
    EXPECT_EQ(names("INTERNO = false", "AND NOME LIKE 'B*'"), QStringList{"bia"});
    EXPECT_EQ(names("INTERNO = true", ""), (QStringList{"ana maria", "Carlos"}));
    // A boolean column comes back as the text 'true', and 'carlos' finds Carlos.
    EXPECT_EQ(Rows(*db, "select NUMERO, INTERNO from agenda where NOME = 'carlos'"), QStringList{"201|true"});
}

TEST_F(JetDialect, BillingQueryLines) {
    const QString select = "select * from TBL\r\nwhere (DATA >= :Ini) and (DATA <= :Fim)\r\n";
    // The bounds cover all of January, so the call of 1 Feb falls out and the one of 30 Jan stays.
    const JetParameters month{{"Ini", QDateTime(QDate(2004, 1, 1), QTime(0, 0))},
                              {"Fim", QDateTime(QDate(2004, 1, 31), QTime(23, 59))}};
    auto ramais = [&](const QString& selection, const QString& filter) {
        QStringList result;
        for (const QString& row : Rows(*db, select + selection + "\r\n" + filter + "\r\n", month))
            result << row.section('|', 1, 1);
        return result;
    };
    // There is no ORDER BY, so the expected list follows the order of insertion and not DATA,
    // which puts T12's call of 30 Jan last.
    EXPECT_EQ(ramais("", ""), (QStringList{"201", "202", "201", "T12"}));
    // Trunk 1 in January is only the first call, and its position 6 is '-'.
    EXPECT_EQ(ramais("and TRONCO like \"1\" and UCASE(MID(FLAG, 6, 1)) = '-'", ""), QStringList{"201"});
    EXPECT_EQ(ramais("and RAMAL like \"201\"", ""), (QStringList{"201", "201"}));
    // Position 5 marks only the third call, which also has CONTA 007.
    EXPECT_EQ(ramais("and (UCASE(MID(FLAG, 5, 1)) = 'X' and CONTA like \"007\")", ""), QStringList{"201"});
    // Only the 1 Feb call has an X in position 6, and it lies outside the month.
    EXPECT_EQ(ramais("and UCASE(MID(FLAG, 6, 1)) = 'X'", ""), QStringList{});
    // The second, third and fifth calls lack the incoming mark. The lower-case x of the 1 Feb call
    // would count as a mark, but that call is out of range anyway.
    EXPECT_EQ(ramais("and (UCASE(MID(FLAG, 7, 1)) = '-')", ""), (QStringList{"202", "201", "T12"}));
    // The drill-down appends its condition without a blank.
    EXPECT_EQ(ramais("and (UCASE(MID(FLAG, 7, 1)) = '-')and RAMAL like \"202\"", ""), QStringList{"202"});
    // Number filter: patterns, origin, direction, call type.
    EXPECT_EQ(ramais("", "and (NUMERO like '3214' or NUMERO like '0800*' ) "), (QStringList{"201", "202"}));
    // This keeps outgoing calls to numbers starting with 0 (08001234 and 0119876) and incoming
    // ones not starting with 11 (3214): three calls, in table order.
    EXPECT_EQ(
        ramais("", "and (((UCASE(MID(FLAG, 7, 1)) = '-') and NUMERO like \"0*\") or ((UCASE(MID(FLAG, 7, 1)) "
                   "= 'X') and NUMERO not like \"11*\")) "),
        (QStringList{"201", "202", "201"}));
    // This keeps the outgoing call to a number not starting with 0, the '-' of T12, and the
    // incoming call starting with 32, which is 3214.
    EXPECT_EQ(
        ramais("", "and (((UCASE(MID(FLAG, 7, 1)) = '-') and NUMERO not like \"0*\") or ((UCASE(MID(FLAG, 7, "
                   "1)) = 'X') and NUMERO like \"32*\")) "),
        (QStringList{"201", "T12"}));
    EXPECT_EQ(ramais("", "and (UCASE(MID(FLAG, 7, 1)) = 'X') "), QStringList{"201"});
    // Position 8 is marked only on the second call.
    EXPECT_EQ(ramais("", "and (UCASE(MID(FLAG, 8, 1)) = 'X') "), QStringList{"202"});
    // TEMPO 255 belongs only to the 1 Feb call, which lies outside the month.
    EXPECT_EQ(ramais("", "and (TEMPO >= 255) "), QStringList{});
    // The sort terms the views give.
    EXPECT_EQ(Rows(*db, "select RAMAL from TBL order by [DURACAO] DESC").first(), QStringLiteral("T12"));
}

TEST_F(JetDialect, StationTableLines) {
    CreateNetCfg(*db);
    // AGENDA is written as a literal false and the other values are bound.
    db->Execute("INSERT INTO NetCfg (HOST, RAMAL, BILHETE, AGENDA, PRIV) VALUES (:h, :r, :b, false, :p)",
                {{"h", "Caixa-1"}, {"r", "201"}, {"b", true}, {"p", false}});
    const QString head = "Select * From NetCfg\r\n\r\n";
    // The host is found whatever its case.
    EXPECT_EQ(Rows(*db, head + "where host='caixa-1'").size(), 1);
    // LIKE without wildcards matches the whole RAMAL, and the booleans come back as true or false.
    EXPECT_EQ(Rows(*db, head + "where RAMAL like '201'"), QStringList{"Caixa-1|201|true|false|false"});
    EXPECT_TRUE(Rows(*db, head + "where RAMAL like '202'").isEmpty());
    EXPECT_EQ(Rows(*db, "Select * From NetCfg\r\n\r\n\r\n order by [RAMAL] ASC").size(), 1);
}

TEST_F(JetDialect, HostileValuesBoundAsParametersMatchNothing) {
    // :v appears twice, and both places take the same bound value.
    const QString sql = "select count(*) from agenda where NOME = :v or NOME like :v";
    // Each value is only a text to compare. Quotes do not end a literal, and % and _ are plain
    // characters in Jet, so no name matches.
    for (const char* hostile : {"' or ''='", "\"; DROP TABLE agenda; --", "%", "_", "' or 1=1 --", "]"})
        EXPECT_EQ(Rows(*db, sql, {{"v", QString::fromUtf8(hostile)}}), QStringList{"0"}) << hostile;
    // The DROP inside the bound text did nothing: the table and its seven rows are still there.
    EXPECT_TRUE(db->TableExists("agenda"));
    EXPECT_EQ(Rows(*db, "select count(*) from agenda"), QStringList{"7"});
    // A stacked second statement is never run.
    EXPECT_THROW(db->Execute("delete from agenda where NOME = 'x'; drop table agenda"), EDatabaseError);
    EXPECT_TRUE(db->TableExists("agenda"));
}

TEST_F(JetDialect, MissingParameterIsJetsError) {
    try {
        // 'ini' binds :Ini, since names match without case, but :Fim has no value.
        Rows(*db, "select * from TBL where DATA >= :Ini and DATA <= :Fim",
             {{"ini", QDateTime::currentDateTime()}});
        FAIL();
    } catch (const EDatabaseError& error) {
        // This is Jet's own message, counting the one parameter left without a value.
        EXPECT_EQ(error.Message(), QStringLiteral("Too few parameters. Expected 1."));
    }
}

TEST_F(JetDialect, TextWidthsAndTypesEnforcedOnWrite) {
    auto insert = [&](const QString& flag, const QVariant& data, int tempo) {
        db->Execute("INSERT INTO TBL (FLAG, DATA, TEMPO) VALUES (:f, :d, :t)",
                    {{"f", flag}, {"d", data}, {"t", tempo}});
    };
    try {
        // FLAG is eight characters wide, and nine are refused when written.
        insert("---------", QDateTime::currentDateTime(), 0);
        FAIL() << "nine characters went into FLAG";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.Message().contains("FLAG: text longer than 8 characters")) << error.what();
    }
    // A date given as text is refused for DATA.
    EXPECT_THROW(insert("--------", QStringLiteral("31/01/2004"), 0), EDatabaseError);
    // 40000 is refused for TEMPO, a SMALLINT column.
    EXPECT_THROW(insert("--------", QDateTime::currentDateTime(), 40000), EDatabaseError);
    // Width counts characters, not bytes.
    EXPECT_NO_THROW(insert("ÁÉÍÓÚÃÕÇ", QDateTime::currentDateTime(), 255));
}

TEST_F(JetDialect, ExportToAnotherFileKeepsDeclaredTypes) {
    // This second connection object is used to create and read the export target.
    TDaoDatabase target;
    target.CreateMdbFile("TMPBIL.MDB");
    // Execute returns the count of copied rows, all five. The trailing CRLF, semicolon and CRLF
    // are accepted.
    EXPECT_EQ(db->Execute("Select * INTO [TMPBIL.MDB].[TBL] FROM [TBL]\r\n;\r\n"), 5);
    target.SetDatabase("TMPBIL.MDB");
    target.SetConnected(true);
    EXPECT_EQ(target.TableNames(), QStringList{"TBL"});
    QStringList types;
    // Each column is written as its name, declared type, DaoType number and size.
    for (const DaoColumnInfo& column : target.TableColumns("TBL"))
        types << column.Name + ' ' + column.DeclaredType + ' ' + QString::number(column.DaoType) + ' ' +
                     QString::number(column.Size);
    // Every column keeps its declared type and text width in the new file.
    EXPECT_EQ(types, (QStringList{"FLAG TEXT(8) 10 8", "RAMAL TEXT(3) 10 3", "TRONCO TEXT(2) 10 2",
                                  "DATA DATETIME 8 0", "DURACAO DATETIME 8 0", "TEMPO SMALLINT 3 0",
                                  "NUMERO TEXT(20) 10 20", "CONTA TEXT(3) 10 3"}));
    // The copy compares and checks as the original does.
    EXPECT_EQ(Rows(target, "select count(*) from TBL where RAMAL = 't12'"), QStringList{"1"});
    // CONTA keeps its width of 3 in the copy, so four characters are refused.
    EXPECT_THROW(target.Execute("update TBL set CONTA = '1234'"), EDatabaseError);
    target.SetConnected(false);
    // The target exists now: a second export without dropping first fails; dropping first works.
    EXPECT_THROW(db->Execute("Select * INTO [TMPBIL.MDB].[TBL] FROM [TBL]"), EDatabaseError);
    // DROP TABLE accepts a table of another file named as [file].[table].
    db->Execute("DROP TABLE [TMPBIL.MDB].[TBL];");
    // The column list and the filter carry into the copy: '20*' keeps the three calls of 201 and
    // 202.
    EXPECT_EQ(db->Execute("Select [RAMAL], [DATA] INTO [TMPBIL.MDB].[TBL] FROM [TBL] WHERE RAMAL like '20*'"),
              3);
    // Nothing of the other file stays attached.
    EXPECT_THROW(Rows(*db, "select * from rudavi_target.TBL"), EDatabaseError);
}

TEST_F(JetDialect, ExportRefusesMissingOrForeignTarget) {
    // A target file that does not exist is refused, not created.
    EXPECT_THROW(db->Execute("Select * INTO [NOPE.MDB].[TBL] FROM [TBL]"), EDatabaseError);
    EXPECT_FALSE(QFile::exists(Path("NOPE.MDB")));
    // A 200-byte file of x characters is not a database, and the export refuses it as a target.
    QFile other(Path("OTHER.MDB"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray(200, 'x'));
    other.close();
    EXPECT_THROW(db->Execute("Select * INTO [OTHER.MDB].[TBL] FROM [TBL]"), EDatabaseError);
}

// Returns an empty array when the file cannot be opened, so callers assert non-empty where that
// matters.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(JetDialect, AQueryWritesOnlyIntoDatabasesOfTheProgramFolder) {
    // The program folder is a folder of its own; beside it lies a database that is not the program's,
    // which a query text from a user, a filter or a stored query names in every way it can.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("programa/sub"));
    // The program folder is 'programa' under the test directory, and ALHEIO.MDB lies beside it,
    // outside the folder.
    const QString folder = Path("programa");
    TDaoDatabase::SetProgramDir(folder);
    // This object is used only to create empty database files.
    TDaoDatabase maker;
    maker.CreateMdbFile(Path("ALHEIO.MDB"));
    maker.CreateMdbFile(Path("programa/TMPBIL.MDB"));
    maker.CreateMdbFile(Path("programa/sub/CLIBIL.MDB"));
    // A link inside the folder whose target lies outside it.
    ASSERT_TRUE(QFile::link(Path("ALHEIO.MDB"), Path("programa/LIGACAO.MDB")));
    ASSERT_TRUE(QFile::link(Path("NOVO.MDB"), Path("programa/PENDENTE.MDB"))); // leads nowhere yet
    // A snapshot of the outside file, compared again after all attempts.
    const QByteArray outside = FileBytes(Path("ALHEIO.MDB"));
    ASSERT_FALSE(outside.isEmpty());
    // %1 is the name as the query gave it, and %2 is the program folder.
    const QString refusal =
        QStringLiteral("Cannot write into the database \"%1\": only databases in the program "
                       "folder \"%2\" can be written by a query");
    // These names leave the folder by parent steps with either separator, by an absolute path,
    // through either link, or to a system file.
    const QString outsideNames[] = {"../ALHEIO.MDB",        "..\\ALHEIO.MDB", Path("ALHEIO.MDB"),
                                    "sub/../../ALHEIO.MDB", "LIGACAO.MDB",    "PENDENTE.MDB",
                                    "/etc/passwd"};
    for (const QString& name : outsideNames) {
        SCOPED_TRACE(name.toStdString());
        const QString target = BracketJetName(name) + QStringLiteral(".[TBL]");
        // SELECT INTO, DROP TABLE and ExportToDatabase with either value of its third argument
        // must all meet the same refusal.
        EXPECT_EQ(ErrorOf([&] { db->Execute("Select * INTO " + target + " FROM [TBL]"); }),
                  refusal.arg(name, folder));
        EXPECT_EQ(ErrorOf([&] { db->Execute("DROP TABLE " + target); }), refusal.arg(name, folder));
        TDaoTable table;
        table.SetDatabase(db.get());
        table.SetTableName("TBL");
        // ExportToDatabase is tried from a table open on TBL.
        table.Open();
        EXPECT_EQ(ErrorOf([&] { table.ExportToDatabase(name, "TBL", false, false); }),
                  refusal.arg(name, folder));
        EXPECT_EQ(ErrorOf([&] { table.ExportToDatabase(name, "TBL", true, false); }),
                  refusal.arg(name, folder));
    }
    EXPECT_EQ(FileBytes(Path("ALHEIO.MDB")), outside);
    // No attempt followed the dangling link to create its target.
    EXPECT_FALSE(QFile::exists(Path("NOVO.MDB")));

    // The program's own targets: a name in the folder, the same by its full name, one in a subfolder.
    EXPECT_EQ(db->Execute("Select * INTO [TMPBIL.MDB].[TBL] FROM [TBL]"), 5);
    // The same file named by its full path is inside the folder and is accepted.
    EXPECT_EQ(
        db->Execute("Select * INTO " + BracketJetName(Path("programa/TMPBIL.MDB")) + ".[TBL2] FROM [TBL]"),
        5);
    // A subfolder named with a backslash. The filter copies the two calls of 201.
    EXPECT_EQ(db->Execute("Select * INTO [sub\\CLIBIL.MDB].[TBL] FROM [TBL] WHERE RAMAL = '201'"), 2);
    // The same subfolder file, named with a forward slash.
    db->Execute("DROP TABLE [sub/CLIBIL.MDB].[TBL]");

    // SQLite's own statements that name a file are not Jet SQL.
    const QString notJet = QStringLiteral(
        "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.");
    // ATTACH, VACUUM (even with leading blanks and no file) and DETACH are all refused with Jet's
    // message, and NOVO.MDB is never created.
    for (const QString& sql : {QStringLiteral("ATTACH DATABASE '%1' AS outro").arg(Path("NOVO.MDB")),
                               QStringLiteral("attach '%1' as outro").arg(Path("ALHEIO.MDB")),
                               QStringLiteral("VACUUM INTO '%1'").arg(Path("NOVO.MDB")),
                               QStringLiteral("  vacuum"), QStringLiteral("DETACH DATABASE main")}) {
        EXPECT_EQ(ErrorOf([&] { db->Execute(sql); }), notJet) << sql.toStdString();
        // PrepareSql refuses them in the same way as Execute.
        EXPECT_EQ(ErrorOf([&] { db->PrepareSql(sql); }), notJet) << sql.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("NOVO.MDB")));
    EXPECT_EQ(FileBytes(Path("ALHEIO.MDB")), outside);
}

// A Jet string literal of a text.
QString JetText(const QString& text) {
    // Each single quote is doubled inside the literal, so O'Hara becomes 'O''Hara'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

TEST_F(JetDialect, APrefixLikeMatchesAsJetDoesAndIsAnsweredFromTheColumnsIndex) {
    // A column of names, indexed, holding the texts a prefix search can stumble on: case, accents, the
    // long s and the Kelvin sign, SQLite's own wildcards and escape, digits; and a column of numbers.
    TDaoTableManager manager(db.get());
    // The table nomes has a 40-character text T and an integer N, each with an index of its own.
    manager.TableName = "nomes";
    manager.FieldDefs().Add("T", ftString, 40);
    manager.FieldDefs().Add("N", ftInteger);
    manager.IndexDefs().Add("PorT", "T", 0);
    manager.IndexDefs().Add("PorN", "N", 0);
    manager.BuildTable();
    const QStringList names = {"Ana",
                               "ANA",
                               "ana maria",
                               "Anabela",
                               QString::fromUtf8("Ánia"),
                               QString::fromUtf8("ſilva"),
                               "Silva",
                               "silveira",
                               "SILVB",
                               "Kelly",
                               QString::fromUtf8("\u212Aelly"),
                               "kz",
                               "k{",
                               "S",
                               "s%x",
                               "s_x",
                               "sx",
                               "_Sub",
                               "50%",
                               "50x",
                               "a\\b",
                               "ab",
                               "0800123",
                               "08001",
                               "0900",
                               "12",
                               "Zé",
                               "z",
                               "{",
                               "~"};
    // N is 6 times the name's place in the list: 0, 6, 12, and so on up to 174. So '12*' meets 12,
    // 120 and 126.
    qlonglong number = 0;
    for (const QString& name : names)
        db->Execute("INSERT INTO nomes (T, N) VALUES (:t, :n)", {{"t", name}, {"n", QVariant(number++ * 6)}});
    // A row with no name matches no pattern. Its N of 1200 also begins with 12.
    db->Execute("INSERT INTO nomes (T, N) VALUES (NULL, 1200)");
    const QStringList patterns = {"ana*",
                                  "ANA M*",
                                  "an?b*",
                                  "silva*",
                                  "s*",
                                  "S%*",
                                  "s_*",
                                  "s[_]*",
                                  "k*",
                                  "kz",
                                  "k[{]",
                                  QString::fromUtf8("\u212A*"),
                                  "50[%]*",
                                  "a\\*",
                                  "0800*",
                                  "0*",
                                  "12*",
                                  "*a",
                                  "[a-c]*",
                                  "[_]*",
                                  "",
                                  "*",
                                  QString::fromUtf8("Á*"),
                                  "z*",
                                  "~*",
                                  "{*"};
    for (const QString& pattern : patterns) {
        SCOPED_TRACE(pattern.toStdString());
        QStringList expected;
        // The expected names come from JetLikePattern itself, so SQL's LIKE, with its added prefix
        // condition, must agree with it exactly.
        const JetLikePattern jet(pattern);
        for (const QString& name : names)
            if (jet.Matches(name)) expected << name;
        expected.sort();
        // The pattern goes in as a literal in the text here and as a bound parameter below. Both
        // paths must give the same rows, and sorting makes their order not matter.
        QStringList literal = Rows(*db, "select T from nomes where T like " + JetText(pattern));
        literal.sort();
        EXPECT_EQ(literal, expected);
        QStringList bound = Rows(*db, "select T from nomes where T like :p", {{"p", pattern}});
        bound.sort();
        EXPECT_EQ(bound, expected);
    }
    // Numbers are matched by their text, whatever the column's index holds.
    EXPECT_EQ(Rows(*db, "select N from nomes where N like '12*' order by N"),
              (QStringList{"12", "120", "126", "1200"}));
    // 6, 60 and 66 are the N values that start with 6.
    EXPECT_EQ(Rows(*db, "select N from nomes where N like :p order by N", {{"p", "6*"}}),
              (QStringList{"6", "60", "66"}));

    // Binary data is no text: no pattern matches it, with a prefix or without.
    db->Execute("INSERT INTO nomes (T, N) VALUES (:t, 0)", {{"t", QByteArray("ana blob")}});
    // There is exactly one blob row, so a count of 0 below means the blob did not match.
    ASSERT_EQ(Rows(*db, "select count(*) from nomes where typeof(T) = 'blob'"), QStringList{"1"});
    for (const char* pattern : {"ana b*", "*blob", "*"})
        EXPECT_EQ(
            Rows(*db, QStringLiteral("select count(*) from nomes where typeof(T) = 'blob' and T like '%1'")
                          .arg(pattern)),
            QStringList{"0"})
            << pattern;

    // SQLite searches the index for a prefix, literal or bound; a pattern without one reads every row.
    const auto plan = [&](const QString& sql, const JetParameters& parameters = {}) {
        // Joins the plan's lines into one text so that index use can be searched for.
        return Rows(*db, "EXPLAIN QUERY PLAN " + sql, parameters).join(QLatin1Char('\n'));
    };
    EXPECT_TRUE(plan("select T from nomes where T like 'ana*'").contains("INDEX nomes.PorT"))
        << plan("select T from nomes where T like 'ana*'").toStdString();
    // 'Silva*' gets a range instead of a LIKE prefix, and the range also uses the index.
    EXPECT_TRUE(plan("select T from nomes where T like 'Silva*'").contains("INDEX nomes.PorT"));
    // A bound pattern's prefix is bound separately and still reaches the index.
    EXPECT_TRUE(plan("select T from nomes where T like :p", {{"p", "ana*"}}).contains("INDEX nomes.PorT"));
    EXPECT_TRUE(
        plan("select * from nomes where T like '0800*'").contains("SEARCH nomes USING INDEX nomes.PorT"));
    // A pattern starting with * has no prefix, so there is no SEARCH and every row is read.
    EXPECT_FALSE(plan("select T from nomes where T like '*ana'").contains("SEARCH"));
}

TEST_F(JetDialect, AFailedWriteIntoAnotherDatabaseLeavesItsFileAsItWas) {
    // The export target holds a table of its own; the rows to copy are far more than the file may grow.
    TDaoDatabase target;
    // The target gets a table of its own first, to show that it survives the failed copies.
    target.CreateMdbFile("TMPBIL.MDB");
    target.SetDatabase("TMPBIL.MDB");
    target.SetConnected(true);
    CreateBillingTable(target, "ANTIGA");
    InsertCall(target, "ANTIGA", "------X-", "201", "1", QDateTime(QDate(2004, 1, 31), QTime(9, 0)),
               QTime(0, 1, 5), 12, "3214", "---");
    target.SetConnected(false);
    db->Execute("CREATE TABLE GRANDE (TEXTO TEXT)");
    // Replaces GRANDE's rows with 300 rows of width characters, cycling from a to z, in one
    // transaction.
    const auto fill = [&](int width) {
        SqliteTransaction rows(db->CoreDatabase());
        db->Execute("DELETE FROM GRANDE");
        for (int i = 0; i < 300; ++i)
            db->Execute("INSERT INTO GRANDE (TEXTO) VALUES (:t)",
                        {{"t", QString(width, QChar(u'a' + i % 26))}});
        rows.Commit();
    };
    // 1000 characters per row is over the 255 the copy allows for TEXTO.
    fill(1000);
    const QByteArray before = FileBytes(Path("TMPBIL.MDB"));
    ASSERT_FALSE(before.isEmpty());
    // A copy the target refuses (its text column is narrower than the rows) leaves the file as it was.
    EXPECT_EQ(ErrorOf([&] { db->Execute("Select * INTO [TMPBIL.MDB].[GRANDE] FROM [GRANDE]"); }),
              "CHECK constraint failed: TEXTO: text longer than 255 characters");
    EXPECT_EQ(FileBytes(Path("TMPBIL.MDB")), before);
    // 250 characters fit, so now only the file's size can stop the copy. 300 rows of 250
    // characters are far more than the limit allows.
    fill(250);

    // In a process of its own whose files may not grow past a few pages beyond the target's size (as a
    // full disk or a quota stops a write; the limit holds for root too), the copy fails with an error.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of killing
        // the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The file may grow by two 4096-byte pages beyond its size before the copy.
        const rlim_t limit = static_cast<rlim_t>(before.size()) + 2 * 4096;
        const struct rlimit files = {limit, limit};
        // Exit code 5 lets the parent tell that the limit could not be set.
        if (setrlimit(RLIMIT_FSIZE, &files) != 0) _exit(5);
        try {
            // 0 means the copy went through, 3 means an EDatabaseError and 4 means any other
            // exception. _exit skips the exit handlers and destructors that belong to the parent's
            // state.
            db->Execute("Select * INTO [TMPBIL.MDB].[GRANDE] FROM [GRANDE]");
            _exit(0);
        } catch (const EDatabaseError&) {
            _exit(3);
        } catch (...) {
            _exit(4);
        }
    }
    int status = 0;
    // Waits for this child only and takes its exit status.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "0: the copy went through; 4: another exception; 5: no limit";

    // The file is byte for byte what it was, with no journal left to replay, and reads as before.
    EXPECT_EQ(FileBytes(Path("TMPBIL.MDB")), before);
    // No journal is left for a later open to replay.
    EXPECT_FALSE(QFile::exists(Path("TMPBIL.MDB-journal")));
    target.SetConnected(true);
    // Only ANTIGA is present: GRANDE was never created.
    EXPECT_EQ(target.TableNames(), QStringList{"ANTIGA"});
    EXPECT_EQ(Rows(target, "select RAMAL, NUMERO from ANTIGA"), QStringList{"201|3214"});
    EXPECT_EQ(Rows(target, "PRAGMA integrity_check"), QStringList{"ok"});
    target.SetConnected(false);
    // Without the limit the same copy goes through.
    EXPECT_EQ(db->Execute("Select * INTO [TMPBIL.MDB].[GRANDE] FROM [GRANDE]"), 300);
}

} // namespace
} // namespace rudavi::dbtest
