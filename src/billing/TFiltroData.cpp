/*
 * Builds the date filter dialog on top of BillingPeriodDialog, with three exclusive radio buttons
 * for the call direction under the period. Button1Click reads the period and sets the query. It
 * then either runs the call list modally or, without full billing access, starts a
 * CallStatisticsBuild whose callback shows the pie chart. chartBuild_ holds the build while it
 * runs, and done drops it and restores Ok and the cursor before closing.
 */
#include "billing/TFiltroData.h"

#include "billing/BillingQueryHost.h"
#include "billing/BillingWindowHost.h"
#include "billing/CallStatisticsBuild.h"
#include "billing/PieChart.h"
#include "billing/TGeraLig.h"
#include "billing/TGraphForm.h"
#include "billing/TLigacoes.h"
#include "config/Prompts.h"
#include "settings/ProgramName.h"

#include <QApplication>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {

QString ErrorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

TFiltroData::TFiltroData(BillingQueryHost& host, QWidget* parent) : BillingPeriodDialog(host, parent) {
    setObjectName(QStringLiteral("FiltroData"));
    RadioButton1 = new QRadioButton(this);
    RadioButton2 = new QRadioButton(this);
    RadioButton3 = new QRadioButton(this);
    MakeOkCancel();
    LayOut([this](QVBoxLayout& column) {
        for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3}) column.addWidget(button);
    });
}

// The destructor is defined here, where CallStatisticsBuild is a complete type, as the unique_ptr
// to a type declared only in the header requires.
TFiltroData::~TFiltroData() = default;

bool TFiltroData::Building() const {
    // This is false before the first chart and after done.
    return chartBuild_ && chartBuild_->Running();
}

void TFiltroData::done(int result) {
    // The build is dropped before the base closes the dialog, and Ok and the cursor are restored
    // in case a count had changed them.
    chartBuild_.reset();
    Button1->setEnabled(true);
    unsetCursor();
    BillingPeriodDialog::done(result);
}

// lang-texts: Bilhetagem 3, 22, 23
void TFiltroData::FormShow() {
    RadioButton1->setText(Text(3));
    RadioButton2->setText(Text(22));
    RadioButton3->setText(Text(23));
    ShowFrameTexts();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each show starts again at all directions.
    RadioButton1->setChecked(true);
    PresetPeriod(true);
}

CallDirection TFiltroData::SelectedDirection() const {
    if (RadioButton2->isChecked()) return CallDirection::Outgoing;
    if (RadioButton3->isChecked()) return CallDirection::Incoming;
    return CallDirection::All;
}

void TFiltroData::Button1Click() {
    const auto period = ReadPeriod();
    if (!period) return;
    // When the query cannot be set, the dialog stays open.
    if (!SetQuery(DateFilterSelection(SelectedDirection()), *period)) return;
    BillingWindowHost& windows = host_.Windows();
    if (!host_.FullBillingAccess()) {
        // A limited station gets the chart instead of the list, and this dialog stays open
        // afterwards.
        ShowChart();
        return;
    }
    TLigacoes calls(windows, this);
    if (windows.RunModal(calls) == QDialog::Accepted) accept();
}

void TFiltroData::ShowChart() {
    // Ok again while counting would start the count over: off until the chart shows.
    Button1->setEnabled(false);
    setCursor(Qt::BusyCursor);
    // PartsFromCalls goes to the build as its limit, and the result comes back in the callback.
    chartBuild_ = CallStatisticsBuild::Start(
        host_.Windows(), PartsFromCalls,
        [this](CallStatisticsBuild::Built& built, const std::exception* error) {
            Button1->setEnabled(true);
            unsetCursor();
            BillingWindowHost& windows = host_.Windows();
            if (error) {
                windows.Boxes().Error(ErrorText(*error), kProgramCaption);
                return;
            }
            TGraphForm chart(windows, this);
            // With no rows, FillChart gets a null pointer.
            FillChart(*chart.Chart1, built.rows.empty() ? nullptr : built.rows.front().get());
            windows.RunModal(chart);
            // The rows go with `built` once the chart is closed.
        });
}

} // namespace rudavi
