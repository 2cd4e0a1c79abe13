// The rows of push buttons that close the program's dialogs, laid out in one place so that every dialog
// keeps the same look: the buttons that act on the whole dialog (OK, Cancel, Apply) stand together at one
// edge, pushed there by a stretch, and any others at the opposite edge. The caller creates the buttons
// (their texts, default button and slots are the dialog's own) and adds the returned layout to the
// dialog's layout, which takes ownership. User-interface thread.
#pragma once

#include <initializer_list>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace rudavi {

// A row with `trailing` at the right edge, in the order given.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> trailing);
// A row with `leading` at the left edge and `trailing` at the right edge, each in the order given.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> leading, std::initializer_list<QWidget*> trailing);
// A row with `centred` in the middle, in the order given: the lone acknowledgement under a window that
// shows the progress of a transfer.
QHBoxLayout* CentredButtonRow(std::initializer_list<QWidget*> centred);
// A column at a dialog's side: `top` from the top edge, `bottom` at the bottom edge.
QVBoxLayout* ButtonColumn(std::initializer_list<QWidget*> top, std::initializer_list<QWidget*> bottom = {});

} // namespace rudavi
