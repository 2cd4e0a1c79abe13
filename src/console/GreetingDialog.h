// The greeting dialog (`TMsgSaud`) as the console reaches it: the keys that open it set its mode (0 to
// record the greeting, 1 to hear it), and the exchange's facility result for it (reply tag 6) is
// handed to it while it is open. The dialog implements it; the console holds it by pointer only while
// it shows. User-interface thread; `OnPabxReply` is called from inside the byte-receive path.
#pragma once

#include <cstdint>

namespace rudavi {

class GreetingDialog {
public:
    virtual ~GreetingDialog() = default;
    virtual void SetMode(int mode) = 0;
    virtual void OnPabxReply(uint8_t result) = 0;
};

} // namespace rudavi
