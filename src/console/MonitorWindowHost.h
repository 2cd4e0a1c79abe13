// MonitorWindowHost: what the trunks, hunt-groups and queue windows and the status boards need of the
// rest of the program besides what every monitoring window's cells need (MonitorCellHost) - their
// captions, the other windows a dragged call can be dropped on, and the main window's slot each of
// them is kept in. The main window provides it; tests give their own. User-interface thread.
#pragma once

#include "console/MonitorCellHost.h"

#include <QString>

class QWidget;

namespace rudavi {

class CallDropTarget;

class MonitorWindowHost : public virtual MonitorCellHost {
public:
    // Language text "PrgStts" n: 1 trunks, 2 groups, 3 queue, 4 bundles, 5 bundle board, 6 group board.
    virtual QString StatusCaption(int n) = 0;

    // A drag released outside its window, at (x, y) of that window whose frame is at (sourceLeft,
    // sourceTop) of the MDI area: offered to the open, visible drop targets other than `source` until
    // one takes it - the extensions window, the groups window, then each extensions-per-group board;
    // with `groupsFirst` (a drag out of a group board) the groups window before the extensions window.
    virtual void OfferDrop(const CallDropTarget* source, bool groupsFirst, int sourceTop, int sourceLeft,
                           int y, int x) = 0;
    // The window closes: the main window forgets it (clears its slot).
    virtual void MonitorWindowClosed(QWidget* window) = 0;
};

} // namespace rudavi
