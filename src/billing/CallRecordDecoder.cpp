/*
 * Decodes one call record's bytes into a TConvBilhete, reading each field at a fixed byte position
 * after the length is checked, and keeps no state between calls. FlagBits reads back the X/- flag
 * text the decoder writes, so stored records can have their flag bits tested again.
 */
#include "billing/CallRecordDecoder.h"

#include "config/PabxConfig.h"

#include <algorithm>
#include <string>

namespace rudavi {

namespace {

constexpr int kFlagByte = 0;
constexpr int kExtensionByte = 1;
constexpr int kTrunkByte = 2;
constexpr int kAccountByte = 3;
constexpr int kDayByte = 4;
constexpr int kMonthByte = 5;
constexpr int kYearByte = 6;
constexpr int kHourByte = 7;
constexpr int kMinuteByte = 8;
constexpr int kDurationHoursByte = 9;
constexpr int kDurationMinutesByte = 10;
constexpr int kDurationSecondsByte = 11;
constexpr int kAnswerTimeByte = 12;
constexpr int kFirstDigitByte = 13;
constexpr int kDigitBytes = 10;
constexpr uint8_t kNoAccount = 255;

} // namespace

// Character n sets bit 7-n, so "X-X-----" gives 0xA0. Any other character leaves its bit clear,
// and characters past the eighth are ignored.
uint8_t FlagBits(const QString& flag) {
    uint8_t bits = 0;
    for (int n = 0; n < std::min<qsizetype>(8, flag.size()); ++n)
        if (flag.at(n) == u'X') bits |= static_cast<uint8_t>(0x80 >> n);
    return bits;
}

TConvBilhete DecodeCallRecord(const QByteArray& payload, const PabxConfig& config, const QString& label) {
    if (payload.size() < kCallRecordSize)
        throw CallRecordError("a call record of " + std::to_string(payload.size()) + " bytes");
    const auto at = [&payload](int i) { return int(static_cast<uint8_t>(payload.at(i))); };

    TConvBilhete record;
    record.Label = label;
    const int flags = at(kFlagByte);
    for (int bit = 7; bit >= 0; --bit) record.FLAG += (flags >> bit) & 1 ? u'X' : u'-';

    record.RAMAL = (flags & callflag::kOnTrunk) ? QStringLiteral("T%1").arg(at(kExtensionByte))
                                                : config.ExtensionNumberText(at(kExtensionByte));
    // Read as signed, so a byte 0xFF shows as "-1".
    record.TRONCO = QString::number(static_cast<int8_t>(at(kTrunkByte)));
    // Zero-padded to three digits, so byte 7 gives "007". With the account flag clear or the byte
    // 255 it is "---", which the line leaves blank.
    record.CONTA = (flags & callflag::kAccountCode) && at(kAccountByte) != kNoAccount
                       ? QStringLiteral("%1").arg(at(kAccountByte), 3, 10, QLatin1Char('0'))
                       : QStringLiteral("---");

    const QDate date(2000 + at(kYearByte), at(kMonthByte), at(kDayByte));
    const QTime time(at(kHourByte), at(kMinuteByte), 0);
    // Day 31 of month 2, or hour 24, makes the record refused.
    if (!date.isValid() || !time.isValid()) throw CallRecordError("a call date or time that does not exist");
    // The exchange's clock gives wall-clock time in no zone: kept as a date-time of no zone (UTC), so that a
    // call in the hour a change to summer time skips here keeps its date and time.
    record.DATA = QDateTime(date, time, Qt::UTC);
    const QTime duration(at(kDurationHoursByte), at(kDurationMinutesByte), at(kDurationSecondsByte));
    if (!duration.isValid()) throw CallRecordError("a call duration of a day or more");
    // Only the time part carries the duration, and it is read back as a time. A duration of 24
    // hours or more does not fit, hence the check above.
    record.DURACAO = QDateTime(QDate(1899, 12, 30), duration, Qt::UTC);

    record.TEMPO = (flags & callflag::kIncoming) ? static_cast<uint8_t>(at(kAnswerTimeByte)) : 0;

    // Digits 1..10 come from the low nibbles, then 11..20 from the high ones. A nibble whose digit
    // is a blank is skipped, and no digit at all gives "-".
    QString number;
    for (int half = 0; half < 2; ++half)
        for (int i = kFirstDigitByte; i < kFirstDigitByte + kDigitBytes; ++i) {
            const int nibble = half == 0 ? at(i) & 0x0F : at(i) >> 4;
            const QChar digit = PabxConfig::NibbleToDigit(nibble);
            if (digit != u' ') number += digit;
        }
    record.NUMERO = number.isEmpty() ? QStringLiteral("-") : number;
    return record;
}

} // namespace rudavi
