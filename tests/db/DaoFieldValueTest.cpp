// Conversions of a field's value to and from its stored form, for values a user or a file can give: a
// number that no integer field can hold is refused by name, never converted.
#include "db/DaoFieldValue.h"
#include "db/EDatabaseError.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace rudavi {
namespace {

QString ErrorOf(TFieldType type, const QVariant& value) {
    try {
        FieldValueToStorage(type, 0, value);
    } catch (const EDatabaseError& error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

TEST(FieldValueToStorage, ANumberNoIntegerFieldCanHoldIsRefused) {
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* error;
    } cases[] = {
        {1e30, "'1e+30' is not a valid integer value"},
        {-1e30, "'-1e+30' is not a valid integer value"},
        {std::nan(""), "'nan' is not a valid integer value"},
        {infinity, "'inf' is not a valid integer value"},
        {-infinity, "'-inf' is not a valid integer value"},
        // 2^63, the first value past the largest 64-bit integer.
        {9223372036854775808.0, "'9.22337203685478e+18' is not a valid integer value"},
        {-9223372036854775808.0 * 1.5, "'-1.38350580552822e+19' is not a valid integer value"},
    };
    for (TFieldType type : {ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint})
        for (const auto& c : cases)
            EXPECT_EQ(ErrorOf(type, c.value), QString::fromLatin1(c.error)) << c.value << " type " << type;
}

TEST(FieldValueToStorage, AWholeNumberInRangeIsKeptAndAFractionDropped) {
    const struct {
        double value;
        qlonglong stored;
    } cases[] = {{42.0, 42},
                 {-7.9, -7},
                 {0.5, 0},
                 {9.2e18, 9200000000000000000LL},
                 {-9223372036854775808.0, std::numeric_limits<qlonglong>::min()}};
    for (const auto& c : cases) {
        const QVariant stored = FieldValueToStorage(ftInteger, 0, c.value);
        EXPECT_EQ(stored.typeId(), QMetaType::LongLong) << c.value;
        EXPECT_EQ(stored.toLongLong(), c.stored) << c.value;
    }
    // Texts and integers as before.
    EXPECT_EQ(FieldValueToStorage(ftInteger, 0, QStringLiteral(" 12 ")).toLongLong(), 12);
    EXPECT_EQ(ErrorOf(ftInteger, QStringLiteral("1e30")), "'1e30' is not a valid integer value");
    EXPECT_EQ(FieldValueToStorage(ftLargeint, 0, QVariant(qlonglong(1) << 40)).toLongLong(), qlonglong(1)
                                                                                                 << 40);
}

TEST(FieldValueToStorage, ADateWithoutAFourDigitYearIsRefused) {
    EXPECT_EQ(FieldValueToStorage(ftDateTime, 0, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("9999-12-31 23:59:59"));
    EXPECT_EQ(ErrorOf(ftDateTime, QDateTime(QDate(10000, 1, 1), QTime(0, 0))),
              "'01/01/10000 00:00:00' is not a valid date and time");
    EXPECT_EQ(ErrorOf(ftDate, QDate(-5, 1, 1)), "'01/01/-0005 00:00:00' is not a valid date and time");
}

TEST(StorageToFieldValue, AStoredRealNoIntegerCanHoldStaysAsStored) {
    // A file written elsewhere may hold a real in an integer column: it is shown as stored, not turned
    // into whatever integer a cast would give.
    for (TFieldType type : {ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint}) {
        const QVariant huge = StorageToFieldValue(type, 1e30);
        EXPECT_EQ(huge.typeId(), QMetaType::Double) << type;
        EXPECT_EQ(huge.toDouble(), 1e30) << type;
        EXPECT_TRUE(std::isnan(StorageToFieldValue(type, std::nan("")).toDouble())) << type;
    }
    EXPECT_EQ(StorageToFieldValue(ftInteger, 41.0).toInt(), 41);
    EXPECT_EQ(StorageToFieldValue(ftLargeint, 9.2e18).toLongLong(), 9200000000000000000LL);
    // A yes/no field holding a real: not zero is yes, and a NaN is no number at all.
    EXPECT_EQ(StorageToFieldValue(ftBoolean, 1e30).toBool(), true);
    EXPECT_EQ(StorageToFieldValue(ftBoolean, 0.0).toBool(), false);
}

} // namespace
} // namespace rudavi
