/*
 * Tests DecodeCallRecord and FlagBits. Each decoding test prepares a PabxConfig with BillingImage,
 * builds a payload from hex text with Payload, and compares every field of the returned
 * TConvBilhete with expected strings. The parameterised suite covers valid records. The failure
 * test mutates a known good payload and requires CallRecordError. The last test fixes how a mark
 * string of X and - maps to a bit mask.
 */
#include "billing/CallRecordDecoder.h"
#include "billing/BillingTestSupport.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// One valid record: head and number are hex text for Payload, and every later field is the
// expected decoded value in its printed form.
struct DecodeCase {
    const char* name;
    const char* head;   // bytes 1..13
    const char* number; // bytes 14..
    const char* flag;
    const char* ramal;
    const char* tronco;
    const char* conta;
    const char* data;    // dd/MM/yyyy hh:mm:ss
    const char* duracao; // hh:mm:ss
    // Expected TEMPO, compared as a plain int rather than as text.
    int tempo;
    const char* numero;
};

// Low nibbles 1 3 5 7 9 * 1 3 5 7, then the high ones 2 4 6 8 0 # 2 4 6 8.
constexpr char kSignedNumber[] = "13579*135724680#2468";

// Carries no state of its own, so each case builds its own config.
class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, FieldsOfTheRecord) {
    const DecodeCase& c = GetParam();
    PabxConfig config;
    BillingImage(config);
    // The label argument is passed straight through to Label, which the next line checks.
    const TConvBilhete r = DecodeCallRecord(Payload(c.head, c.number), config, QStringLiteral("Vigia"));
    EXPECT_EQ(r.Label, QStringLiteral("Vigia"));
    EXPECT_EQ(r.FLAG.toStdString(), c.flag);
    EXPECT_EQ(r.RAMAL.toStdString(), c.ramal);
    EXPECT_EQ(r.TRONCO.toStdString(), c.tronco);
    EXPECT_EQ(r.CONTA.toStdString(), c.conta);
    EXPECT_EQ(r.DATA.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")).toStdString(), c.data);
    // DURACAO is a date-time whose date part must always be 1899-12-30, so only its time of day
    // holds the duration.
    EXPECT_EQ(r.DURACAO.date(), QDate(1899, 12, 30));
    EXPECT_EQ(r.DURACAO.time().toString(QStringLiteral("hh:mm:ss")).toStdString(), c.duracao);
    EXPECT_EQ(r.TEMPO, c.tempo);
    EXPECT_EQ(r.NUMERO.toStdString(), c.numero);
}

// Each case's name field becomes the test's suffix, so names must stay unique and valid as
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    CallRecords, DecodeTest,
    ::testing::Values(DecodeCase{"TrunkAccountIncoming", "4A 0C FF 07 05 03 09 0E 07 00 02 09 1E", "21 03",
                                 "-X--X-X-", "T12", "-1", "007", "05/03/2009 14:07:00", "00:02:09", 30,
                                 "132"},
                      DecodeCase{"ExtensionSlot", "00 01 03 FF 05 03 09 0E 07 00 02 09 00", "21 03",
                                 "--------", "201", "3", "---", "05/03/2009 14:07:00", "00:02:09", 0, "132"},
                      DecodeCase{"SlotBeyondTheModel", "00 48 03 FF 01 01 0A 00 00 00 00 01 00", "",
                                 "--------", "---", "3", "---", "01/01/2010 00:00:00", "00:00:01", 0, "-"},
                      DecodeCase{"OutgoingKeepsNoAnswerTime", "00 01 01 FF 01 01 0A 17 3B 17 3B 3B 1E", "0A",
                                 "--------", "201", "1", "---", "01/01/2010 23:59:00", "23:59:59", 0, "0"},
                      DecodeCase{"AccountByteNone", "08 01 01 FF 01 01 0A 00 00 00 00 01 00", "", "----X---",
                                 "201", "1", "---", "01/01/2010 00:00:00", "00:00:01", 0, "-"},
                      DecodeCase{"AccountWithoutItsFlag", "00 01 01 07 01 01 0A 00 00 00 00 01 00", "",
                                 "--------", "201", "1", "---", "01/01/2010 00:00:00", "00:00:01", 0, "-"},
                      DecodeCase{"NotAnswered", "82 01 7F FF 01 01 0A 00 00 00 00 00 FF", "", "X-----X-",
                                 "201", "127", "---", "01/01/2010 00:00:00", "00:00:00", 255, "-"},
                      DecodeCase{"TwentyDigitsAndSigns", "00 01 01 FF 01 01 0A 00 00 00 00 01 00",
                                 "21 43 65 87 A9 CB 21 43 65 87", "--------", "201", "1", "---",
                                 "01/01/2010 00:00:00", "00:00:01", 0, kSignedNumber}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeFailureTest, ShortPayloadsAndImpossibleTimesAreRefused) {
    PabxConfig config;
    BillingImage(config);
    const QByteArray good = Payload("00 01 01 FF 01 01 0A 00 00 00 00 01 00");
    EXPECT_NO_THROW(DecodeCallRecord(good, config, {}));
    // Cutting the good payload down to its first 22 bytes must be refused rather than decoded.
    EXPECT_THROW(DecodeCallRecord(good.left(22), config, {}), CallRecordError);
    // Each pair sets one 0-based byte index to a value the decoder must reject. The failure
    // message adds one so it matches the 1-based byte numbering in DecodeCase.
    for (const auto& [index, value] : std::vector<std::pair<int, char>>{
             {5, 13}, {5, 0}, {4, 0}, {4, 32}, {7, 24}, {8, 60}, {9, 24}, {10, 60}, {11, 60}}) {
        QByteArray bad = good;
        bad[index] = value;
        EXPECT_THROW(DecodeCallRecord(bad, config, {}), CallRecordError)
            << "byte " << index + 1 << " = " << int(value);
    }
    // Two extra trailing bytes must leave NUMERO exactly as the good payload decodes it.
    QByteArray longer = good + Hex("99 99");
    EXPECT_EQ(DecodeCallRecord(longer, config, {}).NUMERO, DecodeCallRecord(good, config, {}).NUMERO);
}

// Character i of the mark sets bit 7-i. For example, "--X--X-X" gives 0x20+0x04+0x01 = 0x25. Marks
// past the eighth are ignored, shorter strings fill from the high bit, and an empty string gives
// 0.
TEST(FlagBitsTest, PositionsCountFromTheHighBit) {
    EXPECT_EQ(FlagBits(QStringLiteral("X-------")), 0x80);
    EXPECT_EQ(FlagBits(QStringLiteral("--X--X-X")), 0x25);
    EXPECT_EQ(FlagBits(QStringLiteral("-------XXX")), 0x01);
    EXPECT_EQ(FlagBits(QStringLiteral("-X")), 0x40);
    EXPECT_EQ(FlagBits(QString()), 0);
}

} // namespace
} // namespace rudavi::test
