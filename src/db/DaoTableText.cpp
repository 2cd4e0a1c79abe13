/*
 * String helpers used to build Jet-style SQL and field values: quoting and LIKE escaping, number
 * texts rewritten with a "." decimal separator, dates turned into a stamp of day number and
 * milliseconds, ":name" parameters found and replaced, and GUIDs converted between 16 bytes and
 * braced text. Each function works only on its arguments, except NormalizeNumberText, which reads
 * the default QLocale when a separator is not given. DaoDateToStampText parses a date default and
 * passes it to DateTimeToStampText. GuidStampText wraps GuidText, and GuidBytesFromText accepts
 * both forms back.
 */
#include "db/DaoTableText.h"

#include <QLocale>
#include <QUuid>
#include <QtEndian>
#include <cctype>

namespace rudavi {

namespace {
constexpr qint64 kJulianDayBeforeDayOne = 1721425;
} // namespace

QString QuoteText(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return result;
}

QString EscapeLikeText(const QString& text) {
    static const QString kLikeSpecials = QStringLiteral("*?#[]!-");
    QString result;
    result.reserve(text.size() + 8);
    for (QChar c : text) {
        if (kLikeSpecials.contains(c)) {
            result += QLatin1Char('[');
            result += c;
            result += QLatin1Char(']');
        } else {
            result += c;
        }
    }
    return result;
}

QString NormalizeNumberText(const QString& text, const QString& thousandSeparator,
                            const QString& decimalSeparator) {
    const QLocale locale;
    const QString thousand = thousandSeparator.isEmpty() ? locale.groupSeparator() : thousandSeparator;
    const QString decimal = decimalSeparator.isEmpty() ? locale.decimalPoint() : decimalSeparator;
    QString result = text;
    // The thousand separator is not removed when it equals the decimal one, so that separator
    // survives. Example: "1.234,5" with "." and "," becomes "1234,5" and then "1234.5".
    if (!thousand.isEmpty() && thousand != decimal) result.remove(thousand);
    if (decimal != QLatin1String(".")) result.replace(decimal, QStringLiteral("."));
    return result;
}

QString StripSingleQuotes(const QString& text) {
    QString result = text;
    if (result.startsWith(QLatin1Char('\''))) result.remove(0, 1);
    // A text that is only "'" loses that one character and becomes empty.
    if (result.endsWith(QLatin1Char('\''))) result.chop(1);
    return result;
}

QString DateTimeToStampText(const QDateTime& value) {
    // An invalid date has no day number (its Julian day is the smallest integer: no sum with it holds).
    if (!value.isValid()) return {};
    const qint64 day = value.date().toJulianDay() - kJulianDayBeforeDayOne;
    // Example: 1 January of year 1 at 15:04:05 gives "1 54245000".
    return QStringLiteral("%1 %2").arg(day).arg(value.time().msecsSinceStartOfDay());
}

QString DaoDateToStampText(const QString& text) {
    // Jet writes its date defaults in the American form month/day/year, with a 12-hour clock.
    const QString trimmed = text.trimmed();
    const qsizetype slash1 = trimmed.indexOf(QLatin1Char('/'));
    const qsizetype slash2 = slash1 < 0 ? -1 : trimmed.indexOf(QLatin1Char('/'), slash1 + 1);
    // At least two slashes are needed; "2000-01-31" gives the empty text.
    if (slash2 < 0) return {};
    bool ok = true;
    auto number = [&ok](const QString& part) {
        bool good = false;
        const int value = part.trimmed().toInt(&good);
        if (!good) ok = false;
        return value;
    };
    const int month = number(trimmed.left(slash1));
    const int day = number(trimmed.mid(slash1 + 1, slash2 - slash1 - 1));
    QString rest = trimmed.mid(slash2 + 1);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    int year = 0;
    QTime time(0, 0);
    // Without a blank, the rest is the year alone and the time stays midnight.
    if (blank < 0) {
        year = number(rest);
    } else {
        year = number(rest.left(blank));
        QString clock = rest.mid(blank + 1).trimmed();
        int halfDay = -1; // -1: a 24-hour clock; 0: AM; 1: PM
        if (clock.endsWith(QLatin1String("AM"), Qt::CaseInsensitive)) {
            halfDay = 0;
            clock.chop(2);
        } else if (clock.endsWith(QLatin1String("PM"), Qt::CaseInsensitive)) {
            halfDay = 1;
            clock.chop(2);
        }
        const QStringList parts = clock.trimmed().split(QLatin1Char(':'));
        if (parts.size() < 2 || parts.size() > 3) return {};
        int hour = number(parts[0]);
        const int minute = number(parts[1]);
        const int second = parts.size() == 3 ? number(parts[2]) : 0;
        if (halfDay >= 0) {
            if (hour < 1 || hour > 12) return {};
            // Example: "3:04:05 PM" gives 3 % 12 + 12 = 15; "12:00 AM" gives 12 % 12 = 0; an hour
            // of 13 with AM or PM is refused.
            hour = hour % 12 + (halfDay == 1 ? 12 : 0);
        }
        time = QTime(hour, minute, second);
        if (!time.isValid()) return {};
    }
    // ok is checked only once every part has been parsed, so a bad month, day or year still gives
    // the empty text.
    if (!ok) return {};
    const QDate date(year, month, day);
    if (!date.isValid()) return {};
    return DateTimeToStampText(QDateTime(date, time));
}

bool IsParamNameChar(QChar c) {
    return c == QLatin1Char('_') || c.isLetterOrNumber();
}

QStringList ParamNamesOfSql(const QString& sql) {
    QStringList names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto skipTo = [&](QChar close) {
        ++i;
        while (i < n && sql[i] != close) ++i;
        // skipTo steps past the opening character, then to the closing one, then past it; an
        // unclosed literal leaves i beyond n and ends the scan.
        ++i;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            skipTo(c);
        } else if (c == QLatin1Char('[')) {
            // A bracketed name; "]]" inside it is one "]" of the name.
            skipTo(QLatin1Char(']'));
            while (i < n && sql[i] == QLatin1Char(']')) skipTo(QLatin1Char(']'));
        } else if (c == QLatin1Char('#')) {
            // A date literal: #01/31/2004 10:20:00# holds colons that are not parameters.
            const qsizetype close = sql.indexOf(QLatin1Char('#'), i + 1);
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && IsParamNameChar(sql[i + 1]) &&
                   (i == 0 || !IsParamNameChar(sql[i - 1]))) {
            qsizetype end = i + 1;
            while (end < n && IsParamNameChar(sql[end])) ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            // Repeats are dropped without case, so ":Id" and ":id" list only the first spelling.
            if (!names.contains(name, Qt::CaseInsensitive)) names << name;
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

QString ReplaceParam(const QString& text, const QString& paramRef, const QString& value) {
    if (paramRef.isEmpty()) return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(paramRef, from, Qt::CaseInsensitive);
        if (at < 0) break;
        const qsizetype after = at + paramRef.size();
        const bool aloneBefore = at == 0 || !IsParamNameChar(text[at - 1]);
        const bool aloneAfter = after >= text.size() || !IsParamNameChar(text[after]);
        result += QStringView(text).mid(from, at - from);
        // A match that is part of a longer name keeps its original text and case. Example: ":id"
        // in ":id + :idx" replaces the first and leaves ":idx".
        result += (aloneBefore && aloneAfter) ? value : text.mid(at, paramRef.size());
        // The search goes on after a kept match too, so the scan always moves forward.
        from = after;
    }
    result += QStringView(text).mid(from);
    return result;
}

QString GuidText(const QByteArray& bytes) {
    if (bytes.size() != 16) return {};
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    // The first three groups are read little-endian and the last eight bytes in order, as QUuid's
    // fields expect.
    const QUuid uuid(qFromLittleEndian<quint32>(b), qFromLittleEndian<quint16>(b + 4),
                     qFromLittleEndian<quint16>(b + 6), b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return uuid.toString(QUuid::WithBraces).toUpper();
}

QString GuidStampText(const QByteArray& bytes) {
    // A text of 16 zero bytes gives the empty text.
    if (bytes.size() != 16 || bytes.count('\0') == 16) return {};
    return QStringLiteral("{guid ") + GuidText(bytes) + QLatin1Char('}');
}

QByteArray GuidBytesFromText(const QString& input) {
    QString text = input.trimmed();
    if (text.startsWith(QLatin1String("{guid "), Qt::CaseInsensitive)) {
        text.remove(0, 6);
        // After "{guid " is removed, "{…}}" keeps one closing brace too many, which the chop
        // drops.
        if (text.endsWith(QLatin1String("}}"))) text.chop(1);
    }
    text = text.toUpper();
    if (text.size() != 38 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return {};
    for (int i = 1; i < 37; ++i) {
        const QChar c = text[i];
        // Hyphens must be at 9, 14, 19 and 24 of the braced 38 characters; every other inner
        // character must be a hexadecimal digit.
        const bool hyphen = i == 9 || i == 14 || i == 19 || i == 24;
        if (hyphen ? c != QLatin1Char('-') : !std::isxdigit(static_cast<unsigned char>(c.toLatin1())))
            return {};
    }
    const QUuid uuid(text);
    // QUuid is null both for a text it cannot parse and for the all-zero text, so only the latter
    // is let through.
    if (uuid.isNull() && text != QLatin1String("{00000000-0000-0000-0000-000000000000}")) return {};
    QByteArray bytes(16, '\0');
    auto* b = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint32>(uuid.data1, b);
    qToLittleEndian<quint16>(uuid.data2, b + 4);
    qToLittleEndian<quint16>(uuid.data3, b + 6);
    for (int i = 0; i < 8; ++i) b[8 + i] = uuid.data4[i];
    return bytes;
}

} // namespace rudavi
