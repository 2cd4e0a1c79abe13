#include "db/DaoTextFunctions.h"

#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"

#include <QHash>
#include <QStringList>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace rudavi {

namespace {
// Julian day of 31 December of year 0 in the proleptic Gregorian calendar: day number 1 is 1 January 1.
constexpr qint64 kJulianDayBeforeDayOne = 1721425;
constexpr qint64 kMillisecondsPerDay = 86400000;
// The day number of 31 December 9999.
constexpr qint64 kLastDayNumber = 3652059;

// The local date-time of a date and a time through the offsets the thread has learnt, the zone looked at on
// every call: a caller that holds no LocalZoneDays of its own converts one value now and then.
QDateTime LocalDateTime(QDate date, QTime time) {
    LocalZoneDays& days = LocalZoneDays::OfThisThread();
    days.ForgetWhenZoneMayHaveChanged();
    return days.DateTime(date, time);
}
} // namespace

LocalZoneDays& LocalZoneDays::OfThisThread() {
    thread_local LocalZoneDays days;
    return days;
}

LocalZoneDays::LocalZoneDays() {
    NoteZone();
}

void LocalZoneDays::NoteZone() {
    const char* zone = std::getenv("TZ");
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    offsets_.clear();
    lastDay_ = kNoDay;
    zoneSet_ = zone != nullptr;
    zone_ = zone ? zone : "";
    forgetAt_ = now.tv_sec + kSecondsKept;
}

void LocalZoneDays::ForgetWhenZoneMayHaveChanged() {
    const char* zone = std::getenv("TZ");
    const bool sameZone = zone ? (zoneSet_ && zone_ == zone) : !zoneSet_;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    if (sameZone && now.tv_sec < forgetAt_) return;
    NoteZone();
}

std::optional<int> LocalZoneDays::OffsetOfNewDay(QDate date, qint64 day) {
    // Only a day not met before looks at the zone: a table's rows meet a few hundred days at most.
    ForgetWhenZoneMayHaveChanged();
    const auto known = offsets_.constFind(day);
    if (known != offsets_.constEnd()) {
        lastDay_ = day;
        lastOffset_ = *known == kChanging ? std::nullopt : std::optional<int>(*known);
        return lastOffset_;
    }
    // A run of the program meets a few thousand days at most; a cache grown past that starts afresh.
    if (offsets_.size() >= kMostDays) offsets_.clear();
    // Each local instant Qt works out asks the C library, which looks at the zone file again: the two ends
    // of the day are worked out once each, and their offsets are what their local times lack of UTC.
    const QDateTime first(date, QTime(0, 0));
    const QDateTime last(date, QTime(23, 59, 59));
    bool uniform =
        first.isValid() && last.isValid() && first.time() == QTime(0, 0) && last.time() == QTime(23, 59, 59);
    qint64 offset = 0;
    if (uniform) {
        const qint64 firstUtc = first.toMSecsSinceEpoch();
        const qint64 lastUtc = last.toMSecsSinceEpoch();
        const qint64 firstLocal = QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        offset = (firstLocal - firstUtc) / 1000;
        // The day's local times lie 86399 s apart: the same span in UTC means one offset all day long.
        uniform = (firstLocal - firstUtc) % 1000 == 0 && lastUtc - firstUtc == 86399000;
    }
    offsets_.insert(day, uniform ? static_cast<int>(offset) : kChanging);
    lastDay_ = day;
    lastOffset_ = uniform ? std::optional<int>(static_cast<int>(offset)) : std::nullopt;
    return lastOffset_;
}

QDateTime LocalZoneDays::DateTime(QDate date, QTime time) {
    const qint64 day = date.toJulianDay();
    // A list's rows come in date order: most values fall on the day of the value before.
    const std::optional<int> offset = day == lastDay_ ? lastOffset_ : Known(date, day);
    if (offset) return QDateTime(date, time, Qt::OffsetFromUTC, *offset);
    return QDateTime(date, time);
}

std::optional<int> LocalZoneDays::Known(QDate date, qint64 day) {
    const auto known = offsets_.constFind(day);
    if (known == offsets_.constEnd()) return OffsetOfNewDay(date, day);
    lastDay_ = day;
    lastOffset_ = *known == kChanging ? std::nullopt : std::optional<int>(*known);
    return lastOffset_;
}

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
    return LocalDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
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

namespace {
// "YYYY-MM-DD HH:MM:SS" written by hand, as it is read: every row a table posts passes here. A date or a
// time that is not valid gives what Qt's own formatting gives, an empty text.
QString StampText(QDate date, QTime time) {
    if (!date.isValid() || !time.isValid()) return {};
    // The calendar's parts at once: each of year(), month() and day() works them out afresh.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 0 || year > 9999) return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    char16_t text[19];
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            text[at + i] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        }
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, month, 2);
    text[7] = u'-';
    put(8, day, 2);
    text[10] = u' ';
    put(11, time.hour(), 2);
    text[13] = u':';
    put(14, time.minute(), 2);
    text[16] = u':';
    put(17, time.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}
} // namespace

QString StoredDateTimeText(const QDateTime& value) {
    if (!value.isValid()) return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return StampText(value.date(), value.time());
}

QString StoredDateText(const QDate& value) {
    if (!value.isValid()) return value.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    return StampText(value, QTime(0, 0));
}

QString StoredTimeText(const QTime& value) {
    if (!value.isValid()) return QStringLiteral("1899-12-30 ") + value.toString(QStringLiteral("HH:mm:ss"));
    return StampText(StoredTimeBaseDate(), value);
}

namespace {
// "YYYY-MM-DD HH:MM:SS", read by hand: every row of a billing view passes here.
template <typename Char, typename Local>
QDateTime DateTimeFromStampCharacters(const Char* text, qsizetype size, Local&& local) {
    if (size != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return {};
    bool ok = true;
    auto number = [text, &ok](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const auto c = static_cast<char16_t>(text[i]);
            if (c < u'0' || c > u'9') ok = false;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!ok || !date.isValid() || !time.isValid()) return {};
    return local(date, time);
}
} // namespace

QDateTime DateTimeFromStoredText(const QString& text) {
    return DateTimeFromStampCharacters(text.utf16(), text.size(), LocalDateTime);
}

QDateTime DateTimeFromStoredText(std::string_view utf8, LocalZoneDays& days) {
    return DateTimeFromStampCharacters(utf8.data(), static_cast<qsizetype>(utf8.size()),
                                       [&days](QDate date, QTime time) { return days.DateTime(date, time); });
}

} // namespace rudavi
