// TFiltroData: the date filter of the call totals - the period (preset to the first and last call of the
// working copy) and the direction (all, outgoing, incoming). Ok sets the billing query; a station with
// the billing right then sees the call list (whose Ok closes this dialog too), any other station the
// pie chart of the totals at once, after which this dialog stays open. Made by the calls command for
// each use, shown modally and freed. User-interface thread; the chart's totals of a long month are
// counted on a job of their own (CallStatisticsBuild), Ok off meanwhile.
#pragma once

#include "billing/BillingFilter.h"
#include "billing/BillingPeriodBoxes.h"

#include <memory>

class QRadioButton;

namespace rudavi {

class CallStatisticsBuild;

class TFiltroData : public BillingPeriodDialog {
    Q_OBJECT
public:
    explicit TFiltroData(BillingQueryHost& host, QWidget* parent = nullptr);
    ~TFiltroData() override;

    void FormShow() override;
    void Button1Click() override;

    CallDirection SelectedDirection() const;

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;

    // True while the chart's totals are being counted.
    bool Building() const;
    // The totals are counted on a job of their own when the working copy may hold more calls than this.
    qint64 PartsFromCalls = 10000;

    // A count still running is broken off.
    void done(int result) override;

private:
    // The chart of the totals, for a station that may see only its own calls, once they are counted.
    void ShowChart();

    std::unique_ptr<CallStatisticsBuild> chartBuild_;
};

} // namespace rudavi
