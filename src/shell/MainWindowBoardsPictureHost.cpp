/*
 * Lends the board picture the main window's drawing and input. Every draw call builds a cell
 * painter over the caller's image and the lazily made monitoring icons, and converts the given
 * colour with MonitorCell::CoresToRgb. Colour-table lookups come from the station settings. Only a
 * single typed printable character is passed on, to the dial pad. The end of a drag resets the
 * flags shared with the monitoring host, and closing the picture frees its slot in the register of
 * open windows.
 */
#include "shell/MainWindowBoardsPictureHost.h"

#include "console/CellPainter.h"
#include "console/MonitorCell.h"
#include "console/MonitoringWindows.h"
#include "editors/TAllPlacas.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowMonitorHost.h"
#include "shell/WindowFactory.h"

#include <QMdiSubWindow>

namespace rudavi {

// The close callback runs only when it was supplied, so the picture does not outlive this host it
// refers to.
MainWindowBoardsPictureHost::~MainWindowBoardsPictureHost() {
    if (parts_.closePicture) parts_.closePicture();
}

void MainWindowBoardsPictureHost::RegisterWindow(WindowFactory& factory) {
    // The factory ignores the view request and always makes a new picture; the caller owns the
    // returned widget.
    factory.RegisterView(MonitoringView::AllPlacas,
                         [this](const ViewRequest&) { return new TAllPlacas(parts_.editors, *this); });
}

void MainWindowBoardsPictureHost::DrawIcon(QImage& image, int index, int x, int y) {
    CellPainter(image, Icons()).DrawIcon(index, x, y);
}

void MainWindowBoardsPictureHost::DrawText(QImage& image, const QString& text, int x, int y, uint32_t rgb,
                                           int clipWidth, int clipHeight) {
    CellPainter(image, Icons()).DrawText(text, x, y, MonitorCell::CoresToRgb(rgb), clipWidth, clipHeight);
}

void MainWindowBoardsPictureHost::FloodFill(QImage& image, int x, int y, uint32_t rgb) {
    CellPainter(image, Icons()).FloodFill(x, y, MonitorCell::CoresToRgb(rgb));
}

// Built on first use and then reused. An empty result from MakeCellIcons would be made again on
// each call.
const std::vector<QImage>& MainWindowBoardsPictureHost::Icons() {
    if (icons_.empty()) icons_ = MakeCellIcons();
    return icons_;
}

uint32_t MainWindowBoardsPictureHost::CellColour(int entry) {
    const auto& cores = parts_.settings.Cores;
    // An index outside the table gives 0 instead of reading past it: with 16 entries, -1 and 16
    // both give 0.
    return entry >= 0 && entry < int(cores.size()) ? cores[size_t(entry)] : 0;
}

// A key with no text, or with more than one character, does nothing, and neither does a typed key
// when no dial-pad callback is given.
void MainWindowBoardsPictureHost::ConsoleKeyPress(int, const QString& text) {
    // A typed character goes to the dial pad, as on the main window; other keys do nothing here.
    if (text.size() == 1 && text.at(0).isPrint() && parts_.typeKey) parts_.typeKey(text.at(0));
}

// The drag flags are cleared only while a drag is active, but the pending popup and the open cell
// details are always cleared.
void MainWindowBoardsPictureHost::EndDrag() {
    // The drag and the popup request are the monitoring windows' shared flags, kept by their host.
    if (shared_.TransferDragActive()) {
        shared_.SetTransferDragActive(false);
        shared_.SetDragCursor(false);
    }
    shared_.SetDetailPopupPending(false);
    shared_.CloseCellDetails();
}

void MainWindowBoardsPictureHost::PictureClosed() {
    // Only frees the picture's slot; the frame itself is not closed here.
    parts_.windows.Forget(MonitoringView::AllPlacas);
}

} // namespace rudavi
