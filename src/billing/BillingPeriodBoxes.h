// The period part both filter dialogs share: the masked date ("dd/mm/yy") and time ("hh:nn") boxes, the
// reading of a pair with the one message for any fault, and the picker that fills a pair. A masked box
// is read from what it shows (its blanks as "_"), so a half-typed box is a fault, not a shorter value.
// User-interface thread.
#pragma once

#include "billing/BillingFilter.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace rudavi {

class BillingQueryHost;

// A date box and a time box with their masks.
QLineEdit* MakeDateEdit(QWidget* parent);
QLineEdit* MakeTimeEdit(QWidget* parent);

// The pair read as one date-time. A fault shows text 9 of section Bilhetagem (caption "Rudavi", error
// icon), gives the focus to the box at fault and returns none.
std::optional<QDateTime> ReadDateTimeEdits(BillingQueryHost& host, QLineEdit* dateBox, QLineEdit* timeBox);
// The period message with the focus on `box` (an inverted period: the end date box).
void ShowPeriodFault(BillingQueryHost& host, QLineEdit* box);

// The picker over `owner`, starting at the pair's value (now when they cannot be read); Ok writes the
// value chosen back into the pair.
void PickDateTime(BillingQueryHost& host, QWidget* owner, QLineEdit* dateBox, QLineEdit* timeBox);

// Writes a period into the two pairs.
void ShowPeriod(const BillingPeriod& period, QLineEdit* edit1, QLineEdit* edit2, QLineEdit* edit3,
                QLineEdit* edit4);

// The frame both filter dialogs share: the period (start and end, each a date box, a time box and a
// picker button) on top, the dialog's own choices below it, Ok and Cancel at the foot. The period
// controls are made here; a dialog makes its own controls next and then MakeOkCancel, so that the focus
// moves through them in the order they are seen.
class BillingPeriodDialog : public QDialog {
    Q_OBJECT
public:
    // Writes the captions and presets the controls, each time the dialog is shown.
    virtual void FormShow() = 0;
    // Ok: reads the period and the choices and runs the dialog's query.
    virtual void Button1Click() = 0;
    void PopupCalBtnFromClick();
    void SpeedButton1Click();

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QToolButton* PopupCalBtnFrom;
    QToolButton* SpeedButton1;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    BillingPeriodDialog(BillingQueryHost& host, QWidget* parent);

    void showEvent(QShowEvent* event) override;

    // Ok (the default button, running Button1Click) and Cancel (rejecting).
    void MakeOkCancel();
    // The column: the period, a gap, what `choices` lays into it, a gap, Ok and Cancel to the right; the
    // dialog keeps the size of its contents.
    void LayOut(const std::function<void(QVBoxLayout&)>& choices);
    // The title, the period's captions and Ok/Cancel; then the fixed frame takes the size of all the
    // captions (the dialog's own written before), before it is first drawn.
    void ShowFrameTexts();
    // The period preset to the first and last call of the working table (closed first); with
    // `disconnect` the working copy is disconnected after. A fault is reported. Either way the wait
    // cursor the caller set is taken away.
    void PresetPeriod(bool disconnect);
    // The period of the two pairs, the start not after the end; a fault is reported with the focus on
    // the box at fault, and none returned.
    std::optional<std::pair<QDateTime, QDateTime>> ReadPeriod();
    // The billing query set over the working table (the working copy disconnected and the table closed
    // first) for `selection` in the period. A fault is reported and false returned.
    bool SetQuery(const QString& selection, const std::pair<QDateTime, QDateTime>& period);
    // A text of section Bilhetagem.
    QString Text(int number) const;

    BillingQueryHost& host_;
};

} // namespace rudavi
