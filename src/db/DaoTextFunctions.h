// Text helpers of the database components: the time-stamp text of the dataset fields, the cleaning of a
// user's date text for SQL, bracketed names, and the text form in which date-times are stored.
//
// Storage of dates: a date-time is stored as the text "YYYY-MM-DD HH:MM:SS", so that text order is time
// order and the files read the same everywhere. A time of day on its own (a call's duration) is stored
// on the day the date-time values count from, 30 December 1899: "1899-12-30 HH:MM:SS".
#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <string_view>

namespace rudavi {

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
// The same, of the stored text's UTF-8 bytes as a row held in memory keeps them.
QDateTime DateTimeFromStoredText(std::string_view utf8);

} // namespace rudavi
