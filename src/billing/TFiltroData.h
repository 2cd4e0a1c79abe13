// TFiltroData: the date filter of the call totals - the period (preset to the first and last call of the
// working copy) and the direction (all, outgoing, incoming). Ok sets the billing query; a station with
// the billing right then sees the call list (whose Ok closes this dialog too), any other station the
// pie chart of the totals at once, after which this dialog stays open. Made by the calls command for
// each use, shown modally and freed. User-interface thread.
#pragma once

#include "billing/BillingFilter.h"
#include "billing/BillingPeriodBoxes.h"

class QRadioButton;

namespace rudavi {

class TFiltroData : public BillingPeriodDialog {
    Q_OBJECT
public:
    explicit TFiltroData(BillingQueryHost& host, QWidget* parent = nullptr);

    void FormShow() override;
    void Button1Click() override;

    CallDirection SelectedDirection() const;

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;

private:
    // The chart of the totals, for a station that may see only its own calls.
    void ShowChart();
};

} // namespace rudavi
