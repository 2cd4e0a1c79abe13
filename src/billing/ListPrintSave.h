// The "Imprime" and "Salva" of the billing list and of the call list, which print and save alike. The
// printer and the file name are chosen through the window's host first, so that tests print into a PDF
// file and answer the save dialog from a script; then the lines are made, printed or written a slice at
// a time from the event loop, with their progress over the list's window and a Cancel that stops them
// (ListProgressWindow); a list still being read is waited for the same way. A print-out that does not
// start is written to the log; a file that cannot be written is written to the log and told in a box,
// and the file that was there stays, as it does when the save is cancelled. User-interface thread; the
// saved file's last step, its sync to the disk and its name given, runs on a BackgroundJob, the window
// answering meanwhile; the file's steps on the disk are the ones the window is given.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

class QLoggingCategory;
class QWidget;

namespace rudavi {

class BillingWindowHost;
class FileSteps;

// The lines of a list, made one at a time as they are printed or written.
struct ListLines {
    // False while the list is still being read: the print-out and the file wait for it.
    std::function<bool()> ready = [] { return true; };
    std::function<qint64()> count;
    // Line k, 0 <= k < count().
    std::function<QString(qint64 k)> line;
    // How long the print-out or the file works in one turn of the event loop.
    std::chrono::milliseconds slice{10};

    // The lines of a list that is whole and small.
    static ListLines Of(const QStringList& lines);
};

// `header` on the first row, then the lines (BillingListPrint's page layout), on the printer the user
// chooses over `window`; nothing when the choice is cancelled. False when the user stopped it.
bool PrintListOnChosenPrinter(BillingWindowHost& host, QWidget* window, const QString& header,
                              const ListLines& lines, const QLoggingCategory& log);

// The window's caption, then the lines (the header line first), into the file the user names: the
// caption + ".txt" is proposed, and ".txt" is added to a name without a suffix. Nothing when cancelled;
// false when the user stopped the writing (the file that was there stays). The file reaches the disk
// through `steps`, on this thread and on the job that syncs it.
bool SaveListToChosenFile(BillingWindowHost& host, QWidget* window, const ListLines& lines,
                          const QLoggingCategory& log, FileSteps& steps);

} // namespace rudavi
