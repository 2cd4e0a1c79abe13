/*
 * Prints a header and a list's lines through one QPainter, one text line per row. Begin sets the
 * font and row height, works out rows per page and prints the header as row 0. PrintSome then
 * prints list line k as row k + 1, a slice at a time until a deadline. End closes or aborts the
 * job. PrintBillingList runs all of these in one go.
 */
#include "billing/BillingListPrint.h"

#include "billing/BillingList.h"
#include "settings/ProgramName.h"

#include <QFont>
#include <QFontMetrics>
#include <QPrinter>
#include <limits>

namespace rudavi {

namespace {
// The clock is looked at between runs of this many lines, not at each one.
constexpr qint64 kLinesBetweenLooks = 64;
} // namespace

BillingListPrinter::BillingListPrinter(QPrinter& printer, QString header, qint64 lines,
                                       std::function<QString(qint64 k)> line)
    : printer_(printer), header_(std::move(header)), lines_(lines), line_(std::move(line)) {}

bool BillingListPrinter::Begin() {
    printer_.setDocName(kProgramCaption);
    if (!painter_.begin(&printer_)) return false;
    // Liberation Mono has the metrics of the font the list was laid out for.
    QFont font(QStringLiteral("Liberation Mono"), 12);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
    painter_.setFont(font);
    const QFontMetrics metrics(font, &printer_);
    lineHeight_ = metrics.height();
    ascent_ = metrics.ascent();
    rows_ = PrintRowsPerPage(painter_.viewport().height(), lineHeight_);
    pages_ = 1;
    Print(0, header_);
    return true;
}

void BillingListPrinter::Print(qint64 k, const QString& text) {
    if (k >= 1 && k % rows_ == 0) {
        printer_.newPage();
        ++pages_;
    }
    // The +1 leaves one empty row at the page top; drawText takes a baseline, hence the ascent.
    const int top = static_cast<int>(k % rows_ + 1) * lineHeight_;
    painter_.drawText(100, top + ascent_, text);
}

bool BillingListPrinter::PrintSome(std::chrono::steady_clock::time_point until) {
    while (next_ < lines_) {
        const qint64 end = std::min(lines_, next_ + kLinesBetweenLooks);
        for (; next_ < end; ++next_) Print(next_ + 1, line_(next_));
        // The clock is checked only after a whole slice, so a call can run past `until` by up to
        // one slice.
        if (std::chrono::steady_clock::now() >= until) break;
    }
    return next_ < lines_;
}

int BillingListPrinter::PagesExpected() const {
    // The header and the lines, `rows_` to a page.
    return static_cast<int>((lines_ + 1 + rows_ - 1) / rows_);
}

int BillingListPrinter::End(bool stopped) {
    // Also covers End after a failed Begin.
    if (!painter_.isActive()) return 0;
    if (stopped) printer_.abort();
    painter_.end();
    return pages_;
}

int PrintBillingList(QPrinter& printer, const QString& header, const QStringList& lines) {
    BillingListPrinter out(printer, header, lines.size(), [&lines](qint64 k) { return lines[k]; });
    if (!out.Begin()) return 0;
    // A deadline of max() is never reached, so one call prints every line.
    out.PrintSome(std::chrono::steady_clock::time_point::max());
    return out.End();
}

} // namespace rudavi
