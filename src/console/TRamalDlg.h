// TRamalDlg: unlocks an extension of the exchange, picked by its number (9 or 200..399 as dialled).
// Ok sends facility sub-code 14 with the prefix "3" at once, leaves the exchange's answer to the
// facility replies (reply tag 2) and shows the extension unlocked; the dialog stays open for the next.
#pragma once

#include "console/FacilityDialogBase.h"

namespace rudavi {

class StatusEvents;

class TRamalDlg : public FacilityDialogBase {
public:
    TRamalDlg(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent = nullptr);
    // The link's status events, which derive the unlocked extension's display state and redraw its
    // cell (none: only its flags change).
    void ConnectStatus(StatusEvents& status) { status_ = &status; }

    QComboBox* ComboBox1;

    void FormShow() override;
    void Button2Click() override;

private:
    StatusEvents* status_ = nullptr;
};

} // namespace rudavi
