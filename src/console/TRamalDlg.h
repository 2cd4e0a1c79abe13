// TRamalDlg: unlocks an extension of the exchange, picked by its number (9 or 200..399 as dialled).
// Ok sends facility sub-code 14 with the prefix "3" at once, leaves the exchange's answer to the
// facility replies (reply tag 2) and shows the extension unlocked; the dialog stays open for the next.
#pragma once

#include "console/FacilityDialogBase.h"

namespace rudavi {

class TRamalDlg : public FacilityDialogBase {
public:
    TRamalDlg(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent = nullptr);

    QComboBox* ComboBox1;

    void FormShow() override;
    void Button2Click() override;
};

} // namespace rudavi
