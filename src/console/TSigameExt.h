// TSigameExt: the follow-me of the own extension to an external number. Ok asks the exchange's
// password (the password dialog's entry mode); on its Ok facility sub-code 3 goes at once with "1",
// the password and the number, and the exchange's answer is left to the facility replies (reply tag
// 2). The dialog closes whether the password was given or not. An empty number goes out as it is: the
// exchange judges it.
#pragma once

#include "console/FacilityDialogBase.h"

class QLabel;

namespace rudavi {

class TSigameExt : public FacilityDialogBase {
public:
    TSigameExt(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1; // the external number, at most 20 characters

    void FormShow() override;
    void Button2Click() override;
};

} // namespace rudavi
