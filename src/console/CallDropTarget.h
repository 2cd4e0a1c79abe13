// CallDropTarget: a monitoring window that takes a call dragged out of another monitoring window -
// the all-extensions window, and as they join the groups window and the extensions-per-group boards.
// The main window offers a drag released outside its window to each open, visible target in turn.
// User-interface thread.
#pragma once

namespace rudavi {

class CallDropTarget {
public:
    virtual ~CallDropTarget() = default;
    // A drag released at (x, y) of the window whose frame is at (sourceLeft, sourceTop) of the MDI area:
    // transfers the call onto the cell there when the point lies strictly inside this window. True
    // when it did lie inside.
    virtual bool DropCall(int sourceTop, int sourceLeft, int y, int x) = 0;
};

} // namespace rudavi
