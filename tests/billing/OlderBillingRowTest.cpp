/*
 * Tests the conversion of an older billing table's values into imported rows. OlderFlagText
 * renders a flag byte as marks, OlderTempoValue reads a tempo string as a number,
 * ImportedBillingFileName derives the destination file name, and JetDateTime turns a Jet day count
 * into a date-time. ConvertOlderBillingRow applies these to a whole row. It also rewrites rows
 * that have no extension and rejects a FLAG that is not a whole number in range, reporting the
 * failure through the optional error text.
 */
#include "billing/OlderBillingRow.h"

#include <gtest/gtest.h>
#include <limits>

namespace rudavi::test {
namespace {

TEST(OlderBillingRow, FlagTextSetsOneCharacterPerBitHighFirst) {
    // 0x8A is 1000 1010 in binary, so bits 7, 3 and 1 give marks at positions one, five and seven,
    // counting from the left.
    EXPECT_EQ(OlderFlagText(0x8A), QStringLiteral("X---X-X-"));
    EXPECT_EQ(OlderFlagText(0x00), QStringLiteral("--------"));
    EXPECT_EQ(OlderFlagText(0xFF), QStringLiteral("XXXXXXXX"));
    // A 16-bit value shows only its low byte.
    EXPECT_EQ(OlderFlagText(0x0101), QStringLiteral("-------X"));
}

// The expected values show that trailing letters are dropped ("12s"), interleaved digits are
// joined ("1a2b" gives 12), and "N" and "Nao" both give 255. A negative value, a non-number, or a
// value above 32767 gives 0.
TEST(OlderBillingRow, TempoTextTable) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"12s", 12}, {"-", 0},     {"", 0},  {"Nao", 255},     {"abc", 0},   {"99999999999", 0},
        {"-5", 0},   {"1a2b", 12}, {"0", 0}, {"32767", 32767}, {"32768", 0}, {"N", 255},
    };
    for (const auto& c : cases) EXPECT_EQ(OlderTempoValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(OlderBillingRow, DestinationFileNameDropsTheSecondAndThirdCharacters) {
    EXPECT_EQ(ImportedBillingFileName(QStringLiteral("Bil2003.mdb")), QStringLiteral("B2003.mdb"));
    EXPECT_EQ(ImportedBillingFileName(QStringLiteral("Mod2099.mdb")), QStringLiteral("M2099.mdb"));
}

// A Jet date-time is the wall-clock one the file holds, in no zone.
QDateTime Utc(QDate date, QTime time) {
    return QDateTime(date, time, Qt::UTC);
}

// Whole days count from 30/12/1899, and the fraction is the time of day. For example, 44532 days
// after that date is 2/12/2021, and 0.5 is noon.
TEST(OlderBillingRow, JetDateTimeTable) {
    const struct {
        double raw;
        QDateTime expected;
    } cases[] = {
        {44532, Utc(QDate(2021, 12, 2), QTime(0, 0))},
        {-728, Utc(QDate(1898, 1, 1), QTime(0, 0))},
        {0.5, Utc(QDate(1899, 12, 30), QTime(12, 0))},
        {0, Utc(QDate(1899, 12, 30), QTime(0, 0))},
        // Before 30/12/1899 the fraction still counts the time forward.
        {-1.25, Utc(QDate(1899, 12, 29), QTime(6, 0))},
        {1.0 / 24 * 13 + 1, Utc(QDate(1899, 12, 31), QTime(13, 0))},
        // A hair below midnight is the next day.
        {1.9999999999, Utc(QDate(1900, 1, 1), QTime(0, 0))},
        // A damaged file's value beyond Jet's years is no date, not a wrapped one.
        {2958466, QDateTime()},
        {-657435, QDateTime()},
        {1e300, QDateTime()},
        {std::numeric_limits<double>::quiet_NaN(), QDateTime()},
    };
    for (const auto& c : cases) EXPECT_EQ(JetDateTime(c.raw), c.expected) << c.raw;
}

TEST(OlderBillingRow, AJetDateTimeNoDateCanHoldIsNoDateTime) {
    // A damaged file's bytes read as a date: not a number, infinite, or beyond Jet's own range of
    // 1/1/100 to 31/12/9999.
    const double cases[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            1e300,
                            -1e300,
                            9.3e18,
                            2958466,
                            -657435};
    for (double raw : cases) EXPECT_FALSE(JetDateTime(raw).isValid()) << raw;
    // 2958465.5 is the last valid value and 2958466 is the first rejected one. Likewise, -657434
    // is the first day Jet accepts and -657435 is rejected.
    EXPECT_EQ(JetDateTime(2958465.5), Utc(QDate(9999, 12, 31), QTime(12, 0)));
    EXPECT_EQ(JetDateTime(-657434), Utc(QDate(100, 1, 1), QTime(0, 0)));
}

TEST(OlderBillingRow, ConvertsAnOrdinaryRow) {
    OlderBillingValues in;
    in.FLAG = 0x8A;
    in.RAMAL = QStringLiteral("201");
    in.TRONCO = QStringLiteral("03");
    in.DATA = QDateTime(QDate(2003, 5, 6), QTime(10, 11));
    // A duration is held as a time of day on day zero, 30/12/1899.
    in.DURACAO = QDateTime(QDate(1899, 12, 30), QTime(0, 1, 30));
    in.TEMPO = QStringLiteral("12s");
    in.NUMERO = QStringLiteral("33224455");
    in.CONTA = QStringLiteral("12");
    ImportedBillingRow out;
    // A null error pointer is accepted when the caller does not want the message.
    ASSERT_TRUE(ConvertOlderBillingRow(in, out, nullptr));
    EXPECT_EQ(out.FLAG, QStringLiteral("X---X-X-"));
    EXPECT_EQ(out.RAMAL, QStringLiteral("201"));
    EXPECT_EQ(out.TRONCO, QStringLiteral("03"));
    EXPECT_EQ(out.DATA, QDateTime(QDate(2003, 5, 6), QTime(10, 11)));
    EXPECT_EQ(out.DURACAO, QDateTime(QDate(1899, 12, 30), QTime(0, 1, 30)));
    EXPECT_EQ(out.TEMPO, 12);
    EXPECT_EQ(out.NUMERO, QStringLiteral("33224455"));
    EXPECT_EQ(out.CONTA, QStringLiteral("12"));
}

TEST(OlderBillingRow, ARowWithoutAnExtensionBecomesANightServiceRecord) {
    // "-", the empty string and "-1" all count as no extension. The dialled number moves into
    // RAMAL, NUMERO becomes "-", and the flag is replaced by the single night-service mark,
    // whatever FLAG held before.
    for (const char* ramal : {"-", "", "-1"}) {
        OlderBillingValues in;
        in.FLAG = 0x8A;
        in.RAMAL = QString::fromLatin1(ramal);
        in.NUMERO = QStringLiteral("45");
        ImportedBillingRow out;
        ASSERT_TRUE(ConvertOlderBillingRow(in, out, nullptr)) << ramal;
        EXPECT_EQ(out.RAMAL, QStringLiteral("45")) << ramal;
        EXPECT_EQ(out.NUMERO, QStringLiteral("-")) << ramal;
        EXPECT_EQ(out.FLAG, QStringLiteral("-----X--")) << ramal;
    }
    // A null extension is an empty one.
    OlderBillingValues in;
    in.NUMERO = QStringLiteral("45");
    ImportedBillingRow out;
    ASSERT_TRUE(ConvertOlderBillingRow(in, out, nullptr));
    EXPECT_EQ(out.RAMAL, QStringLiteral("45"));
}

TEST(OlderBillingRow, FlagMustBeANumber) {
    const struct {
        QVariant flag;
        bool ok;
        const char* text;
    } cases[] = {
        {QVariant(qlonglong(138)), true, "X---X-X-"},
        {QVariant(QStringLiteral("138")), true, "X---X-X-"},
        {QVariant(), true, "--------"},
        {QVariant(QStringLiteral("abc")), false, ""},
        {QVariant(QStringLiteral("")), false, ""},
        {QVariant(qlonglong(70000)), false, ""},
        {QVariant(int(138)), true, "X---X-X-"},
        {QVariant(int(-1)), true, "XXXXXXXX"},
        {QVariant(uint(70000)), false, ""},
        {QVariant(QStringLiteral(" 138 ")), true, "X---X-X-"},
        {QVariant(138.0), true, "X---X-X-"},
        {QVariant(1.5), false, ""},
    };
    for (const auto& c : cases) {
        OlderBillingValues in;
        in.FLAG = c.flag;
        in.RAMAL = QStringLiteral("201");
        ImportedBillingRow out;
        QString error;
        EXPECT_EQ(ConvertOlderBillingRow(in, out, &error), c.ok) << c.flag.toString().toStdString();
        if (c.ok)
            EXPECT_EQ(out.FLAG, QString::fromLatin1(c.text));
        else
            EXPECT_TRUE(error.contains(QStringLiteral("FLAG"))) << error.toStdString();
    }
}

TEST(OlderBillingRow, RawJetDoublesInDateFieldsAreConverted) {
    OlderBillingValues in;
    in.RAMAL = QStringLiteral("201");
    // A raw double stored in DATA is converted with the Jet rule, so 44532.5 becomes noon on
    // 2/12/2021.
    in.DATA = 44532.5;
    ImportedBillingRow out;
    ASSERT_TRUE(ConvertOlderBillingRow(in, out, nullptr));
    EXPECT_EQ(out.DATA, Utc(QDate(2021, 12, 2), QTime(12, 0)));
    // A date field that was never set comes out as an invalid date-time.
    EXPECT_FALSE(out.DURACAO.isValid());
}

} // namespace
} // namespace rudavi::test
