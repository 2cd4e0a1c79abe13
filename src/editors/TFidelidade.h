// TFidelidade: the carrier routing dialog - routing on or off, preferential or exclusive, the business
// hours, the codes of up to four carriers, the grid of which trunk groups each carrier, local calls and
// the two cellular services may use, the cellular switches and the "Disca" option. From it the installer
// opens the region table, the cellular digit patterns and regions, and (by typing "#" as a carrier code)
// the dedicated-access dialog, each through the context's modal runner.
//
// An exchange on line that identified itself as bound to a carrier opens the dialog locked: carrier 1
// shows that carrier's code and only the cellular routing may change. The checks and the write are
// CarrierRouting; this class keeps the controls and their enabling rules. Made by the main window's
// "Operadora" item with the main window as owner, run modally and deleted. User-interface thread.
#pragma once

#include "editors/CarrierRouting.h"
#include "editors/EditorContext.h"
#include "editors/RoutingSwitches.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rudavi {

class TFidelidade : public QDialog {
    Q_OBJECT
public:
    TFidelidade(QWidget* owner, EditorContext& context);
    ~TFidelidade() override;

    // The sub-dialogs this dialog opens through the modal runner.
    enum class SubDialog { Regions, CellDigits, CellRegions, DedicatedAccess };
    // Makes the sub-dialog; `cell` is the cellular service (0, 1) where it applies: the digit patterns
    // open on the service's local patterns, the cellular regions with this dialog's carrier-locked mode.
    std::unique_ptr<QDialog> MakeSubDialog(SubDialog which, int cell);

    bool ApplyChanges();
    bool CarrierLocked() const { return locked_.locked; }
    RoutingForm Form() const;

    // The controls, for the tests.
    QRadioButton* RoutingOn() const { return routing_->On(); }
    QRadioButton* RoutingOff() const { return routing_->Off(); }
    QRadioButton* Preferential() const { return routing_->Preferential(); }
    QRadioButton* Exclusive() const { return routing_->Exclusive(); }
    QLineEdit* BusinessHour(int h) const { return ebH_[h]; }
    QLineEdit* CarrierCode(int i) const { return ebOp_[i]; }
    QLabel* CarrierLabel(int i) const { return carrierLabels_[i]; }
    QCheckBox* Box(int row, int g) const { return boxes_[row][g]; }
    QLabel* RowLabel(int row) const { return rowLabels_[row]; }
    QPushButton* RegionButton() const { return bReg_; }
    QRadioButton* CellLocalOn(int c) const { return cell_[c].local->On(); }
    QRadioButton* CellLocalOff(int c) const { return cell_[c].local->Off(); }
    QRadioButton* CellPreferential(int c) const { return cell_[c].local->Preferential(); }
    QRadioButton* CellExclusive(int c) const { return cell_[c].local->Exclusive(); }
    QPushButton* CellDigitsButton(int c) const { return cell_[c].digits; }
    QPushButton* CellRegionButton(int c) const { return cell_[c].region; }
    QRadioButton* DialYes() const { return rbDiscS_; }
    QRadioButton* DialNo() const { return rbDiscN_; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }
    QPushButton* ApplyButton() const { return button3_; }

    // Any close but Ok puts back what this dialog and its sub-dialogs wrote at once.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct CellControls {
        QGroupBox* box = nullptr;
        // The service's local routing on or off, preferential or exclusive.
        RoutingSwitches* local = nullptr;
        QGroupBox* digitsBox = nullptr;
        QPushButton* digits = nullptr;
        QGroupBox* regionBox = nullptr;
        QPushButton* region = nullptr;
    };

    void BuildControls();
    QGroupBox* BuildGrid();
    QGroupBox* BuildCell(int c);
    void SetDesignState();

    void FormShow();
    void SetCaptions();
    void LoadFromConfig();
    void EnableRoutingControls(bool enable);
    void UpdateDialOption();
    void EnableCellControls(int c, bool enable, bool withLocal);
    void DisableOwnGroupColumn();
    void CarrierCodeChanged(int i);
    void StoreCarrierCodes();
    void Focus(const RoutingRefusal& refusal);
    bool ImageStillOpen();

    void BregClick();
    void BdigClick(int c);
    void BregCellClick(int c);
    void Button1Click();
    void Button2Click();
    void Button3Click();

    EditorContext& context_;
    OpenedImage opened_;
    ImageSnapshot snapshot_;
    LockedCarrier locked_;
    bool loading_ = false;
    // Off while CarrierCodeChanged rewrites the code edits itself, so that it does not run again.
    bool carrierEditGuard_ = true;

    // The carriers' routing on or off, preferential or exclusive.
    RoutingSwitches* routing_;
    QGroupBox* gbHorario_;
    std::array<QLabel*, 4> hourLabels_{}; // Label1 ("Das"), Label2 ("às"), Label3 ("às"), Label4 ("Das")
    std::array<QLineEdit*, 4> ebH_{};
    QGroupBox* gbFiel_;
    QLabel* label5_;
    std::array<QLabel*, 4> carrierLabels_{}; // Label7, Label18, Label19, Label20
    std::array<QLineEdit*, RoutingForm::kCarriers> ebOp_{};
    // Label21 ("Local"), Label22 ("Celular 1"), Label23 ("Celular 2") by row; null for the carriers.
    std::array<QLabel*, RoutingForm::kRows> rowLabels_{};
    std::array<std::array<QCheckBox*, RoutingForm::kGroups>, RoutingForm::kRows> boxes_{};
    QPushButton* bReg_;
    std::array<CellControls, 2> cell_{};
    QGroupBox* gbDisca_;
    QRadioButton* rbDiscS_;
    QRadioButton* rbDiscN_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;
};

} // namespace rudavi
