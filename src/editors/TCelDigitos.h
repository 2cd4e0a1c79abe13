// TCelDigitos: the mobile digit patterns of one cellular service - up to four patterns, each a first
// digit and a range for the second digit, by which carrier routing knows a number of that service. In
// local mode it edits the service's local patterns (opened by the carrier routing dialog's "Programa"
// buttons), in region mode the patterns of one DDD region 1..9 (opened by the cellular regions dialog's
// rows). The opener makes it, calls Prepare, runs it through the context's modal runner and deletes it.
// Ok checks the four patterns before it writes any; Cancel writes nothing. Changes only the image in
// memory; the checks and the write are CellularRouting. User-interface thread.
#pragma once

#include "editors/CellularRouting.h"
#include "editors/EditorContext.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace rudavi {

class TCelDigitos : public QDialog {
    Q_OBJECT
public:
    TCelDigitos(QWidget* owner, EditorContext& context);

    // localMode 1: the local patterns of cellular c (0, 1); 0: those of region r (1..9) of cellular c.
    void Prepare(int localMode, int c, int r);
    const CellPatternSet& Patterns() const { return set_; }

    CellDigitsForm Form() const;

    QLabel* Title() const { return label1_; }
    QComboBox* Box(int g, CellDigitsForm::Box box) const { return combos_[g][box]; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetCaptions();
    void FormShow();
    void ComboDigitChanged(QComboBox* combo);
    void KeepRangeOrder(QComboBox* fromCombo, QComboBox* toCombo, bool fromChanged);
    void Button1Click();

    EditorContext& context_;
    OpenedImage opened_;
    CellPatternSet set_;
    // Off while ComboDigitChanged rewrites a box's text itself, so that it does not run again.
    bool comboGuard_ = true;

    QLabel* label1_;
    std::array<QGroupBox*, CellDigitsForm::kPatterns> groups_{};
    // Per group: "Primeiro", "Segundo", "a".
    std::array<std::array<QLabel*, 3>, CellDigitsForm::kPatterns> labels_{};
    std::array<std::array<QComboBox*, CellDigitsForm::kBoxes>, CellDigitsForm::kPatterns> combos_{};
    QPushButton* button1_;
    QPushButton* button2_;
};

} // namespace rudavi
