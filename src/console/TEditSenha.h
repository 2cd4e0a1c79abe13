// TEditSenha: the change of one of the exchange's passwords - the current one, the new one and its
// repeat, every field hiding what is typed. Mode 0 changes the programming password and mode 1 the
// modem's (4 digits each, facility sub-code 14 with the prefixes "2" and "4"); mode 2 the lock
// password of the own extension (3 digits, sub-code 5, prefix "2"). Ok sends at once and leaves the
// exchange's answer to the facility replies (reply tag 3).
#pragma once

#include "console/FacilityDialogBase.h"

class QLabel;

namespace rudavi {

class TEditSenha : public FacilityDialogBase {
public:
    TEditSenha(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent = nullptr);

    // Set by the caller before showing: 0, 1 or 2.
    int Mode = 0;

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *Edit1, *Edit2, *Edit3;

    void FormShow() override;
    void Button2Click() override;
};

} // namespace rudavi
