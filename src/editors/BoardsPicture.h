// BoardsPicture: the board picture without its window - per slot the board the exchange reports, and
// whether it agrees with the board the image configures, laid out in columns of as many slots as the
// window's height holds. The window (TAllPlacas) paints what this says.
//
// The exchange reports its boards in command 71, one byte per slot, 255 until it has reported. Model 72
// has one slot for a digital board and its analogue ports in fixed positions 1..10: there the picture
// shows ten positions, marks the two positions that must always hold a board when the exchange reports
// nothing in them, and names two fixed positions by what the exchange reports elsewhere. QtCore only;
// user-interface thread.
#pragma once

#include "editors/EditorContext.h"

#include <QString>

#include <array>

namespace rudavi {

class BoardsPicture {
public:
    // Slot states; a state indexes the colour table of the settings ("Cores").
    static constexpr int kEmpty = 0; // an empty frame
    static constexpr int kAgrees = 1;
    static constexpr int kDiffers = 2;
    static constexpr int kNotReported = 8;

    static constexpr int kSlots = 16;
    static constexpr int kModel72Positions = 10;
    // The picture's geometry: slots 160 pixels apart in a column, 23 pixels apart in a row; the
    // window's frame and caption take 29 pixels of its height.
    static constexpr int kColumnWidth = 160;
    static constexpr int kRowHeight = 23;
    static constexpr int kFrameHeight = 29;
    static constexpr int kImageWidth = 800;
    static constexpr int kImageHeight = 600;

    struct Entry {
        QString text;
        int state = kNotReported;
    };

    const Entry& At(int slot) const { return entries_.at(static_cast<size_t>(slot)); }
    int Rows() const { return rows_; }

    // The rows for an outer window height; true when they changed (the picture is then cleared and
    // drawn again).
    bool Relayout(int windowHeight);
    static int RowsForHeight(int windowHeight);

    // Compares the reported boards with the configured ones. False when there is nothing to draw: the
    // link exists but the exchange has not reported yet. Without a link the entries keep what they had.
    bool Compare(EditorContext& context);

    // How many slots are drawn: ten positions on model 72, the model's slots otherwise.
    static int DrawnSlots(const PabxConfig& config);

    // Where slot s's frame stands at the current rows.
    int SlotX(int slot) const;
    int SlotY(int slot) const;

private:
    std::array<Entry, kSlots> entries_{};
    int rows_ = 0;
};

} // namespace rudavi
