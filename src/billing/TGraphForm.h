// TGraphForm: the call totals as a pie chart, one slice per row of the call statistics, in a fixed
// window with Ok and print. Its opener (the call list, or the date filter dialog when this station may
// not see every extension) fills the chart with FillChart, shows it modally and frees it; the rows stay
// the opener's. User-interface thread.
#pragma once

#include <QDialog>

class QPrinter;
class QPushButton;

namespace rudavi {

class BillingWindowHost;
class PieChart;
struct ligacao_t;

class TGraphForm : public QDialog {
    Q_OBJECT
public:
    explicit TGraphForm(BillingWindowHost& host, QWidget* parent = nullptr);

    void FormShow();
    // Prints the chart on one landscape page.
    void Button2Click();

    PieChart* Chart1;
    QPushButton* Button1;
    QPushButton* Button2;

    static constexpr int kChartWidth = 790;
    static constexpr int kChartHeight = 497;

protected:
    void showEvent(QShowEvent* event) override;

private:
    BillingWindowHost& host_;
};

// One slice per row of the ranked list that begins at `rows`: its total in seconds, its label, the
// palette's colours in order, again from the first after the sixteenth. Nothing is cleared first.
void FillChart(PieChart& chart, const ligacao_t* rows);

// The chart on one page of `printer`, turned to landscape, as large as the page holds with the
// screen's proportions. The document is titled "Rudavi". Returns false when the printer did not start.
bool PrintPieChart(QPrinter& printer, const PieChart& chart);

} // namespace rudavi
