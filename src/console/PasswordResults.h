// The password dialog as the console reaches it: the exchange's answer to the password the dialog sent
// (reply tag 1 of the facility results) is handed on to it. The dialog implements it; the console holds
// it by pointer for the run. Called from inside the byte-receive path: nothing here opens a modal box.
#pragma once

#include <cstdint>

namespace rudavi {

class PasswordResults {
public:
    virtual ~PasswordResults() = default;
    // 26: the exchange refused the digits; ')': it accepted them; anything else is not an answer.
    virtual void ShowPasswordResult(uint8_t result) = 0;
};

} // namespace rudavi
