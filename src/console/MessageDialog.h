// The recorded-message dialog (`TMensagem`) as the facilities window holds it while it shows: the
// exchange's facility result for a message being played (reply tag 4) is handed to it. The dialog
// implements it. User-interface thread; `OnPabxReply` is called from inside the byte-receive path.
#pragma once

#include <cstdint>

namespace rudavi {

class MessageDialog {
public:
    virtual ~MessageDialog() = default;
    virtual void OnPabxReply(uint8_t result) = 0;
};

} // namespace rudavi
