/*
 * Tests the fixed-column text line that FormatCallRecordLine makes from one call record, and its
 * phone-book naming. The parameterised cases pin the marker in column 0 chosen from the FLAG
 * string, the incoming-answer column and the blanking of empty fields. A layout test checks the
 * column offsets directly. A database test builds a real Access phone book and checks that both
 * PhoneBookNames look-up modes name the same numbers.
 */
#include "billing/CallRecordLine.h"
#include "billing/BillingTestSupport.h"
#include "billing/PhoneBookNames.h"
#include "db/TDaoTableManager.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// Builds a record whose only varying parts are the strings under test; the date, the duration and
// the Label are fixed so every expected line shares the same middle columns.
TConvBilhete Call(const char* flag, const char* ramal, const char* tronco, const char* conta,
                  const char* numero, uint8_t tempo = 0) {
    TConvBilhete r;
    r.Label = QStringLiteral("Vigia");
    r.FLAG = QString::fromLatin1(flag);
    r.RAMAL = QString::fromLatin1(ramal);
    r.TRONCO = QString::fromLatin1(tronco);
    r.CONTA = QString::fromLatin1(conta);
    r.NUMERO = QString::fromLatin1(numero);
    r.DATA = QDateTime(QDate(2009, 3, 5), QTime(14, 7));
    // The duration is held as a time on day zero of the Jet calendar, so only its clock part,
    // 00:02:09, reaches the line.
    r.DURACAO = QDateTime(QDate(1899, 12, 30), QTime(0, 2, 9));
    r.TEMPO = tempo;
    return r;
}

// One expected line per record; name becomes the test's suffix, so each must be a valid unique
// identifier.
struct LineCase {
    const char* name;
    TConvBilhete record;
    const char* line;
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, Columns) {
    // Passing false keeps numbers as numbers, so no phone book is needed here.
    EXPECT_EQ(FormatCallRecordLine(GetParam().record, false).toStdString(), GetParam().line);
}

