// The table writers of the configuration report. Every line of a report is written by one of them;
// the section writers only choose titles, field ids and counts, and the look of every table, list and
// block is fixed here. Each writer builds whole lines (or a title with its line end) and appends them
// to the report sink in call order; lines end in CR LF, and every block ends with one empty line.
// Values come from FormatReportField; cells, widths and cuts count characters (ReportCell.h).
//
// The writers report nothing themselves: a failed write is kept by the sink (the first one, with
// nothing written after it) for the report window to show. Counts are limited to 0..255, the range
// of the exchange's byte-wide indexes (callers pass at most 201). QtCore only; user-interface thread.
#pragma once

#include "report/ReportContext.h"
#include "report/ReportField.h"
#include "report/ReportSink.h"

#include <QString>

namespace rudavi {

// Column heads of the tables: the two digits of column k stand at the centre of its cell.
inline constexpr char kReportHeaderZeroBased[] =
    "        00     01     02     03     04     05     06     07     08     09\r\n";
inline constexpr char kReportHeaderOneBased[] =
    "        01     02     03     04     05     06     07     08     09     10\r\n";

// Exactly the text, nothing added (no line end); an empty text writes nothing.
void WriteReportText(ReportSink& file, const QString& text);

// A table of `count` values of field `fieldId`, indexes 0..count - 1, in rows of ten. Rows are labelled
// by their first index ("  000 ", "  010 ", ...) also when the head counts from 01 (oneBased), so
// that the item numbered label + column is index label + column - 1.
void WriteTable10(const ReportContext& window, ReportSink& file, bool oneBased, const QString& title,
                  int count, ReportFieldId fieldId);

// One extension value per dialled number: number 9 (code 0) alone in column 09 of row 000, then the
// codes 1..count - 1 in the rows of their numbers (200, 210, ... through the first-digit
// renumbering), each in the column of its last digit. A number that no extension carries shows
// "------". The index passed to the field is the extension slot of the code.
void WriteExtensionTable(const ReportContext& window, ReportSink& file, const QString& title, int count,
                         ReportFieldId fieldId);

// Ten numbered lines ("  00-  value " .. "  09-  value ") of field `fieldId`, indexes 0..9, whatever
// the count: entry i is numbered i, as the groups editor names it.
void WriteNumberedList(const ReportContext& window, ReportSink& file, const QString& title, int count,
                       ReportFieldId fieldId);

// Takes the arguments of a list and writes nothing: the groups section keeps a place for a list the
// report does not print.
void WriteEmptyList(const ReportContext& window, ReportSink& file, const QString& title, int value);

// The call-distribution block of one hunt group: its group-level settings and its four services.
// Nothing at all on the model 72, which has no call distribution. A group without a call-distribution
// record shows every value as its getter's text for a group out of range.
void WriteGroupCodesTable(const ReportContext& window, ReportSink& file, const QString& title, int count,
                          int group);

} // namespace rudavi
