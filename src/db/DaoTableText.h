// Text helpers of the table component: the quoting and escaping used when key and lookup SQL is built
// from user values, the time-stamp text of date defaults, and the ":name" parameter references of a
// query text (found, listed and, for the statement shown to the user, replaced).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rudavi {

// Doubles every double-quote character (Jet's string literals are double-quoted).
QString QuoteText(const QString& text);
// Puts each of * ? # [ ] ! - inside brackets, so that a LIKE pattern matches the text literally:
// "a*b" gives "a[*]b".
QString EscapeLikeText(const QString& text);
// Drops the thousand separator and writes the decimal separator as ".". The separators default to the
// platform's.
QString NormalizeNumberText(const QString& text, const QString& thousandSeparator = QString(),
                            const QString& decimalSeparator = QString());
// Removes one leading and one trailing "'" when present.
QString StripSingleQuotes(const QString& text);

// The time-stamp text "day-number milliseconds" (day 1 = 1 January of year 1) of a date-time; empty for an
// invalid one.
QString DateTimeToStampText(const QDateTime& value);
// A Jet date default such as "1/31/2000" or "1/31/2000 3:04:05 PM" as its time-stamp text; empty when
// the text is not such a date. 12 AM is hour 0 and 12 PM hour 12.
QString DaoDateToStampText(const QString& text);

// The characters a parameter name is made of: "_", letters and digits.
bool IsParamNameChar(QChar c);
// The names of the ":name" references of a query text in order of first appearance (each name once,
// compared without case); text inside string and date literals and brackets is skipped.
QStringList ParamNamesOfSql(const QString& sql);
// Replaces every reference paramRef (":" + name, compared without case) that stands alone - the
// characters before and after it are not name characters - by value; other occurrences stay.
QString ReplaceParam(const QString& text, const QString& paramRef, const QString& value);

// GUID values (16 bytes, laid out as the Windows GUID structure: the first three groups little-endian).
// The usual text: braced, hyphenated, upper-case hexadecimal, 38 characters; empty for anything but 16
// bytes.
QString GuidText(const QByteArray& bytes);
// The form a GUID field's value takes in a record: "{guid " + the 38-character text + "}"; the all-zero
// GUID (and anything but 16 bytes) gives the empty text, which means Null.
QString GuidStampText(const QByteArray& bytes);
// The 16 bytes of a GUID text: the 38-character form, with or without a leading "{guid " and the extra
// final "}", in either case. Empty when the text is no GUID.
QByteArray GuidBytesFromText(const QString& text);

} // namespace rudavi
