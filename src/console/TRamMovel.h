// TRamMovel: the mobile extension - an extension of the exchange (picked by its number) follows the
// operator to a mobile number. After the extension's number is checked the exchange's password is
// asked (the password dialog's entry mode); on its Ok two commands go through the facility queue:
// facility sub-code 6 with the number and the password, then the mobile number dialled (command 35,
// its digits as typed, never renumbered). The dialog closes whether the password was given or not.
#pragma once

#include "console/FacilityDialogBase.h"

class QLabel;

namespace rudavi {

class TRamMovel : public FacilityDialogBase {
public:
    TRamMovel(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent = nullptr);

    QLabel *Label1, *Label2;
    QComboBox* ComboBox1; // the extension, at most 3 characters
    QLineEdit* Edit1;     // the mobile number, at most 20 characters

    void FormShow() override;
    void Button2Click() override;
};

} // namespace rudavi
