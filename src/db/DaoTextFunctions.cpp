#include "db/DaoTextFunctions.h"

#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"

#include <QStringList>

namespace rudavi {

namespace {
// Julian day of 31 December of year 0 in the proleptic Gregorian calendar: day number 1 is 1 January 1.
constexpr qint64 kJulianDayBeforeDayOne = 1721425;
constexpr qint64 kMillisecondsPerDay = 86400000;
// The day number of 31 December 9999.
constexpr qint64 kLastDayNumber = 3652059;
} // namespace

QVariant StampTextToVariant(const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) return {};
    bool dayOk = false;
    bool msOk = false;
    const qint64 day = text.left(blank).trimmed().toLongLong(&dayOk);
    const qint64 ms = text.mid(blank + 1).trimmed().toLongLong(&msOk);
    // Day numbers run from 1 January of year 1 to 31 December 9999, the dates a date field holds; a
    // larger one would overflow on its way to a Julian day.
    if (!dayOk || !msOk || day < 1 || day > kLastDayNumber || ms < 0 || ms >= kMillisecondsPerDay)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid time stamp").arg(text));
    const QDate date = QDate::fromJulianDay(kJulianDayBeforeDayOne + day);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString NormalizeDateTimeText(const QString& text, QChar dateSeparator, QChar timeSeparator) {
    if (text.isEmpty()) return text;
    QString work = text;
    const qsizetype mark = work.indexOf(QStringLiteral("ã."));
    if (mark >= 0) work.remove(mark, 2);
    for (QChar& c : work) {
        const bool keep = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('/') ||
                          c == dateSeparator || c == timeSeparator;
        if (!keep) c = QLatin1Char(' ');
    }
    work = work.simplified();
    // The time part begins with the digits just before the first time separator; the blank in front of
    // those digits is the one separator kept between the date and the time.
    qsizetype keptBlank = -1;
    const qsizetype sep = work.indexOf(timeSeparator);
    if (sep >= 0) {
        qsizetype i = sep - 1;
        while (i >= 0 && work[i] == QLatin1Char(' ')) --i;
        while (i >= 0 && work[i].isDigit()) --i;
        if (i >= 0 && work[i] == QLatin1Char(' ')) keptBlank = i;
    }
    QString result;
    result.reserve(work.size());
    for (qsizetype i = 0; i < work.size(); ++i)
        if (work[i] != QLatin1Char(' ') || i == keptBlank) result.append(work[i]);
    return result;
}

QString BracketQualifiedName(const QString& name) {
    const QStringList parts = name.split(QLatin1Char('.'));
    QStringList bracketed;
    for (const QString& part : parts) bracketed << BracketJetName(part);
    return bracketed.join(QLatin1Char('.'));
}

QDate StoredTimeBaseDate() {
    return QDate(1899, 12, 30);
}

QString StoredDateTimeText(const QDateTime& value) {
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString StoredDateText(const QDate& value) {
    return value.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QString StoredTimeText(const QTime& value) {
    return QStringLiteral("1899-12-30 ") + value.toString(QStringLiteral("HH:mm:ss"));
}

QDateTime DateTimeFromStoredText(const QString& text) {
    // "YYYY-MM-DD HH:MM:SS", read by hand: every row of a billing view passes here.
    if (text.size() != 19 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') ||
        text[10] != QLatin1Char(' ') || text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':'))
        return {};
    auto number = [&text](int from, int count, bool& ok) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') ok = false;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    bool ok = true;
    const QDate date(number(0, 4, ok), number(5, 2, ok), number(8, 2, ok));
    const QTime time(number(11, 2, ok), number(14, 2, ok), number(17, 2, ok));
    if (!ok || !date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

} // namespace rudavi
