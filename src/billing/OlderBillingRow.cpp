#include "billing/OlderBillingRow.h"

#include "billing/TConvBilhete.h"

#include <array>
#include <cmath>
#include <limits>

namespace rudavi {

QString OlderFlagText(uint16_t flags) {
    // The 256 texts are made once and shared: an import writes one for every row it copies.
    static const std::array<QString, 256> kTexts = [] {
        std::array<QString, 256> texts;
        for (int value = 0; value < 256; ++value) {
            char16_t text[8];
            for (int i = 0, bit = 0x80; i < 8; ++i, bit >>= 1) text[i] = (value & bit) ? u'X' : u'-';
            texts[static_cast<size_t>(value)] = QString(reinterpret_cast<const QChar*>(text), 8);
        }
        return texts;
    }();
    return kTexts[flags & 0xFF];
}

int OlderTempoValue(const QString& text) {
    if (text.isEmpty() || text.startsWith(QLatin1Char('-'))) return 0;
    if (text.startsWith(QLatin1Char('N'))) return 255;
    // The digits of the text read as one number ("1m2s" is 12): one past a 16-bit count (or none at
    // all) is no time.
    int value = 0;
    bool digit = false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
        digit = true;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int16_t>::max()) return 0;
    }
    return digit ? value : 0;
}

QString ImportedBillingFileName(const QString& olderFileName) {
    return olderFileName.left(1) + olderFileName.mid(3);
}

QDateTime JetDateTime(double raw) {
    constexpr qint64 kDayMs = 86'400'000;
    // Jet's dates run from 1/1/100 to 31/12/9999. Anything else (a damaged file's bytes, not a number)
    // is no date: converted to a count of days it would not even fit the integer.
    constexpr double kFirstDay = -657434; // 1/1/100
    constexpr double kLastDay = 2958466;  // 1/1/10000, the day after the last
    if (!(raw >= kFirstDay && raw < kLastDay)) return {};
    double whole = 0;
    const double fraction = std::fabs(std::modf(raw, &whole));
    qint64 days = static_cast<qint64>(whole);
    qint64 ms = std::llround(fraction * kDayMs);
    if (ms >= kDayMs) { // a fraction a hair below the next midnight
        ms -= kDayMs;
        ++days;
    }
    // The file holds the wall-clock date and time the exchange gave, in no zone: built as a local time, a
    // time in the hour a change to summer time skips here would be no date-time at all.
    return QDateTime(QDate(1899, 12, 30).addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)),
                     Qt::UTC);
}

namespace {

QString Text(const QVariant& value) {
    if (value.isNull()) return {};
    // A text column's value is shared as it is, not converted to itself.
    if (value.typeId() == QMetaType::QString) return *static_cast<const QString*>(value.constData());
    return value.toString();
}

QDateTime DateTime(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::Double) return JetDateTime(value.toDouble());
    return value.toDateTime();
}

} // namespace

bool ConvertOlderBillingRow(const OlderBillingValues& in, ImportedBillingRow& out, QString* error) {
    // FLAG is read as a 16-bit integer; a null one has no bits.
    int flags = 0;
    if (!in.FLAG.isNull()) {
        bool ok = false;
        // A number column's value is taken as it is; anything else by its text.
        const int type = in.FLAG.typeId();
        const bool whole = type == QMetaType::Int || type == QMetaType::LongLong ||
                           type == QMetaType::Short || type == QMetaType::UShort || type == QMetaType::UInt;
        const qlonglong value =
            whole ? (ok = true, in.FLAG.toLongLong()) : in.FLAG.toString().trimmed().toLongLong(&ok);
        if (!ok || value < std::numeric_limits<int16_t>::min() ||
            value > std::numeric_limits<uint16_t>::max()) {
            if (error) *error = QStringLiteral("FLAG \"%1\" is not a 16-bit number").arg(Text(in.FLAG));
            return false;
        }
        flags = static_cast<int>(value & 0xFFFF);
    }
    out.RAMAL = Text(in.RAMAL);
    out.NUMERO = Text(in.NUMERO);
    if (out.RAMAL.isEmpty() || out.RAMAL.startsWith(QLatin1Char('-'))) {
        out.RAMAL = out.NUMERO;
        out.NUMERO = QStringLiteral("-");
        flags = callflag::kNightService;
    }
    out.FLAG = OlderFlagText(static_cast<uint16_t>(flags));
    out.TRONCO = Text(in.TRONCO);
    out.CONTA = Text(in.CONTA);
    out.DATA = DateTime(in.DATA);
    out.DURACAO = DateTime(in.DURACAO);
    out.TEMPO = OlderTempoValue(Text(in.TEMPO));
    return true;
}

} // namespace rudavi
