// The call-record line: one call record as one fixed-column text line, the same for the tariff programs,
// the billing list, its print-out and its export. Columns count characters.
//
// Calls (FLAG position 6 clear):
//   1 marker | 2-4 RAMAL | 5 "<" incoming | 6-7 TRONCO | 8 blank | 9-11 CONTA | 12 blank
//   13-22 dd/mm/yyyy | 23-29 " hh:mm " | 30-38 "hh:mm:ss " | 39-44 answer time | 45 blank | 46- NUMERO
// Night-service records (position 6 set):
//   1 blank | 2-4 RAMAL | 5-12 blanks | 13-23 "dd/mm/yyyy " | 24-28 "hh:mm" | 29-45 blanks | 46- label
// Marker: transferred "&" on a private line, else "*"; else trunk-to-trunk transfer "$" on a private
// line, else "#"; else "+" on a private line, else a blank. Right-aligned fields keep the last k
// characters of a longer text. A RAMAL or CONTA of "-..." leaves its columns blank and a NUMERO of
// "-..." leaves the end empty; an empty RAMAL or NUMERO (imports can store one) counts as "-".
// QtCore only; user-interface thread when names are looked up.
#pragma once

#include "billing/TConvBilhete.h"

#include <QString>

namespace rudavi {

class PhoneBookNames;

// With `withNames` and a lookup, a number with a phone-book name shows the name instead. No line end.
QString FormatCallRecordLine(const TConvBilhete& record, bool withNames, PhoneBookNames* names = nullptr);

// The same line with the phone-book name already looked up: a non-empty `name` stands where the number
// would. A list that keeps its calls and makes a line only when it is shown looks the names up once, as
// it reads the calls (NameToShow), and makes the line later.
QString FormatCallRecordLine(const TConvBilhete& record, const QString& name);

// The phone-book name the line of `record` shows in place of its number: empty without names, without a
// lookup, for a call that shows no number, or for a number the phone book does not name.
QString NameToShow(const TConvBilhete& record, bool withNames, PhoneBookNames* names);

} // namespace rudavi
