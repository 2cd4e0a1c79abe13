// TRegiaoDlg: the region table of carrier routing - a carrier for each of the ten basic regions and the
// fifteen extra regions with their two-digit codes. "#" names the dedicated-access carrier; "*" opens
// the day-class dialog (TDiasUteis) for the region at once, through the context's modal runner. Ok
// checks every row before anything is written; Cancel writes nothing (what the day-class dialog wrote
// stays). Opened by the carrier routing dialog after it stored its carrier codes; changes only the
// image in memory. The checks and writes are RoutingRegions. User-interface thread.
#pragma once

#include "editors/EditorContext.h"
#include "editors/RoutingRegions.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rudavi {

class TRegiaoDlg : public QDialog {
    Q_OBJECT
public:
    TRegiaoDlg(QWidget* owner, EditorContext& context);

    RegionForm Form() const;

    QLineEdit* BasicCarrier(int r) const { return ebB_[r]; }
    QLineEdit* ExtraCode(int x) const { return ebEr_[x]; }
    QLineEdit* ExtraCarrier(int x) const { return ebEp_[x]; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetCaptions();
    void FormShow();
    void CarrierEditChanged(QLineEdit* edit, int row, bool basic);
    void RegionCodeChanged(QLineEdit* edit);
    void Button1Click();

    EditorContext& context_;
    bool loading_ = false;
    // Off while a handler rewrites an edit's text itself: one for the carrier edits, one for the codes.
    bool carrierEditGuard_ = true;
    bool regionEditGuard_ = true;

    QGroupBox* groupBox1_;
    QGroupBox* groupBox2_;
    std::array<QLabel*, 4> titles_{}; // Label1, Label2, Label13, Label14
    std::array<QLineEdit*, RegionForm::kBasic> ebB_{};
    std::array<QLineEdit*, RegionForm::kExtra> ebEr_{};
    std::array<QLineEdit*, RegionForm::kExtra> ebEp_{};
    QPushButton* button1_;
    QPushButton* button2_;
};

} // namespace rudavi
