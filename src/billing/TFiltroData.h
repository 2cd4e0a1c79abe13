// TFiltroData: the date filter of the call totals - the period (preset to the first and last call of the
// working copy) and the direction (all, outgoing, incoming). Ok sets the billing query; a station with
// the billing right then sees the call list (whose Ok closes this dialog too), any other station the
// pie chart of the totals at once, after which this dialog stays open. Made by the calls command for
// each use, shown modally and freed. User-interface thread.
#pragma once

#include "billing/BillingFilter.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace rudavi {

class BillingQueryHost;

class TFiltroData : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroData(BillingQueryHost& host, QWidget* parent = nullptr);

    void FormShow();
    void PopupCalBtnFromClick();
    void SpeedButton1Click();
    void Button1Click();

    CallDirection SelectedDirection() const;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QToolButton* PopupCalBtnFrom;
    QToolButton* SpeedButton1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString Text(int number) const;
    // The chart of the totals, for a station that may see only its own calls.
    void ShowChart();

    BillingQueryHost& host_;
};

} // namespace rudavi
