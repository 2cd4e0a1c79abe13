// FacilityClock: the exchange's clock as the facilities window reads and sets it, and the "hh:mm" times
// of its fields (the wake-up time, the day-to-night and night-to-day switch times).
//
// The exchange reports its clock in command 22: day (byte 4), month (5), year (6-7, high byte first),
// hour, minute and second (8-10). It is set with facility command 54, sub-code 17, the digits
// hh mm yyyy MM dd packed split. QtCore only.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace rudavi {

// The bytes command 22 needs to carry the clock.
constexpr int kClockReportSize = 11;

// The time the clock dialog opens at for command 22's `data`: none for a payload too short to hold the
// clock (it is ignored); `now` (the PC's clock) for a date or time that cannot be.
std::optional<QDateTime> ExchangeClockTime(const QByteArray& data, const QDateTime& now);

// Command 54's data that sets the exchange's clock to `time` (to the minute).
QByteArray ClockSettingData(const QDateTime& time);

// The time an "hh:mm" field holds: two digits, a colon, two digits, hours 0..23 and minutes 0..59;
// none for anything else (a blank of the mask, "99:99", "24:00").
std::optional<QTime> ParseHourMinute(const QString& text);

} // namespace rudavi
