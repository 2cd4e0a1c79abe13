// What the dial pad needs of the main window: the link object it dials through, the configuration image
// that packs the digits, and the area it sits in (the main window's work area, where its windows open:
// below the menu and tool bars, above the soft keys; in screen coordinates; the pad takes its lower
// right corner). The main window provides it; tests give
// their own. User-interface thread.
#pragma once

#include <QRect>

namespace rudavi {

class PabxConfig;
class PabxLink;

class DialPadHost {
public:
    virtual ~DialPadHost() = default;
    // Null while no link is open.
    virtual PabxLink* CurrentLink() = 0;
    virtual const PabxConfig& Config() const = 0;
    virtual QRect PadArea() const = 0;
};

} // namespace rudavi
