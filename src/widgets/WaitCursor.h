// The hourglass over the whole program while a window works on the user's behalf (a list read from the
// database, a print-out, a report built and written): set when made, taken back when it goes out of
// scope, whatever way the work ends. User-interface thread.
#pragma once

#include <QGuiApplication>

namespace rudavi {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace rudavi
