// The console's dial window as the hook key and the typed keys reach it: while it is shown, the hook key
// dials the number typed in it instead of taking or releasing the line, and a character typed on the
// main window or a monitoring window lands at the end of that number. The window implements it; the
// main window holds it by pointer. User-interface thread.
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
    // Shows the window without modality when it is hidden.
    virtual void ShowPad() = 0;
    // Shows the window without modality when it is hidden and appends `c` to its number.
    virtual void ShowAndAppend(QChar c) = 0;
};

} // namespace rudavi
