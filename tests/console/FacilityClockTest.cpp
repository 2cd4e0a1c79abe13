// The exchange's clock as command 22 reports it and facility command 54 sets it, and the "hh:mm"
// fields of the facilities window, as tables of cases.
#include "console/FacilityClock.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7));

// Command 22's payload: four leading bytes, then the clock from byte 4.
QByteArray Report(const char* clock) {
    return Hex("00 00 00 00") + Hex(clock);
}

TEST(FacilityClockTest, Command22GivesTheExchangesClock) {
    EXPECT_EQ(ExchangeClockTime(Report("09 0C 07 DA 0E 05 1E"), kNow),
              QDateTime(QDate(2010, 12, 9), QTime(14, 5, 30)));
    // Bytes past the clock change nothing.
    EXPECT_EQ(ExchangeClockTime(Report("1D 02 07 E8 17 3B 3B FF"), kNow),
              QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
}

TEST(FacilityClockTest, AShortPayloadIsIgnoredAndAnImpossibleClockGivesThePcs) {
    EXPECT_EQ(ExchangeClockTime(Report("09 0C 07 DA 0E 05"), kNow), std::nullopt) << "10 bytes";
    EXPECT_EQ(ExchangeClockTime({}, kNow), std::nullopt);
    for (const char* clock : {"00 0C 07 DA 0E 05 1E", "09 0D 07 DA 0E 05 1E", "1E 02 07 DA 0E 05 1E",
                              "09 0C 07 DA 18 05 1E", "09 0C 07 DA 0E 3C 1E", "09 0C 07 DA 0E 05 3C"})
        EXPECT_EQ(ExchangeClockTime(Report(clock), kNow), kNow) << clock;
}

TEST(FacilityClockTest, TheSettingPacksHourMinuteYearMonthDaySplit) {
    EXPECT_EQ(ToHex(ClockSettingData(QDateTime(QDate(2010, 12, 9), QTime(14, 5, 30)))),
              "11 A1 14 2A A5 92 0A 01");
}

TEST(FacilityClockTest, AnHourMinuteFieldHoldsOnlyATimeOfTheDay) {
    struct Row {
        const char* text;
        int hour; // -1: refused
        int minute;
    };
    const Row rows[] = {
        {"08:15", 8, 15}, {"00:00", 0, 0},   {"23:59", 23, 59}, {"24:00", -1, 0}, {"12:60", -1, 0},
        {"99:99", -1, 0}, {"1_:30", -1, 0},  {"  :  ", -1, 0},  {"1:30", -1, 0},  {"08-15", -1, 0},
        {"", -1, 0},      {"08:155", -1, 0}, {"+8:15", -1, 0},
    };
    for (const Row& row : rows) {
        const std::optional<QTime> time = ParseHourMinute(QString::fromLatin1(row.text));
        if (row.hour < 0) {
            EXPECT_EQ(time, std::nullopt) << row.text;
        } else {
            EXPECT_EQ(time, QTime(row.hour, row.minute)) << row.text;
        }
    }
}

} // namespace
} // namespace rudavi::test
