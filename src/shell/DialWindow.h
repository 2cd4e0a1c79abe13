// The console's dial window as the hook key reaches it: while it is shown, the hook key dials the
// number typed in it instead of taking or releasing the line. The window implements it; the main
// window holds it by pointer. User-interface thread.
#pragma once

#include <QString>

namespace rudavi {

class DialWindow {
public:
    virtual ~DialWindow() = default;
    virtual bool IsShown() const = 0;
    // The number typed in the window.
    virtual QString NumberText() const = 0;
    // The window's own dial action (the call is noted and the window updated).
    virtual void Dial() = 0;
};

} // namespace rudavi
