// The "Imprime" and "Salva" of the billing list and of the call list, which print and save alike. The
// printer and the file name are chosen through the window's host, so that tests print into a PDF file and
// answer the save dialog from a script. A print-out that does not start is written to the log; a file
// that cannot be written is written to the log and told in a box, and the file that was there stays.
// User-interface thread.
#pragma once

#include <QString>
#include <QStringList>

class QLoggingCategory;
class QWidget;

namespace rudavi {

class BillingWindowHost;

// `header` on the first row, then `lines` (BillingListPrint's page layout), on the printer the user
// chooses over `window`; nothing when the choice is cancelled.
void PrintListOnChosenPrinter(BillingWindowHost& host, QWidget* window, const QString& header,
                              const QStringList& lines, const QLoggingCategory& log);

// The window's caption, then `lines` (the header line first), into the file the user names: the
// caption + ".txt" is proposed, and ".txt" is added to a name without a suffix. Nothing when cancelled.
void SaveListToChosenFile(BillingWindowHost& host, QWidget* window, const QStringList& lines,
                          const QLoggingCategory& log);

} // namespace rudavi
