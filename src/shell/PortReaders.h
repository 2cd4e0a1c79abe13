// The readers of the main window's serial port besides the link. The port's received-data event
// gives its bytes to exactly one reader at a time: the firmware loader while its window is shown, the
// loop-back test while its window is shown, the link while it exists, and the modem dialogue while a
// modem call is being set up. The two windows are reached through the interface below (the main
// window holds them by pointer); the modem dialogue is the main window's own. User-interface thread.
#pragma once

namespace rudavi {

// A window that takes the port's bytes while it is shown (the firmware loader's boot-loader byte
// handler, the loop-back test's receiver).
class PortByteReader {
public:
    virtual ~PortByteReader() = default;
    // True while the bytes go here (the window exists and is shown).
    virtual bool TakesPortBytes() const = 0;
    // Reads the `count` bytes the port announced.
    virtual void ReadPortBytes(int count) = 0;
    // The port reported that its line has failed (a hang-up, the device gone; `osError` is the
    // system's error) while the bytes go here. A reader that ends its work with the line overrides it;
    // by default the report is left to whoever opens the port next.
    virtual void PortLineFailed(int osError) { (void)osError; }
};

// The firmware-load menu item, which may be used only while nothing else holds the port: told whenever
// what holds it changes (the firmware-load command, made after the link's control, implements it).
class FlashLoadMenu {
public:
    virtual void UpdateFlashLoadMenu() = 0;

protected:
    ~FlashLoadMenu() = default;
};

} // namespace rudavi
