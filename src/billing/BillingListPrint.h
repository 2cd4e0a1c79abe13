// The print-out of a billing list on a chosen printer: the header line, then the list's lines, in a
// 12-point fixed-pitch font at x = 100, one row per text height, the first row one row below the top,
// and a new page whenever a page's rows are used up. The document is titled "Rudavi". Tests print into
// a PDF file. User-interface thread.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;

namespace rudavi {

// Prints and returns the number of pages; 0 when the printer could not be started.
int PrintBillingList(QPrinter& printer, const QString& header, const QStringList& lines);

} // namespace rudavi