// Expected lines trace the layout: column 0 marker, 1-3 last three RAMAL characters, 4 '<' for
// incoming, 5-6 TRONCO right-aligned, 8-10 CONTA, 12-21 date, 23-27 time, 29-36 duration, 38-43
// answer time, 45 onward the number.
INSTANTIATE_TEST_SUITE_P(
    CallRecordLines, LineTest,
    ::testing::Values(
        LineCase{"OutgoingCall", Call("--------", "201", "3", "---", "0215551234"),
                 " 201  3     05/03/2009 14:07 00:02:09        0215551234"},
        LineCase{"TransferredOnPrivateLine", Call("---X---X", "201", "3", "---", "55"),
                 "&201  3     05/03/2009 14:07 00:02:09        55"},
        LineCase{"Transferred", Call("-------X", "201", "3", "---", "55"),
                 "*201  3     05/03/2009 14:07 00:02:09        55"},
        LineCase{"TrunkTransferOnPrivateLine", Call("--XX----", "201", "3", "---", "55"),
                 "$201  3     05/03/2009 14:07 00:02:09        55"},
        LineCase{"TrunkTransfer", Call("--X-----", "201", "3", "---", "55"),
                 "#201  3     05/03/2009 14:07 00:02:09        55"},
        LineCase{"PrivateLine", Call("---X----", "201", "3", "---", "55"),
                 "+201  3     05/03/2009 14:07 00:02:09        55"},
        LineCase{"TransferWinsOverTrunkTransfer", Call("--X----X", "201", "3", "---", "55"),
                 "*201  3     05/03/2009 14:07 00:02:09        55"},
        LineCase{"HighBitIsNoMarker", Call("X-------", "201", "3", "---", "55"),
                 " 201  3     05/03/2009 14:07 00:02:09        55"},
        LineCase{"IncomingNotAnswered", Call("------X-", "201", "3", "---", "55", 255),
                 " 201< 3     05/03/2009 14:07 00:02:09 nAtend 55"},
        LineCase{"IncomingSevenSeconds", Call("------X-", "201", "3", "---", "55", 7),
                 " 201< 3     05/03/2009 14:07 00:02:09  07s   55"},
        LineCase{"IncomingLongAnswer", Call("------X-", "201", "3", "---", "55", 123),
                 " 201< 3     05/03/2009 14:07 00:02:09  123s  55"},
        LineCase{"AccountAndTrunkRamal", Call("-X--X---", "T12", "-1", "007", "55"),
                 " T12 -1 007 05/03/2009 14:07 00:02:09        55"},
        LineCase{"LongRamalKeepsItsEnd", Call("--------", "1234", "3", "---", "55"),
                 " 234  3     05/03/2009 14:07 00:02:09        55"},
        LineCase{"NoRamalNoNumber", Call("--------", "---", "3", "---", "-"),
                 "      3     05/03/2009 14:07 00:02:09        "},
        LineCase{"EmptyRamalAndNumberAsDash", Call("--------", "", "3", "", ""),
                 "      3     05/03/2009 14:07 00:02:09        "},
        LineCase{"NightService",
                 [] {
                     // A night-service record has its trunk, duration and number blanked, and the
                     // record's Label is shown in the number's place.
                     TConvBilhete r = Call("-----X--", "205", "3", "---", "-");
                     // Changing the time shows that the time column comes from DATA, not from a
                     // fixed value.
                     r.DATA = QDateTime(QDate(2009, 3, 5), QTime(2, 30));
                     return r;
                 }(),
                 " 205        05/03/2009 02:30                 Vigia"}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks offsets with mid() so a shift of any column fails here even if whole-line cases are
// edited. For example, mid(22,7) must be " 14:07 ", so the single spaces on both sides of the time
// are part of the layout.
TEST(LineLayoutTest, PartExampleColumns) {
    const QString line = FormatCallRecordLine(Call("--------", "201", "3", "---", "99"), false);
    EXPECT_EQ(line.mid(12, 10), QStringLiteral("05/03/2009"));
    EXPECT_EQ(line.mid(22, 7), QStringLiteral(" 14:07 "));
    EXPECT_EQ(line.mid(29, 9), QStringLiteral("00:02:09 "));
    EXPECT_EQ(line.mid(45), QStringLiteral("99"));
    // Left at the helper's 14:07, so column 23 is shown to hold DATA's time for night records too.
    TConvBilhete night = Call("-----X--", "205", "3", "---", "-");
    const QString n = FormatCallRecordLine(night, false);
    EXPECT_EQ(n.mid(12, 10), QStringLiteral("05/03/2009"));
    EXPECT_EQ(n.mid(23, 5), QStringLiteral("14:07"));
    EXPECT_EQ(n.mid(45), QStringLiteral("Vigia"));
}

// Builds a throwaway .mdb in a temporary directory with an agenda table of name, number and an
// internal flag, and fills it with entries that probe each matching rule.
TEST(LineNamesTest, PhoneBookNamesReplaceNumbersWhenAsked) {
    QTemporaryDir dir;
    TDaoDatabase db;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("rudavi.mdb"));
    db.CreateMdbFile(path);
    db.SetDatabase(path);
    db.SetConnected(true);
    TDaoTableManager agenda(&db);
    agenda.TableName = QStringLiteral("agenda");
    agenda.FieldDefs().Add(QStringLiteral("AGENDANO"), ftAutoInc);
    agenda.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
    agenda.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
    agenda.FieldDefs().Add(QStringLiteral("INTERNO"), ftBoolean);
    agenda.BuildTable();
    db.Execute(
        QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values ('Padaria', '0215551234', false)"));
    db.Execute(QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values ('Sala', '55', true)"));
    // A number with a letter, stored lower-case, to test case-insensitive matching against "*9A".
    db.Execute(QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values ('Oficina', '*9a', false)"));
    // A number entered twice: the first entry names it.
    db.Execute(
        QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values ('Loja', '0214440000', false)"));
    db.Execute(QStringLiteral(
        "insert into agenda (NOME, NUMERO, INTERNO) values ('Depósito', '0214440000', false)"));
    // A list names every call of a month from the phone book read once; a single look-up asks the
    // database: both name the same numbers the same way.
    for (const auto lookup : {PhoneBookNames::Lookup::EachNumber, PhoneBookNames::Lookup::AllAtOnce}) {
        // Both modes run the same checks; the trace names which one failed.
        SCOPED_TRACE(lookup == PhoneBookNames::Lookup::AllAtOnce ? "all at once" : "each number");
        // Only entries whose INTERNO is false are looked up; 'Sala' (55, internal) must not name a
        // number here.
        PhoneBookNames external(db, PhoneBookNames::Entries::External, lookup);
        const QString head = QStringLiteral(" 201  3     05/03/2009 14:07 00:02:09        ");
        EXPECT_EQ(FormatCallRecordLine(Call("--------", "201", "3", "---", "0215551234"), true, &external),
                  head + QStringLiteral("Padaria"));
        // With the names flag false, the number is printed even though the phone book knows it.
        EXPECT_EQ(FormatCallRecordLine(Call("--------", "201", "3", "---", "0215551234"), false, &external),
                  head + QStringLiteral("0215551234"));
        // Internal entries are not external names; a number without an entry stays a number.
        EXPECT_EQ(FormatCallRecordLine(Call("--------", "201", "3", "---", "55"), true, &external),
                  head + "55");
        EXPECT_EQ(FormatCallRecordLine(Call("--------", "201", "3", "---", "77"), true, &external),
                  head + "77");
        // Case is ignored, as Jet compares text.
        EXPECT_EQ(FormatCallRecordLine(Call("--------", "201", "3", "---", "*9A"), true, &external),
                  head + QStringLiteral("Oficina"));
        // Of two entries for 0214440000, the one inserted first, 'Loja', is returned.
        EXPECT_EQ(external.NameOfNumber(QStringLiteral("0214440000")), QStringLiteral("Loja"));
        // A prefix of a stored number finds nothing, so matching is on the whole string and not on
        // its start.
        EXPECT_EQ(external.NameOfNumber(QStringLiteral("021444000")), QString()) << "the whole number only";
        // The internal view sees only INTERNO entries, so the external number 0215551234 gives an
        // empty name.
        PhoneBookNames internal(db, PhoneBookNames::Entries::Internal, lookup);
        EXPECT_EQ(internal.NameOfNumber(QStringLiteral("55")), QStringLiteral("Sala"));
        EXPECT_EQ(internal.NameOfNumber(QStringLiteral("0215551234")), QString());
    }
}

} // namespace
} // namespace rudavi::test
