// Text helpers of the database components: the time-stamp text of the dataset fields, the cleaning of a
// user's date text for SQL, bracketed names, and the text form in which date-times are stored.
//
// Storage of dates: a date-time is stored as the text "YYYY-MM-DD HH:MM:SS", so that text order is time
// order and the files read the same everywhere. A time of day on its own (a call's duration) is stored
// on the day the date-time values count from, 30 December 1899: "1899-12-30 HH:MM:SS".
#pragma once

#include <QChar>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace rudavi {

// The local zone's offset from UTC on each day a reader meets, when it holds all day long (no
// daylight-saving change falls on the day). Asking the C library for the local time of each value costs it
// a look at the zone (glibc checks /etc/localtime again on every conversion when TZ is not set), and a
// billing view turns every DATA and DURACAO of its rows into a date-time: the offset of a day is asked once
// instead. A day with a change is not kept: each of its values is converted by the C library.
//
// Each thread keeps one, which every recordset it opens reads through: the zone is looked at (TZ, and once
// a minute in case the system's zone file was replaced) when a recordset opens and when a value falls on a
// day not met before, so a table opened after the zone changed reads its rows in the new zone, reading a row
// costs no look at the zone, and the month a billing query opens again finds its days known.
// Used by one thread.
class LocalZoneDays {
public:
    LocalZoneDays();
    // The days this thread has learnt.
    static LocalZoneDays& OfThisThread();
    // The local date-time of a date and a time: the same date, time, offset and instant as
    // QDateTime(date, time) in local time.
    QDateTime DateTime(QDate date, QTime time);
    // Forgets the days learnt when TZ changed or a minute went by since they were.
    void ForgetWhenZoneMayHaveChanged();

private:
    void NoteZone();
    std::optional<int> Known(QDate date, qint64 day);
    std::optional<int> OffsetOfNewDay(QDate date, qint64 day);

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

// "day-number milliseconds" (the day number counts from 1 January of year 1 as day 1) to a date-time;
// a text without a blank gives a null variant. A text whose parts are not numbers raises EDatabaseError.
QVariant StampTextToVariant(const QString& text);

// Prepares a date or date-time typed by the user for SQL: "31/01/2004 às 10:20h" gives "31/01/2004 10:20".
QString NormalizeDateTimeText(const QString& text, QChar dateSeparator = QLatin1Char('/'),
                              QChar timeSeparator = QLatin1Char(':'));

// "a.b.c" gives "[a].[b].[c]"; a name without a point gives "[name]".
QString BracketQualifiedName(const QString& name);

// The day every stored time of day and duration stands on.
QDate StoredTimeBaseDate();
QString StoredDateTimeText(const QDateTime& value);
QString StoredDateText(const QDate& value);
QString StoredTimeText(const QTime& value);
// The local date-time of a stored text; an invalid QDateTime for a text not in the stored form. It has the
// date, the time, the offset from UTC and so the instant of QDateTime(date, time) in local time; on a day
// without a daylight-saving change it carries that offset (Qt::OffsetFromUTC) instead of asking the C
// library for the zone of each value.
QDateTime DateTimeFromStoredText(const QString& text);
// The same, of the stored text's UTF-8 bytes as a row held in memory keeps them, through the days a
// recordset has learnt: no look at the zone on a day met before.
QDateTime DateTimeFromStoredText(std::string_view utf8, LocalZoneDays& days);

} // namespace rudavi
