/*
 * Shows call totals as a pie chart in a fixed 792 by 528 window with Ok and print buttons, and
 * prints a chart scaled to one page. The captions come from the language texts each time the
 * program shows the dialog. FillChart adds the slices the chart draws, and print goes through the
 * host's printer choice before PrintPieChart paints.
 */
#include "billing/TGraphForm.h"

#include "billing/BillingWindowHost.h"
#include "billing/CallList.h"
#include "billing/PieChart.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"

#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>

Q_LOGGING_CATEGORY(lcCallChart, "rudavi.billing.chart")

namespace rudavi {

// The chart fills the top and the buttons sit centred in the strip below it: top is 1 + 497 + (528
// − 1 − 497 − 25) / 2 = 500, Ok at x 696 and print at x 600, with 6-pixel gaps.
TGraphForm::TGraphForm(BillingWindowHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("GraphForm"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(792, 528);
    Chart1 = new PieChart(this);
    Chart1->setGeometry(1, 1, kChartWidth, kChartHeight);
    Button2 = new QPushButton(this);
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    constexpr int kButtonWidth = 90, kButtonHeight = 25, kGap = 6;
    const int top = 1 + kChartHeight + (528 - 1 - kChartHeight - kButtonHeight) / 2;
    Button1->setGeometry(792 - kGap - kButtonWidth, top, kButtonWidth, kButtonHeight);
    Button2->setGeometry(792 - 2 * (kGap + kButtonWidth), top, kButtonWidth, kButtonHeight);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &TGraphForm::Button2Click);
}

void TGraphForm::showEvent(QShowEvent* event) {
    // Only a show the program asks for resets the captions; a spontaneous one from the window
    // system does not.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TGraphForm::FormShow() {
    const LangText& lang = host_.Lang();
    // The chart button's caption without its accelerator marks.
    setWindowTitle(lang.GetLangText(33, LangSection::Bilhetagem).remove(u'&'));
    Button1->setText(lang.GetLangText(2, LangSection::GMss));
    Button2->setText(lang.GetLangText(26, LangSection::Bilhetagem));
}

void TGraphForm::Button2Click() {
    QPrinter printer;
    // Landscape is set before the choice so the print dialog offers it.
    printer.setPageOrientation(QPageLayout::Landscape);
    // A declined choice prints nothing.
    if (!host_.ChoosePrinter(printer, this)) return;
    if (!PrintPieChart(printer, *Chart1))
        qCWarning(lcCallChart) << "the printer did not start:" << printer.printerName();
}

void FillChart(PieChart& chart, const ligacao_t* rows) {
    for (const ChartSlice& slice : ChartSlices(rows))
        chart.AddSlice(slice.value, slice.label, QColor::fromRgb(static_cast<QRgb>(slice.rgb)));
}

bool PrintPieChart(QPrinter& printer, const PieChart& chart) {
    // The chart is printed across the page whatever the print dialog left.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(kProgramCaption);
    QPainter painter;
    // When painting cannot begin, nothing is printed and false goes back.
    if (!painter.begin(&printer)) return false;
    const QRectF page = painter.viewport();
    // The smaller ratio keeps the screen's proportions: a 1000 by 700 viewport gives min(1.27,
    // 1.41) ≈ 1.27, so the chart is 1000 by about 629, centred with equal margins above and below.
    const double scale =
        std::min(page.width() / TGraphForm::kChartWidth, page.height() / TGraphForm::kChartHeight);
    const QSizeF size(TGraphForm::kChartWidth * scale, TGraphForm::kChartHeight * scale);
    const QRectF area(page.center() - QPointF(size.width() / 2, size.height() / 2), size);
    chart.Paint(painter, area);
    painter.end();
    return true;
}

} // namespace rudavi
