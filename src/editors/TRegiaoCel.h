// TRegiaoCel: the DDD (long-distance) routing of one cellular service - on or off, preferential or
// exclusive, and for nine DDD regions the operator code and the digit patterns. A region's "Programa"
// button opens TCelDigitos for its patterns; its "*" button copies the row to the eight others. The
// patterns are in the image as soon as those act; the switches and the codes only on Ok, which checks
// every region first. An exchange bound to one carrier routes every region through that carrier: the
// codes show its code and cannot be changed.
//
// Opened by the carrier routing dialog's "Região" buttons, which set the service and their own
// carrier-locked mode, run it through the context's modal runner and delete it. Changes only the image
// in memory; the checks and the write are CellularRouting. User-interface thread.
#pragma once

#include "editors/CellularRouting.h"
#include "editors/EditorContext.h"
#include "editors/RoutingSwitches.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace rudavi {

class TRegiaoCel : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRegions = CellRegionForm::kRegions;

    TRegiaoCel(QWidget* owner, EditorContext& context);

    // The cellular service (0, 1) and the opener's carrier-locked mode; set before the dialog shows.
    void SetCell(int c) { cell_ = c; }
    int Cell() const { return cell_; }
    void SetCarrierLocked(bool locked) { carrierLocked_ = locked; }
    bool CarrierLocked() const { return carrierLocked_; }

    CellRegionForm Form() const;
    void CopyRowToAll(int k);

    // The controls, for the tests; rows k = 1..9.
    QRadioButton* DddOn() const { return ddd_->On(); }
    QRadioButton* DddOff() const { return ddd_->Off(); }
    QRadioButton* Preferential() const { return ddd_->Preferential(); }
    QRadioButton* Exclusive() const { return ddd_->Exclusive(); }
    QLabel* RegionLabel(int k) const { return rows_[k - 1].label; }
    QLineEdit* Code(int k) const { return rows_[k - 1].code; }
    QPushButton* DigitsButton(int k) const { return rows_[k - 1].digits; }
    QToolButton* CopyButton(int k) const { return rows_[k - 1].copy; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        QLabel* label = nullptr;
        QLineEdit* code = nullptr;
        QPushButton* digits = nullptr;
        QToolButton* copy = nullptr;
    };

    void SetCaptions();
    void FormShow();
    void EnableDddControls(bool enable);
    void CellCodeChanged(QLineEdit* edit);
    void BrClick(int k);
    void Button1Click();
    bool ImageStillOpen();

    EditorContext& context_;
    OpenedImage opened_;
    int cell_ = 0;
    bool carrierLocked_ = false;
    bool loading_ = false;
    // Off while CellCodeChanged rewrites a code edit's text itself, so that it does not run again.
    bool codeEditGuard_ = true;

    QGroupBox* gbReg_;
    // The DDD routing on or off, preferential or exclusive.
    RoutingSwitches* ddd_;
    std::array<QLabel*, 3> titles_{}; // Label2 "Região", Label3 "Operadora", Label4 "Digitos"
    std::array<Row, kRegions> rows_{};
    QPushButton* button1_;
    QPushButton* button2_;
};

} // namespace rudavi
