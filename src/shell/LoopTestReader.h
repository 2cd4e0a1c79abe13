// LoopTestReader: the loop-back test window as a reader of the main window's port. The settings
// dialog keeps the window while the test runs (TCfg_Ini::LoopTestForm); while it exists and is shown
// the port's bytes go to its LoopTestReceive instead of the link. Whoever holds the settings dialog
// makes one of these and gives it to the main window's link control (SetLoopTestReader). User-interface
// thread.
#pragma once

#include "shell/PortReaders.h"
#include "shell/TTesteLoop.h"

#include <functional>

namespace rudavi {

class LoopTestReader : public PortByteReader {
public:
    // `window` gives the test window now open, or null.
    explicit LoopTestReader(std::function<TTesteLoop*()> window) : window_(std::move(window)) {}

    bool TakesPortBytes() const override {
        const TTesteLoop* window = window_ ? window_() : nullptr;
        return window && window->isVisible();
    }
    void ReadPortBytes(int count) override {
        if (TTesteLoop* window = window_ ? window_() : nullptr) window->LoopTestReceive(count);
    }

private:
    std::function<TTesteLoop*()> window_;
};

} // namespace rudavi
