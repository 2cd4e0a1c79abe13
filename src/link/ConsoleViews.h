#pragma once
// What the status events and the dispatcher need of the monitoring windows of the operator console
// and of the boards picture: redraws from the state tables, and the window-layout operations. The main
// window implements it by reaching whichever windows are open (a window that is not open is skipped);
// tests record the calls. Called from inside the byte-receive path: nothing here opens a modal box.
#include <cstdint>

namespace rudavi {

class ConsoleViews {
public:
    virtual ~ConsoleViews() = default;

    // `RefreshExtensionCell(code)` of the all-extensions window and `TRpG::DrawCell(code)` of every
    // open extensions-per-group board.
    virtual void RedrawExtension(int code) = 0;
    // `RefreshTrunkCell(trunk)` of the all-trunks window and `TTpF::DrawCell(trunk)` of every open
    // trunks-per-group board.
    virtual void RedrawTrunk(int trunk) = 0;
    // The attendant-queue window redraws its 20 cells from `QueueSlots`.
    virtual void RefreshQueue() = 0;
    // The open hunt-group boards write their geometry to settings section "Telas" and reload and
    // redraw their boards from the current image.
    virtual void RefreshHuntGroupBoards() = 0;
    // The board of hunt group `group`, when it is open: writes its geometry to "Telas", takes its
    // members again from the hunt-group table as it stands (not from the image) and redraws. Nothing
    // when the board is closed.
    virtual void RefreshHuntGroupBoard(int group) = 0;
    // Every open view redrawn; with `rebuildBoards` the boards store their geometry and are rebuilt.
    virtual void SaveAllWindowPositions(bool rebuildBoards) = 0;
    // The boards picture redraws itself when it exists and is visible.
    virtual void DrawBoardsPicture() = 0;
};

} // namespace rudavi
