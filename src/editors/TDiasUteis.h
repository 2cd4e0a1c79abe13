// TDiasUteis: the day classes of one region of carrier routing - a carrier for working and non-working
// days, within and outside the business hours. Opened by the region dialog when "*" is typed as a
// region's carrier; Ok writes the region's record at once (its code, the day-class flag and the four
// selectors), Cancel writes nothing. User-interface thread.
#pragma once

#include "editors/EditorContext.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rudavi {

class TDiasUteis : public QDialog {
    Q_OBJECT
public:
    TDiasUteis(QWidget* owner, EditorContext& context);

    // The region: a code 100..109 is basic region 0..9, else an extra region's code; its record 0..24.
    void SetRegion(int regionCode, int record);
    int RegionNumber() const { return regionNumber_; }
    int Record() const { return record_; }

    // s0..s3: working day in business hours, non-working day in business hours, working day outside
    // them, non-working day outside them.
    QLineEdit* DayClass(int k) const { return edits_[k]; }
    QLabel* RegionLabel() const { return label1_; }
    // The grid's titles: columns 0 working days, 1 non-working days; rows 0 business hours, 1 outside.
    QLabel* ColumnTitle(int i) const { return titles_[i]; }
    QLabel* RowTitle(int i) const { return titles_[2 + i]; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetCaptions();
    void FormShow();
    void DayClassEditChanged(QLineEdit* edit);
    void Button1Click();

    EditorContext& context_;
    int regionNumber_ = 0;
    int record_ = 0;
    // Off while DayClassEditChanged rewrites an edit's text itself.
    bool editGuard_ = true;

    QLabel* label1_;
    std::array<QLabel*, 4> titles_{}; // Label2, Label3 (columns), Label4, Label5 (rows)
    std::array<QLineEdit*, 4> edits_{};
    QPushButton* button1_;
    QPushButton* button2_;
};

} // namespace rudavi
