/*
 * Edits the own extension's overflow digit in an editable combo list of 0..9 that holds one
 * character. Showing rebuilds the list and selects `Current`. On Ok, a text that IsNoTarget
 * accepts closes without sending. Any other text is either refused with a box, keeping the dialog
 * open, or sent as the overflow facility.
 */
#include "console/TTransb.h"

#include "console/FacilityCodes.h"
#include "console/FacilityTargets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>

// lang-texts: PrgCfgRg 55, Facilidades 81, Senha 5

namespace rudavi {

TTransb::TTransb(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent)
    : FacilityDialogBase(host, std::move(texts), prompts, parent) {
    setObjectName(QStringLiteral("Transb"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->setMaxLength(1);
    // Each change to the edit text is kept to digits by KeepDigitsOf.
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { KeepDigitsOf(ComboBox1, true); });
    Body()->addWidget(ComboBox1);
}

void TTransb::FormShow() {
    setWindowTitle(Text(55, LangSection::PrgCfgRg));
    SetButtonCaptions();
    // Keeps editTextChanged, and with it KeepDigitsOf, from firing while the list is rebuilt and
    // the current item set; the block ends with the scope.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    for (int digit = 0; digit <= 9; ++digit) ComboBox1->addItem(QString::number(digit));
    // The facilities window's "----" (no overflow) is not a digit: nothing is picked then.
    ComboBox1->setCurrentIndex(ComboBox1->findText(Current));
    adjustSize();
    ComboBox1->setFocus();
}

void TTransb::Button2Click() {
    const QString text = ComboBox1->currentText();
    if (!IsNoTarget(text)) {
        // RefuseOverflow gives a Facilidades text number, or 0 for a digit that may be sent; on a
        // refusal the box names it and focus returns to the combo.
        if (const int refusal = RefuseOverflow(text)) {
            Refuse(Text(refusal, LangSection::Facilidades), Text(5, LangSection::Senha), ComboBox1);
            return;
        }
        SendFacility(kFacilityOverflow, text);
    }
    accept();
}

} // namespace rudavi
