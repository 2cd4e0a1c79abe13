#include "billing/BillingListPrint.h"

#include "billing/BillingList.h"
#include "settings/ProgramName.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace rudavi {

int PrintBillingList(QPrinter& printer, const QString& header, const QStringList& lines) {
    printer.setDocName(kProgramCaption);
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    // Liberation Mono has the metrics of the font the list was laid out for.
    QFont font(QStringLiteral("Liberation Mono"), 12);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    const int h = metrics.height();
    const int rows = PrintRowsPerPage(painter.viewport().height(), h);
    int pages = 1;
    const auto print = [&](int k, const QString& text) {
        if (k >= 1 && k % rows == 0) {
            printer.newPage();
            ++pages;
        }
        const int top = (k % rows + 1) * h;
        painter.drawText(100, top + metrics.ascent(), text);
    };
    print(0, header);
    for (int k = 0; k < lines.size(); ++k) print(k + 1, lines[k]);
    painter.end();
    return pages;
}

} // namespace rudavi
