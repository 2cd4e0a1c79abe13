// The cell detail popup as the main window reaches it: a mouse button released over the main window
// closes it. The popup implements it; the main window holds it by pointer (null: none).
// User-interface thread.
#pragma once

namespace rudavi {

class CellDetailPopup {
public:
    virtual ~CellDetailPopup() = default;
    virtual bool IsShown() const = 0;
    virtual void ClosePopup() = 0;
};

} // namespace rudavi
