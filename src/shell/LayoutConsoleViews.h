// LayoutConsoleViews: the console views as the link and the image transfer reach them. The hunt-group
// table refresh and the redraw of every open window are the main window's own operations (the window
// layout); the redraws of single cells, the queue and the boards picture go to the console's object
// (its stand-in until the console is in the program). Owned by the main window; user-interface thread,
// called from inside the byte-receive path as ConsoleViews says.
#pragma once

#include "link/ConsoleViews.h"

#include <functional>

namespace rudavi {

class LayoutConsoleViews : public ConsoleViews {
public:
    LayoutConsoleViews(ConsoleViews& console, std::function<void()> refreshHuntGroupBoards,
                       std::function<void(bool)> saveAllWindowPositions)
        : console_(console), refresh_(std::move(refreshHuntGroupBoards)),
          saveAll_(std::move(saveAllWindowPositions)) {}

    void RedrawExtension(int code) override { console_.RedrawExtension(code); }
    void RedrawTrunk(int trunk) override { console_.RedrawTrunk(trunk); }
    void RefreshQueue() override { console_.RefreshQueue(); }
    void RefreshHuntGroupBoards() override { refresh_(); }
    void SaveAllWindowPositions(bool rebuildBoards) override { saveAll_(rebuildBoards); }
    void DrawBoardsPicture() override { console_.DrawBoardsPicture(); }

private:
    ConsoleViews& console_;
    std::function<void()> refresh_;
    std::function<void(bool)> saveAll_;
};

} // namespace rudavi
