// TFiltroBilhet: the billing filter - the period (preset to the first and last call of the working copy)
// and one selection: all calls, one trunk, trunk group, extension, hunt group or account code, or the
// night-service calls. Ok sets the billing query and shows the billing list over it; the list's Ok
// closes this dialog too, its Cancel comes back here for another selection. A station without the
// billing right sees only its own extension. Made by the billing command for each use, shown modally
// and freed. User-interface thread.
#pragma once

#include "billing/BillingFilter.h"
#include "billing/BillingPeriodBoxes.h"

#include <array>

class QComboBox;
class QRadioButton;

namespace rudavi {

class TFiltroBilhet : public BillingPeriodDialog {
    Q_OBJECT
public:
    explicit TFiltroBilhet(BillingQueryHost& host, QWidget* parent = nullptr);

    void FormShow() override;
    // Every value box but the one of `kind` emptied; that one takes the focus.
    void SelectFilterKind(int kind);
    // The box of `kind` kept to digits, its kind selected.
    void KeepDigitsOnly(int kind);
    void Button1Click() override;

    // The kind of the first selected button in the order the selection is decided.
    BillingFilterKind SelectedKind() const;

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QRadioButton* RadioButton7;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QComboBox* ComboBox6;

    // Indexed by kind 0..4: trunk, trunk group, extension, hunt group, account code.
    std::array<QComboBox*, kFilterValueBoxes> Boxes() const;
    std::array<QRadioButton*, kFilterValueBoxes> KindButtons() const;

private:
    // Writes a box's text without running its change handler.
    void SetBoxText(QComboBox* box, const QString& text);

    bool settingBoxes_ = false;
};

} // namespace rudavi
