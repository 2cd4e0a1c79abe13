#include "shell/MainWindowBoardsPictureHost.h"

#include "console/CellPainter.h"
#include "console/MonitorCell.h"
#include "editors/TAllPlacas.h"
#include "shell/MainWindowExtensionsHost.h"
#include "shell/TMainForm.h"

#include <QMdiSubWindow>

namespace rudavi {

MainWindowBoardsPictureHost::MainWindowBoardsPictureHost(TMainForm& form)
    : form_(form), icons_(MakeCellIcons()) {}

MainWindowBoardsPictureHost::~MainWindowBoardsPictureHost() {
    form_.CloseView(form_.views_[size_t(TMainForm::ViewIndex(MonitoringView::AllPlacas))]);
}

void MainWindowBoardsPictureHost::RegisterWindow(WindowFactory& factory) {
    factory.RegisterView(MonitoringView::AllPlacas, [this](const ViewRequest&) -> QWidget* {
        return new TAllPlacas(form_.Editors(), *this);
    });
}

TAllPlacas* MainWindowBoardsPictureHost::Picture() const {
    return dynamic_cast<TAllPlacas*>(form_.View(MonitoringView::AllPlacas));
}

void MainWindowBoardsPictureHost::DrawBoardsPicture() {
    TAllPlacas* picture = Picture();
    if (picture && picture->isVisible()) picture->DrawBoardsPicture();
}

void MainWindowBoardsPictureHost::DrawIcon(QImage& image, int index, int x, int y) {
    CellPainter(image, icons_).DrawIcon(index, x, y);
}

void MainWindowBoardsPictureHost::DrawText(QImage& image, const QString& text, int x, int y, uint32_t rgb,
                                           int clipWidth, int clipHeight) {
    CellPainter(image, icons_).DrawText(text, x, y, MonitorCell::CoresToRgb(rgb), clipWidth, clipHeight);
}

void MainWindowBoardsPictureHost::FloodFill(QImage& image, int x, int y, uint32_t rgb) {
    CellPainter(image, icons_).FloodFill(x, y, MonitorCell::CoresToRgb(rgb));
}

uint32_t MainWindowBoardsPictureHost::CellColour(int entry) {
    const auto& cores = form_.Settings().Cores;
    return entry >= 0 && entry < int(cores.size()) ? cores[size_t(entry)] : 0;
}

void MainWindowBoardsPictureHost::ConsoleKeyPress(int, const QString& text) {
    // A typed character goes to the dial pad, as on the main window; other keys do nothing here.
    if (text.size() == 1 && text.at(0).isPrint()) form_.Keys().FormKeyPress(text.at(0));
}

void MainWindowBoardsPictureHost::EndDrag() {
    // The drag and the popup request are the monitoring windows' shared flags, kept with the
    // all-extensions window's host.
    MainWindowExtensionsHost& shared = *form_.extensionsHost_;
    if (shared.TransferDragActive()) {
        shared.TransferDragActive() = false;
        shared.SetDragCursor(false);
    }
    shared.DetailPopupPending() = false;
    shared.CloseCellDetails();
}

void MainWindowBoardsPictureHost::PictureClosed() {
    form_.views_[size_t(TMainForm::ViewIndex(MonitoringView::AllPlacas))].clear();
}

void TMainForm::RegisterBoardsPicture() {
    boardsPictureHost_ = std::make_unique<MainWindowBoardsPictureHost>(*this);
    boardsPictureHost_->RegisterWindow(windowFactory_);
}

void TMainForm::DrawBoardsPicture() {
    if (boardsPictureHost_) boardsPictureHost_->DrawBoardsPicture();
}

} // namespace rudavi
