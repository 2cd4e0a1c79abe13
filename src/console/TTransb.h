// TTransb: the overflow of the own extension - one digit 0..9 the exchange sends an unanswered call
// on to. It starts at the digit the facilities window shows. Ok sends facility sub-code 9 at once; an
// empty entry or "-" sends nothing.
#pragma once

#include "console/FacilityDialogBase.h"

namespace rudavi {

class TTransb : public FacilityDialogBase {
public:
    TTransb(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent = nullptr);

    // The facilities window's overflow (`EBtransb`), set by the caller before showing.
    QString Current;

    QComboBox* ComboBox1;

    void FormShow() override;
    void Button2Click() override;
};

} // namespace rudavi
