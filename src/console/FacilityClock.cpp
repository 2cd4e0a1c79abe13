/*
 * Converts the exchange's clock between command frames and date-times, and reads the "hh:mm" text
 * fields. ExchangeClockTime turns command 22's bytes into a date and time, falling back to the
 * PC's clock when the bytes hold an impossible value. ClockSettingData builds the opposite frame,
 * to the minute. ParseHourMinute checks a field's text digit by digit before building a QTime.
 */
#include "console/FacilityClock.h"

#include "config/PabxConfig.h"
#include "console/FacilityCodes.h"

#include <QDate>

namespace rudavi {

namespace {

// The cast to uint8_t reads bytes 0x80..0xFF as 128..255 instead of negative values.
int Byte(const QByteArray& data, int index) {
    return static_cast<uint8_t>(data.at(index));
}

// The number of two digits at `at`, or -1.
int TwoDigits(const QString& text, int at) {
    const QChar high = text.at(at);
    const QChar low = text.at(at + 1);
    // "7:" fails here and gives -1; "09" gives 9.
    if (high < u'0' || high > u'9' || low < u'0' || low > u'9') return -1;
    return (high.unicode() - u'0') * 10 + (low.unicode() - u'0');
}

} // namespace

std::optional<QDateTime> ExchangeClockTime(const QByteArray& data, const QDateTime& now) {
    if (data.size() < kClockReportSize) return std::nullopt;
    // The year is big-endian: bytes 6 and 7 of 0x01 and 0x02 give 1 << 8 | 2 = 258.
    const QDate date(Byte(data, 6) << 8 | Byte(data, 7), Byte(data, 5), Byte(data, 4));
    const QTime time(Byte(data, 8), Byte(data, 9), Byte(data, 10));
    // QDate and QTime refuse what cannot be (day 0, month 13, hour 24): such a clock is not offered.
    if (!date.isValid() || !time.isValid()) return now;
    return QDateTime(date, time);
}

QByteArray ClockSettingData(const QDateTime& time) {
    // Twelve digits, hours first and year before month and day; the seconds are not sent.
    return QByteArray(1, static_cast<char>(kFacilitySetClock)) +
           PabxConfig::PackDigitsSplit(time.toString(QStringLiteral("hhmmyyyyMMdd")));
}

std::optional<QTime> ParseHourMinute(const QString& text) {
    if (text.size() != 5 || text.at(2) != u':') return std::nullopt;
    const int hour = TwoDigits(text, 0);
    const int minute = TwoDigits(text, 3);
    // "24:00" and "99:99" are refused here; the length and colon check above keeps at(3) and at(4)
    // in range.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return QTime(hour, minute);
}

} // namespace rudavi
