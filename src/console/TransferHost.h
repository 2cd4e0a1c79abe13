// What the quick-transfer dialog needs of the main window: the link object it dials through (whose
// station address is the operator's own extension slot) and the configuration image that lists the
// extensions and hunt groups and packs the digits. The main window provides it; tests give their own.
// User-interface thread.
#pragma once

namespace rudavi {

class PabxConfig;
class PabxLink;

class TransferHost {
public:
    virtual ~TransferHost() = default;
    // Null while no link is open.
    virtual PabxLink* CurrentLink() = 0;
    virtual const PabxConfig& Config() const = 0;
};

} // namespace rudavi
