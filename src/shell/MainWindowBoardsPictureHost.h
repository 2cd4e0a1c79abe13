// MainWindowBoardsPictureHost: the main window as the board picture sees it (BoardsPictureHost) - the
// console's cell painter with the monitoring icons for the frames, the fixed-pitch text and the
// exact-colour fill, the "Cores" colour table of the settings, the attendant's keys, and the end of a
// drag begun in a monitoring window (the drag and popup flags the monitoring windows share). Owned by
// the main window, which registers the board picture with its window factory through it (the console
// redraws the open picture from its register when the exchange reports its boards). User-interface
// thread.
#pragma once

#include "editors/BoardsPictureHost.h"
#include "shell/MainWindowMonitoringParts.h"

#include <QImage>

#include <vector>

namespace rudavi {

class MainWindowMonitorHost;
class WindowFactory;

class MainWindowBoardsPictureHost : public BoardsPictureHost {
public:
    // The picture is lent the editors' context, "Cores", the console's register of its open windows (the
    // picture's slot), the dial pad's keys and the picture's close (its MDI frame is the main
    // window's). The monitoring windows' host keeps the drag and popup flags every monitoring window
    // shares.
    MainWindowBoardsPictureHost(const MainWindowMonitoringParts& parts, MainWindowMonitorHost& shared)
        : parts_(parts), shared_(shared) {}
    // The picture refers to this host: it goes with it.
    ~MainWindowBoardsPictureHost() override;

    // "Placas" makes the picture over the main window's editor context.
    void RegisterWindow(WindowFactory& factory);

    void DrawIcon(QImage& image, int index, int x, int y) override;
    void DrawText(QImage& image, const QString& text, int x, int y, uint32_t rgb, int clipWidth,
                  int clipHeight) override;
    void FloodFill(QImage& image, int x, int y, uint32_t rgb) override;
    uint32_t CellColour(int entry) override;
    void ConsoleKeyPress(int key, const QString& text) override;
    void EndDrag() override;
    void PictureClosed() override;

private:
    const MainWindowMonitoringParts& parts_;
    MainWindowMonitorHost& shared_;
    // The monitoring cells' icons, made when the picture first draws one: it draws icons 8 and 10
    // per slot.
    const std::vector<QImage>& Icons();
    std::vector<QImage> icons_;
};

} // namespace rudavi
