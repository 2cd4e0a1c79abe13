// The status boards: all trunk bundles (TFeixes), the trunks of one bundle (TTpF, one board per
// bundle 0..10) and the busy extensions of one hunt group (TRpG, one board per group 0..14). Small
// monitoring windows over the same cells and the same mouse as the trunks and extensions windows: a
// double click dials, the right button asks for details, a call this attendant holds (state 21) is
// dragged onto another window; a group board also takes a dragged call onto one of its members. A
// board is made frozen: it draws nothing until its first show has given it its size. The main window
// keeps each board in its slot while open and draws them from its state tables (MonitorWindowHost).
// User-interface thread.
#pragma once

#include "console/CallDropTarget.h"
#include "console/MonitorGrid.h"
#include "console/MonitorWindowBase.h"
#include "console/StatusCellView.h"
#include "link/MonitoringWindow.h"

#include <array>
#include <vector>

namespace rudavi {

// What the three boards share besides the monitoring windows' widget: the cells along the rows, the
// relayout on the width and the frozen start.
class BoardWindow : public MonitorWindowBase, public MonitoringWindow {
public:
    BoardWindow(MonitorWindowHost& host, const QString& name, QWidget* parent);
    ~BoardWindow() override;

    // Takes the cells per row from the window's width; clears and redraws when it changed (true).
    bool Relayout();
    void Redraw() override;
    // Every write to the picture so far: a cell drawn or wiped, or the whole picture cleared.
    int PictureWrites() const { return pictureWrites_; }

protected:
    // Draws place `position` in `state` with `text`, unless the picture shows exactly that there in
    // the current "Cores" already: a status list reloads every open board, and most places come back
    // as they were.
    void DrawCellAt(int position, uint32_t state, const QString& text);
    // Wipes place `position` back to white when it shows a cell (a member that left).
    void ClearCellAt(int position);
    void ClearPicture();
    // The board's title. Its MDI frame was widened for its title when the board opened; a reload
    // widens it again only when it changed the title (a new language), for every status list reloads
    // every open board.
    void SetBoardTitle(const QString& title);
    // The point (x, y) of a window at (sourceLeft, sourceTop) in this picture, when strictly inside.
    bool TranslateDrop(int sourceTop, int sourceLeft, int& y, int& x) const;
    bool Outside(int x, int y) const { return x < 0 || x > width() || y < 0 || y > height(); }

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Set from creation until the first show ends: the full redraw does nothing meanwhile.
    bool frozen_ = false;

private:
    // What the picture shows at a place since its last clear; places beyond the vector are white.
    struct ShownCell {
        bool white = true;       // nothing drawn here since the clear, or wiped
        bool oldColours = false; // drawn in colours the station has changed since
        uint32_t state = 0;
        QString text;
    };
    std::vector<ShownCell> shown_;
    // The colours the drawn places were drawn in: other colours make every one of them out of date.
    std::array<uint32_t, 24> shownCores_{};
    int pictureWrites_ = 0;
};

// All trunk bundles, "F0".."F10", from the bundles' table. A release ends a drag without dropping.
class TFeixes : public BoardWindow {
public:
    explicit TFeixes(MonitorWindowHost& host, QWidget* parent = nullptr);
    void DrawAllCells() override;
    void PressAt(int x, int y, Qt::MouseButton button) override;
    void ReleaseAt(int x, int y) override;
    void DoubleClick() override;

private:
    int BundleCount() const;
    uint32_t StateOf(int p) const;
};

// The trunks of bundle BoardNumber, in trunk order; a trunk that is not there shows the attention look.
class TTpF : public BoardWindow, public StatusCellView {
public:
    explicit TTpF(MonitorWindowHost& host, QWidget* parent = nullptr);
    void LoadAndDrawBoard(int bundle) override;
    void DrawAllCells() override;
    // Trunk `t` again, when it is on this board.
    void DrawCell(int t);
    void RedrawTrunkCell(int trunk) override { DrawCell(trunk); }
    void PressAt(int x, int y, Qt::MouseButton button) override;
    void ReleaseAt(int x, int y) override;
    void DoubleClick() override;

    const std::array<uint8_t, MonitorGrid::kBundleBoardPlaces>& BoardTrunks() const { return boardTrunks_; }
    int BoardNumber() const { return boardNumber_; }

private:
    uint32_t TrunkState(int t) const;
    // The trunk at place p, -1 for an empty place or one beyond the board.
    int TrunkAt(int p) const;

    std::array<uint8_t, MonitorGrid::kBundleBoardPlaces> boardTrunks_;
    int boardNumber_ = 0;
};

// The extensions of hunt group BoardNumber that are not idle, by code; one that goes idle leaves and
// the later ones move up; one that becomes busy joins at the next load. Takes a dragged call onto a
// member.
class TRpG : public BoardWindow, public CallDropTarget, public StatusCellView {
public:
    explicit TRpG(MonitorWindowHost& host, QWidget* parent = nullptr);
    void LoadAndDrawBoard(int group) override;
    void DrawAllCells() override;
    // Extension code `code` again, when it is on this board (removed when it went idle).
    void DrawCell(int code);
    void RedrawExtensionCell(int code) override { DrawCell(code); }
    void PressAt(int x, int y, Qt::MouseButton button) override;
    void ReleaseAt(int x, int y) override;
    void DoubleClick() override;
    bool DropCall(int sourceTop, int sourceLeft, int y, int x) override;

    const std::array<uint8_t, MonitorGrid::kGroupBoardPlaces>& BoardMembers() const { return boardMembers_; }
    int BoardNumber() const { return boardNumber_; }

private:
    uint32_t CodeState(int code) const;
    int MemberAt(int p) const;

    std::array<uint8_t, MonitorGrid::kGroupBoardPlaces> boardMembers_;
    int boardNumber_ = 0;
};

} // namespace rudavi
