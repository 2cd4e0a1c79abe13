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

// The local zone's offset from UTC on one day, when it holds all day long: no daylight-saving change falls
// on the day. Asking the C library for the local time of each value costs it a look at the zone file
// (glibc checks /etc/localtime again on every conversion when TZ is not set), and a billing view turns
// every DATA and DURACAO of its rows into a date-time; the offset of a day is asked once instead. A day
// with a change is not cached: each of its values is converted by the C library as before.
//
// The zone can change while the program runs: the days are forgotten when TZ changes, and once a minute
// in case the system's zone file was replaced.
class LocalDayOffsets {
public:
    std::optional<int> Of(QDate date) {
        ForgetWhenZoneMayHaveChanged();
        const qint64 day = date.toJulianDay();
        // A list's rows come in date order: most values fall on the day of the value before.
        if (day == lastDay_) return lastOffset_;
        const auto known = offsets_.constFind(day);
        if (known != offsets_.constEnd()) {
            lastDay_ = day;
            lastOffset_ = *known == kChanging ? std::nullopt : std::optional<int>(*known);
            return lastOffset_;
        }
        // A run of the program meets a few thousand days at most; a cache grown past that starts afresh.
        if (offsets_.size() >= kMostDays) offsets_.clear();
        const QDateTime first(date, QTime(0, 0));
        const QDateTime last(date, QTime(23, 59, 59));
        const bool uniform = first.isValid() && last.isValid() && first.time() == QTime(0, 0) &&
                             last.time() == QTime(23, 59, 59) &&
                             first.offsetFromUtc() == last.offsetFromUtc() && first.secsTo(last) == 86399;
        offsets_.insert(day, uniform ? first.offsetFromUtc() : kChanging);
        lastDay_ = day;
        lastOffset_ = uniform ? std::optional<int>(first.offsetFromUtc()) : std::nullopt;
        return lastOffset_;
    }

private:
    void ForgetWhenZoneMayHaveChanged() {
        const char* zone = std::getenv("TZ");
        const bool sameZone = zone ? (zoneSet_ && zone_ == zone) : !zoneSet_;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        if (sameZone && now.tv_sec < forgetAt_) return;
        offsets_.clear();
        lastDay_ = kNoDay;
        zoneSet_ = zone != nullptr;
        zone_ = zone ? zone : "";
        forgetAt_ = now.tv_sec + kSecondsKept;
    }

    static constexpr int kChanging = 1 << 30; // no offset is that large
    static constexpr qsizetype kMostDays = 1 << 16;
    static constexpr time_t kSecondsKept = 60;
    static constexpr qint64 kNoDay = std::numeric_limits<qint64>::min();
    QHash<qint64, int> offsets_;
    qint64 lastDay_ = kNoDay;
    std::optional<int> lastOffset_;
    bool zoneSet_ = false;
    std::string zone_;
    time_t forgetAt_ = 0;
};

// The local date-time of a date and a time: the same date, time, offset and instant as QDateTime(date,
// time) in local time, without a zone look-up on a day the cache knows.
QDateTime LocalDateTime(QDate date, QTime time) {
    thread_local LocalDayOffsets offsets;
    if (const std::optional<int> offset = offsets.Of(date))
        return QDateTime(date, time, Qt::OffsetFromUTC, *offset);
    return QDateTime(date, time);
}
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
    if (!date.isValid() || !time.isValid() || date.year() < 0 || date.year() > 9999) {
        if (!date.isValid() || !time.isValid()) return {};
        return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    char16_t text[19];
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            text[at + i] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        }
    };
    put(0, date.year(), 4);
    text[4] = u'-';
    put(5, date.month(), 2);
    text[7] = u'-';
    put(8, date.day(), 2);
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
template <typename Char> QDateTime DateTimeFromStampCharacters(const Char* text, qsizetype size) {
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
    return LocalDateTime(date, time);
}
} // namespace

QDateTime DateTimeFromStoredText(const QString& text) {
    return DateTimeFromStampCharacters(text.utf16(), text.size());
}

QDateTime DateTimeFromStoredText(std::string_view utf8) {
    return DateTimeFromStampCharacters(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace rudavi
