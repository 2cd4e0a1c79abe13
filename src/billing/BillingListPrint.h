// The print-out of a billing list on a chosen printer: the header line, then the list's lines, in a
// 12-point fixed-pitch font at x = 100, one row per text height, the first row one row below the top,
// and a new page whenever a page's rows are used up. The document is titled "Rudavi". A long list is
// printed a slice at a time (BillingListPrinter), each line made as it is printed, so that a month of
// thousands of pages neither holds the window nor keeps its lines in memory. Tests print into a PDF file.
// User-interface thread.
#pragma once

#include <QPainter>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

class QPrinter;

namespace rudavi {

class BillingListPrinter {
public:
    // `line(k)` is the k-th of the `lines` lines after the header (0 <= k < lines).
    BillingListPrinter(QPrinter& printer, QString header, qint64 lines,
                       std::function<QString(qint64 k)> line);
    BillingListPrinter(const BillingListPrinter&) = delete;
    BillingListPrinter& operator=(const BillingListPrinter&) = delete;

    // Starts the document and prints the header; false when the printer could not be started.
    bool Begin();
    // Prints on until `until` or the last line; false once every line is printed.
    bool PrintSome(std::chrono::steady_clock::time_point until);
    // Pages begun so far, and the pages the whole list takes.
    int Pages() const { return pages_; }
    int PagesExpected() const;
    // Ends the document with the pages printed so far: the whole list, or what was printed before the
    // user stopped it (the printer is asked to drop the job, where it can). Returns the pages.
    int End(bool stopped = false);

private:
    void Print(qint64 k, const QString& text);

    QPrinter& printer_;
    const QString header_;
    const qint64 lines_;
    const std::function<QString(qint64)> line_;
    QPainter painter_;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int rows_ = 1;
    int pages_ = 0;
    qint64 next_ = 0; // the next list line to print
};

// The whole list at once; the number of pages, 0 when the printer could not be started.
int PrintBillingList(QPrinter& printer, const QString& header, const QStringList& lines);

} // namespace rudavi
