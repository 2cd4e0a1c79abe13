// TDesvio: the divert of the own extension (`IsDivert` set, as made) or its internal follow-me
// (`IsDivert` cleared by the follow-me key) to an extension or a hunt group of the exchange. A hunt
// group g is reached as the number 730 + g; the follow-me to an extension goes out behind a "0". Ok
// sends facility sub-code 4 (divert) or 3 (follow-me) at once; "---" or an empty entry sends nothing.
#pragma once

#include "console/FacilityDialogBase.h"

class QRadioButton;

namespace rudavi {

class TDesvio : public FacilityDialogBase {
public:
    TDesvio(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent = nullptr);

    uint8_t IsDivert = 1;

    QRadioButton *RBdramal, *RBdgrupo;
    QComboBox* EBdesvio;

    void FormShow() override;
    void Button2Click() override;
    void RBdramalClick();
    void RBdgrupoClick();
};

} // namespace rudavi
