// Conversions of a field's value between the form SQLite stores (integer, real, text, blob, null) and
// the typed value the program reads and writes (bool, int, double, QDateTime, QString, QByteArray).
//
// Dates are stored as "YYYY-MM-DD HH:MM:SS" text; a time of day on 30 December 1899. An empty text
// assigned to any field means Null, as in the dataset components. A value that does not convert to the
// field's type (a date text that is no date, a number text that is no number) is refused when the row
// is posted, with the class library's text, rather than dropped.
#pragma once

#include "db/DaoTypeMapping.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace rudavi {

// The typed value of a stored value for a field of that type; null stays null.
QVariant StorageToFieldValue(TFieldType type, const QVariant& storage);
// The value to store for a value assigned to a field; raises EDatabaseError when it does not convert or
// a text is longer than size (size 0: no limit).
QVariant FieldValueToStorage(TFieldType type, int size, const QVariant& value);
// The text of a typed value as AsString gives it: "True"/"False", dates as dd/MM/yyyy hh:mm:ss (a date
// without time as dd/MM/yyyy, a time field as hh:mm:ss), numbers in C form; Null gives "".
QString FieldValueText(TFieldType type, const QVariant& value);
// A date or date-time typed in one of the forms the program uses (dd/MM/yyyy [hh:mm[:ss]], the stored
// form, ISO, or the time-stamp text "day milliseconds"); invalid when none fits.
QDateTime ParseFieldDateTime(const QString& text);
// The integer a field's typed value reads as (AsInteger): a text trimmed and read as a number, a real
// rounded; a real that rounds to no 32-bit integer raises EDatabaseError rather than being cast.
int IntegerOfFieldValue(const QVariant& value);
// The date-time a typed value stands for: a date at midnight, a time of day on the stored base date; any
// other value is read as text by parseText (the field parse, or a locale's form for a search key).
QDateTime DateTimeOfValue(const QVariant& value, const std::function<QDateTime(const QString&)>& parseText);

} // namespace rudavi
